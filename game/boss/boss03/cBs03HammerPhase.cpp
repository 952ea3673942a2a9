// Boss 3's hammer phase: the hands join into a hammer that follows the player and strikes the floor, the
// gold carpet's wave runs out from the impact, enemies drop in, and the hands split again.

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IceSSetEng.h"
#include "game/boss/boss03/cBs03.h"
#include "game/boss/boss03/cEffBs03GoldCarpet.h"
#include "game/boss/cBsKit.h"
#include "game/framework/cMissingData.h"
#include "game/framework/cScene.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/sApplication.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlWork.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace
{
using namespace cBs03Names;
using Hand = cBs03BodyManager;
using Entry = cBs03::Reinforcement;

// Frames both hands take to slide together; joinHand also waits this long before it docks them.
constexpr float kJoinFrames = 30.0f;
// Each hand moves by this share of its own x offset: a hand at x 120 moves −108 and ends 12 from
// the centre, and docking then puts both at x 0.
constexpr float kJoinShare = -0.9f;
// The hammer rises this far over kLiftFrames, rests kLiftWait frames, then falls.
constexpr float kLift = 2.0f;
constexpr float kLiftFrames = 16.0f;
constexpr float kLiftWait = 12.0f;
// Frames after the impact before the return motion is requested.
constexpr float kImpactWait = 8.0f;
// Camera shake strength and length at the impact.
constexpr float kShake = 4.0f;
constexpr float kShakeFrames = 8.0f;
// defectHand's climb: kFlyUp in y over kFlyFrames, starting from rest.
constexpr float kFlyUp = 304.0f;
constexpr float kFlyFrames = 120.0f;
// Where the hands reappear after the split: R at x −120 and L at x 120, both at y 304.
constexpr float kSplitX = 120.0f;
constexpr float kSplitY = 304.0f;
/// The hand's layer while it is the hammer, and afterwards.
constexpr int32_t kHammerDrawLayer = 8;
/// Below this the player counts as level with the hammer.
constexpr float kLevel = 1.1920929e-7f;
/// The reinforcements appear on the view's top edge: the camera's y plus half the view's height.
constexpr float kViewTop = 120.0f;

// These numbers are only the low 16 bits of an object type; callEnemy puts the enemy kind in the
// high 16 bits.
constexpr uint32_t kEm01g = 28;
constexpr uint32_t kEm17g = 58;
constexpr uint32_t kEm26g = 17;
// Closes each list: spawnReinforcements stops at the first entry whose enemy is Entry::kEnd.
constexpr Entry kEnd = {Entry::kEnd, 0, 0, 0.0f, 0};

// Used when the player has been hurt in game type 0 (index 0 in kTables); each entry is placed in
// random draws (kRandom) or in slots beside the free zone (kSpaced).
constexpr std::array<Entry, 3> kHurtNormal = {{
    {kEm01g, 0, 1, 8.0f, Entry::kRandom},
    {kEm17g, 0, 2, 32.0f, Entry::kSpaced},
    kEnd,
}};
constexpr std::array<Entry, 3> kUnhurtNormal = {{
    {kEm01g, 0, 2, 8.0f, Entry::kRandom},
    {kEm17g, 0, 1, 32.0f, Entry::kSpaced},
    kEnd,
}};
constexpr std::array<Entry, 3> kHurtHard = {{
    {kEm17g, 0, 2, 32.0f, Entry::kSpaced},
    {kEm26g, 0, 1, 8.0f, Entry::kRandom},
    kEnd,
}};
constexpr std::array<Entry, 3> kUnhurtHard = {{
    {kEm01g, 0, 1, 8.0f, Entry::kRandom},
    {kEm17g, 0, 2, 32.0f, Entry::kSpaced},
    kEnd,
}};
/// By player unhurt + 2 × game type: game types 1 and 2 share their lists.
constexpr std::array<const Entry*, cBs03::kReinforcementTables> kTables = {
    kHurtNormal.data(), kUnhurtNormal.data(), kHurtHard.data(),
    kUnhurtHard.data(), kHurtHard.data(),     kUnhurtHard.data(),
};

// Yields 0 when there is no application, so every draw falls on the lower end of its range.
float randomUnit()
{
    sApplication* app = sApplication::instance();
    return app != nullptr ? app->randomFloat() : 0.0f;
}

/// lo + a draw × (hi − lo); hi when the range is empty.
float drawIn(float lo, float hi)
{
    const float r = randomUnit();
    // With lo 10, hi 50 and a draw of 0.25 this gives 20.
    return hi - lo > 0.0f ? lo + r * (hi - lo) : hi;
}

// Zero counts as positive.
float signOf(float v)
{
    return v < 0.0f ? -1.0f : 1.0f;
}

/// The player's wall on one side (`dx` −1 left, 1 right); a side without a wall within the probe's reach is
/// open that far.
float wallOf(const cPlWork::Link& player, float x, float dx)
{
    // findWallLeft and findWallRight report through `found` whether they met a wall; for example,
    // with no wall found at x 100 and dx −1, the result is 100 − kWallReach.
    bool found = false;
    const float wall =
        dx < 0.0f ? cPlWork::findWallLeft(player, found) : cPlWork::findWallRight(player, found);
    return found ? wall : x + dx * cBs03::kWallReach;
}

/// Makes enemy `entry` at `at` through its row of the object-type table, under the row's layer.
void callEnemy(cBs03& boss, const Entry& entry, const IceVector3& at)
{
    // Enemy 28, for example, becomes cWork::kKindEnemy << 16 | 28.
    const uint32_t type = cWork::kKindEnemy << 16 | entry.enemy;
    const IceSSetEng* sets = IceSSetEng::instance();
    const IceSetObjInfo* row = sets != nullptr ? sets->findType(type) : nullptr;
    // Without a row or a creator the enemy is reported as missing and nothing is made.
    if (row == nullptr || row->create == nullptr)
    {
        // "0x" plus 8 hex digits plus the terminator is 11 characters, which fits in 16.
        char name[16];
        std::snprintf(name, sizeof name, "0x%08x", type);
        cMissingData::report("cBs03", "object type", name, "that reinforcement is not called");
        return;
    }
    // The enemy takes the boss's placement; it is put on the row's layer only if the creator
    // returned one.
    IceWorkBase::SPtr enemy(
        row->create(at, entry.enemy, static_cast<uint8_t>(entry.flags), 0, 0, 0, boss.getPlacement()));
    if (enemy)
    {
        enemy->attachToLayer(static_cast<int32_t>(row->layer), nullptr, true);
    }
}
} // namespace

const cBs03::Reinforcement* cBs03::reinforcementList(int32_t index)
{
    // Gives nullptr outside 0 to kReinforcementTables − 1, and spawnReinforcements then calls no
    // one.
    return index >= 0 && index < kReinforcementTables ? kTables[static_cast<size_t>(index)] : nullptr;
}

cEffBs03GoldCarpet* cBs03::getGoldCarpet() const
{
    // Gives nullptr when the link is empty or holds some other type, so callers fetch it again
    // each time they use it.
    return dynamic_cast<cEffBs03GoldCarpet*>(mGoldCarpetLink.get());
}

// Runs the phase's steps one after another, since each ICE_CO_CALL finishes before the next
// begins: join, follow the player, strike, split, return, and then the stay state.
bool cBs03::goldCarpet(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        // Frames the hammer follows the player: fixed in game type 0, and lengthened by up to
        // kFollowExtra at random in the other types.
        float follow = kFollowFrames;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    mStateFlags.set(cBs03Flags::kFighting);
    setSeqPriority(Hand::kHandR, kHammerDrawLayer);
    setSeqPriority(Hand::kHandL, kHammerDrawLayer);
    playHeadMotion(kHeadHammer, false);
    if (cEffBs03GoldCarpet* carpet = getGoldCarpet())
    {
        // Builds the carpet's children before handPressAttack starts its wave.
        carpet->buildChildren();
    }
    if (cBsKit::gameType() != 0)
    {
        lo->follow = kFollowFrames + kFollowExtra * randomUnit();
    }
    ICE_CO_CALL(&cBs03::joinHand, new IceCoArgs);
    // Only the R hand is moved from here on; `follow` becomes the move's `frames` limit.
    ICE_CO_CALL(&cBs03::subHandPressMove, new IceCoArgssubCoinAttackMove(Hand::kHandR, lo->follow));
    ICE_CO_CALL(&cBs03::handPressAttack, new IceCoArgs);
    ICE_CO_CALL(&cBs03::defectHand, new IceCoArgs);
    ICE_CO_CALL(&cBs03::returnStay, new IceCoArgs);
    ICE_ENTER_STATE(&cBs03::stay);
    ICE_CO_FINISH();
}

// Moves both hands towards the centre at the same time, then docks them into one hammer drawn by
// the R hand.
bool cBs03::joinHand(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    reqSubObjSeq(Hand::kHandR, kHammerHandR, true);
    reqSubObjSeq(Hand::kHandL, kHammerHandL, true);
    for (const int32_t key : {Hand::kHandR, Hand::kHandL})
    {
        // A hand that was never built is left out of the slide.
        if (findPart(key) != nullptr)
        {
            const float x = getSubObjPos(key).x;
            // Launched rather than called so that both slides run together; the waitProc below
            // spans the same frames.
            launchCoroutine(&cBs03::subSubMove,
                            new IceCoArgssubMove(key, {kJoinShare * x, 0, 0}, kJoinFrames), kGroupAction);
        }
    }
    ICE_CO_CALL(&cBs03::waitProc, new IceCoArgswaitProc(kJoinFrames));
    reqSubObjSeq(Hand::kHandR, kHammerDocking, true);
    reqSubObjSeq(Hand::kHandL, kHammerDocking, true);
    // A frame passes between the docking request and the snap to the home position.
    ICE_CO_YIELD();
    setSubObjPos(Hand::kHandR, IceVector3(0.0f, kHandHomeY, 0.0f));
    setSubObjPos(Hand::kHandL, IceVector3(0.0f, kHandHomeY, 0.0f));
    // L is hidden, and setSeqVisible also switches off its hit flags, so R alone stands for the
    // hammer until defectHand shows L again.
    setSeqVisible(Hand::kHandL, false);
    ICE_CO_YIELD();
    playCue(*this, kSoundDocking, kVoice1);
    ICE_CO_FINISH();
}

// Level with the player (no direction to take) while over the top speed, the hammer keeps its own direction;
// without a player it stands.
bool cBs03::subHandPressMove(IceContext& ctx, IceContext::Stack& st)
{
    // Each frame the hammer's x offset is pushed at kPressAcceleration towards the player, with
    // speed capped at kPressTopSpeed, until `frames` of time have passed.
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
        float speed = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgssubCoinAttackMove);
    // Ends at once when the hand has no sequence.
    if (findPartSeq(args->key) == nullptr)
    {
        ICE_CO_END();
    }
    for (;;)
    {
        {
            const float dt = getTimeStep();
            lo->elapsed += dt;
            const cPlWork::Link player = cPlWork::getPlayerLink();
            if (player.get() != nullptr)
            {
                IceVector3 offset = getSubObjPos(args->key);
                // d is the player's x minus the hammer's world x (boss x plus offset x); for
                // example, with the player at 500, the boss at 300 and offset 150, d is 50, so the
                // push is +kPressAcceleration.
                const float d = cPlWork::getPositionAt(player, 0.0f).x - getPos().x - offset.x;
                const bool level = std::fabs(d) <= kLevel;
                const float a = level ? kPressAcceleration : kPressAcceleration * signOf(d);
                // The step uses the speed from before this frame's change: s = v·dt + a·dt²/2.
                offset.x += lo->speed * dt + a * dt * dt / 2.0f;
                lo->speed += a * dt;
                if (std::fabs(lo->speed) > kPressTopSpeed)
                {
                    // Speed set to the cap in d's direction when not level; for example, d −50
                    // with speed 9 over a top speed of 8 becomes −8.
                    lo->speed = kPressTopSpeed * (level ? signOf(lo->speed) : signOf(d));
                }
                setSubObjPos(args->key, offset);
            }
            else
            {
                // With no player the hammer stops dead and starts again from rest later.
                lo->speed = 0.0f;
            }
        }
        // Tested after the move, so at least one step is always taken; the loop also ends if the
        // hand's sequence goes.
        if (lo->elapsed >= args->frames || findPartSeq(args->key) == nullptr)
        {
            break;
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// Lifts the hammer, drops it under constant acceleration to the floor offset, sets off the carpet
// wave, sound and shake, waits for the wave, and then calls in reinforcements.
bool cBs03::handPressAttack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float speed = kFallSpeed;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (findPartSeq(Hand::kHandR) == nullptr)
    {
        // Without the R hand the strike is skipped entirely.
        ICE_CO_END();
    }
    // A decelerating move: the hammer rises kLift and comes to rest at the top.
    ICE_CO_CALL(&cBs03::subSubMove, new IceCoArgssubMove(Hand::kHandR, {0, kLift, 0}, kLiftFrames));
    ICE_CO_CALL(&cBs03::waitProc, new IceCoArgswaitProc(kLiftWait));
    reqSubObjSeq(Hand::kHandR, kHammerFall, true);
    for (;;)
    {
        {
            const float dt = getTimeStep();
            IceVector3 offset = getSubObjPos(Hand::kHandR);
            // Speed starts at kFallSpeed and changes by kFallAcceleration each unit of time; the
            // step is speed·dt plus kFallAcceleration·dt²/2.
            offset.y += dt * lo->speed;
            offset.y += kFallAcceleration * dt * dt / 2.0f;
            lo->speed += kFallAcceleration * dt;
            // Tested before the clamp: on the frame the hammer passes kFloorOffset it is set
            // exactly on it, and the loop ends without waiting another frame.
            const bool landed = offset.y < kFloorOffset;
            offset.y = std::max(offset.y, kFloorOffset);
            setSubObjPos(Hand::kHandR, offset);
            if (landed)
            {
                break;
            }
        }
        ICE_CO_YIELD();
    }
    reqSubObjSeq(Hand::kHandR, kHammerImpact, true);
    if (cEffBs03GoldCarpet* carpet = getGoldCarpet())
    {
        // The hammer's point in the world: its offset from the boss. (Its sequence's world matrix is the
        // drawn one, under the layer's view transform, not a point in the world.)
        const IceVector3 impact = getPos() + getSubObjPos(Hand::kHandR);
        carpet->startWave(impact, kWaveHeight, kWaveFrames);
    }
    playCue(*this, kSoundImpact, kVoice1);
    if (cStageEvent* event = getStageEvent())
    {
        event->cameraShake(kShake, kShakeFrames);
    }
    ICE_CO_CALL(&cBs03::waitProc, new IceCoArgswaitProc(kImpactWait));
    reqSubObjSeq(Hand::kHandR, kHammerReturn, true);
    // Fetched afresh every frame, so the wait also ends if the carpet goes away.
    while (getGoldCarpet() != nullptr && !getGoldCarpet()->isWaveFinished())
    {
        ICE_CO_YIELD();
    }
    // No reinforcements once the boss has been killed.
    if (!isKilled())
    {
        spawnReinforcements();
    }
    ICE_CO_FINISH();
}

// Sends the hammer up kFlyUp from rest over kFlyFrames, then splits it back into two hands.
bool cBs03::defectHand(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    ICE_CO_CALL(&cBs03::subAccMove, new IceCoArgssubMove(Hand::kHandR, {0, kFlyUp, 0}, kFlyFrames));
    // Puts both hands back on the hand layer, out of the hammer's layer.
    setSeqPriority(Hand::kHandR, kHandDrawLayer);
    setSeqPriority(Hand::kHandL, kHandDrawLayer);
    setSubObjPos(Hand::kHandR, IceVector3(-kSplitX, kSplitY, 0.0f));
    setSubObjPos(Hand::kHandL, IceVector3(kSplitX, kSplitY, 0.0f));
    reqSubObjSeq(Hand::kHandR, kLaughHandR, true);
    reqSubObjSeq(Hand::kHandL, kLaughHandL, true);
    // Showing the hands also turns their attack and body hit flags back on.
    setSeqVisible(Hand::kHandL, true);
    setSeqVisible(Hand::kHandR, true);
    ICE_CO_FINISH();
}

// A draw whose range is empty (both sides' room below the spacing) answered its upper end, which can lie in a
// wall: the enemy is kept inside the walls, and not made when they stand too close for it.
void cBs03::spawnReinforcements()
{
    // Picks a list by mPlayerUnhurt + 2 × game type; for example, an unhurt player (1) in game
    // type 2 gets index 5, kUnhurtHard.
    const Entry* entry = reinforcementList(mPlayerUnhurt + 2 * cBsKit::gameType());
    if (entry == nullptr)
    {
        return;
    }
    const cPlWork::Link player = cPlWork::getPlayerLink();
    // Uses the player's body centre, or the boss's position when there is no player.
    const IceVector3 p = player.get() != nullptr ? player.get()->getBodyCenter() : getPos();
    const float left = wallOf(player, p.x, -1.0f);
    const float right = wallOf(player, p.x, 1.0f);
    // [a, b] is the free zone round the player, clipped to the walls, and no one is placed in it;
    // for example, with walls at 0 and 640, the player at 300 and a zone of 100, a is 200 and b is
    // 400, leaving leftRoom 200 and rightRoom 240.
    const float a = std::max(left, p.x - kFreeZone);
    const float b = std::min(right, p.x + kFreeZone);
    const float leftRoom = std::fabs(a - left);
    const float rightRoom = std::fabs(right - b);
    const sApplication* app = sApplication::instance();
    const cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    // Without a scene the boss's y takes the camera's place.
    const float top = (scene != nullptr ? scene->getCameraPos().y : getPos().y) + kViewTop;
    // Side 0 places on the right and side 1 on the left; the first enemy goes to the left when
    // that side has at least as much room (200 against 240 in the example above starts on the
    // right).
    int32_t side = rightRoom <= leftRoom ? 1 : 0;
    // Slots carry over from entry to entry and are worked out again only for kSpaced entries on a
    // side with room of at least s.
    int32_t leftSlots = 0;
    int32_t rightSlots = 0;
    for (; entry->enemy != Entry::kEnd; ++entry)
    {
        const float s = entry->spacing;
        const bool spaced = entry->mode == Entry::kSpaced;
        if (spaced)
        {
            if (rightRoom >= s)
            {
                // Room / (2s) − 1, truncated: rightRoom 240 with s 32 gives 3.75 − 1, so 2 slots.
                rightSlots = static_cast<int32_t>(rightRoom / (2.0f * s) - 1.0f);
            }
            if (leftRoom >= s)
            {
                leftSlots = static_cast<int32_t>(leftRoom / (2.0f * s) - 1.0f);
            }
            // Set to 1 only when the right side alone has slots.
            if (rightSlots > 0 && leftSlots <= 0)
            {
                mFirstHandFlag = 1;
            }
            else
            {
                // Either side would do: the draw is made, and the flag names the L hand.
                if ((rightSlots > 0) == (leftSlots > 0))
                {
                    (void)randomUnit();
                }
                mFirstHandFlag = 0;
            }
        }
        // The side alternates after each enemy, so one side's slots are used on every other enemy.
        for (uint32_t i = 0; i < entry->count; ++i)
        {
            float x = 0.0f;
            if (spaced && side == 0 && rightSlots > 0)
            {
                // Slots are used from the far end inwards: with b 400, s 32 and 2 slots, x is 400
                // + 32 + 128 = 560, and the next enemy on this side goes to 496.
                x = b + s + 2.0f * s * static_cast<float>(rightSlots--);
            }
            else if (spaced && side == 1 && leftSlots > 0)
            {
                x = a - s - 2.0f * s * static_cast<float>(leftSlots--);
            }
            else
            {
                // A random draw changes side when the chosen side has less room than s.
                if (side == 0 && rightRoom < s)
                {
                    side = 1;
                }
                else if (side == 1 && leftRoom < s)
                {
                    side = 0;
                }
                // The right draw lies in [b + s, right − s] and the left one in [left + s, a − s].
                x = side == 0 ? drawIn(b + s, right - s) : drawIn(left + s, a - s);
            }
            // Needs at least 2s between the walls; the clamp keeps every enemy s away from each
            // wall.
            if (left + s <= right - s)
            {
                callEnemy(*this, *entry, IceVector3(std::clamp(x, left + s, right - s), top, 0.0f));
            }
            else
            {
                std::fprintf(stderr,
                             "game: boss 3: the walls stand too close for a reinforcement (%g to %g); "
                             "it is not called.\n",
                             static_cast<double>(left), static_cast<double>(right));
            }
            side = side == 0 ? 1 : 0;
        }
    }
}
