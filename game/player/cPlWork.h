#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/actor/cActWork.h"

#include <cstdint>

class cPlBase;

/// The player's identity as a hittable actor: object kind 0, the player's hit groups, the player's gauge
/// offset, its shell counter and an idle main coroutine. The character bases derive from it.
///
/// It also groups the player queries: the only way the rest of the game reads or commands the player. Each
/// takes a weak link to the player, holds the player for the length of the call and keeps nothing. A link
/// whose player is gone (or that never had one) makes every query answer its neutral value (false, 0, the
/// zero vector, a null pointer, the camera view's edge for the vertical searches) and every command do
/// nothing, so a caller that kept a link past its player's end reads nothing stale.
class cPlWork : public cActWork
{
public:
    /// The link the player queries take: a copy of the player's link to itself.
    using Link = IceWeakLink<cPlBase>;

    // The queries' names hide these members of the bases; they stay reachable as before.
    using cActWork::damage;
    using cActWork::getDirection;
    using cHitWork::findWallLeft;
    using cHitWork::findWallRight;
    using cHitWork::getMaxVital;
    using cHitWork::getVital;
    using cHitWork::setPosition;
    /// The player's attack and body hit group.
    static constexpr uint8_t kHitGroup = 0;
    /// Height of the mini-vital gauge above the feet (the actors' default is 48).
    static constexpr float kGaugeOffsetY = 38.0f;
    /// The shell counter's timer never goes below this many frames.
    static constexpr float kShellTimerFloor = -6000.0f;

    /// A timer lowered by the work's frame step and a word; only the player's post-process touches them.
    class cShellCounter : public IceTSharedInstance<cShellCounter>
    {
    public:
        using SPtr = IceTSharedPointer<cShellCounter>;
        /// Frames.
        float timer = 0.0f;
        uint32_t word = 0;
    };

    cPlWork(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3);
    ~cPlWork() override;

    /// Idle: yields every frame. The player base replaces it.
    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Loads the player's parameter record of `index` (kind 0) and moves the gauge to the player's offset.
    void setTypeIndex(int32_t index) override;
    /// Both visible, this work may be hit, the partner may attack, and the partner is not a harmless gimmick.
    bool canHitTarget(cHitWork* attacker, const IceHitRecord& record) override;

    /// Lowers the shell counter's timer every frame (task group 512).
    bool postProc(IceContext& ctx, IceContext::Stack& st);

    cShellCounter* getShellCounter() const { return mShellCounter.get(); }

    // ---- Player queries (cPlWorkQuery.cpp) ----

    /// A link to the running scene's player; empty without one (outside a stage, or while the stage event
    /// holds no player). Ask again for every use: a character change makes a new player.
    static Link getPlayerLink();

    // Character and party.
    static int32_t getCharacter(const Link& link);
    /// Vekkel in bat form.
    static bool isBatForm(const Link& link);
    /// Torhaven, with no other member of the party joined yet.
    static bool isTorhavenAlone(const Link& link);

    // Position and body.
    static const MoveBody* getBodyBox(const Link& link);
    /// The position raised by (f + 1) / 2 of the body box's height: −1 the feet, 0 the middle, 1 the top.
    static IceVector3 getPositionAt(const Link& link, float f);
    /// The same from the position at the start of the player's frame.
    static IceVector3 getPrevPositionAt(const Link& link, float f);
    /// The position as it is now. The animator keeps it as three components, so callers get a copy and ask
    /// again when they need it later (a kept address would outlive the player).
    static IceVector3 getPositionRef(const Link& link);
    static float getScaleX(const Link& link);
    static int32_t getDirection(const Link& link);
    static bool isOnGround(const Link& link);
    /// Standing still enough for doors: not hurt, crouching, attacking or sliding, on ground, not riding.
    static bool canEnterDoor(const Link& link);
    /// Free-space searches in steps of one chip from the feet (the ground one from the top of the body):
    /// the nearest wall to the left (the x just right of it) or to the right within 400 pixels, else the
    /// player's x; the nearest ceiling above or ground below within 240 pixels, else the camera view's top
    /// or bottom edge.
    static float findWallLeft(const Link& link);
    static float findWallRight(const Link& link);
    /// The same, telling whether a wall was found within reach.
    static float findWallLeft(const Link& link, bool& found);
    static float findWallRight(const Link& link, bool& found);
    static float findCeilingAbove(const Link& link);
    static float findGroundBelow(const Link& link);

    // State.
    static bool isActive(const Link& link);
    /// Dying or dead; false for a dead link, as there is no player to be inactive.
    static bool isInactive(const Link& link);
    static bool testStateBit25(const Link& link);
    /// Invincibility time runs, or Ostric's sphere lives in its shot slot.
    static bool isInvincible(const Link& link);
    static int32_t getVital(const Link& link);
    static int32_t getMaxVital(const Link& link);
    static uint8_t getWeaponPoints(const Link& link);
    static uint8_t getMaxWeaponPoints(const Link& link);
    /// Seconds.
    static float getChargeTime(const Link& link);
    static bool isFullyCharged(const Link& link);
    /// The name hash of the motion the character plays.
    static uint32_t getCurrentMotion(const Link& link);
    static bool isVisible(const Link& link);
    static bool isDemoControl(const Link& link);
    /// True unless scripted input runs and the position has not reached the walk target exactly.
    static bool isDemoWalkDone(const Link& link);

    // Commands.
    /// Damage that invincibility refuses; `ignored` is kept for the callers' argument order.
    static void damage(const Link& link, int32_t amount, int32_t ignored, uint32_t attackFlags, int32_t value1,
                       int32_t value2, bool force);
    static void kill(const Link& link);
    /// Pixels added to this frame's movement; set every frame to keep pushing.
    static void setExternalPush(const Link& link, float x, float y);
    /// The horizontal speed a jump keeps, px/s.
    static void setSpeedX(const Link& link, float speed);
    /// Mode 0 walks without collision.
    static void setDemoWalkTarget(const Link& link, float x, uint8_t mode);
    /// Null `position` changes nothing.
    static void setPosition(const Link& link, const IceVector3* position, bool moveCamera, bool notify);
    /// 0 right, 1 left; other values change nothing.
    static void setFacingDirection(const Link& link, int32_t direction);
    static void setVisible(const Link& link, bool visible);
    /// Scripted input replaces the pad; false for a player that is not active.
    static bool startDemoControl(const Link& link);
    static bool endDemoControl(const Link& link);
    static void snapToGround(const Link& link);
    static void requestCharacterChange(const Link& link, uint8_t character);

    // Control bits set or cleared from outside.
    static void enableScreenClamp(const Link& link);
    static void requestEntryReplay(const Link& link);
    static void requestStartInvincibility(const Link& link);
    static void freeze(const Link& link);
    static void setDemoPose1(const Link& link);
    static void clearDemoPose1(const Link& link);
    static void setDemoPose2(const Link& link);
    static void clearDemoPose2(const Link& link);
    static void setDemoPose3(const Link& link);
    static void clearDemoPose3(const Link& link);
    static void disableSubWeapon(const Link& link);
    static void lockCharacterChange(const Link& link);
    static void unlockCharacterChange(const Link& link);
    static void lockInput(const Link& link);
    static void unlockInput(const Link& link);
    static void disablePause(const Link& link);
    static void stopMovement(const Link& link);
    static void lockFormChange(const Link& link);
    static void unlockFormChange(const Link& link);

private:
    cShellCounter::SPtr mShellCounter;
};
