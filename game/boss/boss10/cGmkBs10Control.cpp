/*
 * Directs boss 10's fight around three party copies, Corvia, Ostric and Vekkel, staging them
 * beside the boss's attacks. main enters the wait state and ends the director once the boss link
 * reads null. wait finds the boss's current action in kActionTable and enters the matching
 * coroutine, and each staging coroutine goes back to wait when the boss's action is over. Copies
 * sit in mCopies as links and are read through getCopy, which treats an ending or releasing copy
 * as absent. Waits on boss signals are bounded by BS10_STAGE_WAIT_UNTIL. The scene's time scale is
 * restored in main's exit, dead's cleanup and the destructor.
 */
#include "game/boss/boss10/cGmkBs10Control.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/platform/IceSApplication.h"
#include "engine/world/IceScroll.h"
#include "game/boss/boss10/cBs10Names.h"
#include "game/boss/boss10/cEshBs10Control.h"
#include "game/boss/cBsKit.h"
#include "game/framework/cScene.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cWaitLimit.h"
#include "game/framework/sApplication.h"
#include "game/framework/sGameManager.h"
#include "game/gimmick/cGmkBs10Copies.h"
#include "game/gimmick/cGmkBs10Ostric.h"
#include "game/gimmick/cGmkBs10Vekkel.h"
#include "game/gimmick/cGmkChips.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlWork.h"

#include <cmath>
#include <cstdio>

/// One wait of an attack's staging on a signal of the boss: until `ready`, for at most kStagingLimit frames
/// and no longer than the boss's `action` lasts, so a signal that never comes (a blade ended before it
/// landed) cannot keep the director here through the boss's next attacks. Needs the locals' cWaitLimit
/// `wait`.
#define BS10_STAGE_WAIT_UNTIL(ready, action, what)                                                           \
    lo->wait.start(kStagingLimit, "cGmkBs10Control", (what));                                                \
    while (!(ready) && !isActionOver(action) && !lo->wait.expired())                                         \
    {                                                                                                        \
        ICE_CO_YIELD();                                                                                      \
    }

namespace
{
using cCopy = cGmkBs10Character;

/// Real frames: the application's step, whatever the scene's time scale.
float realStep()
{
    const IceSApplication* app = IceSApplication::instance();
    // With no application instance, one real frame counts as a step of 1.
    return app != nullptr ? app->timeStep() : 1.0f;
}

float signOf(float d)
{
    // Example: −3 gives −1, 2 gives +1, and exactly 0 gives 0.
    return d < 0.0f ? -1.0f : (d > 0.0f ? 1.0f : 0.0f);
}
} // namespace

// wait compares the rows in this order and enters the first whose action matches. An action
// missing from the table keeps wait polling.
const std::array<cGmkBs10Control::cActionRow, 6> cGmkBs10Control::kActionTable = {{
    {cBs10::kActionApp, &cGmkBs10Control::app},
    {cBs10::kActionDestructionBarrel, &cGmkBs10Control::destructionBarrel},
    {cBs10::kActionSlaughterArms, &cGmkBs10Control::slaughterArms},
    {cBs10::kActionGenocideReaper, &cGmkBs10Control::genocideReaper},
    {cBs10::kActionPlayerDeath, &cGmkBs10Control::playerDeath},
    {cBs10::kActionDead, &cGmkBs10Control::dead},
}};

cGmkBs10Control* cGmkBs10Control::create(cBs10& boss)
{
    return new cGmkBs10Control(&boss);
}

cGmkBs10Control::cGmkBs10Control(cBs10* boss) : cWork(0, 0, 0, 0), mBoss(boss)
{
}

cGmkBs10Control::~cGmkBs10Control()
{
    // A director ended within the boss's death must not leave the whole scene slow. Ended with its boss,
    // whose removal takes its children along before they run again, it dismisses the copies itself.
    slowScene(false);
    // The copies get their release requests before their links are dropped.
    releaseAll();
    for (auto& link : mCopies)
    {
        link.unlink();
    }
}

// ---- The copies ----

cGmkBs10Character* cGmkBs10Control::getCopy(Copy which) const
{
    // A negative index or one at kCopyCount or above reads as absent.
    if (which < 0 || which >= kCopyCount)
    {
        return nullptr;
    }
    cCopy* copy = mCopies[static_cast<size_t>(which)].get();
    // A copy that is ending or has kReleaseRequest or kRemoving set counts as gone, so getOrCreate
    // makes a fresh one in its place.
    if (copy == nullptr || copy->isEndRequested() ||
        (copy->flags & (cCopy::kReleaseRequest | cCopy::kRemoving)) != 0)
    {
        return nullptr;
    }
    return copy;
}

cGmkBs10Corvia* cGmkBs10Control::getCorvia() const
{
    return static_cast<cGmkBs10Corvia*>(getCopy(kCorvia));
}

cGmkBs10Ostric* cGmkBs10Control::getOstric() const
{
    return static_cast<cGmkBs10Ostric*>(getCopy(kOstric));
}

cGmkBs10Vekkel* cGmkBs10Control::getVekkel() const
{
    return static_cast<cGmkBs10Vekkel*>(getCopy(kVekkel));
}

cGmkBs10Character* cGmkBs10Control::getOrCreate(Copy which, const IceVector3& position)
{
    if (cCopy* copy = getCopy(which))
    {
        return copy;
    }
    cCopy* made = nullptr;
    switch (which)
    {
    case kCorvia:
        // Every new copy goes on kCopyHitGroup.
        made = cGmkBs10Corvia::create(position, kCopyHitGroup);
        break;
    case kOstric:
        made = cGmkBs10Ostric::create(position, kCopyHitGroup);
        break;
    case kVekkel:
        made = cGmkBs10Vekkel::create(position, kCopyHitGroup);
        break;
    default:
        return nullptr;
    }
    // The new link replaces whatever link the slot held before.
    mCopies[static_cast<size_t>(which)] = made;
    return made;
}

void cGmkBs10Control::releaseAll()
{
    // No copy outlives the fight.
    release(kCorvia);
    release(kOstric);
    // Vekkel is dismissed through its flag bit 3 rather than through release.
    setVekkelFlag(3);
}

void cGmkBs10Control::setCopyFlagBit(Copy which, int32_t bit)
{
    // Example: bit 8 logs and sets nothing; bit 3 ORs 0x08 into the copy's flags.
    if (bit < 0 || bit >= kCopyFlagBits)
    {
        std::fprintf(stderr, "game: the final room's copies have no flag bit %d (they have 0-7); nothing is set.\n",
                     bit);
        return;
    }
    if (cCopy* copy = getCopy(which))
    {
        copy->flags = static_cast<uint8_t>(copy->flags | (1u << bit));
    }
}

bool cGmkBs10Control::isBusy(Copy which) const
{
    return (tell<&cCopy::flags>(which) & cCopy::kBusy) != 0;
}

bool cGmkBs10Control::isMotionPlaying(Copy which) const
{
    const cCopy* copy = getCopy(which);
    // getSeq is non-const, hence the cast. A missing copy counts as not playing.
    return copy != nullptr && const_cast<cCopy*>(copy)->getSeq().isPlaying();
}

bool cGmkBs10Control::copyCentre(Copy which, IceVector3& out) const
{
    cCopy* copy = getCopy(which);
    if (copy == nullptr)
    {
        return false;
    }
    out = copy->getCenter();
    return true;
}

void cGmkBs10Control::play(Copy which, int32_t (cGmkBs10Character::*getter)() const) const
{
    if (cCopy* copy = getCopy(which))
    {
        copy->setMotion((copy->*getter)(), true);
    }
}

// ---- What the boss asks ----

bool cGmkBs10Control::getAimPos(IceVector3& out)
{
    // Ostric is tried first, then Vekkel; the first copy not in a kneel motion is aimed at.
    // Failing both, the player's centre is used, and the answer is false only when there is no
    // player either.
    for (Copy which : {kOstric, kVekkel})
    {
        const cCopy* copy = getCopy(which);
        if (copy != nullptr && !copy->isKneelMotion(copy->getMotionIndex()))
        {
            return copyCentre(which, out);
        }
    }
    if (cPlBase* player = getPlayerWork())
    {
        out = player->getCenter();
        return true;
    }
    return false;
}

void cGmkBs10Control::startDeathReaction()
{
    // The boss calls this to cut the running staging short in favour of deathReaction.
    startState(&cGmkBs10Control::deathReaction);
}

bool cGmkBs10Control::isOstricChantBroken()
{
    return tell<&cGmkBs10Ostric::chantBroken>(kOstric) != 0;
}

bool cGmkBs10Control::isOstricChantReleased()
{
    // Only during the reaper action does a missing Ostric count as released. mOstricGoneSaid keeps
    // the log to one line.
    if (getCopy(kOstric) == nullptr && isBossAction(cBs10::kActionGenocideReaper))
    {
        // Nothing can break a chant whose copy has gone: the reaper must not wait on it for ever.
        if (!mOstricGoneSaid)
        {
            mOstricGoneSaid = true;
            std::fprintf(stderr,
                         "game: the final room's Ostric copy is gone; its chant counts as released.\n");
        }
        return true;
    }
    return tell<&cGmkBs10Ostric::chantReleased>(kOstric) != 0;
}

void cGmkBs10Control::startVekkelAttack()
{
    // A second call while the attack runs launches no second coroutine.
    if (mVekkelAttackOn)
    {
        return;
    }
    mVekkelAttackOn = true;
    launchCoroutine(&cGmkBs10Control::genocideReaperVekkelAttack, new IceCoArgs, kGroupVekkelAttack);
}

void cGmkBs10Control::ostricChantStep()
{
    if (cGmkBs10Ostric* ostric = getOstric())
    {
        ostric->chantStep = 1;
    }
}

void cGmkBs10Control::stopVekkelAttack()
{
    // Clearing mVekkelAttackOn also ends the coroutine's loop if it were still running.
    tell<&cCopy::reqNone>(kVekkel);
    killTaskGroup(kGroupVekkelAttack);
    mVekkelAttackOn = false;
}

// ---- Its own queries ----

cEshBs10Control* cGmkBs10Control::getShotControl()
{
    cBs10* boss = getBoss();
    return boss != nullptr ? boss->getShotControl() : nullptr;
}

cPlBase* cGmkBs10Control::getPlayerWork()
{
    return cPlWork::getPlayerLink().get();
}

bool cGmkBs10Control::testBossFlag(int32_t bit)
{
    if (bit < 0 || bit >= kBossFlagBits)
    {
        std::fprintf(stderr, "game: boss 10 has no flag bit %d (it has 0-15); the director reads it as clear.\n",
                     bit);
        return false;
    }
    cBs10* boss = getBoss();
    if (boss == nullptr)
    {
        return false;
    }
    // The 16 bits are the low byte from getFlags and the high byte from getFlags2. Example: bit 8
    // reads bit 0 of getFlags2.
    const uint32_t bits = static_cast<uint32_t>(boss->getFlags()) | static_cast<uint32_t>(boss->getFlags2()) << 8;
    return (bits >> bit & 1u) != 0;
}

float cGmkBs10Control::bossSideOfCamera()
{
    cBs10* boss = getBoss();
    if (boss == nullptr)
    {
        return 0.0f;
    }
    // A boss standing exactly at the camera's x counts as the right side, +1.
    return boss->getPos().x >= cBsKit::cameraPos().x ? 1.0f : -1.0f;
}

float cGmkBs10Control::playerSideOf(float x)
{
    cPlBase* player = getPlayerWork();
    if (player == nullptr)
    {
        return 0.0f;
    }
    return player->getCenter().x >= x ? 1.0f : -1.0f;
}

void cGmkBs10Control::slowScene(bool slow)
{
    const sApplication* app = sApplication::instance();
    cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    if (slow)
    {
        // The scene is not slowed during a special attack. mSceneSlowed is set only when this
        // director changed the scale, so slowScene(false) resets it to 1 only in that case.
        if (scene != nullptr && !scene->isSpecialAttack())
        {
            scene->setTimeScale(kDeadSlowScale);
            mSceneSlowed = true;
        }
        return;
    }
    if (mSceneSlowed)
    {
        if (scene != nullptr)
        {
            scene->setTimeScale(1.0f);
        }
        mSceneSlowed = false;
    }
}

// ---- Coroutines ----

bool cGmkBs10Control::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    startState(&cGmkBs10Control::wait);
    for (;;)
    {
        // Once the boss is gone, the copies are released and the scene's speed is restored before
        // the director asks to end.
        if (getBoss() == nullptr)
        {
            releaseAll();
            slowScene(false);
            requestEnd();
            ICE_CO_END();
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cGmkBs10Control::wait(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            cBs10* boss = getBoss();
            if (boss == nullptr)
            {
                ICE_CO_END();
            }
            for (const cActionRow& row : kActionTable)
            {
                if (row.action == boss->getAction())
                {
                    startState(row.body);
                    ICE_CO_END();
                }
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cGmkBs10Control::app(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        bool withBoss = false;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Nothing is staged until the stage event reaches the boss intro.
    while (isBossStateNot(cStageEvent::kBossIntro))
    {
        ICE_CO_YIELD();
    }
    cPlWork::requestCharacterChange(cPlWork::getPlayerLink(), cGmkBs10Corvia::kCharacter);
    // One frame passes between the character-change request and the lock.
    ICE_CO_YIELD();
    {
        const cPlWork::Link player = cPlWork::getPlayerLink();
        cPlWork::lockCharacterChange(player);
        // A death in this room is the whole party's: no member takes over.
        if (sGameManager* manager = sGameManager::instance())
        {
            manager->setRunFlags(manager->getRunFlags() | sGameManager::kRunFlagPartyWiped);
        }
        const IceVector3 camera = cBsKit::cameraPos();
        const float x = cPlWork::getPositionAt(player, 0.0f).x;
        // Ostric and Vekkel appear at the player's x, kStandBelowCamera below the camera, while
        // Corvia takes the player's own position.
        const IceVector3 spawn(x, camera.y - kStandBelowCamera, camera.z);
        (void)getOrCreate(kCorvia, cPlWork::getPositionRef(player));
        (void)getOrCreate(kOstric, spawn);
        (void)getOrCreate(kVekkel, spawn);
        // Ostric walks to kAppWalkOffset left of the player's x and Vekkel to the same distance
        // right of it.
        tell<&cCopy::reqWalk>(kOstric, x - kAppWalkOffset);
        tell<&cCopy::reqWalk>(kVekkel, x + kAppWalkOffset);
        tell<&cCopy::reqDamageDown>(kOstric);
        tell<&cCopy::reqDamageDown>(kVekkel);
    }
    while (isBusy(kOstric) || isBusy(kVekkel))
    {
        ICE_CO_YIELD();
    }
    lo->withBoss = getBoss() != nullptr;
    if (lo->withBoss)
    {
        const float bossX = getBoss()->getPos().x;
        for (Copy which : {kCorvia, kOstric, kVekkel})
        {
            tell<&cCopy::faceTowardX>(which, bossX);
            play(which, &cCopy::getStandAsideMotion);
        }
    }
    if (lo->withBoss)
    {
        // The player is hidden one frame after the copies turn to the boss.
        ICE_CO_YIELD();
        // The Corvia copy stands in for the player until the boss lands.
        cPlWork::setVisible(cPlWork::getPlayerLink(), false);
    }
    while (!isBossMotion(cBs10Names::kLanding))
    {
        ICE_CO_YIELD();
    }
    cPlWork::setVisible(cPlWork::getPlayerLink(), true);
    // Once the boss has landed, the player shows again and the Corvia copy goes.
    release(kCorvia);
    while (isBossAction(cBs10::kActionApp))
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cGmkBs10Control::wait);
    ICE_CO_FINISH();
}

bool cGmkBs10Control::destructionBarrel(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        cWaitLimit wait;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    tell<&cCopy::setMotionStandUp>(kOstric);
    while (isMotionPlaying(kOstric))
    {
        ICE_CO_YIELD();
    }
    play(kOstric, &cCopy::getStayMotion);
    // If the stand-by motion never comes, this waits at most kStagingLimit frames and ends early
    // if the barrel action is over.
    BS10_STAGE_WAIT_UNTIL(isBossMotion(cBs10Names::kFireStandby), cBs10::kActionDestructionBarrel,
                          "the barrel's stand-by");
    // A barrel the boss has already given up is not staged: the copy stays where it stands.
    if (isActionOver(cBs10::kActionDestructionBarrel))
    {
        ICE_ENTER_STATE(&cGmkBs10Control::wait);
    }
    {
        const IceVector3 camera = cBsKit::cameraPos();
        // The jump lands on the camera's side away from the boss: with the boss right of the
        // camera (+1), the target is kBarrelJumpInset left of camera x.
        const IceVector3 target(camera.x - bossSideOfCamera() * kBarrelJumpInset, camera.y - kStandBelowCamera,
                                camera.z);
        // The jump time grows with distance: a copy one kBarrelJumpSpan away jumps for 2 ×
        // kBarrelJumpBase, and one already on target for kBarrelJumpBase. A missing Ostric gets
        // the base time.
        float frames = kBarrelJumpBase;
        if (const cCopy* ostric = getCopy(kOstric))
        {
            frames += std::fabs(const_cast<cCopy*>(ostric)->getPos().x - target.x) / kBarrelJumpSpan *
                      kBarrelJumpBase;
        }
        tell<&cCopy::reqJump>(kOstric, target, kJumpHeight, frames);
    }
    while (isBusy(kOstric))
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cGmkBs10Control::waitProc, new IceCoArgswaitProc(kBarrelSpellWait));
    if (cBs10* boss = getBoss())
    {
        tell<&cCopy::faceTowardX>(kOstric, boss->getPos().x);
    }
    tell<&cGmkBs10Ostric::reqMagicBurningSphiaBoot>(kOstric);
    while (isBusy(kOstric))
    {
        ICE_CO_YIELD();
    }
    BS10_STAGE_WAIT_UNTIL(isBossMotion(cBs10Names::kFireAttackFall), cBs10::kActionDestructionBarrel,
                          "the barrel's falling fire");
    // Ostric now walks toward the boss's side, kBarrelWalkInset from the camera's x.
    tell<&cCopy::reqWalk>(kOstric, cBsKit::cameraPos().x + bossSideOfCamera() * kBarrelWalkInset);
    while (isBusy(kOstric))
    {
        ICE_CO_YIELD();
    }
    // The copy holds its spell until boss flag 2 clears, or until the limit runs out.
    BS10_STAGE_WAIT_UNTIL(!testBossFlag(2), cBs10::kActionDestructionBarrel, "the barrel's fire to end");
    tell<&cGmkBs10Ostric::endSpell>(kOstric);
    // The copy is knocked back only once its spell is gone.
    while (tell<&cGmkBs10Ostric::getSpell>(kOstric) != nullptr)
    {
        ICE_CO_YIELD();
    }
    play(kOstric, &cCopy::getStay1Motion);
    tell<&cCopy::reqDamageKnockBack>(kOstric);
    while (isBossAction(cBs10::kActionDestructionBarrel))
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cGmkBs10Control::wait);
    ICE_CO_FINISH();
}

bool cGmkBs10Control::slaughterArms(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        bool there = false;
        cWaitLimit wait;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    tell<&cCopy::setMotionStandUp>(kVekkel);
    while (isMotionPlaying(kVekkel))
    {
        ICE_CO_YIELD();
    }
    play(kVekkel, &cCopy::getStayMotion);
    // A missing shot controller counts as landed, so the wait cannot hang on it.
    BS10_STAGE_WAIT_UNTIL(getShotControl() == nullptr || getShotControl()->isBladeLanded(),
                          cBs10::kActionSlaughterArms, "the blade to land");
    // Arms whose blade never landed (ended before it did) are not staged: the copy stays where it stands.
    if (isActionOver(cBs10::kActionSlaughterArms))
    {
        ICE_ENTER_STATE(&cGmkBs10Control::wait);
    }
    ICE_CO_CALL(&cGmkBs10Control::waitProc, new IceCoArgswaitProc(kArmsStandWait));
    {
        const IceVector3 camera = cBsKit::cameraPos();
        const IceVector3 target(camera.x + playerSideOf(camera.x) * kArmsJumpInset, camera.y - kStandBelowCamera,
                                camera.z);
        lo->there = false;
        if (cCopy* vekkel = getCopy(kVekkel))
        {
            const IceVector3 at = vekkel->getPos();
            // Within 1 px on both axes counts as already at the target, and no jump is asked.
            lo->there = std::fabs(at.x - target.x) < 1.0f && std::fabs(at.y - target.y) < 1.0f;
        }
        if (!lo->there)
        {
            tell<&cCopy::reqJump>(kVekkel, target, kJumpHeight, kArmsJumpFrames);
        }
    }
    if (lo->there)
    {
        // Already there: stand as long as the jump would have taken.
        ICE_CO_CALL(&cGmkBs10Control::waitProc, new IceCoArgswaitProc(kArmsNoJumpWait));
    }
    while (isBusy(kVekkel))
    {
        ICE_CO_YIELD();
    }
    if (cBs10* boss = getBoss())
    {
        tell<&cCopy::faceTowardX>(kVekkel, boss->getPos().x);
    }
    ICE_CO_CALL(&cGmkBs10Control::waitProc, new IceCoArgswaitProc(kArmsStandWait));
    {
        IceVector3 p;
        (void)getVekkelPos(p);
        // The footing goes kArmsFootingRise above Vekkel's position.
        tell<&cGmkBs10Vekkel::reqBatFooting>(kVekkel, IceVector3(p.x, p.y + kArmsFootingRise, p.z));
    }
    while (isBusy(kVekkel))
    {
        ICE_CO_YIELD();
    }
    // The three signals are awaited in order: boss flag 5, then the catch motion, then boss flag
    // 6. Each has its own time limit.
    BS10_STAGE_WAIT_UNTIL(testBossFlag(5), cBs10::kActionSlaughterArms, "the arms' hands");
    tell<&cCopy::reqBlink>(kVekkel);
    BS10_STAGE_WAIT_UNTIL(isBossMotion(cBs10Names::kHandBladeCatch), cBs10::kActionSlaughterArms,
                          "the blade's catch");
    BS10_STAGE_WAIT_UNTIL(testBossFlag(6), cBs10::kActionSlaughterArms, "the blade caught");
    tell<&cCopy::reqDamageFalling>(kVekkel, IceVector3());
    while (isBusy(kVekkel))
    {
        ICE_CO_YIELD();
    }
    play(kVekkel, &cCopy::getStay1Motion);
    tell<&cCopy::reqDamageKnockBack>(kVekkel);
    // Vekkel's flag bit 2 is set after its knock-back request.
    setVekkelFlag(2);
    while (isBossAction(cBs10::kActionSlaughterArms))
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cGmkBs10Control::wait);
    ICE_CO_FINISH();
}

bool cGmkBs10Control::genocideReaper(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    tell<&cCopy::setMotionStandUp>(kOstric);
    tell<&cCopy::setMotionStandUp>(kVekkel);
    while (isMotionPlaying(kOstric) || isMotionPlaying(kVekkel))
    {
        ICE_CO_YIELD();
    }
    {
        const IceVector3 camera = cBsKit::cameraPos();
        const float y = camera.y - kStandBelowCamera;
        float a = 0.0f;
        if (cCopy* ostric = getCopy(kOstric))
        {
            // Example: Ostric one kReaperOstricSpan from camera x jumps for 2 × kReaperJumpBase;
            // one already at camera x jumps for kReaperJumpBase.
            a = std::fabs(ostric->getPos().x - camera.x) / kReaperOstricSpan;
        }
        tell<&cCopy::reqJump>(kOstric, IceVector3(camera.x, y, camera.z), kJumpHeight,
                              a * kReaperJumpBase + kReaperJumpBase);
        const float tx = camera.x + kReaperVekkelX;
        float c = 0.0f;
        if (cCopy* vekkel = getCopy(kVekkel))
        {
            c = std::fabs(vekkel->getPos().x - tx) / kReaperVekkelSpan;
        }
        // Vekkel's target is kReaperVekkelX from camera x, and its time scales the same way by
        // kReaperVekkelSpan.
        tell<&cCopy::reqJump>(kVekkel, IceVector3(tx, y, camera.z), kJumpHeight, c * kReaperJumpBase + kReaperJumpBase);
    }
    while (isBusy(kOstric) || isBusy(kVekkel))
    {
        ICE_CO_YIELD();
    }
    tell<&cGmkBs10Ostric::reqMagicChant>(kOstric);
    // This wait has no time limit; it ends on boss flag 7 or when the boss is gone.
    while (getBoss() != nullptr && !testBossFlag(7))
    {
        ICE_CO_YIELD();
    }
    // One circle at a time until six stand, then the release.
    lo->timer = kReaperFirstCircle;
    // The first circle comes after kReaperFirstCircle frames and each later one after
    // kReaperNextCircle. The loop stops once Ostric reports the chant complete or is no longer
    // busy.
    while (isBusy(kOstric) && tell<&cGmkBs10Ostric::chantComplete>(kOstric) == 0)
    {
        lo->timer -= getTimeStep();
        if (lo->timer <= 0.0f)
        {
            lo->timer = kReaperNextCircle;
            ostricChantStep();
        }
        ICE_CO_YIELD();
    }
    // After kReaperRelease more frames, one last step is given. If Ostric stops being busy first,
    // that step is skipped.
    lo->timer = kReaperRelease;
    while (isBusy(kOstric))
    {
        lo->timer -= getTimeStep();
        if (lo->timer <= 0.0f)
        {
            ostricChantStep();
            break;
        }
        ICE_CO_YIELD();
    }
    while (isBossAction(cBs10::kActionGenocideReaper))
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cGmkBs10Control::wait);
    ICE_CO_FINISH();
}

bool cGmkBs10Control::genocideReaperVekkelAttack(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        size_t index = 0;
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The loop ends when stopVekkelAttack clears mVekkelAttackOn.
    while (mVekkelAttackOn)
    {
        if (!isBusy(kVekkel))
        {
            lo->timer += getTimeStep();
            // The timer runs only while Vekkel is idle, and the intervals are used in turn.
            // Example: after the last entry, index wraps to 0.
            if (lo->timer >= kBatShotIntervals[lo->index])
            {
                lo->timer = 0.0f;
                lo->index = (lo->index + 1) % kBatShotIntervals.size();
                tell<&cGmkBs10Vekkel::reqBatShot>(kVekkel);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cGmkBs10Control::playerDeath(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    stopVekkelAttack();
    play(kOstric, &cCopy::getStay1Motion);
    play(kVekkel, &cCopy::getStay1Motion);
    // The copies are moved while boss flag 8 is up and thrown only once it falls again.
    while (!testBossFlag(8))
    {
        ICE_CO_YIELD();
    }
    {
        const sApplication* app = sApplication::instance();
        // Every copy is put at the screen's minimum y plus kBlackoutRise. Corvia is also made at
        // the player's x there.
        const float y = (app != nullptr ? app->getScreenMinY() : 0.0f) + kBlackoutRise;
        IceVector3 p;
        if (cPlBase* player = getPlayerWork())
        {
            p = player->getCenter();
        }
        p.y = y;
        (void)getOrCreate(kCorvia, p);
        for (Copy which : {kOstric, kVekkel})
        {
            if (cCopy* copy = getCopy(which))
            {
                IceVector3 at = copy->getPos();
                at.y = y;
                copy->setPos(at);
            }
        }
    }
    while (testBossFlag(8))
    {
        ICE_CO_YIELD();
    }
    if (cBs10* boss = getBoss())
    {
        const float bossX = boss->getPos().x;
        for (Copy which : {kCorvia, kOstric, kVekkel})
        {
            if (cCopy* copy = getCopy(which))
            {
                // Each copy is thrown away from the boss along x. A copy standing exactly at the
                // boss's x gets 0 and goes straight up.
                tell<&cCopy::reqBs10Dead>(which, IceVector3(signOf(copy->getPos().x - bossX), kDeathThrowUp, 0.0f));
            }
        }
    }
    while (isBusy(kCorvia) || isBusy(kOstric) || isBusy(kVekkel))
    {
        ICE_CO_YIELD();
    }
    while (isBossAction(cBs10::kActionPlayerDeath))
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cGmkBs10Control::wait);
    ICE_CO_FINISH();
}

bool cGmkBs10Control::dead(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
        bool withBoss = false;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    stopVekkelAttack();
    play(kVekkel, &cCopy::getStayMotion);
    while (isBossStateNot(cStageEvent::kBossDefeatHandled))
    {
        ICE_CO_YIELD();
    }
    (void)getOrCreate(kCorvia, cPlWork::getPositionRef(cPlWork::getPlayerLink()));
    ICE_CO_YIELD();
    if (cBs10* boss = getBoss())
    {
        for (Copy which : {kCorvia, kVekkel})
        {
            tell<&cCopy::faceTowardX>(which, boss->getPos().x);
            tell<&cCopy::setMotionReconcile>(which);
        }
    }
    ICE_CO_YIELD();
    cPlWork::setVisible(cPlWork::getPlayerLink(), false);
    lo->withBoss = getBoss() != nullptr;
    if (lo->withBoss)
    {
        // The success chant is asked only when the boss is there, and only then is it waited for.
        tell<&cGmkBs10Ostric::reqMagicChantSuccess>(kOstric, getBoss()->getCenter());
    }
    while (lo->withBoss && isBusy(kOstric))
    {
        ICE_CO_YIELD();
    }
    ICE_CO_CALL(&cGmkBs10Control::waitProc, new IceCoArgswaitProc(kDeadLead));
    setBossState9();
    slowScene(true);
    if (IceScroll* map = cGmkChips::currentMap())
    {
        map->playSequence(IceNameHash(kFadeSequence));
    }
    if (cStageEvent* event = getStageEvent())
    {
        event->setBossSceneFlag(false);
    }
    // Real frames: the scene runs at a tenth of its speed meanwhile.
    for (lo->timer = kDeadSlowFrames; lo->timer > 0.0f; lo->timer -= realStep())
    {
        ICE_CO_YIELD();
    }
    // The fade and the restored speed come only after kDeadSlowFrames real frames.
    fadeOutScene(1.0f);
    slowScene(false);
    if (cStageEvent* event = getStageEvent())
    {
        event->setBossState(cStageEvent::kBossDeathDemoDone);
    }
    while (isBossAction(cBs10::kActionDead))
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cGmkBs10Control::wait);
    // This cleanup also runs when the coroutine is cut off before the slow motion ends.
    ICE_CO_CLEANUP();
    // Cut off within the slow motion, the scene must not stay slow.
    slowScene(false);
    ICE_CO_FINISH();
}

bool cGmkBs10Control::deathReaction(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // Both copies drop their current request, and the director goes back to wait once neither is
    // busy.
    tell<&cCopy::reqCancel>(kOstric);
    tell<&cCopy::reqCancel>(kVekkel);
    while (isBusy(kOstric) || isBusy(kVekkel))
    {
        ICE_CO_YIELD();
    }
    ICE_ENTER_STATE(&cGmkBs10Control::wait);
    ICE_CO_FINISH();
}
