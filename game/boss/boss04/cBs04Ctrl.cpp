/*
 * Runs the boss's controller: it makes the body root, the two heads and the merged head through a
 * table of part makers, and steps through the intro, alternating head attacks, the merge, merged
 * attacks and death. Controller and parts talk through two flag words, part flags and effect
 * flags: each side raises bits the other waits on. Monitor coroutines read effect bits to drive
 * stone rain, quake shaking and the flame sound, and read part bits to switch to the merge. Parts
 * and the gimmick are held by weak links, and the destructor ends any that are still alive. The
 * file also spawns falling-stone debris and builds the unit sheet of this boss's types, sounds and
 * used sheets.
 */
#include "game/boss/boss04/cBs04Ctrl.h"

#include "engine/core/IceCoroutine.h"
#include "game/boss/boss04/cBs04Base.h"
#include "game/boss/boss04/cBs04BodyRoot.h"
#include "game/boss/boss04/cBs04HeadBtm.h"
#include "game/boss/boss04/cBs04HeadConf.h"
#include "game/boss/boss04/cBs04HeadTop.h"
#include "game/boss/boss04/cBs04Names.h"
#include "game/boss/boss04/cEshBs04.h"
#include "game/boss/cBsQuake.h"
#include "game/enemy/cCommonBaseCoroutines.h"
#include "game/enemy/cEmKit.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"
#include "game/gimmick/cGmk33.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
using namespace cBs04Flags;

constexpr const char* kOwnerName = "cBs04Ctrl";
// makePart indexes this array with the same part index as mParts and mPartLinks, so its order must
// follow the Part values.
constexpr const char* kPartNames[] = {"lower head", "upper head", "body root", "merged head"};
} // namespace

IceSetObjInfo cBs04Ctrl::typeRow()
{
    return makeRow<cBs04Ctrl>();
}

cBs04Ctrl::cBs04Ctrl(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                     uint32_t layerData, const PartTable& parts)
    : cBsWork(flags, p1, p2, p3, layerData), mParts(parts)
{
    setPos(pos);
}

cBs04Ctrl::~cBs04Ctrl()
{
    // Ending the body root ends the whole body chain with it.
    for (IceWeakLink<cBs04Base>& link : mPartLinks)
    {
        if (cBs04Base* part = link.get(); part != nullptr && !part->isEndRequested())
        {
            part->requestEnd();
        }
        link.unlink();
    }
    if (cGmk33* gimmick = mGimmickLink.get(); gimmick != nullptr && !gimmick->isEndRequested())
    {
        gimmick->requestEnd();
    }
    mGimmickLink.unlink();
}

cBs04Base* cBs04Ctrl::getPart(Part part) const
{
    // An index outside 0 to kPartCount gives null instead of reading past the links.
    return part >= 0 && part < kPartCount ? mPartLinks[static_cast<size_t>(part)].get() : nullptr;
}

// The part must be a valid index; a null maker, or a maker that returns null, is reported and
// leaves the part's link unchanged, and the result is otherwise whether attaching succeeded.
bool cBs04Ctrl::makePart(Part part)
{
    const auto index = static_cast<size_t>(part);
    const PartMaker maker = mParts[index];
    cBs04Base* made = maker != nullptr ? maker(getPos(), getPlacement(), *this) : nullptr;
    if (made == nullptr)
    {
        cMissingData::report(kOwnerName, "part", kPartNames[index], "the fight waits where it would answer");
        return false;
    }
    mPartLinks[index] = made;
    return attachToLayerOrFree(made, kPartLayer);
}

bool cBs04Ctrl::isBodyRootGone() const
{
    const cBs04Base* root = getPart(kBodyRoot);
    // A root that was never made and one already asked to end both count as gone.
    return root == nullptr || root->isEndRequested();
}

void cBs04Ctrl::reportBodyRootGone(const char* wait)
{
    std::fprintf(stderr, "game: boss 4's body root is gone; the controller stops waiting for the %s.\n",
                 wait);
}

void cBs04Ctrl::playCue(uint32_t sound, uint32_t voice)
{
    IceSSoundEng::IcePlayer::SPtr handle;
    // The player handle is not kept after the call.
    playSound(handle, sound, voice, 0.0f, static_cast<int32_t>(kGroupAction));
}

bool cBs04Ctrl::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // init runs to completion before any monitor starts, so the body root and the gimmick exist
    // first.
    ICE_CO_CALL(&cBs04Ctrl::init, new IceCoArgs);
    {
        auto* stones = new cBsQuake::IceCoArgsstoneRain;
        // The stone rain lasts while kStones is set, and each drop spawns one broken piece at the
        // given point.
        stones->holds = [this] { return mEffectFlags.has(kStones); };
        stones->drop = [this](const IceVector3& at) { (void)cBrokenPiece::create(at, getPlacement()); };
        launchCoroutine(&cBs04Ctrl::stoneRain, stones, kGroupMonitor);

        auto* shake = new cBsQuake::IceCoArgsquakeShake;
        // The shake lasts while kShake is set and plays the two rumble cues every kRumbleEvery
        // frames.
        shake->holds = [this] { return mEffectFlags.has(kShake); };
        shake->amplitude = kShakeAmplitude;
        shake->frames = kShakeFrames;
        shake->rumble = [this]
        {
            playCue(kSoundRumbleLow, kVoice3);
            playCue(kSoundRumbleHigh, kVoice1);
        };
        shake->rumbleEvery = kRumbleEvery;
        launchCoroutine(&cBs04Ctrl::quakeShake, shake, kGroupMonitor);
    }
    launchCoroutine(&cBs04Ctrl::chkDieTopBtm, new IceCoArgs, kGroupMonitor);
    launchCoroutine(&cBs04Ctrl::flameSeCtrl, new IceCoArgs, kGroupMonitor);
    ICE_ENTER_STATE(&cBs04Ctrl::app);
    ICE_CO_FINISH();
}

bool cBs04Ctrl::init(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The parameter table has no record for this index: the controller keeps vital 1, and is never hit.
    setTypeIndex(kTypeIndex);
    (void)makePart(kBodyRoot);
    {
        auto* gimmick = new cGmk33(kGimmickVariant, getPlacement());
        mGimmickLink = gimmick;
        (void)attachToLayerOrFree(gimmick, kGimmickLayer);
    }
    ICE_CO_FINISH();
}

bool cBs04Ctrl::chkPlReady(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The wait also ends when the battle is gone, so the intro never hangs on a stage without a
    // boss intro.
    while (!isBattleGone() && getBossState() != cStageEvent::kBossIntro)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs04Ctrl::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cBs04Ctrl::chkPlReady, new IceCoArgs);
    // The intro quakes the camera, starts stones and shake, and after a wait raises kBodyStart,
    // which releases the body root's app.
    shakeCameraVertical(kIntroQuake, kIntroQuakeFrames);
    mEffectFlags.set(kStones | kShake);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kBodyStartWait));
    mPartFlags.set(kBodyStart);
    // The body root asks for the break when its last glide starts; without it the request never comes.
    while (!mEffectFlags.has(kGimmickBreakRequest))
    {
        if (isBodyRootGone())
        {
            reportBodyRootGone("break request");
            break;
        }
        ICE_CO_YIELD();
    }
    // The gimmick is triggered only if it still exists and is not ending.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kGimmickBreakDelay));
    if (cGmk33* gimmick = mGimmickLink.get(); gimmick != nullptr && !gimmick->isEndRequested())
    {
        gimmick->setTrigger(1);
    }
    // The heads are made only after the body reports itself in place; kHeadsCreated tells the
    // parts they exist.
    while (!mPartFlags.has(kBodyInPlace))
    {
        ICE_CO_YIELD();
    }
    (void)makePart(kLowerHead);
    (void)makePart(kUpperHead);
    mPartFlags.set(kHeadsCreated);
    while (!mPartFlags.has(kLowerReady | kUpperReady))
    {
        ICE_CO_YIELD();
    }
    // The fight begins only when both heads are ready and the stage event has moved to its fight
    // state.
    setBossStateAppear();
    while (isBossStateNot(cStageEvent::kBossFight))
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cBs04Ctrl::stay);
    ICE_CO_FINISH();
}

bool cBs04Ctrl::flameSeCtrl(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // While requested, the flame cue plays when the timer is 0, and then again each time the
        // timer reaches kFlameSoundEvery and returns to 0.
        if (mEffectFlags.has(kFlameSoundRequest))
        {
            if (mFlameSeTimer == 0.0f)
            {
                playCue(kSoundFlame, kVoice1);
            }
            mFlameSeTimer += getTimeStep();
            if (mFlameSeTimer >= kFlameSoundEvery)
            {
                mFlameSeTimer = 0.0f;
            }
        }
        else
        {
            mFlameSeTimer = 0.0f;
        }
        // The fire shots raise the request again every frame they fly.
        mEffectFlags.clear(kFlameSoundRequest);
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs04Ctrl::chkDieTopBtm(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The merge starts only when both heads are out and the body has sunk.
    while (!mPartFlags.has(kLowerOut | kUpperOut | kBodySunk))
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cBs04Ctrl::conflation);
    ICE_CO_FINISH();
}

bool cBs04Ctrl::chkDieConf(IceContext& ctx, IceContext::Stack& st)
{
    // The shared kill monitor gets the kMergedKilled test and confDie as the state to enter.
    return cCommonBaseCoroutines::dieWhenKilled(
        *this, ctx, st, [](const cBs04Ctrl& self) { return self.mPartFlags.has(kMergedKilled); },
        &cBs04Ctrl::confDie);
}

bool cBs04Ctrl::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The idle time depends on the game type; with the lower head dead the turn goes straight to
    // the upper head.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(cBsKit::byGameType(kStayWait)));
    if (mPartFlags.has(kLowerKilled))
    {
        ICE_ENTER_STATE(&cBs04Ctrl::headTopAtk);
    }
    ICE_ENTER_STATE(&cBs04Ctrl::headBtmAtk);
    ICE_CO_FINISH();
}

bool cBs04Ctrl::headBtmAtk(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (!mPartFlags.has(kLowerKilled))
    {
        // Each done bit is cleared before its request is raised, so the wait below sees this
        // turn's answer and not an old one.
        mPartFlags.clear(kLowerAttackDone);
        mPartFlags.set(kLowerAttackRequest);
    }
    if (!mPartFlags.has(kUpperKilled))
    {
        // The upper head is asked while the lower one still attacks: the two turns overlap.
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(cBsKit::byGameType(kUpperTurnDelay)));
        ICE_ENTER_STATE(&cBs04Ctrl::headTopAtk);
    }
    // This wait is reached only when the upper head is dead, and then the lone lower head gets its
    // own pause.
    while (!mPartFlags.has(kLowerAttackDone))
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(cBsKit::byGameType(kLoneLowerPause)));
    ICE_ENTER_STATE(&cBs04Ctrl::stay);
    ICE_CO_FINISH();
}

bool cBs04Ctrl::headTopAtk(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The same clear-then-request pattern applies to the upper head.
    if (!mPartFlags.has(kUpperKilled))
    {
        mPartFlags.clear(kUpperAttackDone);
        mPartFlags.set(kUpperAttackRequest);
        while (!mPartFlags.has(kUpperAttackDone))
        {
            ICE_CO_YIELD();
        }
    }
    if (mPartFlags.has(kLowerKilled))
    {
        // The lone upper head gets its pause only once the lower head is dead.
        ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(cBsKit::byGameType(kLoneUpperPause)));
    }
    // A dead head raised its attack-done bit when it died, so this never waits on one.
    while (!mPartFlags.has(kLowerAttackDone))
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cBs04Ctrl::stay);
    ICE_CO_FINISH();
}

bool cBs04Ctrl::conflation(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The merged-head kill monitor starts as soon as the merge begins.
    launchCoroutine(&cBs04Ctrl::chkDieConf, new IceCoArgs, kGroupMonitor);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kMergeQuakeWait));
    mEffectFlags.set(kShake | kStones);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kMergeRiseWait));
    // kMergedPhase releases the body root's reApp and makes the parts show the second form.
    mPartFlags.set(kMergedPhase);
    while (!mPartFlags.has(kBodyRisen))
    {
        ICE_CO_YIELD();
    }
    // The merged head is made only after the body has risen, and the attacks wait until it reports
    // ready.
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(kMergeHeadWait));
    (void)makePart(kMergedHead);
    mPartFlags.set(kMergedCreated);
    while (!mPartFlags.has(kMergedReady))
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cBs04Ctrl::confStay);
    ICE_CO_FINISH();
}

bool cBs04Ctrl::confStay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // kMergedPause is held only for the idle wait; the body root waits on it before starting its
    // death monitor.
    mPartFlags.set(kMergedPause);
    ICE_CO_CALL(&IceWorkBase::waitProc, new IceCoArgswaitProc(cBsKit::byGameType(kMergedStayWait)));
    mPartFlags.clear(kMergedPause);
    ICE_ENTER_STATE(&cBs04Ctrl::confAtk);
    ICE_CO_FINISH();
}

bool cBs04Ctrl::confAtk(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The done bit is cleared before the request, so the wait sees this attack's answer.
    mPartFlags.clear(kMergedAttackDone);
    mPartFlags.set(kMergedAttackRequest);
    while (!mPartFlags.has(kMergedAttackDone | kRoadDone))
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cBs04Ctrl::confStay);
    ICE_CO_FINISH();
}

bool cBs04Ctrl::confDie(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The boss state goes through defeated and death-demo stages; the achievement and state 9 are
    // set only when a stage event exists.
    setBossStateDefeated();
    while (isBossStateNot(cStageEvent::kBossDefeatHandled))
    {
        ICE_CO_YIELD();
    }
    if (cStageEvent* event = getStageEvent())
    {
        event->unlockStageClearAchievement();
        setBossState9();
    }
    while (isBossStateNot(cStageEvent::kBossDeathDemo))
    {
        ICE_CO_YIELD();
    }
    mEffectFlags.set(kShake);
    // kFinalDeath releases the body root's chkDieDemo, which starts its last sinking.
    mPartFlags.set(kFinalDeath);
    // The body root answers when it has sunk away; without it the answer never comes.
    while (!mEffectFlags.has(kBodyGone))
    {
        if (isBodyRootGone())
        {
            reportBodyRootGone("body's last sinking");
            break;
        }
        ICE_CO_YIELD();
    }
    // The shake stops only after the body has sunk or the root is found gone; the controller then
    // ends itself.
    mEffectFlags.clear(kShake);
    if (cStageEvent* event = getStageEvent())
    {
        event->setBossState(cStageEvent::kBossDeathDemoDone);
    }
    requestEnd();
    ICE_CO_FINISH();
}

// ---- Falling stones ----

int32_t cBs04Ctrl::cBrokenPiece::create(const IceVector3& point, uint32_t layerData)
{
    // Every stone uses the single motion of the first stone.
    static constexpr uint32_t kPieces[] = {cBs04Names::kMotions[cBs04Names::kStone1]};
    // Every stone advances the shared sequence by one step before its burst draws.
    if (sApplication* app = sApplication::instance())
    {
        (void)app->random();
    }
    cEmKit::Debris stone;
    stone.spriteSet = cBs04Base::kSpriteFile;
    stone.motions = kPieces;
    stone.baseAngle = kScatterAngle;
    // The speed is the scatter speed scaled by the sine of the scatter angle.
    stone.speed = std::sin(kScatterAngle) * kScatterSpeed;
    stone.gravity = IceVector3(0.0f, kGravity, 0.0f);
    stone.mode = cEffBrokenPiece::kModeBounceOnce;
    stone.mirrorX = 1;
    stone.jitterX = kJitter;
    stone.jitterY = kJitter;
    stone.cullDistance = kCullDistance;
    stone.bounceSpeed = kBounceSpeed;
    return cEmKit::spawnDebris(stone, point, 1.0f, layerData);
}

namespace
{
constexpr uint32_t kBs04Types[] = {cBs04Ctrl::kType};
// Collects every sound the boss's works use: the controller, heads and shots, the heads' death
// sounds, the form-change cues, and the end sound of every shot kind that has a row.
std::vector<uint32_t> bs04Sounds()
{
    std::vector<uint32_t> out = {
        cBs04Ctrl::kSoundRumbleLow, cBs04Ctrl::kSoundRumbleHigh, cBs04Ctrl::kSoundFlame,
        cBs04Head::kSoundFlame,     cBs04Head::kSoundDeath2,     cBs04Head::kSoundDeath3,
        cBs04Head::kSoundRoar1,     cBs04Head::kSoundRoar2,      cBs04Head::kSoundRoar3,
        cBs04HeadBtm::kSoundFang1,  cBs04HeadBtm::kSoundFang2,   cBs04HeadConf::kSoundCharge1,
        cBs04HeadConf::kSoundCharge2, cBs04HeadConf::kSoundPillar, cBs04HeadConf::kSoundDeathFirst,
        cBs04HeadConf::kSoundDeathMerged, cBs04HeadTop::kSoundShell1, cBs04HeadTop::kSoundShell2,
        cEshBs04::kSoundFlameLow,   cEshBs04::kSoundFlameHigh,   cBs04HeadBtm::kRow.deathSound,
        cBs04HeadTop::kRow.deathSound, cBs04HeadConf::kRow.deathSound};
    for (const cBs04BodyRoot::cCue& cue : cBs04BodyRoot::kChangeCues)
    {
        out.push_back(cue.sound);
    }
    for (int32_t kind = 0; kind < cEshBs04::kKindCount; ++kind)
    {
        if (const cEshBs04::KindRow* row = cEshBs04::row(kind))
        {
            out.push_back(row->endSound);
        }
    }
    return out;
}
const std::vector<uint32_t> kBs04Sounds = bs04Sounds();
constexpr const cUnitSheet* kBs04Uses[] = {&cUnitSheets::kBossBase, &cUnitSheets::kGmk33};
} // namespace

// The sheet ties this boss's one type and its sound list to the boss-base and gimmick sheets it
// uses.
const cUnitSheet cUnitSheets::kBs04 = {"boss 4", kBs04Types, kBs04Sounds, kBs04Uses, {}};
