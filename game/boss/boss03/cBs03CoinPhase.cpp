// Boss 3's coin phase: the hands spread, take turns at three coin attacks, and come back down.

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/boss/boss03/cBs03.h"
#include "game/boss/boss03/cEshBs03Coin.h"
#include "game/boss/cBsKit.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cWaitLimit.h"

#include <cmath>

namespace
{
using namespace cBs03Names;
using Hand = cBs03BodyManager;

// The opening spread moves each hand 160 sideways and 64 up over 60 frames, and the phase waits
// the same 60 frames before the first attack.
constexpr float kSpread = 160.0f;
constexpr float kLift = 64.0f;
constexpr float kSpreadFrames = 60.0f;
// This is the number of frames waited after each coin attack before the next hand starts.
constexpr float kAttackGap = 30.0f;
// After the attacks both hands are put at once at (∓120, 304), R on the negative side. They then
// drop 240 over 120 frames while the mood wait of 150 frames runs, and the anger voice repeats
// every 30 frames.
constexpr float kJumpX = 120.0f;
constexpr float kJumpY = 304.0f;
constexpr float kDrop = 240.0f;
constexpr float kDropFrames = 120.0f;
constexpr float kMoodWait = 150.0f;
constexpr float kAngerInterval = 30.0f;

// A coin attack starts the hand at x 376 on its own side (R negative, L positive) and y -48. Half
// of 176, that is 88, is the approach toward the boss at 3 per frame, so about 29 frames, of which
// the sweep waits only 16.
constexpr float kStartX = 376.0f;
constexpr float kHandY = -48.0f;
constexpr float kBaseLength = 176.0f;
constexpr float kApproachSpeed = 3.0f;
constexpr float kApproachWait = 16.0f;
// The sweep lines lie on the far side of the boss: the first at 176 along the hand's direction and
// the return at 216. When the coins were knocked off, the return line is at 264 on the hand's own
// side. An emptied coin set counts as knocked off only while the hand is still more than 32 short
// of the first line.
constexpr float kSweepFrames = 60.0f;
constexpr float kFarLine = 216.0f;
constexpr float kReturnLine = 264.0f;
constexpr float kShortOfLine = 32.0f;
// These are the camera shake strength and frames, and the wait after either end of the sweep.
constexpr float kShake = 4.0f;
constexpr float kShakeFrames = 8.0f;
constexpr float kHitWait = 30.0f;
/// The most frames the sweep may take to cross its line (about 500 at normal speed) and a return to cross
/// its own (about 40, or 150 when the coins were knocked off): a hand with no direction to sweep, at the
/// boss's origin, never crosses either.
constexpr int32_t kSweepLimit = 900;
constexpr int32_t kReturnLimit = 300;

/// The step from `previous` to `current` went over `line`; a point on the line has crossed nothing.
bool crossed(float previous, float current, float line)
{
    const float a = previous - line;
    const float b = current - line;
    return (a < 0.0f && b > 0.0f) || (a > 0.0f && b < 0.0f);
}

/// `x` lies past the return line `line`, away from the boss.
bool beyond(float x, float line)
{
    // The sign of the line picks the side. For 264, x 270 is beyond; for -264, x -270 is. A line
    // of exactly 0 falls to the negative test.
    return line > 0.0f ? x > line : x < line;
}
} // namespace

cEshBs03CoinManager* cBs03::getCoinManager() const
{
    // This is null when the link is empty or holds a work of another kind.
    return dynamic_cast<cEshBs03CoinManager*>(mCoinManagerLink.get());
}

bool cBs03::millionaire(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        int32_t hand = 0;
        int32_t counter = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The fighting flag tells the death set-up that the hands can be readied at once.
    mStateFlags.set(cBs03Flags::kFighting);
    setSeqPriority(Hand::kHandR, kHandDrawLayer);
    setSeqPriority(Hand::kHandL, kHandDrawLayer);
    playHeadMotion(kHeadMillionaire, false);
    // This is set to 1 here and tested after the attacks: still 1 means anger, and anything else
    // means a laugh.
    mPlayerUnhurt = 1;
    // The x spreads and the y lifts run side by side in the action group, and the wait below lets
    // them finish before the first attack.
    launchCoroutine(&cBs03::subLinearMove,
                    new IceCoArgssubMove(Hand::kHandR, {-kSpread, 0, 0}, kSpreadFrames), kGroupAction);
    launchCoroutine(&cBs03::subLinearMove, new IceCoArgssubMove(Hand::kHandL, {kSpread, 0, 0}, kSpreadFrames),
                    kGroupAction);
    launchCoroutine(&cBs03::subSubMove, new IceCoArgssubMove(Hand::kHandR, {0, kLift, 0}, kSpreadFrames),
                    kGroupAction);
    launchCoroutine(&cBs03::subSubMove, new IceCoArgssubMove(Hand::kHandL, {0, kLift, 0}, kSpreadFrames),
                    kGroupAction);
    ICE_CO_CALL(&cBs03::waitProc, new IceCoArgswaitProc(kSpreadFrames));
    // The first hand alternates between phases: a nonzero flag means R, and the flag is flipped
    // before this phase ends.
    lo->hand = mFirstHandFlag != 0 ? Hand::kHandR : Hand::kHandL;
    for (lo->counter = 0; lo->counter < kCoinAttacks; ++lo->counter)
    {
        // Each attack is called, so it runs to its end before the hands swap and the gap runs.
        // With the flag set, three attacks go R, L, R.
        ICE_CO_CALL(&cBs03::coinAttack, new IceCoArgscoinAttack(lo->hand, lo->counter));
        lo->hand = lo->hand == Hand::kHandL ? Hand::kHandR : Hand::kHandL;
        ICE_CO_CALL(&cBs03::waitProc, new IceCoArgswaitProc(kAttackGap));
    }
    // These placements are immediate, and the drop of 240 below starts from this height.
    setSubObjPos(Hand::kHandR, IceVector3(-kJumpX, kJumpY, 0.0f));
    setSubObjPos(Hand::kHandL, IceVector3(kJumpX, kJumpY, 0.0f));
    if (mPlayerUnhurt == 1)
    {
        reqAnger();
        auto* sound = new IceCoArgscoFrameSound;
        sound->interval = kAngerInterval;
        sound->sound = kSoundAnger;
        sound->flags = kVoice1;
        sound->repeat = true;
        // The repeating anger voice lives in its own group, so it can be killed by itself after
        // the mood wait while the action group is left alone.
        launchCoroutine(&cBs03::coFrameSound, sound, kGroupAngerSound);
    }
    else
    {
        reqLaugh();
    }
    launchCoroutine(&cBs03::subSubMove, new IceCoArgssubMove(Hand::kHandR, {0, -kDrop, 0}, kDropFrames),
                    kGroupAction);
    launchCoroutine(&cBs03::subSubMove, new IceCoArgssubMove(Hand::kHandL, {0, -kDrop, 0}, kDropFrames),
                    kGroupAction);
    ICE_CO_CALL(&cBs03::waitProc, new IceCoArgswaitProc(kMoodWait));
    mFirstHandFlag = mFirstHandFlag != 0 ? 0 : 1;
    killTaskGroup(kGroupAngerSound);
    // The hands go home before the gold carpet state takes over.
    ICE_CO_CALL(&cBs03::returnStay, new IceCoArgs);
    ICE_ENTER_STATE(&cBs03::goldCarpet);
    ICE_CO_FINISH();
}

bool cBs03::coinAttack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgscoinAttack);
    // A hand with no sequence skips the attack.
    if (findPartSeq(args->key) == nullptr)
    {
        ICE_CO_END();
    }
    {
        // s mirrors the layout, putting R at x -376 and L at +376.
        const float s = args->key == Hand::kHandR ? -1.0f : 1.0f;
        setSubObjPos(args->key, IceVector3(kStartX * s, kHandY, 0.0f));
        reqSubObjSeq(args->key, args->key == Hand::kHandR ? kMillionaireHandR : kMillionaireHandL, true);
    }
    // One frame passes before the sequence is looked up again as the coins' anchor. If it is gone
    // by then, the attack ends.
    ICE_CO_YIELD();
    {
        IceObjSeq* anchor = findPartSeq(args->key);
        if (anchor == nullptr)
        {
            ICE_CO_END();
        }
        cEshBs03CoinManager::Layout layout;
        // The pattern is the attack index, shifted by 3 for a nonzero game type, so index 1 gives
        // 1 or 4. Side is 0 for R and 1 for L.
        layout.pattern = args->index + (cBsKit::gameType() != 0 ? 3 : 0);
        layout.side = args->key == Hand::kHandR ? 0 : 1;
        mCoinManagerLink = cEshBs03CoinManager::create(this, anchor, layout);
        const float s = args->key == Hand::kHandR ? -1.0f : 1.0f;
        const float half = kBaseLength / 2.0f;
        // This is launched, not called: the approach of 88 inward over about 29 frames is still
        // running when the sweep starts after 16.
        launchCoroutine(&cBs03::subLinearMove,
                        new IceCoArgssubMove(args->key, {-half * s, 0, 0}, half / kApproachSpeed),
                        kGroupAction);
    }
    ICE_CO_CALL(&cBs03::waitProc, new IceCoArgswaitProc(kApproachWait));
    ICE_CO_CALL(&cBs03::subCoinAttackMove, new IceCoArgssubCoinAttackMove(args->key, kSweepFrames));
    ICE_CO_FINISH();
}

bool cBs03::subCoinAttackMove(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        IceVector3 velocity;
        IceVector3 acceleration;
        float lineX1 = 0.0f;
        float lineX2 = 0.0f;
        IceVector3 previous;
        float elapsed = 0.0f;
        float lastStep = 0.0f;
        uint8_t coinsGone = 0;
        cWaitLimit line;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgssubCoinAttackMove);
    if (findPartSeq(args->key) == nullptr)
    {
        ICE_CO_END();
    }
    {
        // A hand at the boss's origin has no direction: the unit vector stays zero and the sweep stands.
        const IceVector3 u = getSubObjPos(args->key).normalized();
        lo->acceleration = IceVector3(-u.x / args->frames, 0.0f, 0.0f);
        lo->lineX1 = -kBaseLength * u.x;
        lo->lineX2 = -kFarLine * u.x;
        lo->previous = getSubObjPos(args->key);
    }
    // The limit only guards against a sweep that never crosses. The loop ends when the coins are
    // gone, the line is crossed, the limit runs out or the sequence disappears.
    lo->line.start(kSweepLimit, "cBs03", "a coin sweep to cross its line");
    while (lo->coinsGone == 0 && !crossed(lo->previous.x, getSubObjPos(args->key).x, lo->lineX1) &&
           !lo->line.expired())
    {
        if (findPartSeq(args->key) == nullptr)
        {
            break;
        }
        {
            IceVector3 offset = getSubObjPos(args->key);
            lo->previous = offset;
            const float dt = getTimeStep();
            lo->lastStep = dt;
            // During the ramp the position uses v·dt + a·dt²/2, which is exact for constant
            // acceleration under a varying time step; after `frames` the hand coasts at constant
            // velocity.
            lo->elapsed += dt;
            offset = offset + lo->velocity * dt;
            if (lo->elapsed < args->frames)
            {
                offset = offset + lo->acceleration * (dt * dt / 2.0f);
                lo->velocity = lo->velocity + lo->acceleration * dt;
            }
            setSubObjPos(args->key, offset);
            const cEshBs03CoinManager* coins = getCoinManager();
            // Coins that empty within 32 of the line count as a finished sweep, not a knock-off.
            if (coins != nullptr && coins->isEmpty() && std::fabs(lo->lineX1 - offset.x) > kShortOfLine)
            {
                lo->coinsGone = 1;
            }
        }
        ICE_CO_YIELD();
    }
    if (lo->coinsGone != 0)
    {
        // Once knocked off, the hand halts, waits, and then heads back toward its own side.
        getMotion().stopMove();
        ICE_CO_CALL(&cBs03::waitProc, new IceCoArgswaitProc(kHitWait));
        // The return line flips to the hand's own side at 264, so for the R hand about +213
        // becomes -264.
        lo->lineX2 = lo->lineX2 > 0.0f ? -kReturnLine : kReturnLine;
        lo->previous = getSubObjPos(args->key);
        // A hand whose coins were all knocked off while it was still outside the line only has to get
        // back beyond it: waiting for it to cross the line from inside would send it off for ever.
        lo->line.start(kReturnLimit, "cBs03", "a hand's return to cross its line");
        while (findPartSeq(args->key) != nullptr &&
               !crossed(lo->previous.x, getSubObjPos(args->key).x, lo->lineX2) &&
               !beyond(getSubObjPos(args->key).x, lo->lineX2) && !lo->line.expired())
        {
            {
                IceVector3 offset = getSubObjPos(args->key);
                lo->previous = offset;
                // The hand moves against the stored velocity at twice the time step, while the
                // velocity keeps growing by the last sweep step's acceleration. This sends it back
                // faster than it came, with growing speed.
                offset = offset - lo->velocity * (2.0f * getTimeStep());
                lo->velocity = lo->velocity + lo->acceleration * lo->lastStep;
                setSubObjPos(args->key, offset);
            }
            ICE_CO_YIELD();
        }
    }
    else if (findPartSeq(args->key) != nullptr)
    {
        if (cStageEvent* event = getStageEvent())
        {
            event->cameraShake(kShake, kShakeFrames);
        }
        playCue(*this, kSoundCoinHit, kVoice1);
        ICE_CO_CALL(&cBs03::waitProc, new IceCoArgswaitProc(kHitWait));
        lo->previous = getSubObjPos(args->key);
        lo->line.start(kReturnLimit, "cBs03", "a hand's return to cross its line");
        while (findPartSeq(args->key) != nullptr &&
               !crossed(lo->previous.x, getSubObjPos(args->key).x, lo->lineX2) && !lo->line.expired())
        {
            {
                IceVector3 offset = getSubObjPos(args->key);
                lo->previous = offset;
                offset = offset + lo->velocity * getTimeStep();
                setSubObjPos(args->key, offset);
            }
            ICE_CO_YIELD();
        }
    }
    // The coin set ends however the sweep ended, including an early exit when the sequence
    // vanished.
    if (cWork* coins = mCoinManagerLink.get())
    {
        coins->requestEnd();
    }
    ICE_CO_FINISH();
}
