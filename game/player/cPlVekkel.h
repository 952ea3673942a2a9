#pragma once

#include "game/actor/cEffVfxBase.h"
#include "game/player/cPlMotionBase.h"

#include <array>
#include <cstdint>

/// Playable character 3, with two forms. As a human he walks and jumps like the others and throws a volley
/// of three bats. His sub-weapon turns him into a bat: a small body without gravity, steered in both axes,
/// that costs a weapon point on entry and one for every further 30 frames of flight, dashes and rises for
/// two points each, wins points back by dashing into enemies, and turns back on request, when the points run
/// out, when hit where a human has room, or when a script takes over.
///
/// Attacks and the transformation run in the attack group, one at a time; the form's own coroutine runs
/// beside the current action in the action group and is started again by every action restart.
class cPlVekkel : public cPlMotionBase
{
public:
    static constexpr const char* kSpriteSet = "PlVekkl.osb";
    static constexpr int32_t kMotionCount = 57;
    /// The motion names in table order.
    static const std::array<const char*, kMotionCount> kMotionNames;
    static const std::array<uint32_t, kMotionCount> kMotionHashes;

    /// Motion indices the code plays by number.
    enum cMotion : int32_t
    {
        kStay = 0,
        kWalk = 2,
        kJump1 = 4,
        kSquat = 5,
        kStairsUp = 6,
        kStairsDown = 7,
        kDamage = 30,
        kDead = 31,
        kPose1 = 32,
        kPose2 = 33,
        kPose3 = 34,
        kBat1 = 42,
        kBat2 = 43,
        kBatMirage1 = 44,
        kBatMirage2 = 45,
        kDemoBackstand = 55,
    };

    static constexpr cRow kRowThrowWindUp = {8, 13, 11};
    static constexpr cRow kRowThrow = {9, 14, 12};
    /// The transformation's two motions, also played by its picture.
    static constexpr cRow kRowTransformIn = {22, 22, 24};
    static constexpr cRow kRowTransformOut = {23, 23, 25};

    static const std::array<cVoice, kVoiceCount> kVoices;
    static constexpr int32_t kVoiceThrow = 2;

    // ---- Forms and flags ----

    static constexpr int32_t kFormHuman = 0;
    /// formFlags: a transformation runs.
    static constexpr uint32_t kFormTransforming = 0x1;
    /// formFlags: a bat dash or rise runs.
    static constexpr uint32_t kFormBatAttack = 0x2;

    /// The bat's body: it flies through stairs (their foot and body bits are ignored).
    static constexpr MoveBody kBodyBat = {12.0f, 12.0f, 2, 2, 0x20020000};
    /// The bat's sprite is drawn half its box above the feet.
    static constexpr float kBatSpriteOffsetY = 6.0f;

    // ---- Tuning (frames for cool-downs and timers, pixels and seconds elsewhere) ----

    static constexpr int32_t kSubWeaponCost = 1;
    static constexpr float kThrowCooldown = 10.0f;
    static constexpr float kDashCooldown = 20.0f;
    /// One weapon point per this many frames of flight.
    static constexpr float kDrainFrames = 30.0f;
    static constexpr int32_t kBatAttackCost = 2;
    /// Steering: top speeds, acceleration and deceleration, and the vertical speed the bat rests at.
    static constexpr float kBatSpeedX = 80.0f;
    static constexpr float kBatSpeedY = 40.0f;
    static constexpr float kBatAcceleration = 444.4444f;
    static constexpr float kBatDeceleration = 222.2222f;
    static constexpr float kBatSinkSpeed = -20.0f;
    /// The dash covers kDashDistance at kDashSpeed; the bat stays untouchable this long after it.
    static constexpr float kDashSpeed = 160.0f;
    static constexpr float kDashDistance = 64.0f;
    static constexpr float kDashInvincibleTime = 0.14f;
    /// The rise: its top speed and acceleration, the height after which it brakes, and the speed it ends at.
    static constexpr float kRiseSpeed = 213.33333f;
    static constexpr float kRiseAcceleration = 1422.2222f;
    static constexpr float kRiseHeight = 16.0f;
    static constexpr float kRiseEndSpeed = 40.0f;
    /// The bat's own damage reaction where no human fits: knock-back, invincibility and length.
    static constexpr float kBatKnockbackSpeed = 96.0f;
    static constexpr float kBatDamageInvincibleTime = 1.5f;
    static constexpr float kBatDamageTime = 0.5f;
    /// The transformation: the picture's frames, and the frames the new bat rises one pixel a frame.
    static constexpr float kTransformFrames = 10.0f;
    static constexpr float kBatRiseFrames = 16.0f;
    /// How far a dash lifts or pushes the bat round a corner at most.
    static constexpr float kCornerReach = 8.0f;
    /// Hit-parameter id of the dash (attack 5).
    static constexpr int32_t kParamDash = 23;
    /// The transformation picture's draw layer.
    static constexpr int32_t kPictureLayer = 19;

    /// Sounds played directly.
    static constexpr uint32_t kSoundTransform = 0x4FAA3BA7;
    static constexpr uint32_t kSoundTransform2 = 0x4FA9B282;
    static constexpr uint32_t kSoundDash = 0x3D722A71;
    static constexpr uint32_t kSoundDash2 = 0x3D71A14C;

    /// With `entry` the player starts in the entry action.
    explicit cPlVekkel(bool entry = false);
    ~cPlVekkel() override;

    /// The player factory's Vekkel.
    static cWork* create(int32_t index, bool entry);

    // ---- Overrides of the player base ----

    /// Weapon points for a dash's new contact with a living enemy or boss; never spends the player.
    bool onAttackHit(const IceHitRecord& record, bool newContact) override;
    bool canAttack() override;
    bool canUseSubWeapon() override;
    int32_t getSubWeaponCost() override { return kSubWeaponCost; }
    const MoveBody& getBodyBox() override;
    bool canChangeCharacter() override;
    /// A transformation runs: ground walking and stairs wait.
    bool isFlying() override { return (formFlags & kFormTransforming) != 0; }
    void stopAttack() override;
    bool startDamageAction(int32_t amount, int32_t dealt, uint32_t attackFlags, int32_t value1, int32_t value2,
                           bool force) override;
    /// He has no air action.
    bool canStartAirAction() override { return false; }
    int32_t getForm() override { return currentForm; }
    int32_t getStandMotion() override;
    cVoice getVoice(int32_t n) override;
    void resetActionState() override;
    /// In bat form the bat's steering, and its flying motion unless an attack owns the sprite.
    void updateCommonStep() override;
    /// The attack dispatch: the transformation first, then the throw, the rise or the dash.
    void updateAttackInput() override;
    void updateMovement() override;
    /// 2 in bat form, so the body box is set again when the form changes.
    int32_t isCrouching() override;
    bool co_postAttackNone(IceContext& ctx, IceContext::Stack& st) override;
    /// The bat's damage reaction where no human fits.
    virtual bool co_updateFormBatDamageAction(IceContext& ctx, IceContext::Stack& st);

    // ---- Forms ----

    /// Shows the sprite again and makes `form` current, starting its form coroutine.
    void applyForm(int32_t form);
    /// True in human form; in bat form whether a human body fits on both sides of the bat.
    bool canLeaveBatForm();
    /// Two free chips in a row among the four from `point` downwards.
    bool hasHeadroom(const IceVector3& point);
    /// Steers a speed component towards input × maximum (dt the player's time step).
    void approachSpeed(float& speed, float input, float maximum, float acceleration, float deceleration,
                       float rest);
    /// One common-action step in bat form.
    void updateBatControl();

    bool co_updateFormHuman(IceContext& ctx, IceContext::Stack& st);
    bool co_updateFormBat(IceContext& ctx, IceContext::Stack& st);
    bool co_postMainAttack(IceContext& ctx, IceContext::Stack& st);
    /// The transformation, into a bat or back.
    bool co_postSubAttack(IceContext& ctx, IceContext::Stack& st);
    // Its steps: the first frame shows the picture of the change, the form changes when the change's time
    // is up, and the picture plays out and rests before the attack ends.
    struct Transform;
    void holdTransformSpeed();
    void beginTransform(Transform& t);
    void beginTurnToBat(Transform& t);
    void beginTurnToHuman(Transform& t);
    void completeTransform(Transform& t);
    /// False once the rest after the change is over.
    bool advanceTransform(Transform& t);
    bool co_postFormBatMainAttack(IceContext& ctx, IceContext::Stack& st);
    bool co_postFormBatRising(IceContext& ctx, IceContext::Stack& st);

    // ---- The bat's movement (cPlVekkelMove.cpp) ----

    /// The movement step in bat form: the move through the bat's own resolver, then the hazard probes.
    void moveBat();
    void moveBatBody();
    /// Moves the position by `move` for a box of the given size and sampling; sets the contact bytes.
    void moveWithBatCellCollision(const IceVector3& move, float width, uint16_t horizontalSamples, float height,
                                  uint16_t verticalSamples, uint32_t mask);
    /// A stairs chip walled in on the left, on the right and above; false otherwise.
    bool getEnclosedStairsCell(const IceVector3& point, cCell& out);
    // The resolver's steps, in their order: the move along x, where the chips under the head may hold the
    // bat's rise, then the move along y.
    struct BatMove;
    void moveBatAlongX(BatMove& m);
    void moveBatAlongY(BatMove& m);
    /// The chips of the column ahead, from the head down, taken as already entered when there are no more of
    /// them than the blocked chips under the head.
    void takeAheadColumn(const BatMove& m, CellList& start);
    void collectBatCells(const BatMove& m, CellList& list, const IceVector3& at, const IceVector3& dir,
                         uint32_t mask);
    void addEnclosedStairs(const BatMove& m, CellList& list, float x, float feet);
    bool isBatBlocked(const BatMove& m, float x, float y, cCell& cell);
    /// During a bat attack: lifts the bat onto a low corner at its leading edge, or pushes it under a chip
    /// its head entered, by at most kCornerReach.
    void correctDashCorner(const IceVector3& point);

    /// The dash's trail of two after-images.
    void startBatAfterImage(int32_t drawLayer);
    class cBatAfterImageEffect;

    // ---- Fields ----

    uint32_t formFlags = 0;
    int32_t currentForm = kFormHuman;
    /// Frames; a throw or a dash needs it at 0 or below.
    float attackCooldown = 0.0f;

private:
    /// What the dash and the rise share at their start: the attack runs with hit parameters `paramId`, its
    /// attack boxes on or off, the bat's attack motion, the facing and the points.
    void beginBatAttack(int32_t paramId, bool hits);
    /// Ends the running attack: clears `stateBits` and the attack marks, and hands the group to the idle
    /// coroutine.
    void endAttack(uint32_t stateBits);
    /// Where the human lands when the bat turns back, and whether that is ground.
    float findLandingHeight(bool& onGround);
    /// Counts the cool-down down by the frame step, never below 0.
    void countDownCooldown();
};

/// One after-image of the bat's dash. Two of them trail the player: the leader takes the player's position,
/// lagging up to 6 pixels behind, the other takes the leader's; once the dash ends the trail closes up at 2
/// pixels a frame, front first, and both end.
class cPlVekkel::cBatAfterImageEffect : public cEffVfxBase
{
public:
    static constexpr float kMaxTrail = 6.0f;
    static constexpr float kCloseRate = 2.0f;
    static const Kind kKindLead;
    static const Kind kKindTail;

    cBatAfterImageEffect(const Kind& kind, int32_t drawLayer, cPlVekkel* player);

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool postProc(IceContext& ctx, IceContext::Stack& st);
    /// Feeds `distance` to the trail from its tail forwards; the excess over this effect's full length.
    float advanceTrail(float distance);
    /// Shortens the trail by `amount` from this effect backwards; what is left over past the last effect.
    float consumeTrail(float amount);
    /// Ends every effect of the trail.
    void endTrail();

    IceWeakLink<cPlVekkel> player;
    IceWeakLink<cBatAfterImageEffect> previous;
    IceWeakLink<cBatAfterImageEffect> next;
    /// Pixels behind the one ahead, 0 to kMaxTrail.
    float trailLength = 0.0f;

private:
    bool mFading = false;
    uint8_t mEndFlag = 0;
};
