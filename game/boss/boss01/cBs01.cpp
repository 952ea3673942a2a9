/*
 * Runs the first boss as coroutine states, with a separate head work and arm enemy reached through
 * links. main initialises, waits for the head and launches app, which brings in the first arm and
 * starts the feeding cycle: coalEat, introRoar on the first pass, then quickBazooka or volcano,
 * bazooka, stay, coalGet and back. onKilled raises mKilled. postProc watches it to play the death
 * reaction and steam, and coalGet turns it into meltdown, whose volley and collapse step through
 * the stage event's boss states. The arm is commanded by number and waited on through its flags.
 */
#include "game/boss/boss01/cBs01.h"

#include "engine/core/IceCoroutine.h"
#include "game/boss/boss01/cEshBs01.h"
#include "game/framework/TitleUtil.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"
#include "game/framework/cMissingData.h"

namespace
{
constexpr cActWork::ViewRect kViewRect = {0, 0, 32, 32};
} // namespace

cBs01::SteamCell cBs01::nextSteamCell(const SteamCell& previous, sApplication& app)
{
    // Draws a column, then steps right with wrap-around while the column lies within
    // kSteamColumnGap − 1 of the previous one; the distance test itself does not wrap. With a gap
    // of 2, previous 3 and a draw of 4, column 4 is rejected and 5 is kept. The row only has to
    // differ from the previous row.
    constexpr auto kColumns = static_cast<int32_t>(kSteamColumns);
    constexpr auto kRows = static_cast<int32_t>(kSteamRows);
    SteamCell next;
    next.column = static_cast<int32_t>(app.random(kSteamColumns));
    while (previous.column >= next.column - (kSteamColumnGap - 1) && previous.column <= next.column + (kSteamColumnGap - 1))
    {
        next.column = (next.column + 1) % kColumns;
    }
    next.row = static_cast<int32_t>(app.random(kSteamRows));
    while (next.row == previous.row)
    {
        next.row = (next.row + 1) % kRows;
    }
    return next;
}

float cBs01::nextSteamDelay(sApplication& app)
{
    // The random fraction is scaled by kSteamRange and raised by kSteamMin.
    return app.randomFloat() * kSteamRange + kSteamMin;
}

IceSetObjInfo cBs01::typeRow()
{
    return makeRow<cBs01>();
}

const cBsCommonBaseWork::cParamRow cBs01::kParams = {.typeIndex = kTypeIndex,
                                                     .hitParamId = kHitParamId,
                                                     .spriteFile = kSpriteFile,
                                                     .viewRect = kViewRect,
                                                     .firstMotion = kFirstMotion};

const cBsCommonBaseWork::cParamRow cBs01::cHeadWork::kParams = {
    .typeIndex = kTypeIndex,
    .hitParamId = kHitParamId,
    .spriteFile = kHeadSpriteFile,
    .viewRect = kViewRect,
    .drawPriority = kDrawPriority,
    // The body's transform mirrors the head already.
    .initialDirection = 0};

cBs01::cBs01(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
             uint32_t spawnParam, cEmBs01Arm::Maker armMaker)
    : cBs01PartBase(pos, flags, p1, p2, p3, spawnParam, cBs01Names::kMotions.data(),
                    static_cast<int>(cBs01Names::kMotions.size()), kParams),
      mArmMaker(armMaker)
{
}

cBs01::~cBs01()
{
    if (cEmBs01Arm* arm = mArmLink.get())
    {
        arm->setArmCommand(cEmBs01Arm::kCommandRemove);
        arm->requestEnd();
    }
}

bool cBs01::onAttackHit(const IceHitRecord& record, bool /*newContact*/)
{
    // The record's own params are read as cHitParams to find the work involved. A catch is marked
    // only for a player standing past the arm's centre, and the function answers false either way.
    const auto* partnerParams = static_cast<const cHitParams*>(record.own.params);
    const cHitWork* partner = partnerParams != nullptr ? partnerParams->getWork() : nullptr;
    if (partner != nullptr && partner->getType() == kKindPlayer && isPlayerBehindArm())
    {
        markPlayerCaught();
    }
    return false;
}

void cBs01::onVitalDecreased()
{
    if (cHeadWork* head = mHeadLink.get())
    {
        // The qualified call runs cActWork's version on the head, skipping any override the head's
        // class declares.
        head->cActWork::onVitalDecreased();
    }
}

void cBs01::onKilled(const LastHit& lastHit)
{
    // mKilled is set before the base handler runs; postProc, attackVolcano, markPlayerCaught and
    // coalGet all read it.
    mKilled = 1;
    cBsCommonBaseWork::onKilled(lastHit);
}

void cBs01::playMotion(int32_t index)
{
    (void)playMotionIndex(index, true);
    using namespace cBs01Names;
    // The head follows two runs of body motions: indexes 0 to kHeadFirstRunEnd map one to one, and
    // the second run is shifted down by kHeadSecondRunShift. Other body motions leave the head as
    // it is.
    if (index >= 0 && index <= kHeadFirstRunEnd)
    {
        playHeadMotion(index);
    }
    else if (index >= kHeadSecondRunStart && index <= kHeadSecondRunEnd)
    {
        playHeadMotion(index - kHeadSecondRunShift);
    }
}

void cBs01::playHeadMotion(int32_t index)
{
    if (cHeadWork* head = mHeadLink.get())
    {
        head->playMotion(index, true);
    }
}

bool cBs01::isHeadReady() const
{
    const cHeadWork* head = mHeadLink.get();
    // With no head, or with a head whose sprite set is loaded, main can go on.
    if (head == nullptr || head->hasSprite())
    {
        return true;
    }
    if (head->isInitDone())
    {
        // Without its sprite set the head is invisible and cannot be hit, but the intro still runs.
        cMissingData::report("cBs01", "head sprite set", kHeadSpriteFile, "the boss goes on without its head");
        return true;
    }
    // A head that is not yet initialised keeps main yielding, and the check is repeated next
    // frame.
    return false;
}

void cBs01::createHead()
{
    auto* head = new cHeadWork(this, getPlacement());
    addChildWork(head, this);
    // playHeadMotion, onVitalDecreased and releaseHead all look the head up through this link.
    mHeadLink = head;
}

void cBs01::releaseHead()
{
    if (cHeadWork* head = mHeadLink.get())
    {
        head->requestEnd();
    }
    // Clearing the link stops playMotion and onVitalDecreased from reaching a head that is ending.
    mHeadLink = nullptr;
}

bool cBs01::createArm()
{
    // An arm that has asked to go is as good as gone: a turn that begins right after its removal gets a new
    // one rather than waiting on flags nobody will raise.
    if (!isArmGone())
    {
        return false;
    }
    cEmBs01Arm::Desc desc;
    desc.owner = this;
    desc.spawnParam = getPlacement();
    desc.kind = cEmBs01Arm::kKindArm;
    desc.direction = getDirection();
    // When create returns null the link reads as gone, so the next createArm tries again.
    cEmBs01Arm* arm = cEmBs01Arm::create(desc, mArmMaker);
    mArmLink = arm;
    return arm != nullptr;
}

bool cBs01::isArmGone() const
{
    const cEmBs01Arm* arm = mArmLink.get();
    return arm == nullptr || arm->isEndRequested();
}

void cBs01::commandArm(int32_t command)
{
    if (cEmBs01Arm* arm = mArmLink.get())
    {
        arm->setArmCommand(command);
    }
}

bool cBs01::isArmFlagOrGone(cEmBs01Arm::Flag flag) const
{
    // The || short-circuits, so isFlag is reached only after isArmGone has found a live arm, and
    // get() is never null at that point.
    return isArmGone() || mArmLink.get()->isFlag(flag);
}

bool cBs01::isPlayerNear()
{
    cEmPlayerView::cView player;
    if (!cEmPlayerView::look(player) || !player.active)
    {
        return false;
    }
    const float x = getPos().x;
    // The range of ±kNearRange around the boss's x is inclusive; an unseen or inactive player
    // never counts as near.
    return player.bodyCenter.x >= x - kNearRange && player.bodyCenter.x <= x + kNearRange;
}

bool cBs01::isPlayerBehindArm()
{
    cEmPlayerView::cView player;
    cEmBs01Arm* arm = mArmLink.get();
    if (!cEmPlayerView::look(player) || !player.active || arm == nullptr)
    {
        return false;
    }
    // The x values are compared raw, not mirrored by facing, which fits main's fixed direction.
    return player.bodyCenter.x > arm->getCenterPos().x;
}

void cBs01::markPlayerCaught()
{
    // The catch is ignored once the boss is killed, or when there is no live arm.
    if (mKilled == 0 && !isArmGone())
    {
        mArmLink.get()->setPlayerCaught(true);
    }
}

void cBs01::landingCue()
{
    shakeCameraVertical(kLandingShake, kLandingShakeFrames);
    playActionSound(kSoundLanding, kVoice1);
}

bool cBs01::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cBs01::init, new IceCoArgs);
    createHead();
    // isHeadReady is polled once per frame; the fight cannot start until it passes.
    while (!isHeadReady())
    {
        ICE_CO_YIELD();
    }
    // Boss 1 always faces left, wherever the player stands.
    setDirection(1);
    setHitEffectKind(kEffectSpark);
    // Both action groups are cleared first, so a relaunch never leaves two copies of app running.
    killTaskGroup(kGroupAction);
    killTaskGroup(kGroupActionHelpers);
    launchCoroutine(&cBs01::app, new IceCoArgs, kGroupAction);
    launchCoroutine(&cBs01::postProc, new IceCoArgs, kGroupTablePostProc);
    // main idles from here on; the fight runs in the coroutines launched above and the states they
    // enter.
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs01::waitArm(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgswaitArm);
    // The flag is checked once per frame; a removed or missing arm ends the wait at once, so a
    // state never hangs on an arm that is gone.
    while (!isArmFlagOrGone(args->flag))
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs01::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)createArm();
    playMotion(cBs01Names::kArmShovelBody);
    while (isBossStateNot(cStageEvent::kBossIntro))
    {
        ICE_CO_YIELD();
    }
    commandArm(cEmBs01Arm::kCommandAppear);
    ICE_CO_CALL(&cBs01::waitArm, new IceCoArgswaitArm(cEmBs01Arm::kFlagLanded));
    landingCue();
    // mIntroOver is still 0 here, so coalEat lets the intro arm eat without a command and then
    // goes on to introRoar.
    ICE_ENTER_STATE(&cBs01::coalEat);
    ICE_CO_FINISH();
}

bool cBs01::introRoar(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Set first, so every later coalEat commands the arm to eat and skips introRoar.
    mIntroOver = 1;
    ICE_CO_CALL(&cBs01::waitProc, new IceCoArgswaitProc(kAfterRetractWait));
    playMotion(cBs01Names::kShout);
    shakeCameraVertical(kShoutShake, kShoutFrames);
    ICE_CO_CALL(&cBs01::seWait, new IceCoArgsseWait(kShoutFrames, kSoundRoar, kVoice1, kRoarInterval));
    playMotion(cBs01Names::kShoutEnd);
    ICE_CO_CALL(&cBs01::seqEndWait, new IceCoArgs);
    playMotion(cBs01Names::kStay);
    // The boss reports that it has appeared, then waits for the stage event to start the fight.
    setBossStateAppear();
    while (isBossStateNot(cStageEvent::kBossFight))
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cBs01::stay);
    ICE_CO_FINISH();
}

bool cBs01::stay(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    playMotion(cBs01Names::kStay);
    ICE_CO_CALL(&cBs01::waitProc, new IceCoArgswaitProc(kStayWait));
    ICE_ENTER_STATE(&cBs01::coalGet);
    ICE_CO_FINISH();
}

bool cBs01::coalGet(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    playMotion(cBs01Names::kArmShovelBody);
    (void)createArm();
    commandArm(cEmBs01Arm::kCommandFetch);
    ICE_CO_CALL(&cBs01::waitArm, new IceCoArgswaitArm(cEmBs01Arm::kFlagLanded));
    landingCue();
    ICE_CO_CALL(&cBs01::waitProc, new IceCoArgswaitProc(kAfterLandingWait));
    // A kill during the fetch sends the cycle to meltdown instead of another feeding.
    if (mKilled != 0)
    {
        ICE_ENTER_STATE(&cBs01::meltdown);
    }
    ICE_ENTER_STATE(&cBs01::coalEat);
    ICE_CO_FINISH();
}

bool cBs01::coalEat(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The intro's arm feeds as soon as it has landed; a fetched one waits to be told.
    if (mIntroOver != 0)
    {
        commandArm(cEmBs01Arm::kCommandEat);
    }
    // Three arm flags come in order: eating starts, the last coal is eaten, the arm has retracted.
    // The body's motion follows each one.
    ICE_CO_CALL(&cBs01::waitArm, new IceCoArgswaitArm(cEmBs01Arm::kFlagEating));
    playMotion(cBs01Names::kEating);
    ICE_CO_CALL(&cBs01::waitArm, new IceCoArgswaitArm(cEmBs01Arm::kFlagAteLast));
    playMotion(cBs01Names::kArmShovelBody);
    ICE_CO_CALL(&cBs01::waitArm, new IceCoArgswaitArm(cEmBs01Arm::kFlagRetracted));
    commandArm(cEmBs01Arm::kCommandRemove);
    playMotion(cBs01Names::kStay);
    if (mIntroOver == 0)
    {
        ICE_ENTER_STATE(&cBs01::introRoar);
    }
    // After the intro, a player within kNearRange gets a quick shell before the volcano.
    if (isPlayerNear())
    {
        ICE_ENTER_STATE(&cBs01::quickBazooka);
    }
    ICE_ENTER_STATE(&cBs01::volcano);
    ICE_CO_FINISH();
}

void cBs01::fireShot(int32_t kind, float forward, float raise, float yTravel, bool hard)
{
    const IceVector3 at = getPos();
    cEshBs01::Desc desc;
    desc.spawnParam = getPlacement();
    // forward is measured against the facing: x = at.x − forward × facingSign().
    desc.position = IceVector3(at.x - forward * facingSign(), at.y + raise, at.z);
    desc.kind = kind;
    desc.direction = getDirection();
    desc.yTravel = yTravel;
    desc.hardFlag = hard ? 1 : 0;
    (void)cEshBs01::create(desc);
}

bool cBs01::shellShot(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsshellShot);
    // The charge motion, its frames, the shell kind and the shot frames all come from the caller;
    // they are the only differences between quickBazooka and bazooka.
    playMotion(args->chargeMotion);
    ICE_CO_CALL(&cBs01::seWait, new IceCoArgsseWait(args->chargeFrames, kSoundCharge, kVoice3, kChargeSoundInterval));
    fireShot(args->kind, kMouthForward, kShellRaise, 0.0f, false);
    playActionSound(kSoundShot, kVoice1);
    playMotion(cBs01Names::kShot);
    ICE_CO_CALL(&cBs01::waitProc, new IceCoArgswaitProc(args->shotFrames));
    playMotion(cBs01Names::kToStay);
    ICE_CO_CALL(&cBs01::seqEndWait, new IceCoArgs);
    playMotion(cBs01Names::kStay);
    ICE_CO_CALL(&cBs01::waitProc, new IceCoArgswaitProc(kAfterShellStay));
    ICE_CO_FINISH();
}

bool cBs01::quickBazooka(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cBs01::shellShot, new IceCoArgsshellShot(cBs01Names::kShotCharge1, kQuickChargeFrames,
                                                          cEshBs01::kQuickShell, kQuickShotFrames));
    ICE_ENTER_STATE(&cBs01::volcano);
    ICE_CO_FINISH();
}

bool cBs01::bazooka(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cBs01::shellShot, new IceCoArgsshellShot(cBs01Names::kShotCharge2, kLongChargeFrames,
                                                          cEshBs01::kShell, kLongShotFrames));
    ICE_ENTER_STATE(&cBs01::stay);
    ICE_CO_FINISH();
}

bool cBs01::volcano(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t count = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    playMotion(cBs01Names::kFirefallCharge);
    ICE_CO_CALL(&cBs01::waitProc, new IceCoArgswaitProc(kVolcanoChargeFrames));
    // attackVolcano runs in its own group alongside this routine, so falling fire comes down while
    // rising fire is still being shot. Killing the group first restarts it cleanly.
    killTaskGroup(kGroupVolcano);
    launchCoroutine(&cBs01::attackVolcano, new IceCoArgs, kGroupVolcano);
    playMotion(cBs01Names::kFirefallShot);
    // count is raised before it is used, so the first shot takes offset 1: with three offsets and
    // four shots the order is 1, 2, 0, 1.
    for (lo->count = 0; lo->count < kRisingFireCount;)
    {
        ++lo->count;
        {
            const auto& offset = kRisingFireOffsets[static_cast<size_t>(lo->count) % kRisingFireOffsets.size()];
            fireShot(cEshBs01::kRisingFire, offset[0], offset[1], 0.0f, false);
        }
        playActionSound(kSoundRisingFire, kVoice1);
        ICE_CO_CALL(&cBs01::waitProc, new IceCoArgswaitProc(kRisingFireInterval));
    }
    playMotion(cBs01Names::kToStay);
    ICE_CO_CALL(&cBs01::seqEndWait, new IceCoArgs);
    playMotion(cBs01Names::kStay);
    ICE_CO_CALL(&cBs01::waitProc, new IceCoArgswaitProc(kAfterVolcanoStay));
    // Game type 0 goes straight back to stay; any other type adds the long bazooka first.
    if (cBsKit::gameType() == 0)
    {
        ICE_ENTER_STATE(&cBs01::stay);
    }
    ICE_ENTER_STATE(&cBs01::bazooka);
    ICE_CO_FINISH();
}

bool cBs01::attackVolcano(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        size_t count = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cBs01::waitProc, new IceCoArgswaitProc(kFallingFireDelay));
    // Firing stops at the end of the distance table or as soon as the boss is killed; game types
    // other than 0 fire hard shots.
    while (lo->count < kFallingFireDistances.size() && mKilled == 0)
    {
        fireShot(cEshBs01::kFallingFire, kFallingFireDistances[lo->count], kFallingFireHeight, 0.0f,
                 cBsKit::gameType() != 0);
        ++lo->count;
        ICE_CO_CALL(&cBs01::waitProc, new IceCoArgswaitProc(kFallingFireInterval));
    }
    ICE_CO_FINISH();
}

int32_t cBs01::nextVolleyColumn(int32_t previous, uint32_t draw)
{
    // Masking with kVolleyColumns − 1 works as a modulo only for a power-of-two count. The
    // previous column and its neighbours are skipped without wrapping: with 8 columns, previous 3
    // and a draw of 11, 11 & 7 = 3, then 4 is rejected and 5 returned.
    constexpr uint32_t kColumnBits = kVolleyColumns - 1;
    auto column = static_cast<int32_t>(draw & kColumnBits);
    while (previous >= column - 1 && previous <= column + 1)
    {
        column = static_cast<int32_t>(static_cast<uint32_t>(column + 1) & kColumnBits);
    }
    return column;
}

float cBs01::volleyTravel(int32_t column)
{
    // Travel grows linearly with the column, from kVolleyTravelFirst − kVolleyTravelDrop at column
    // 0, plus kVolleyTravelStep for each column after that.
    return kVolleyTravelFirst + kVolleyTravelStep * static_cast<float>(column) - kVolleyTravelDrop;
}

bool cBs01::meltdown(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        TitleUtil::cObjSeq overlay;
        float volleyTimer = 0.0f;
        float soundTimer = 0.0f;
        int32_t shots = 0;
        int32_t column = kNoColumn;
        size_t wait = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The head is released first, so it takes no part in the finale.
    releaseHead();
    setParamId(kMeltdownHitParamId);
    commandArm(cEmBs01Arm::kCommandMeltdownSet);
    // The arm must report kFlagMeltReady before the final attack's motion starts.
    ICE_CO_CALL(&cBs01::waitArm, new IceCoArgswaitArm(cEmBs01Arm::kFlagMeltReady));
    playMotion(cBs01Names::kFinalAttack0);
    commandArm(cEmBs01Arm::kCommandMeltdownHide);
    ICE_CO_CALL(&cBs01::seWait,
                new IceCoArgsseWait(kMeltdownChargeFrames, kSoundCharge, kVoice3, kChargeSoundInterval));
    setBossStateDying();
    // Raising mSteamStop ends postProc's steam loop.
    mSteamStop = 1;
    playMotion(cBs01Names::kFinalAttack1);
    // The overlay plays only if its sprite set can be assigned; the cleanup section below releases
    // it as well.
    if (lo->overlay.set(kSpriteFile, this, kOverlayDrawLayer))
    {
        (void)lo->overlay.play(cBs01Names::kMotions[cBs01Names::kFinalAttack1Eff], true);
    }

    // The volley: a shot whenever the timer runs out, until the last one's interval has passed.
    lo->shots = 0;
    lo->column = kNoColumn;
    lo->volleyTimer = 0.0f;
    lo->soundTimer = 0.0f;
    for (;;)
    {
        // The timer starts at 0, so the first shot fires at once; after the last shot, the loop
        // still waits out one kVolleyInterval before it breaks.
        if (lo->volleyTimer <= 0.0f)
        {
            if (lo->shots >= kVolleyShots)
            {
                break;
            }
            ++lo->shots;
            {
                sApplication* app = sApplication::instance();
                // Without an application instance the draw is 0.
                lo->column = nextVolleyColumn(lo->column, app != nullptr ? app->random() : 0u);
            }
            fireShot(cEshBs01::kLastFire, kMouthForward,
                     kVolleyMouthRaise + kVolleyColumnRaise * static_cast<float>(lo->column), volleyTravel(lo->column),
                     false);
            shakeCameraVertical(kVolleyShake, kVolleyShakeFrames);
            lo->volleyTimer = kVolleyInterval;
        }
        lo->volleyTimer -= getTimeStep();
        lo->soundTimer -= getTimeStep();
        // The sound keeps its own timer, independent of the shots, and plays both voices together.
        if (lo->soundTimer <= 0.0f)
        {
            lo->soundTimer = kVolleySoundInterval;
            playActionSound(kSoundVolleyHigh, kVoice3);
            playActionSound(kSoundVolleyLow, kVoice1);
        }
        ICE_CO_YIELD();
    }

    // The collapse; the body leaves the hit pass before its last motion.
    lo->overlay.release();
    setBossStateDefeated();
    playMotion(cBs01Names::kFinalAttack2);
    for (lo->wait = 0; lo->wait < kCollapseWaits.size(); ++lo->wait)
    {
        ICE_CO_CALL(&cBs01::waitProc, new IceCoArgswaitProc(kCollapseWaits[lo->wait]));
    }
    setFinished();
    clearHitFlags(kHitActive);
    playActionSound(kSoundCollapse, kVoice1);
    playMotion(cBs01Names::kFinalAttack3);
    ICE_CO_CALL(&cBs01::seqEndWait, new IceCoArgs);
    ICE_CO_CALL(&cBs01::waitProc, new IceCoArgswaitProc(kAfterCollapseWait));

    // The hand-shake with the stage event: each wait passes at once without one.
    if (cStageEvent* event = getStageEvent())
    {
        event->unlockStageClearAchievement();
    }
    // The waits step through the stage event's boss states in order: defeat handled, then the
    // death demo, then the fellow select once the demo is reported done.
    while (isBossStateNot(cStageEvent::kBossDefeatHandled))
    {
        ICE_CO_YIELD();
    }
    setBossState9();
    while (isBossStateNot(cStageEvent::kBossDeathDemo))
    {
        ICE_CO_YIELD();
    }
    {
        const IceVector3 at = getPos();
        // The soul leaves from a point kSoulForward in front of the boss and kSoulRaise above it.
        startDyingSoulOut(IceVector3(at.x - kSoulForward * facingSign(), at.y + kSoulRaise, at.z));
    }
    while (isDying())
    {
        ICE_CO_YIELD();
    }
    if (cStageEvent* event = getStageEvent())
    {
        event->setBossState(cStageEvent::kBossDeathDemoDone);
    }
    while (isBossStateNot(cStageEvent::kBossFellowSelect))
    {
        ICE_CO_YIELD();
    }
    requestEnd();
    ICE_CO_END();
    ICE_CO_CLEANUP();
    lo->overlay.release();
    ICE_CO_FINISH();
}

bool cBs01::postProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
        SteamCell cell;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // postProc does nothing until onKilled raises mKilled.
    while (mKilled == 0)
    {
        ICE_CO_YIELD();
    }
    // The boss's state switches to deadreaction while postProc goes on with the steam.
    startState(&cBs01::deadreaction);
    ICE_CO_CALL(&cBs01::waitProc, new IceCoArgswaitProc(kSteamDelay));
    lo->timer = kSteamFirst;
    lo->cell = SteamCell();
    while (mSteamStop == 0)
    {
        lo->timer -= getTimeStep();
        // The timer runs down by each frame's time step; without an application instance no steam
        // is made and the timer keeps falling.
        if (sApplication* app = sApplication::instance(); app != nullptr && lo->timer <= 0.0f)
        {
            lo->timer = nextSteamDelay(*app);
            lo->cell = nextSteamCell(lo->cell, *app);
            const float s = facingSign();
            const IceVector3 at = getPos();
            // Columns run away from the boss against its facing, starting one cell out: with
            // kSteamCell 16 and column 2, x is at.x − 48 × s.
            const float x = at.x - (kSteamCell * static_cast<float>(lo->cell.column) + kSteamCell) * s;
            const float y = at.y + kSteamCell * static_cast<float>(lo->cell.row) + kSteamBase;
            (void)cEffect::create(IceVector3(x, y, at.z), getPlacement(), -s, 0.0f, 0.0f, 0.0f);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs01::deadreaction(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    releaseHead();
    playMotion(cBs01Names::kDeadReaction);
    // mRoarStop is cleared before seDeadreaction starts so its roar loop runs. It is raised again
    // once the arm is removed, and in the cleanup section, and either one stops the roars.
    mRoarStop = 0;
    launchCoroutine(&cBs01::seDeadreaction, new IceCoArgs, kGroupTablePostProc);
    (void)createArm();
    commandArm(cEmBs01Arm::kCommandBreak);
    shakeCameraVertical(kHeadLossShake, kHeadLossShakeFrames);
    ICE_CO_CALL(&cBs01::flashWhite, new IceCoArgsflashWhite(kFlashFrames));
    ICE_CO_CALL(&cBs01::waitProc, new IceCoArgswaitProc(kAfterFlashWait));
    ICE_CO_CALL(&cBs01::waitArm, new IceCoArgswaitArm(cEmBs01Arm::kFlagReady));
    commandArm(cEmBs01Arm::kCommandRemove);
    mRoarStop = 1;
    playMotion(cBs01Names::kShoutEnd);
    ICE_CO_CALL(&cBs01::seqEndWait, new IceCoArgs);
    // After the reaction the cycle resumes at stay, which leads to coalGet and, with mKilled set,
    // to meltdown.
    ICE_ENTER_STATE(&cBs01::stay);
    ICE_CO_CLEANUP();
    mRoarStop = 1;
    ICE_CO_FINISH();
}

bool cBs01::seDeadreaction(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (mRoarStop == 0)
    {
        // The timer starts at 0, so the first roar plays on the first frame and then once every
        // kRoarInterval.
        lo->timer -= getTimeStep();
        if (lo->timer <= 0.0f)
        {
            lo->timer = kRoarInterval;
            playActionSound(kSoundRoar, kVoice1);
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kBs01Types[] = {cBs01::kType};
// Besides the boss's own sounds, the list includes the arm's coal sound and the shot's fire-out
// sound.
constexpr uint32_t kBs01Sounds[] = {cBs01::kSoundLanding,    cBs01::kSoundRoar,       cBs01::kSoundCharge,
                                    cBs01::kSoundShot,       cBs01::kSoundRisingFire, cBs01::kSoundVolleyHigh,
                                    cBs01::kSoundVolleyLow,  cBs01::kSoundCollapse,   cEmBs01Arm::kSoundCoal,
                                    cEshBs01::kSoundFireOut};
constexpr const cUnitSheet* kBs01Uses[] = {&cUnitSheets::kBossBase};
} // namespace

// The sheet names the boss and lists its one type, these sounds and the kBossBase sheet it uses;
// the last field is left empty.
const cUnitSheet cUnitSheets::kBs01 = {"boss 1", kBs01Types, kBs01Sounds, kBs01Uses, {}};
