#include "game/gimmick/cGmk29.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cUnitSheet.h"

#include <string>

float cGmkBlockLook::play(TitleUtil::cObjSeq& seq, Motion m)
{
    const IceObjSeq::IcePlayer* player = seq.play(kMotions[m], true);
    return player != nullptr ? player->getLength() : 0.0f;
}

void cGmkBlockLook::soundWarning(cWork& work)
{
    IceSSoundEng::IcePlayer::SPtr sound;
    work.playSound(sound, kSoundWarning, kSoundWarningVoice, 0.0f, cWork::kGroupAction);
}

void cGmkBlockLook::soundSolid(cWork& work)
{
    IceSSoundEng::IcePlayer::SPtr sound;
    work.playSound(sound, kSoundSolidA, kSoundSolidAVoice, 0.0f, cWork::kGroupAction);
    sound.reset();
    work.playSound(sound, kSoundSolidB, kSoundSolidBVoice, 0.0f, cWork::kGroupAction);
}

cGmk29::cGmk29(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
               uint32_t layerData)
    : cGmkWork(flags, p1, p2, p3, layerData)
{
    setTypeIndex(kIndex);
    if (flags > kBlue)
    {
        cMissingData::report("cGmk29", "colour of flags", std::to_string(flags).c_str(), "the block is blue");
    }
    if (!mSeq.set(kSpriteSet, this, cGmkBlockLook::kDrawLayer))
    {
        cMissingData::report("cGmk29", "sprite set", kSpriteSet, "the block is not drawn");
    }
    play(colour().setMotion);
    setPos(pos);
    setObjAdjust(kBody, kBodyAttribute);
    mBodyOn = true;
    ensureSyncCtrlBoonBookTimer();
    startAt(getSyncTimer(kSyncCtrlBoonBookTimer));
    setVisible(false);
    launchCoroutine(&cGmk29::postProc, new IceCoArgs, kGroupTablePostProc);
}

cGmk29::~cGmk29()
{
    mSeq.release();
}

IceWorkBase* cGmk29::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                            uint32_t p3, uint32_t layerHash)
{
    return new cGmk29(pos, flags, p1, p2, p3, layerHash);
}

IceSetObjInfo cGmk29::typeRow()
{
    return makeRow(kType, kSpriteSet, &cGmk29::create, kSpawnMargin);
}

float cGmk29::fold(float t, const cColour& c)
{
    while (t > c.wrap)
    {
        t -= kCycle;
    }
    return t;
}

void cGmk29::play(cGmkBlockLook::Motion m, float at)
{
    if (IceObjSeq::IcePlayer* player = mSeq.play(cGmkBlockLook::kMotions[m], true);
        player != nullptr && at > 0.0f)
    {
        player->setTime(at);
    }
}

void cGmk29::setBody(bool on)
{
    enableObjAdjust(on);
    mBodyOn = on;
}

void cGmk29::startAt(float t)
{
    const cColour& c = colour();
    t = fold(t, c);
    if (t <= c.solid)
    {
        // Vanished as the blocks made earlier are: a body left in would stand alone until the colour turns.
        mPhase = kWaiting;
        setBody(false);
    }
    else if (t <= c.off)
    {
        // Solid: at most kStartPosition into the motion, less just after it turned solid, and as far into
        // the warning's last 15 frames as the timer is.
        float at = kStartPosition;
        if (t - c.solid < kStartPosition)
        {
            at = t - c.solid;
        }
        else if (t >= c.off - kStartPosition)
        {
            at = t - (c.off - kStartPosition);
        }
        mPhase = kSolid;
        play(c.onMotion, at);
    }
    else
    {
        float at = kStartPosition;
        if (t < c.bodyGone)
        {
            at = c.bodyGone - t;
        }
        else if (t >= c.wrap - kStartPosition)
        {
            at = t - (c.wrap - kStartPosition);
        }
        mPhase = kVanished;
        play(c.offMotion, at);
        setBody(false);
    }
}

void cGmk29::stepCycle(float folded, bool wrapped)
{
    const cColour& c = colour();
    // The thresholds are frames of the book timer, which already runs at the scene's time step.
    switch (mPhase)
    {
        case kWaiting:
            if (folded >= c.warnOn)
            {
                mPhase = kWarnOn;
                play(c.onOmen);
                cGmkBlockLook::soundWarning(*this);
            }
            break;
        case kWarnOn:
            if (folded >= c.solid)
            {
                mPhase = kTurnSolid;
            }
            break;
        case kTurnSolid:
            play(c.onMotion);
            cGmkBlockLook::soundSolid(*this);
            setBody(true);
            mPhase = kSolid;
            break;
        case kSolid:
            if (folded >= c.warnOff)
            {
                mPhase = kWarnOff;
                play(c.offOmen);
                cGmkBlockLook::soundWarning(*this);
            }
            break;
        case kWarnOff:
            if (folded >= c.off)
            {
                mPhase = kTurnOff;
            }
            break;
        case kTurnOff:
            play(c.offMotion);
            mPhase = kVanished;
            break;
        case kVanished:
            if (folded >= c.bodyGone)
            {
                setBody(false);
            }
            if (folded >= c.warnAgain)
            {
                setBody(false);
                mPhase = kWarnAgain;
                play(c.onOmen);
                cGmkBlockLook::soundWarning(*this);
            }
            break;
        case kWarnAgain:
            // The fold keeps the timer at or below the bound, so the bound itself is met only when the timer
            // lands on it; a timer that stepped over it has wrapped to the next cycle instead.
            if (folded >= c.wrap || wrapped)
            {
                setBody(false);
                mPhase = kTurnSolid;
            }
            break;
        default:
            break;
    }
}

bool cGmk29::isSolid() const
{
    return mBodyOn;
}

bool cGmk29::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setVisible(true);
    // A block made outside a frame of its scene could not join the scene's ring of bodies: it joins now.
    setBody(mBodyOn);
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cGmk29::tick(float t)
{
    const cColour& c = colour();
    if (t <= c.warnOn)
    {
        // The timer's first cycle (it was made or restarted): every block waits vanished.
        setBody(false);
        if (mPhase != kWaiting || mSeq.getObjSeq() == nullptr ||
            mSeq.getObjSeq()->getCurrentHash() != cGmkBlockLook::kMotions[c.setMotion])
        {
            play(c.setMotion);
        }
        mPhase = kWaiting;
    }
    const float folded = fold(t, c);
    const bool wrapped = t > c.wrap && mLastFolded >= 0.0f && folded < mLastFolded;
    mCycleTime = folded / 60.0f;
    stepCycle(folded, wrapped);
    mLastFolded = folded;
}

bool cGmk29::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        tick(getSyncTimer(kSyncCtrlBoonBookTimer));
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kGmk29Types[] = {cGmk29::kType};
constexpr uint32_t kGmk29Sounds[] = {cGmkBlockLook::kSoundWarning, cGmkBlockLook::kSoundSolidA, cGmkBlockLook::kSoundSolidB};
} // namespace

const cUnitSheet cUnitSheets::kGmk29 = {"gimmick 29, the timed switch blocks", kGmk29Types, kGmk29Sounds, {}, {}};
