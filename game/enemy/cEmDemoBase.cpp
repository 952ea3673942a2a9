/*
 * Runs a recruitable character's encounter as a chain of coroutines that hand over through
 * startAction. app brings the character down as a soul and stands it up. stay waits for a hit
 * while chkPlRange watches for the player pressing up, and damage counts hits, returning to stay
 * or going on to dead. The recruit path (fellowDemo) and the defeat path (dead) both end in
 * tutorial, which places the block and posts and records the outcome. Most steps wait on or write
 * the stage event's fellow state, so the event and this work advance in turn, while postProc runs
 * alongside.
 */
#include "game/enemy/cEmDemoBase.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/actor/cEffVfxCmm.h"
#include "game/enemy/cEmDemo.h"
#include "game/framework/cGameData.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/gimmick/cGmk13.h"
#include "game/gimmick/cGmk14.h"
#include "game/hud/cHudButton.h"
#include "game/hud/cHudDemoWindowCtrl.h"
#include "game/player/cPlWork.h"

#include <algorithm>
#include <cmath>

namespace
{
// Every helper below checks this for null, so the character still runs without an application,
// falling back to language 0, the origin, or its own x.
sApplication* application()
{
    return sApplication::instance();
}

int32_t currentLanguage()
{
    const sApplication* app = application();
    // Without an application this is language 0, which languageForm maps to index 0 of the row's
    // two forms.
    return app != nullptr ? app->getLanguage() : 0;
}

IceVector3 windowPosition()
{
    const sApplication* app = application();
    const IceVector3 camera = app != nullptr ? app->getCameraPos() : IceVector3();
    // The dialogue window sits kWindowHeight (32) above the camera position; without an
    // application that is (0, 32, 0).
    return camera + IceVector3(0.0f, cEmDemoBase::kWindowHeight, 0.0f);
}

void playBgm(int32_t n)
{
    if (sApplication* app = application())
    {
        app->playBgm(n);
    }
}

void fadeOutBgm()
{
    if (sApplication* app = application())
    {
        app->fadeOutBgm(0.0f);
    }
}

float dot(const IceVector3& a, const IceVector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float length(const IceVector3& v)
{
    return std::sqrt(dot(v, v));
}

IceVector3 normalised(const IceVector3& v)
{
    const float n = length(v);
    // A zero vector comes back unchanged instead of dividing by zero, so a caller can receive a
    // non-unit result.
    return n > 0.0f ? IceVector3(v.x / n, v.y / n, v.z / n) : v;
}

IceVector3 scaled(const IceVector3& v, float s)
{
    return {v.x * s, v.y * s, v.z * s};
}

/// The angle between two unit vectors, radians.
float angleBetween(const IceVector3& a, const IceVector3& b)
{
    // The dot product is clamped to [-1, 1] because rounding can push it slightly past 1 for unit
    // vectors, and acos would then return NaN.
    return std::acos(std::clamp(dot(a, b), -1.0f, 1.0f));
}
} // namespace

const std::array<uint32_t, cEmDemoBase::kMotionCount>& cEmDemoBase::motionTable()
{
    // The order must match the Motion enum: kMotionDead is "dead", kMotionDamage is "demo_damage",
    // kMotionStay0..2 are the three stand motions, and kMotionCount (5) is the size passed to the
    // base.
    static const std::array<uint32_t, kMotionCount> table = {IceNameHash("dead"), IceNameHash("demo_damage"),
                                                             IceNameHash("demo_stay0"), IceNameHash("demo_stay1"),
                                                             IceNameHash("demo_stay2")};
    return table;
}

cEmDemoBase::cEmDemoBase(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                         uint32_t layerData, const cEmDemoRow& row)
    : cEmCommonBaseWork(pos, flags, p1, p2, p3, layerData, motionTable().data(), kMotionCount, &kRecord),
      mRow(row), mSoulMotion(this)
{
    // Starts hidden and unhittable; app turns on both visibility and kHitActive only after the
    // soul has landed, so contacts before the appearance do nothing.
    setVisible(false);
    clearHitFlags(kHitActive);
    // repeateFunc is launched in the post-process group at construction. The base version finishes
    // at once, so only an override does any work.
    launchCoroutine(&cEmDemoBase::repeateFunc, new IceCoArgs, kGroupTablePostProc);
}

cEmDemoBase::~cEmDemoBase()
{
    auto endIfRunning = [](cWork* work)
    {
        // The isEndRequested check keeps an end from being requested twice for a block or post
        // that is already ending.
        if (work != nullptr && !work->isEndRequested())
        {
            work->requestEnd();
        }
    };
    endIfRunning(mBlock.get());
    for (const IceWeakLink<cGmk13>& trigger : mTriggers)
    {
        endIfRunning(trigger.get());
    }
    // The window itself is closed by fellowDemo and dead. Here its link is only cleared, and the
    // soul reference is released.
    mWindow = nullptr;
    mSoul.reset();
}

void cEmDemoBase::onEnd()
{
    // The prompt hangs on this character's transform: it must not outlive it.
    closePrompt();
    cEmCommonBaseWork::onEnd();
}

const char* cEmDemoBase::getDemoTextFile()
{
    // currentLanguage is read on every call, so a language change between calls picks the other
    // form of the text set.
    return mRow.textFiles[static_cast<size_t>(languageForm(currentLanguage()))];
}

std::span<const IceVector3> cEmDemoBase::getDemoTextOffsets()
{
    return mRow.offsets[static_cast<size_t>(languageForm(currentLanguage()))];
}

void cEmDemoBase::getDamageVoice(uint32_t& sound, uint32_t& flags)
{
    sound = mRow.damageVoice;
    flags = mRow.damageVoiceFlags;
}

int32_t cEmDemoBase::fellowState()
{
    const cStageEvent* event = getStageEvent();
    // Without an event this yields kFellowNone, which none of the wait loops here accept as a
    // go-ahead.
    return event != nullptr ? event->getFellowState() : cStageEvent::kFellowNone;
}

void cEmDemoBase::setFellowState(int32_t state)
{
    if (cStageEvent* event = getStageEvent())
    {
        event->setFellowState(state);
    }
}

void cEmDemoBase::sound(uint32_t hash, uint32_t flags)
{
    // The player handle is a local that goes out of scope at return, so this work keeps no handle
    // with which to stop the sound later.
    IceSSoundEng::IcePlayer::SPtr released;
    playSound(released, hash, flags, 0.0f, static_cast<int32_t>(kGroupAction));
}

bool cEmDemoBase::isPlayerInRange() const
{
    const cPlWork::Link player = cPlWork::getPlayerLink();
    if (!cPlWork::isOnGround(player))
    {
        return false;
    }
    const float x = cPlWork::getPositionAt(player, 0.0f).x;
    const float at = getLocalMatrix().getTranslation().x;
    // Only x is compared. With the character at 228, a grounded player at x = 100 is in range (228
    // - 128 = 100, end included) and one at 99 is not; a player in the air is never in range.
    return at - kPromptRange <= x && x <= at + kPromptRange;
}

void cEmDemoBase::closePrompt()
{
    // Closes only a prompt that is still running, then clears the link in every case, so the next
    // chkPlRange pass sees nullptr and can create a new one.
    if (cHudButton* prompt = mPrompt.get(); prompt != nullptr && !prompt->isEndRequested())
    {
        prompt->close();
    }
    mPrompt = nullptr;
}

void cEmDemoBase::closeWindow()
{
    // Unlike closePrompt, this keeps the link set; later checks go through isWindowDone, which
    // treats a vanished window as done.
    if (cHudDemoWindowCtrl* window = mWindow.get(); window != nullptr && !window->isEndRequested())
    {
        window->close();
    }
}

bool cEmDemoBase::isWindowDone() const
{
    const cHudDemoWindowCtrl* window = mWindow.get();
    // A window that was never opened, or has since been destroyed, counts as done, so no wait on
    // it can hang.
    return window == nullptr || window->isDone();
}

void cEmDemoBase::openWindow(const char* textSet, std::span<const uint8_t> faces,
                             std::span<const IceVector3> offsets, int32_t first, int32_t last, uint32_t style)
{
    // The window is placed relative to the camera, not the character, and this work keeps only a
    // weak link to it.
    auto* window = new cHudDemoWindowCtrl(textSet, windowPosition(), faces, offsets, first, last, style);
    window->attachToLayer(kHudLayer, nullptr, true);
    mWindow = window;
}

void cEmDemoBase::placeSoul(const IceVector3& p)
{
    mSoulPos = p;
    if (cEffVfxBase* soul = getSoul())
    {
        soul->setPos(p);
    }
}

void cEmDemoBase::endSoul()
{
    if (cEffVfxBase* soul = getSoul(); soul != nullptr && !soul->isEndRequested())
    {
        soul->requestEnd();
    }
}

void cEmDemoBase::respawnSoul(int32_t kind)
{
    // The old effect is asked to end before the new one spawns at mSoulPos. After mSoul is
    // replaced, the old effect is no longer reachable through getSoul.
    endSoul();
    mSoul = cEffVfxCmm::spawnAt(kind, getPlacement(), mSoulPos, 1.0f, 0.0f);
}

void cEmDemoBase::placeTutorialBlock()
{
    const sApplication* app = application();
    const IceVector3 at = getPos();
    // The block's x is the screen's right side minus kBlockInset (32): a right side of 320 puts it
    // at 288. Without an application it falls back to the character's own x minus 32.
    const float x = (app != nullptr ? app->getScreenMaxX() : at.x) - kBlockInset;
    auto* block = new cGmk14(IceVector3(x, at.y, at.z), 0, 0, 0, 0, getPlacement());
    block->attachToLayer(kGimmickLayer, nullptr, true);
    mBlock = block;
}

void cEmDemoBase::placePost(int32_t slot, float x, uint32_t tutorial)
{
    const sApplication* app = application();
    const IceVector3 at = getPos();
    // Post x counts from the screen's left side, so kFirstPostX 64 and kSecondPostX 208 give
    // left+64 and left+208, at the character's height.
    const float left = app != nullptr ? app->getScreenMinX() : at.x;
    auto* post = new cGmk13(IceVector3(left + x, at.y, at.z), tutorial,
                            static_cast<uint32_t>(getTutorialSignIndex()), 0, 0, getPlacement());
    post->attachToLayer(kGimmickLayer, nullptr, true);
    // Callers pass slot 0 or 1, the array's two entries; the destructor ends whichever posts are
    // held here.
    mTriggers[static_cast<size_t>(slot)] = post;
}

void cEmDemoBase::setProgressFlags(bool recruited)
{
    const sDataManager* manager = sDataManager::instance();
    cGameData* data = manager != nullptr ? manager->getGameData(-1) : nullptr;
    // Without a manager or game data, the outcome is not recorded at all.
    if (data == nullptr)
    {
        return;
    }
    // A recruit sets only the fellow bit. A defeat sets the defeat and unlock bits instead, and
    // never the fellow bit.
    if (recruited)
    {
        data->setFlag(getFellowFlagBit());
        return;
    }
    data->setFlag(getDefeatFlagBit());
    data->setFlag(getUnlockFlagBit());
}

bool cEmDemoBase::reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result)
{
    // Only a new contact while no hit is waiting starts the damage motion and voice. Further
    // contacts before damage clears mHitPending go straight to the base, so one hit is counted
    // once.
    if (newContact && mHitPending == 0)
    {
        (void)playMotionIndex(kMotionDamage, true);
        uint32_t voice = 0;
        uint32_t flags = 0;
        getDamageVoice(voice, flags);
        sound(voice, flags);
        mHitPending = 1;
    }
    return cEmCommonBaseWork::reactToDamage(record, newContact, result);
}

bool cEmDemoBase::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        bool found = false;
        // Once, at the start, the character is moved to the ground found under its box; if no
        // ground is found it keeps its placed height.
        const float ground = findGroundUnderBox(getPos(), getMoveBody(), found);
        if (found)
        {
            IceVector3 at = getPos();
            at.y = ground;
            setPos(at);
        }
    }
    // Runs only until the fourth hit, so a defeated character never reports the edge.
    while (mHitCount < kHitsToDefeat)
    {
        // Only while the character waits for a choice: after one, or before it stands, the edge means
        // nothing, and a late 3 would overwrite the event's next step.
        if (fellowState() == cStageEvent::kFellowActing)
        {
            const sApplication* app = application();
            const float x = cPlWork::getPositionAt(cPlWork::getPlayerLink(), 0.0f).x;
            // The player counts as at the edge when x >= screen right - 32: with a right side of
            // 320, x = 288 qualifies.
            if (app != nullptr && cPlWork::getPlayerLink().get() != nullptr &&
                x >= app->getScreenMaxX() - kRightEdgeInset)
            {
                setFellowState(cStageEvent::kFellowNoChoice);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEmDemoBase::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (IceObjAdjust* body = getObjAdjust())
    {
        body->unlink();
    }
    // Waits until the event reports ready, or no boss. With no event at all, the appearance starts
    // at once.
    while (getStageEvent() != nullptr && fellowState() != cStageEvent::kFellowReady &&
           fellowState() != cStageEvent::kBossNone)
    {
        ICE_CO_YIELD();
    }
    // The soul starts kSoulStartHeight (240) above the feet. kSoulSinkDistance (-224) is smaller
    // in size, so the sink stops short of the feet.
    mSoulPos = getPos() + IceVector3(0.0f, kSoulStartHeight, 0.0f);
    mSoul = cEffVfxCmm::spawnAt(cEffVfxCmm::kSoul1, getPlacement(), mSoulPos, 1.0f, 0.0f);
    sound(kSeSoulDown, kVoice3);
    // The soul's move runs on an animator of its own, so it sinks as far with or without its effect and is
    // not advanced a second time by the effect's own post-process.
    mSoulMotion.setPosition(IceVector3());
    mSoulMotion.startMove(IceObjMotion::kPosY, IceObjMotion::kMoveDecelerate, kSoulSinkDistance, kSoulSinkFrames);
    while (mSoulMotion.isMoving(IceObjMotion::kPosY))
    {
        mSoulMotion.update();
        placeSoul(mSoulPos + IceVector3(mSoulMotion.getDelta().x, mSoulMotion.getDelta().y, 0.0f));
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kAppearPause));
    // Between the two kAppearPause (30-frame) waits, the falling soul gives way to the kSoul3
    // effect and the character becomes visible, hittable and standing.
    respawnSoul(cEffVfxCmm::kSoul3);
    setVisible(true);
    addHitFlags(kHitActive);
    (void)playMotionIndex(kMotionStay0, true);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kAppearPause));
    sound(kSeAppear, kVoice3);
    lo->timer = 0.0f;
    for (;;)
    {
        if (cEffVfxBase* soul = getSoul())
        {
            soul->setVisible(!soul->IceObjParams::isVisible());
        }
        if (lo->timer > kBlinkFrames)
        {
            break;
        }
        lo->timer += getTimeStep();
        ICE_CO_YIELD();
    }
    endSoul();
    // The event sees kFellowActing only now, and only now does the character's own music start;
    // stay then takes over as the action.
    setFellowState(cStageEvent::kFellowActing);
    playBgm(getBgmNumber());
    startAction(toBody(&cEmDemoBase::stay));
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEmDemoBase::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Launched on every entry to stay, including each return from damage. The watcher's own exit
    // on a hit is what keeps watchers from piling up.
    launchCoroutine(&cEmDemoBase::chkPlRange, new IceCoArgs, kGroupTablePostProc);
    while (mHitPending == 0)
    {
        ICE_CO_YIELD();
    }
    startAction(toBody(&cEmDemoBase::damage));
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEmDemoBase::chkPlRange(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t hits = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    lo->hits = mHitCount;
    for (;;)
    {
        // Turns to face the player on every pass while waiting, even when the player is out of
        // range.
        setDirection(getDirectionToPlayer());
        // A hit may be taken up by damage before this runs again in the frame; the count tells it all the
        // same, so the stay that follows never finds a second watcher beside its own.
        if (mHitCount >= kHitsToDefeat || mHitPending != 0 || mHitCount != lo->hits)
        {
            closePrompt();
            ICE_CO_END();
        }
        // Out of range, the prompt is closed on every pass and made anew when the player comes
        // back.
        if (!isPlayerInRange())
        {
            closePrompt();
            ICE_CO_YIELD();
            continue;
        }
        if (mPrompt.get() == nullptr || mPrompt.get()->isEndRequested())
        {
            // The prompt is attached with this work as its parent, kPromptHeight (48) above it,
            // which is why onEnd must close it.
            auto* prompt =
                new cHudButton(kUpButton, IceVector3(0.0f, kPromptHeight, 0.0f), kPromptDrawLayer);
            prompt->attachToLayer(kHudLayer, this, true);
            mPrompt = prompt;
        }
        // With an event the choice is taken only while it waits for one.
        if (isButtonPressed(kUpButton) &&
            (getStageEvent() == nullptr || fellowState() == cStageEvent::kFellowActing))
        {
            closePrompt();
            startAction(toBody(&cEmDemoBase::fellowDemo));
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEmDemoBase::damage(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The count rises and the pending flag clears at once, so reactToDamage can accept the next
    // contact during the 20-frame stun. On the fourth hit the character stops being hittable
    // before the wait begins.
    ++mHitCount;
    mHitPending = 0;
    if (mHitCount >= kHitsToDefeat)
    {
        clearHitFlags(kHitActive);
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kDamageFrames));
    if (mHitCount >= kHitsToDefeat)
    {
        (void)playMotionIndex(kMotionDead, true);
        startAction(toBody(&cEmDemoBase::dead));
        ICE_CO_GUARD();
        ICE_CO_END();
    }
    // The stand motion follows the count: hit 1 plays kMotionStay0, hit 2 kMotionStay1 and hit 3
    // kMotionStay2. Hit 4 went to dead above, so the index never passes kMotionStay2.
    if (mHitCount >= 1)
    {
        (void)playMotionIndex(kMotionStay0 + mHitCount - 1, true);
    }
    startAction(toBody(&cEmDemoBase::stay));
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEmDemoBase::dead(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Tells the event the character refuses, then waits until the event has shown that, or reports
    // no boss; without an event it goes on at once.
    setFellowState(cStageEvent::kFellowRefusing);
    while (getStageEvent() != nullptr && fellowState() != cStageEvent::kFellowRefuseSeen &&
           fellowState() != cStageEvent::kBossNone)
    {
        ICE_CO_YIELD();
    }
    fadeOutBgm();
    // The player holds demo pose 2 while the soul flies to it, then switches to pose 3 for the
    // defeat message.
    cPlWork::setDemoPose2(cPlWork::getPlayerLink());
    sound(kSeDefeat0, kVoice3);
    sound(kSeDefeat1, kVoice2);
    ICE_CO_CALL(&cEmDemoBase::soulHoming, new IceCoArgs);
    endSoul();
    cPlWork::clearDemoPose2(cPlWork::getPlayerLink());
    cPlWork::setDemoPose3(cPlWork::getPlayerLink());
    sound(kSeSoulIn, kVoice3);
    playBgm(kBgmDefeat);
    // The defeat message is page kDefeatPage (12) of the tutorial text set, used as both first and
    // last page, with no faces and no offsets.
    openWindow(cGmk13::textSetFor(currentLanguage()), {}, {}, kDefeatPage, kDefeatPage, kTutorialStyle);
    while (!isWindowDone())
    {
        ICE_CO_YIELD();
    }
    closeWindow();
    cPlWork::clearDemoPose3(cPlWork::getPlayerLink());
    setFellowState(cStageEvent::kFellowRefused);
    startAction(toBody(&cEmDemoBase::tutorial));
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEmDemoBase::soulHoming(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceVector3 velocity;
        float travelled = 0.0f;
        float speed = kHomingSpeed;
        float turn = kHomingTurn;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Away from the player, diagonally upward.
    lo->velocity = normalised(getDirectionToPlayer() == 1 ? IceVector3(1.0f, 1.0f, 0.0f)
                                                          : IceVector3(-1.0f, 1.0f, 0.0f));
    mSoulPos = getPos() + IceVector3(0.0f, kHomingStartHeight, 0.0f);
    respawnSoul(cEffVfxCmm::kSoul2);
    // The launch runs straight at the starting speed of 6 until 100 is covered, which takes 17
    // passes: 16 × 6 = 96 is still below 100, and 17 × 6 = 102 is not.
    while (lo->travelled < kHomingLaunch)
    {
        {
            const IceVector3 step = scaled(lo->velocity, lo->speed);
            if (cEffVfxBase* soul = getSoul())
            {
                soul->setVelocity(step);
            }
            placeSoul(mSoulPos + step);
            lo->travelled += lo->speed;
        }
        ICE_CO_YIELD();
    }
    // Each frame the soul steers toward the player, turning at most lo->turn radians from its
    // current heading. Speed then grows by 0.15 and the turn limit by 0.005, so after 20 frames
    // the speed is 6 + 20 × 0.15 = 9.
    for (;;)
    {
        {
            const cPlWork::Link player = cPlWork::getPlayerLink();
            if (player.get() == nullptr)
            {
                // Nobody to fly to.
                break;
            }
            IceVector3 toTarget = cPlWork::getPositionAt(player, 0.0f) - mSoulPos;
            // Stops when this frame's step would pass the player: at speed 6, a soul 5 away stops
            // without moving.
            if (lo->speed > length(toTarget))
            {
                break;
            }
            toTarget = normalised(toTarget);
            IceVector3 heading = toTarget;
            // Beyond the limit, the heading is the velocity's angle rotated by +turn or -turn,
            // whichever lands nearer the target. Only x and y are used, and z is dropped.
            if (angleBetween(toTarget, normalised(lo->velocity)) > lo->turn)
            {
                const float a = std::atan2(lo->velocity.y, lo->velocity.x);
                const IceVector3 left(std::cos(a + lo->turn), std::sin(a + lo->turn), 0.0f);
                const IceVector3 right(std::cos(a - lo->turn), std::sin(a - lo->turn), 0.0f);
                heading = angleBetween(right, toTarget) < angleBetween(left, toTarget) ? right : left;
            }
            lo->velocity = scaled(heading, lo->speed);
            if (cEffVfxBase* soul = getSoul())
            {
                soul->setVelocity(lo->velocity);
            }
            // lo->velocity already includes the speed, so the soul advances by the speed along the
            // chosen heading.
            placeSoul(mSoulPos + lo->velocity);
            lo->speed += kHomingSpeedGrowth;
            lo->turn += kHomingTurnGrowth;
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEmDemoBase::fellowDemo(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The character is unhittable from the moment of choice, and the event is told it is joining.
    clearHitFlags(kHitActive);
    setFellowState(cStageEvent::kFellowJoining);
    // The event starts the player's walk on seeing 4, at the latest in the next frame; until then the walk
    // reads as done.
    ICE_CO_YIELD();
    ICE_CO_YIELD();
    // If there is no player, the wait ends at once.
    while (cPlWork::getPlayerLink().get() != nullptr && !cPlWork::isDemoWalkDone(cPlWork::getPlayerLink()))
    {
        setDirection(getDirectionToPlayer());
        ICE_CO_YIELD();
    }
    cPlWork::setFacingDirection(cPlWork::getPlayerLink(), 0);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kDialoguePause));
    // The dialogue runs from page 0 to the row's last page, with the row's speakers and the
    // current language's offsets.
    openWindow(getDemoTextFile(), getDemoSpeakers(), getDemoTextOffsets(), 0, getDemoLastPage(), kDemoStyle);
    // The music change comes on reaching the last page, before the window closes; the next wait
    // holds until the player closes the window.
    while (mWindow.get() != nullptr && mWindow.get()->getPage() != mWindow.get()->getLastPage())
    {
        ICE_CO_YIELD();
    }
    fadeOutBgm();
    playBgm(kBgmDialogueEnd);
    while (!isWindowDone())
    {
        ICE_CO_YIELD();
    }
    closeWindow();
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kDialoguePause));
    setFellowState(cStageEvent::kFellowJoinWalked);
    startAction(toBody(&cEmDemoBase::tutorial));
    ICE_CO_GUARD();
    ICE_CO_FINISH();
}

bool cEmDemoBase::tutorial(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        bool recruited = false;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Unlike the waits in app and dead, this one keeps waiting while there is no event. It goes on
    // only on one of the two covered states.
    while (getStageEvent() == nullptr || (fellowState() != cStageEvent::kFellowJoinCovered &&
                                          fellowState() != cStageEvent::kFellowRefuseCovered))
    {
        ICE_CO_YIELD();
    }
    // The branch follows the covered state the event reports, not the path taken here:
    // kFellowJoinCovered means recruited, kFellowRefuseCovered means defeated.
    lo->recruited = fellowState() == cStageEvent::kFellowJoinCovered;
    setVisible(false);
    placeTutorialBlock();
    if (lo->recruited)
    {
        ICE_CO_CALL(&cEmDemoBase::fellowTutorial, new IceCoArgs);
    }
    else
    {
        ICE_CO_CALL(&cEmDemoBase::killTutorial, new IceCoArgs);
    }
    // The progress flags are written after the posts are placed; the event then gets kFellowDone
    // and the action ends.
    setProgressFlags(lo->recruited);
    setFellowState(cStageEvent::kFellowDone);
    ICE_CO_FINISH();
}

bool cEmDemoBase::fellowTutorial(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // For a recruit, the first post always carries tutorial kFirstPostTutorial (1) at left+64, and
    // the second the row's fellow tutorial at left+208.
    placePost(0, kFirstPostX, kFirstPostTutorial);
    placePost(1, kSecondPostX, static_cast<uint32_t>(getFellowTutorialKind()));
    ICE_CO_FINISH();
}

bool cEmDemoBase::killTutorial(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // For a defeat, one post goes at left+64 with the row's defeat tutorial, and trigger slot 1
    // stays empty.
    placePost(0, kFirstPostX, static_cast<uint32_t>(getDefeatTutorialKind()));
    ICE_CO_FINISH();
}

bool cEmDemoBase::repeateFunc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    // Finishes on its first run; cEmDemoA declares its own override.
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_FINISH();
}

namespace
{
// The shared sheet lists only cEmDemoB and cEmDemoC. cEmDemoA has its own sheet, which uses this
// one and adds its two cues.
constexpr uint32_t kEmDemoTypes[] = {cEmDemoB::kType, cEmDemoC::kType};
// Plain const rather than constexpr, because rows() is not declared constexpr; the array is
// therefore filled during dynamic initialisation. The three damage voices come from rows 0, 1 and
// 2.
const uint32_t kEmDemoSounds[] = {cEmDemoBase::kSeSoulDown,           cEmDemoBase::kSeAppear,
                                  cEmDemoBase::kSeDefeat0,            cEmDemoBase::kSeDefeat1,
                                  cEmDemoBase::kSeSoulIn,             cEmDemoBase::rows()[0].damageVoice,
                                  cEmDemoBase::rows()[1].damageVoice, cEmDemoBase::rows()[2].damageVoice};
constexpr const cUnitSheet* kEmDemoUses[] = {&cUnitSheets::kActorBase};
/// What an encounter leaves: the tutorial block and the tutorial posts.
constexpr uint32_t kEmDemoMakes[] = {cGmk13::kType, cGmk14::kType};
// Corvia's encounter is the others' with her repeated cue.
constexpr uint32_t kCorviaTypes[] = {cEmDemoA::kType};
constexpr uint32_t kCorviaSounds[] = {cEmDemoA::kSeRepeat0, cEmDemoA::kSeRepeat1};
constexpr const cUnitSheet* kCorviaUses[] = {&cUnitSheets::kEmDemo};
} // namespace

// Each sheet names its types, sounds, the sheets it uses and the types it makes. Corvia's makes
// nothing itself and lists kEmDemo in its uses.
const cUnitSheet cUnitSheets::kEmDemo = {"the recruitable characters", kEmDemoTypes, kEmDemoSounds, kEmDemoUses,
                                         kEmDemoMakes};
const cUnitSheet cUnitSheets::kEmDemoCorvia = {"Corvia, recruitable", kCorviaTypes, kCorviaSounds, kCorviaUses, {}};
