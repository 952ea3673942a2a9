/*
 * Drives boss 5 from its hidden spawn on the ground to its removal. The constructor snaps it to
 * the floor, hidden, and builds the room's chip breaker. app raises its vital and enters demo,
 * which steps the scroll map's background sequences and the stage event's boss states, then starts
 * two fight-long watchers and hands over to wait. wait picks each attack through selectAttack's
 * cycle, while the move watcher turns the dying flag into dieAction and the last attack. Shots and
 * effects are held through weak links and read only through liveShot-style filters; the freeze
 * hooks hide the afterimage and save the ground storm for the thaw.
 */
#include "game/boss/boss05/cBs05.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IceScroll.h"
#include "game/boss/boss05/cEffBs05.h"
#include "game/boss/boss05/cEshBs05.h"
#include "game/boss/cBsKit.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmPlayerView.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/cWaitLimit.h"
#include "game/framework/sApplication.h"
#include "game/gimmick/cGmk33.h"
#include "game/gimmick/cGmkChips.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <span>
#include <vector>

namespace
{
// Used as the duration of motion channels so that they run until a later stopMove or channel
// change ends them.
constexpr float kEndless = std::numeric_limits<float>::max();
constexpr cHitWork::MoveBody kMoveBody = {1.0f, 1.0f, 2, 2, 0};
const IceVector3 kCenterOffset(0.0f, 8.0f, 0.0f);
constexpr cActWork::ViewRect kViewRect = {0, 0, 32, 64};
/// The ice block of a frozen boss.
constexpr IceObjAdjust::Shape kIceBlock = {0.0f, 8.0f, 24.0f, 16.0f};
/// The chip breaker's variant: the eleven-pair list.
constexpr uint32_t kBreakerVariant = 1;

using namespace cBs05Names;

// Filters a weak link down to a shot that still acts: null when the link is empty or the shot has
// been asked to end or has finished, so callers can skip dead darts, thunders and the afterimage
// with one null check.
cEshBs05* liveShot(const IceWeakLink<cEshBs05>& link)
{
    cEshBs05* shot = link.get();
    return shot != nullptr && !shot->isEndRequested() && !shot->isFinished() ? shot : nullptr;
}
} // namespace

// The spawn table's row for this boss type, built from the class itself.
IceSetObjInfo cBs05::typeRow()
{
    return makeRow<cBs05>();
}

// The base class reads its type index, hit parameters, sprite file, move body, centre offset and
// view rectangle from this row.
const cBsCommonBaseWork::cParamRow cBs05::kParams = {.typeIndex = kTypeIndex,
                                                     .hitParamId = kHitParamId,
                                                     .spriteFile = iBs05Owner::kSpriteFile,
                                                     .moveBody = kMoveBody,
                                                     .centerOffset = kCenterOffset,
                                                     .viewRect = kViewRect};

cBs05::cBs05(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
             uint32_t spawnParam)
    : cBsCommonBaseWork(pos, flags, p1, p2, p3, spawnParam, kMotions.data(),
                        static_cast<int>(kMotions.size()), kParams)
{
    // Its body hurts nobody until the intro shows it.
    setVisible(false);
    setFlipOnTurn(true);
    cEmPlayerView::cView view;
    // Direction 1 is chosen only when a player view exists and its body centre lies left of the
    // spawn x; otherwise 0.
    setDirection(cEmPlayerView::look(view) && view.bodyCenter.x < pos.x ? 1 : 0);
    // The boss is put on the ground under its spawn point; mGroundY is also the base that
    // calcGlideVector measures the hover height from until demo measures it again.
    mGroundY = groundUnder(pos);
    setPos(IceVector3(pos.x, mGroundY, pos.z));
    mSide = 1;
    // The breaker is handed to the layer, and the weak link lets the destructor and demo reach it
    // only while it still exists.
    auto* breaker = new cGmk33(kBreakerVariant, getPlacement());
    mMapGimmick.set(breaker);
    breaker->attachToLayer(cGmkWork::kLayer, nullptr, true);
}

cBs05::~cBs05()
{
    // Only a breaker that is still alive and not already ending is asked to end, so a breaker that
    // the layer already removed is left alone.
    if (cWork* breaker = mMapGimmick.get(); breaker != nullptr && !breaker->isEndRequested())
    {
        breaker->requestEnd();
    }
}

// ---- Parameter getters ----

// ---- Hits and freeze ----

bool cBs05::canHitTarget(cHitWork* attacker, const IceHitRecord& record)
{
    return canHitExceptEnemyShots(attacker, record);
}

void cBs05::onKilled(const LastHit& lastHit)
{
    // Kill handling runs only once: later kills return here, so the base's score and defeat cues
    // are not repeated, and the move watcher sees the flag set exactly once.
    if (mDyingFlag != 0)
    {
        return;
    }
    mDyingFlag = 1;
    cBsCommonBaseWork::onKilled(lastHit);
}

void cBs05::makeFreezeInfo(FreezeParams& record)
{
    setFrozenVulnerable(true);
    // The storm's state is noted before it is ended, so that endFreeze can bring back only a storm
    // that was alive when the freeze began.
    noteStormEffect();
    endStormEffect();
    if (cEshBs05* shot = getAfterimage())
    {
        shot->setVisible(false);
        shot->setHitSwitch(false);
    }
    // The frozen pose and ice block are built from the two frozen motions and kIceBlock, and are
    // stored in the record the base uses for the freeze.
    captureFreezeState(record, cEmKit::makeFreezeBlock(getSeq(), kMotions[kFrozen0], kMotions[kFrozen1], kIceBlock));
}

void cBs05::endFreeze(FreezeParams& record)
{
    setFrozenVulnerable(false);
    if (cEshBs05* shot = getAfterimage())
    {
        shot->setVisible(true);
    }
    // The flag is cleared before respawning, so a second thaw does not spawn a storm again.
    if (mStormWasAlive != 0)
    {
        mStormWasAlive = 0;
        spawnStormEffect();
    }
    cBsCommonBaseWork::endFreeze(record);
}

// ---- Queries ----

cEshBs05* cBs05::getAfterimage() const
{
    return liveShot(mAfterimage);
}

cEshBs05* cBs05::getDart(int32_t index) const
{
    // Indices outside 0..kDartCount-1 give null instead of reading past mDarts.
    return index >= 0 && index < kDartCount ? liveShot(mDarts[static_cast<size_t>(index)]) : nullptr;
}

cEshBs05* cBs05::getThunder(int32_t index) const
{
    // Bounded by the thunder array's size (9), so a bad index gives null.
    return index >= 0 && static_cast<size_t>(index) < mThunders.size() ? liveShot(mThunders[static_cast<size_t>(index)])
                                                                        : nullptr;
}

uint32_t cBs05::getMotionHash() const
{
    const IceObjSeq* seq = getSeq().getObjSeq();
    // Without an object sequence the hash is 0.
    return seq != nullptr ? seq->getCurrentHash() : 0u;
}

cEffBs05* cBs05::getStormEffect() const
{
    cEffBs05* storm = mStormEffect.get();
    return storm != nullptr && !storm->isEndRequested() && !storm->isFinished() ? storm : nullptr;
}

int32_t cBs05::selectAttack()
{
    int32_t attack = 0;
    // Trace of the cycle: count 0 gives the glide. Count 1 gives the darts when the random roll is
    // 1 and jumps the count to 3; otherwise it gives the glide again and the count becomes 2.
    // Count 2 gives the darts. Count 3 gives the finisher and wraps to 0. So a cycle has three or
    // four attacks.
    switch (mAttackCount)
    {
    case 0:
        attack = 0;
        break;
    case 1:
    {
        sApplication* app = sApplication::instance();
        // Without an application instance the roll is treated as a miss, so the attack stays 0.
        if (app != nullptr && app->random(2) == 1)
        {
            mAttackCount = 2;
            attack = 1;
        }
        break;
    }
    case 2:
        attack = 1;
        break;
    default:
        // Side 1 gives the kick (2) and any other side gives the tornado (3); wait maps 2 to
        // walhallaKick and everything else to tornadoStorm.
        attack = mSide == 1 ? 2 : 3;
        break;
    }
    // The wrap to 0 comes after the count-1 case may have set the count to 2, so that case lands
    // on 3.
    mAttackCount = static_cast<uint8_t>((mAttackCount + 1) % 4);
    return attack;
}

// ---- Movers ----

float cBs05::groundUnder(const IceVector3& at)
{
    return cEmKit::groundUnder(*this, at, kMoveBody);
}

void cBs05::warpToSide(int32_t index)
{
    const IceVector3 at = getPos();
    // Index 0 is the right hover point, and any other value is the left one; only x changes.
    setPos(IceVector3(index == 0 ? kRightHoverX : kLeftHoverX, at.y, at.z));
}

void cBs05::warpToColumn(int32_t index)
{
    const IceVector3 at = getPos();
    // The modulo wraps large indices, so index 5 lands on column 1 (7192).
    setPos(IceVector3(kColumns[static_cast<size_t>(index) % kColumns.size()], at.y, at.z));
}

void cBs05::descendTo(float height)
{
    bool found = false;
    const float ground = findGround(getPos(), 0, found);
    // Without a ground below, the current y stands in for it, so the move becomes a plain shift by
    // `height`.
    const float g = found ? ground : getPos().y;
    // The move is relative: with the ground at 500, the boss at 400 and a hover height of 96, the
    // animator eases y by 500+96-400 = 196 over kDescentFrames (60) frames.
    getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveDecelerate, g + height - getPos().y, kDescentFrames);
}

void cBs05::descendToHover()
{
    descendTo(kHoverHeight);
}

void cBs05::descendToStand()
{
    descendTo(kStandHeight);
}

void cBs05::calcGlideVector()
{
    const IceVector3 at = getPos();
    // The vector points from the current position to the opposite hover point at hover height
    // above mGroundY. With side 1 at x 6937, x is 6666-6937 = -271. z is always 0.
    mGlideVector = IceVector3((mSide == 1 ? kLeftHoverX : kRightHoverX) - at.x, mGroundY + kHoverHeight - at.y, 0.0f);
}

void cBs05::setJump(float dx, float height, float start, float gravity)
{
    // The rise speed reaches `height` above `start`, and the fall speed drops the full `height`.
    // Example with the kick's numbers: gravity 100/441 ≈ 0.2268, height 64, start 0 gives up =
    // down ≈ 5.39 and a time of ≈ 47.5 frames; with dx 80, vx ≈ 1.68.
    const float up = std::sqrt(2.0f * gravity * (height - start));
    const float down = std::sqrt(2.0f * gravity * height);
    mJumpTime = (up + down) / gravity;
    const float vx = dx / mJumpTime;
    setMotionChannel(IceObjMotion::kPosX, vx, 0.0f, kEndless);
    // The launch angle by atan2, so that a jump straight up (dx 0) stands; quantised to a 16-bit turn.
    const float angle = std::atan2(up * mJumpTime, dx);
    // 10430.219 is 65535/(2π), the inverse of the next line's factor. Because the first atan2
    // argument is never negative, the angle lies in 0..π and the turn in 0..32767.
    const auto turn = static_cast<uint16_t>(static_cast<int32_t>(angle * 10430.219f));
    const float quantised = static_cast<float>(turn) * 2.0f * std::numbers::pi_v<float> / 65535.0f;
    // tan(angle) = up·T/dx = up/vx, so the product is up again, except for the quantisation's
    // rounding; the absolute value keeps the rise upward.
    const float vy = std::fabs(std::sqrt(vx * vx + up * up) * std::sin(quantised));
    setMotionChannel(IceObjMotion::kPosY, vy, -gravity, kEndless);
}

// ---- Helpers ----

void cBs05::playSequence(const char* name)
{
    // When there is no current map, the sequence call is dropped.
    if (IceScroll* map = cGmkChips::currentMap())
    {
        map->playSequence(IceNameHash(name));
    }
}

void cBs05::stopSequence(const char* name)
{
    if (IceScroll* map = cGmkChips::currentMap())
    {
        map->stopSequence(IceNameHash(name));
    }
}

void cBs05::updateAfterimage()
{
    cEshBs05* shot = getAfterimage();
    if (shot == nullptr)
    {
        return;
    }
    // The afterimage sits at the previous frame's position, so it trails the boss by one frame.
    shot->setPos(getPrevPos());
    shot->setDirection(getDirection());
    // A mode outside 0..4 falls back to mode 0 before indexing kMirageByMode.
    const int32_t mode = mAfterimageMode >= 0 && mAfterimageMode < 5 ? mAfterimageMode : 0;
    (void)shot->playCreatorMotion(kMotions[static_cast<size_t>(kMirageByMode[mode])]);
}

void cBs05::endAfterimage()
{
    if (cEshBs05* shot = getAfterimage())
    {
        shot->setStopRequest();
    }
}

void cBs05::vanishDarts()
{
    // Dead or missing darts are skipped through getDart's null.
    for (int32_t i = 0; i < kDartCount; ++i)
    {
        if (cEshBs05* dart = getDart(i))
        {
            dart->setFeatherEndRequest();
        }
    }
}

void cBs05::fireDarts()
{
    for (int32_t i = 0; i < kDartCount; ++i)
    {
        if (cEshBs05* dart = getDart(i))
        {
            dart->setGoRequest();
        }
    }
}

void cBs05::endHelpers()
{
    // Dart, afterimage and storm are ended, but not the thunders.
    vanishDarts();
    endAfterimage();
    endStormEffect();
}

void cBs05::stopAllHelpers()
{
    // Only the glide and afterimage groups are killed; the kGroupWatch watchers keep running.
    killTaskGroup(kGroupGlide);
    killTaskGroup(kGroupAfterimage);
}

// ---- Coroutines ----

bool cBs05::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The yield lets the raised vital settle for one frame before demo starts.
    raiseVitalByGameType(kHardVital);
    ICE_CO_YIELD();
    ICE_ENTER_STATE(&cBs05::demo);
    ICE_CO_FINISH();
}

// The work's own post-process advances the animator; its move of the frame is made here.
bool cBs05::postProc(IceContext& ctx, IceContext::Stack& st)
{
    // Runs every frame after the action coroutines.
    return cBsKit::moveByMotionEachFrame(*this, kMoveBody, ctx, st);
}

bool cBs05::waitDescent(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The first yield lets the move started this frame register before isMoving is tested.
    ICE_CO_YIELD();
    // The wait also ends when the move stalls with a zero delta, so a chip in the way cannot hold
    // it forever.
    while (getMotion().isMoving(IceObjMotion::kPosY) && getMotion().getDelta().y != 0.0f)
    {
        ICE_CO_YIELD();
    }
    getMotion().stopMove();
    ICE_CO_FINISH();
}

bool cBs05::demo(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        cWaitLimit rise;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The intro waits until the stage event reaches its boss intro state.
    while (!cBsKit::bossStateReached(cStageEvent::kBossIntro))
    {
        ICE_CO_YIELD();
    }
    play(kIntroSounds);
    shakeCameraVertical(5.0f, 30.0f);
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(20.0f));
    // The breaker is triggered only when it is still a live cGmk33.
    if (auto* breaker = dynamic_cast<cGmk33*>(mMapGimmick.get()); breaker != nullptr && !breaker->isEndRequested())
    {
        breaker->setTrigger(1);
    }
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(60.0f));
    // Sequences are stopped and started a frame apart through the yields between them.
    stopSequence(kThunderLoop1);
    ICE_CO_YIELD();
    stopSequence(kThunderLoop2);
    ICE_CO_YIELD();
    playSequence(kBossThunder);
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(60.0f));
    stopSequence(kBossThunder);
    ICE_CO_YIELD();

    setBossState2();
    play(kFlashSounds);
    stopSequence(kMast);
    playSequence(kMastFlash);
    playSequence(kBossFlashIn);
    // The boss becomes visible only here, during the flash.
    setVisible(true);
    playSequence(kBossFlashLoop);
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(30.0f));
    stopSequence(kBossFlashLoop);
    ICE_CO_YIELD();
    playSequence(kBossFlashOut);
    (void)playMotionIndex(kDemoStay, true);
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(60.0f));
    playSequence(kRain);
    (void)playMotionIndex(kDemoSquat, true);
    ICE_CO_CALL(&cBs05::seqEndWait, new IceCoArgs);

    (void)playMotionIndex(kDemoJump, true);
    // A constant upward acceleration with zero start speed carries it out of the screen.
    setMotionChannel(IceObjMotion::kPosY, 0.0f, kIntroRise, kEndless);
    lo->rise.start(kMoveLimit, "cBs05", "its rise out of the screen");
    // The rise ends when the boss is more than kOffScreen from the camera's y, or after kMoveLimit
    // frames if it is blocked.
    while (std::fabs(cBsKit::cameraPos().y - getPos().y) <= kOffScreen && !lo->rise.expired())
    {
        ICE_CO_YIELD();
    }
    stopSequence(kMastFlash);
    setBossState3();
    playSequence(kMast);
    playSequence(kThunderLoop1);
    ICE_CO_YIELD();
    playSequence(kThunderLoop2);
    // The boss returns facing 1 at the right hover point; mSide is still 1, so its first glide
    // heads left.
    setDirection(1);
    (void)playMotionIndex(kStayAir, true);
    getMotion().stopMove();
    warpToSide(0);
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(60.0f));
    descendToHover();
    ICE_CO_CALL(&cBs05::waitDescent, new IceCoArgs);
    // The ground is measured again after the descent; calcGlideVector measures hover heights from
    // it.
    mGroundY = groundUnder(getPos());
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(30.0f));

    (void)playMotionIndex(kThunderAttack, true);
    play(kThunderSounds);
    // A thunder tick every 15 frames for 60 frames (see pulse).
    ICE_CO_CALL(&cBs05::pulse, new IceCoArgspulse(kThunderFrames, kThunderTickFrames, &cBs05::playThunderTick));
    (void)playMotionIndex(kThunderAttackEnd, true);
    ICE_CO_CALL(&cBs05::seqEndWait, new IceCoArgs);
    (void)playMotionIndex(kStayAir, true);
    setBossStateAppear();
    while (!cBsKit::bossStateReached(cStageEvent::kBossFight))
    {
        ICE_CO_YIELD();
    }
    // The watchers run in kGroupWatch, outside the groups that stopAllHelpers kills.
    launchCoroutine(&cBs05::move, new IceCoArgs, kGroupWatch);
    launchCoroutine(&cBs05::tornadoStormSeCall, new IceCoArgs, kGroupWatch);
    ICE_ENTER_STATE(&cBs05::wait);
    ICE_CO_FINISH();
}

bool cBs05::wait(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    (void)playMotionIndex(kStayAir, false);
    setSinPhase(0.0f);
    // A boss that is dying goes to the last attack instead of a new attack.
    if (mDyingFlag != 0)
    {
        ICE_ENTER_STATE(&cBs05::thunderDestruction);
    }
    switch (selectAttack())
    {
    case 0:
        ICE_ENTER_STATE(&cBs05::phantomGlide);
        break;
    case 1:
        ICE_ENTER_STATE(&cBs05::illusionDart);
        break;
    case 2:
        ICE_ENTER_STATE(&cBs05::walhallaKick);
        break;
    default:
        ICE_ENTER_STATE(&cBs05::tornadoStorm);
        break;
    }
    ICE_CO_FINISH();
}

bool cBs05::move(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // When the flag is raised, all movement stops, the helpers end and the action switches to
    // dieAction.
    while (mDyingFlag == 0)
    {
        ICE_CO_YIELD();
    }
    getMotion().stopMove();
    endHelpers();
    startState(&cBs05::dieAction);
    ICE_CO_FINISH();
}

bool cBs05::tornadoStormSeCall(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mTornadoSoundTimer = kTornadoSoundFrames;
    for (;;)
    {
        // tornadoSoundRequest is cleared at the end of each frame, so it must be raised again
        // every frame to keep the sound going. With a time step of 1, the first sound plays on the
        // 20th frame of requests and then every 20 frames; a gap resets the countdown.
        if (tornadoSoundRequest != 0)
        {
            mTornadoSoundTimer -= getTimeStep();
            if (mTornadoSoundTimer <= 0.0f)
            {
                mTornadoSoundTimer += kTornadoSoundFrames;
                play(kTornadoSound);
            }
        }
        else
        {
            mTornadoSoundTimer = kTornadoSoundFrames;
        }
        tornadoSoundRequest = 0;
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs05::pulse(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float left = 0.0f;
        float tick = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgspulse);
    lo->left = args->duration;
    lo->tick = args->period;
    // Trace with duration 60, period 15 and step 1: `every` runs at frames 15, 30, 45 and 60 (60
    // still leaves 0, which is not below 0). On frame 61 the count is -1, so the pulse ends
    // without a yield and without a fifth tick.
    for (;;)
    {
        lo->left -= getTimeStep();
        lo->tick -= getTimeStep();
        if (lo->tick <= 0.0f)
        {
            lo->tick += args->period;
            (this->*args->every)();
        }
        if (lo->left < 0.0f)
        {
            break;
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs05::leaveTop(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        cWaitLimit rise;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsleaveTop);
    (void)playMotionIndex(args->squat, true);
    ICE_CO_CALL(&cBs05::seqEndWait, new IceCoArgs);
    (void)playMotionIndex(args->jumpMotion, true);
    setMotionChannel(IceObjMotion::kPosY, 0.0f, kOutFrameRise, kEndless);
    lo->rise.start(kMoveLimit, "cBs05", "its rise out of the screen");
    while (std::fabs(cBsKit::cameraPos().y - getPos().y) <= kOffScreen && !lo->rise.expired())
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cBs05::outFrame(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cBs05::leaveTop, new IceCoArgsleaveTop(kSquat, kJump));
    // The boss leaves to the opposite hover point: left of centre it lands at the right point
    // (side 0), otherwise at the left point (side 1). mSide records the side for the next glide
    // and finisher.
    if (getPos().x < kCentreX)
    {
        setDirection(1);
        mSide = 0;
        warpToSide(0);
    }
    else
    {
        setDirection(0);
        mSide = 1;
        warpToSide(1);
    }
    (void)playMotionIndex(kStayAir, true);
    getMotion().stopMove();
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(60.0f));
    descendToHover();
    ICE_CO_CALL(&cBs05::waitDescent, new IceCoArgs);
    ICE_CO_FINISH();
}

bool cBs05::dieAction(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The glide and afterimage helpers stop before the death pose.
    stopAllHelpers();
    (void)playMotionIndex(kDeadReaction, true);
    ICE_CO_CALL(&cBs05::flashWhite, new IceCoArgsflashWhite(kFlashFrames));
    ICE_CO_CALL(&cBs05::waitProc, new IceCoArgswaitProc(30.0f));
    ICE_ENTER_STATE(&cBs05::thunderDestruction);
    ICE_CO_FINISH();
}

bool cBs05::actionDead(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Each following step waits for the stage event to take the state set before it.
    setBossStateDefeated();
    while (!cBsKit::bossStateReached(cStageEvent::kBossDefeatHandled))
    {
        ICE_CO_YIELD();
    }
    if (cStageEvent* event = getStageEvent())
    {
        event->unlockStageClearAchievement();
    }
    setBossState9();
    // The event sees 9 for a frame at least before 11 follows.
    ICE_CO_YIELD();
    while (!cBsKit::bossStateReached(cStageEvent::kBossDeathDemo))
    {
        ICE_CO_YIELD();
    }
    if (cStageEvent* event = getStageEvent())
    {
        event->setBossState(cStageEvent::kBossDeathDemoDone);
    }
    // The work is marked finished and asked to end, then yields once before the coroutine closes.
    setFinished();
    requestEnd();
    ICE_CO_YIELD();
    ICE_CO_FINISH();
}

namespace
{
constexpr uint32_t kBs05Types[] = {cBs05::kType};
// Collects every sound hash the boss and its shots may play, for the unit sheet. Hashes that
// appear in more than one table are added again: kThunderTick repeats one entry of kThunderSounds.
std::vector<uint32_t> bs05Sounds()
{
    std::vector<uint32_t> out;
    const auto add = [&out](std::span<const cBs05::cSound> sounds)
    {
        for (const cBs05::cSound& sound : sounds)
        {
            out.push_back(sound.hash);
        }
    };
    add(cBs05::kIntroSounds);
    add(cBs05::kFlashSounds);
    add(cBs05::kThunderSounds);
    add(cBs05::kGlideSounds);
    add(cBs05::kBrakeSounds);
    add(cBs05::kKickSounds);
    for (const cBs05::cSound& sound : {cBs05::kThunderTick, cBs05::kDartSound, cBs05::kTornadoSound,
                                       cBs05::kChargeSound, cBs05::kSuperSound, cBs05::kLeapSound})
    {
        out.push_back(sound.hash);
    }
    const auto addShot = [&out](std::span<const cEshBs05::cSound> sounds)
    {
        for (const cEshBs05::cSound& sound : sounds)
        {
            out.push_back(sound.hash);
        }
    };
    addShot(cEshBs05::kThunderSounds);
    addShot(cEshBs05::kBigThunderSounds);
    addShot(cEshBs05::kSmallThunderSounds);
    out.push_back(cEshBs05::kFeatherLandSound.hash);
    out.push_back(cEshBs05::kFeatherBreakSound.hash);
    return out;
}
// Built once, during static initialisation.
const std::vector<uint32_t> kBs05Sounds = bs05Sounds();
// The sheets this unit depends on: the boss base and the chip breaker the constructor creates.
constexpr const cUnitSheet* kBs05Uses[] = {&cUnitSheets::kBossBase, &cUnitSheets::kGmk33};
} // namespace

const cUnitSheet cUnitSheets::kBs05 = {"boss 5", kBs05Types, kBs05Sounds, kBs05Uses, {}};
