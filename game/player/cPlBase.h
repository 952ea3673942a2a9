#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "engine/platform/IceSSoundEng.h"
#include "game/player/cPlWork.h"

#include <array>
#include <cstdint>

class cGameData;

/// What every playable character shares: input, the flag words that stand for the player's state, timers,
/// the coroutine set that runs the player frame by frame, the voice channels, and the virtual hooks through
/// which each character supplies its motions, speeds and attacks.
///
/// The player has no state enumeration: what it is doing is the coroutine running in the action group, the
/// bits of its flag words and its timers. Units: times in seconds, speeds in pixels per second, positions
/// in pixels with y up, the position being the middle of the feet.
class cPlBase : public cPlWork
{
public:
    // ---- Task groups (each holds one coroutine) ----

    static constexpr uint32_t kGroupInput = 96;
    static_assert(kGroupInput == kGroupScriptedInput);
    // kGroupAction (128): the current action.
    static constexpr uint32_t kGroupAttackInput = 136;
    /// The idle attack marker runs here; attacks themselves run in kGroupAttackPost.
    static constexpr uint32_t kGroupAttack = 144;
    static constexpr uint32_t kGroupAdjust = 256;
    /// Player attacks, exactly one at a time.
    static constexpr uint32_t kGroupAttackPost = 352;
    // kGroupActionHelpers (384): helpers of the current action.
    static constexpr uint32_t kGroupSeq = 392;
    static constexpr uint32_t kGroupPlPostProc = 408;

    // ---- Characters ----

    static constexpr int32_t kCharTorhaven = 0;
    static constexpr int32_t kCharCorvia = 1;
    static constexpr int32_t kCharOstric = 2;
    static constexpr int32_t kCharVekkel = 3;

    // ---- Shot slots of the game manager the player reads ----

    /// Torhaven's thrown charge.
    static constexpr int32_t kShotSlotCharge = 0;
    /// Ostric's sphere, which shields the player.
    static constexpr int32_t kShotSlotSphere = 9;

    // ---- stateFlags ----

    static constexpr uint32_t kStateCrouch = 0x1;
    /// An attack motion owns the sprite; character changes are refused.
    static constexpr uint32_t kStateAttackMotion = 0x2;
    static constexpr uint32_t kStateFacingLocked = 0x4;
    /// An attack holds the crouch and the facing lock.
    static constexpr uint32_t kStateAttackHold = 0x8;
    static constexpr uint32_t kStateOnStairs = 0x10;
    /// Forced stairs walking (stairsAutoTimer runs).
    static constexpr uint32_t kStateStairsAuto = 0x20;
    static constexpr uint32_t kStateDamaged = 0x40;
    static constexpr uint32_t kStateNoGravity = 0x80;
    /// Ground movement held by a character action.
    static constexpr uint32_t kStateGroundHeld = 0x100;
    static constexpr uint32_t kStateNoJump = 0x200;
    static constexpr uint32_t kStateDemoWalk = 0x400;
    static constexpr uint32_t kStateWaterCurrent = 0x800;
    static constexpr uint32_t kStateDying = 0x1000;
    static constexpr uint32_t kStateDead = 0x2000;
    static constexpr uint32_t kStateChanging = 0x8000;
    /// Contact results of this frame's movement step.
    static constexpr uint32_t kStateContactStairsBody = 0x10000;
    static constexpr uint32_t kStateContactStairsFoot = 0x20000;
    static constexpr uint32_t kStateContact3 = 0x40000;
    static constexpr uint32_t kStateContactMask = 0x70000;
    /// Keep the jump or stairs state when the action restarts (carried over a character change).
    static constexpr uint32_t kStateKeepJump = 0x100000;
    static constexpr uint32_t kStateDamageEnded = 0x200000;
    /// Cleared when the player starts.
    static constexpr uint32_t kStateNotStarted = 0x800000;
    // One-frame events (bits 24-31, cleared at the start of every player frame).
    static constexpr uint32_t kStateJumpStarted = 0x1000000;
    /// Invincibility ended this frame; every hit record then gets through.
    static constexpr uint32_t kStateInvincibleEnded = 0x8000000;
    static constexpr uint32_t kStateDamageStarted = 0x10000000;
    static constexpr uint32_t kStateDamageStarted2 = 0x20000000;
    /// Walked off ground: the landing voice stays silent.
    static constexpr uint32_t kStateWalkedOff = 0x40000000;
    static constexpr uint32_t kStateFrameEvents = 0xFF000000u;

    // ---- moveFlags ----

    static constexpr uint32_t kMoveAirJumpUsed = 0x1;
    static constexpr uint32_t kMoveAirJumpMotion = 0x2;
    static constexpr uint32_t kMoveDashing = 0x4;
    static constexpr uint32_t kMoveDashInAir = 0x8;
    /// Vekkel's bat form.
    static constexpr uint32_t kMoveBatForm = 0x20;
    /// Torhaven's finishing slash done.
    static constexpr uint32_t kMoveFinishingSlash = 0x100;
    static constexpr uint32_t kMoveSliding = 0x200;
    static constexpr uint32_t kMoveBatForm2 = 0x400;
    /// Cleared on landing.
    static constexpr uint32_t kMoveLandingMask = 0xFF;

    // ---- controlFlags (set from outside: events and player commands) ----

    static constexpr uint32_t kControlJumpRequest = 0x1;
    static constexpr uint32_t kControlDemoFlag = 0x2;
    static constexpr uint32_t kControlScreenClamp = 0x4;
    static constexpr uint32_t kControlDemo = 0x10;
    static constexpr uint32_t kControlClearPose = 0x20;
    static constexpr uint32_t kControlEntry = 0x100;
    static constexpr uint32_t kControlEntryReplay = 0x200;
    static constexpr uint32_t kControlStartInvincible = 0x400;
    static constexpr uint32_t kControlFrozen = 0x1000;
    static constexpr uint32_t kControlDemoPose1 = 0x2000;
    static constexpr uint32_t kControlDemoPose2 = 0x4000;
    static constexpr uint32_t kControlDemoPose3 = 0x8000;
    static constexpr uint32_t kControlNoSubWeapon = 0x10000;
    static constexpr uint32_t kControlNoChange = 0x20000;
    static constexpr uint32_t kControlNoPad = 0x40000;
    static constexpr uint32_t kControlNoPause = 0x80000;
    static constexpr uint32_t kControlNoCharge = 0x100000;
    static constexpr uint32_t kControlNoMove = 0x200000;
    static constexpr uint32_t kControlHidden = 0x400000;
    static constexpr uint32_t kControlFormHeld = 0x800000;
    // One-frame requests (bits 24-31, cleared by the post-process at the end of every frame).
    static constexpr uint32_t kControlSnapGround = 0x1000000;
    static constexpr uint32_t kControlFinishingBlow = 0x2000000;
    static constexpr uint32_t kControlForcedChange = 0x4000000;
    static constexpr uint32_t kControlFrameRequests = 0xFF000000u;

    // ---- scriptButtons ----

    static constexpr uint32_t kScriptAttack = 0x1;
    static constexpr uint32_t kScriptJump = 0x2;
    static constexpr uint32_t kScriptSignal = 0x4;
    /// kScriptSignal of the frame that ended.
    static constexpr uint32_t kScriptSignalLatched = 0x10000000;
    static constexpr uint32_t kScriptFrameMask = 0x0FFFFFFF;

    // ---- Bodies and constants ----

    static constexpr MoveBody kBodyStanding = {12.0f, 24.0f, 2, 3, 0};
    static constexpr MoveBody kBodyCrouching = {12.0f, 12.0f, 2, 3, 0};
    static constexpr ViewRect kViewStanding = {0, 32, 64, 64};
    static constexpr ViewRect kViewCrouching = {0, 16, 64, 32};
    /// Draw layer of the characters' sprites.
    static constexpr int32_t kDrawLayer = 18;
    /// Map and body attributes the player passes through: stairs foot 0x20000000, slow ground 0x40000,
    /// stairs body 0x20000.
    static constexpr uint32_t kMapAttrMask = 0x20060000;
    /// Vertical speed at a jump start; the value is one float step below 220.
    static constexpr float kJumpSpeed = 219.99998f;
    /// Gravity while the jumping byte is set.
    static constexpr float kLowGravity = 733.33325f;
    static constexpr float kMaxFallStep = 7.0f;
    static constexpr float kWalkSpeed = 80.0f;
    static constexpr float kStairsSpeed = 60.0f;
    static constexpr float kChargeStartTime = 0.5f;
    static constexpr float kFullChargeTime = 1.5f;
    /// Invincibility given at start by kControlStartInvincible, seconds.
    static constexpr float kStartInvincibleTime = 3.0f;
    /// Blink of the invincibility: colour component and period in frames.
    static constexpr int32_t kBlinkComponent = 3;
    static constexpr float kBlinkPeriod = 5.0f;
    /// Warp markers "Warp0" to "Warp49" of the placement data.
    static constexpr int32_t kWarpMarkerCount = 50;
    static constexpr uint8_t kNoWarp = 255;
    /// The game data's flag that lets Torhaven charge.
    static constexpr int32_t kFlagCharge = 23;
    /// Logical buttons the base reads.
    static constexpr int32_t kButtonAttack = 5;
    static constexpr int32_t kButtonDash = 7;

    // ---- Voices ----

    static constexpr int32_t kVoiceCount = 10;
    static constexpr int32_t kVoiceLanding = 0;
    static constexpr int32_t kVoiceDamage = 1;
    static constexpr int32_t kVoiceDeath = 7;
    static constexpr int32_t kVoiceEntry = 8;
    static constexpr int32_t kVoiceClearPose = 9;

    /// A character's voice entry: a sound-name hash and its play flags (0x8000 | voice 0-3).
    struct cVoice
    {
        uint32_t hash = 0;
        uint32_t flags = 0;
    };

    /// One frame's input: axes −1..1 and one byte per pressed or held button.
    struct cInputState
    {
        float x = 0.0f;
        float y = 0.0f;
        uint8_t upPressed = 0;
        uint8_t downPressed = 0;
        uint8_t jumpPressed = 0;
        uint8_t jumpHeld = 0;
        uint8_t attackPressed = 0;
        uint8_t attackHeld = 0;
        uint8_t unused0 = 0;
        uint8_t subPressed = 0;
        uint8_t subHeld = 0;
        uint8_t unused1 = 0;
        uint8_t dashPressed = 0;
        uint8_t dashHeld = 0;
        uint8_t unused2 = 0;
        uint8_t changeBackPressed = 0;
        uint8_t changeNextPressed = 0;
        /// Never set, and kept by the latch.
        uint8_t last = 0;
    };

    cPlBase(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3);
    /// Stops every voice that still plays.
    ~cPlBase() override;

    /// The current game data; null outside a game.
    static cGameData* currentGameData();

    /// First frame: ground snap, start invincibility, vital from the game data and the coroutine set; then
    /// updateFrame on every frame the player is not frozen.
    bool main(IceContext& ctx, IceContext::Stack& st) override;

    // ---- Hit rules (replacing the hittable work's) ----

    bool canHitTarget(cHitWork* attacker, const IceHitRecord& record) override;
    bool canApplyHit(cHitWork* partner, const HitPartner& entry) override;
    void applyHits(PartnerMap& partners) override;
    int32_t damage(int32_t value) override;
    /// The player's damage: lowers the vital and shows it on the gauge with the gauge flag.
    int32_t damage(int32_t value, int32_t gaugeFlag);
    /// The hit flow's vital step: with a floor of 0 it is the player's damage.
    int32_t damageKeepMin(int32_t value, int32_t gaugeFlag, int32_t minimum) override;
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;
    int32_t modifyDamageDealt(const IceHitRecord& record, int32_t damage) override;
    int32_t modifyDamageTaken(const IceHitRecord& record, int32_t damage) override;
    void onHitsApplied() override;

    // ---- The player's own virtual operations ----

    virtual void setVisible(bool visible);
    virtual bool isVisible();
    virtual void setDrawLayer(int32_t /*layer*/) {}
    virtual int32_t getDrawLayer();
    /// The character's sprite set; null in the base.
    virtual const char* getSpriteFile() { return nullptr; }
    /// Seconds per frame: the speed factor (times the parent's time scale when inherited) × the application's
    /// frame step ÷ 60, the factor computed once per frame. The work's own getTimeStep counts in frames.
    virtual float getTimeStep();
    virtual float getHalfStepSquared();
    virtual bool hasHorizontalInput();
    virtual IceVector3 getMidPoint();
    virtual bool isActive();
    virtual bool isMoving();
    /// The ground-contact byte.
    virtual bool isOnGround();
    virtual bool canAttack();
    virtual bool isAttackPressed();
    virtual bool canUseSubWeapon();
    virtual int32_t getSubWeaponCost() { return 0; }
    virtual bool canCharge();
    virtual bool getShellPosition(IceVector3& /*out*/) { return false; }
    virtual bool startDemoInput(bool flag);
    virtual void resetState();
    virtual void setSpriteVisible(bool /*visible*/) {}
    virtual const MoveBody& getBodyBox();
    virtual const ViewRect& getViewRect();
    virtual void resetMotion() {}
    virtual bool checkReserved() { return true; }
    virtual bool tryResetMotion() { return true; }
    virtual bool isMotionFinished() { return true; }
    virtual int32_t adjustDamageTaken(int32_t amount, int32_t flag);
    virtual int32_t adjustDamageByMode(int32_t amount);
    virtual bool isFacingLocked();
    virtual float getGravity();
    virtual float getLowGravity() { return kLowGravity; }
    virtual float getMaxFallStep() { return kMaxFallStep; }
    virtual uint32_t getMapAttrMask() { return kMapAttrMask; }
    virtual float getWalkSpeed() { return kWalkSpeed; }
    virtual float getStairsSpeed() { return kStairsSpeed; }
    virtual bool canChangeCharacter();
    virtual bool changeCharacter();
    virtual float getJumpSpeed() { return kJumpSpeed; }
    virtual bool canJump();
    virtual bool canAirJump();
    virtual bool isLowGravity();
    virtual bool canCrouch(bool down);
    virtual bool isFlying() { return false; }
    virtual void stopAttack() {}
    /// Answers true when a reaction started.
    virtual bool startDamageAction(int32_t amount, int32_t dealt, uint32_t attackFlags, int32_t value1,
                                   int32_t value2, bool force);
    /// Damage from outside a hit.
    virtual void takeDamage(int32_t amount, bool respectInvincibility, uint32_t attackFlags, int32_t value1,
                            int32_t value2, bool force);
    virtual void startDieAction();
    virtual void kill();
    virtual void onLanded() {}
    virtual int32_t getAirActionLimit() { return 0; }
    virtual bool canStartAirAction();
    virtual bool startAirAction();
    virtual void onPositionSet(bool /*flag*/) {}
    virtual float getChargeStartTime() { return kChargeStartTime; }
    virtual float getFullChargeTime() { return kFullChargeTime; }
    virtual int32_t getSubWeapon() { return 0; }
    virtual int32_t getWeaponPoints() { return 0; }
    /// The character's form: 0 for every character but Vekkel, whose bat form is kFormBat.
    virtual int32_t getForm() { return 0; }
    static constexpr int32_t kFormBat = 1;

    // Motion control: the common logic asks for motions by an index into the character's table.

    /// Stores the request; nothing starts before updateMotion. startTime in frames.
    virtual void playMotion(int32_t /*index*/, int32_t /*restart*/, float /*startTime*/, int32_t /*flag*/) {}
    /// The name hash of the current motion.
    virtual uint32_t getCurrentMotion() { return 0; }
    /// Frames.
    virtual float getMotionTime() { return 0.0f; }
    virtual float getMotionEndTime() { return 1.0f; }
    /// Stores a seek inside the running motion, frames.
    virtual void setMotionTime(float /*time*/) {}
    virtual bool isMotionEnded() { return true; }
    virtual int32_t getMotionEntry(int32_t /*index*/) { return 0; }
    virtual int32_t getEntryMotion() { return 0; }
    virtual int32_t getChangeMotion() { return 0; }
    virtual int32_t getChangeMotionAlt() { return 0; }
    virtual int32_t getClearMotion() { return 0; }
    virtual int32_t getStandMotion() { return 0; }
    virtual int32_t getWalkMotion() { return 0; }
    virtual int32_t getStairsUpMotion() { return 0; }
    virtual int32_t getStairsDownMotion() { return 0; }
    virtual int32_t getCrouchMotion() { return 0; }
    virtual int32_t getSlideMotion() { return 0; }
    virtual int32_t getAirMotion() { return 0; }
    virtual int32_t getAirMotionAlt() { return 0; }
    virtual int32_t getAirJumpMotion() { return 0; }
    virtual int32_t getAirJumpBackMotion() { return 0; }
    virtual int32_t getDeadMotion() { return 0; }
    virtual int32_t getDamageMotion() { return 0; }
    /// Applies the motion request, once a frame.
    virtual void updateMotion();
    /// Frames.
    virtual int32_t getEntryWait() { return 0; }
    virtual int32_t getClearPoseWait() { return 0; }
    virtual cVoice getVoice(int32_t /*n*/) { return {}; }
    virtual void playLandingVoice(bool quiet);

    // The frame.

    virtual void startCoroutines();
    virtual void stopCoroutines();
    /// Once per unfrozen frame; always true.
    virtual bool updateFrame();
    virtual void readInput(bool read);
    virtual bool co_updateDefaultInput(IceContext& ctx, IceContext::Stack& st);
    virtual bool co_updateDemoInput(IceContext& ctx, IceContext::Stack& st);
    virtual void resetActionState();
    virtual bool co_updateEntry(IceContext& ctx, IceContext::Stack& st);
    virtual bool co_updateChangeAction(IceContext& ctx, IceContext::Stack& st);
    virtual bool co_updateCommonAction(IceContext& ctx, IceContext::Stack& st);
    virtual bool co_updateDieAction(IceContext& ctx, IceContext::Stack& st);
    virtual bool co_updateDamageAction(IceContext& ctx, IceContext::Stack& st);
    virtual bool co_updateAirAction(IceContext& ctx, IceContext::Stack& st);
    virtual bool co_clearPose(IceContext& ctx, IceContext::Stack& st);
    virtual void onCommonAction() {}
    /// The charge timer in the base; each character's attack dispatch.
    virtual void updateAttackInput();
    virtual bool co_updateAttackInput(IceContext& ctx, IceContext::Stack& st);
    virtual bool co_attackNone(IceContext& ctx, IceContext::Stack& st);
    virtual bool canMove();
    virtual void updateMovement();
    virtual void integrateVelocity();
    virtual void moveBody();
    virtual void resolveContacts();
    virtual void applyFriction(bool on, float step);
    /// 0 standing, 1 crouching; a character with another body may answer more. The body box is set again
    /// whenever the answer changes.
    virtual int32_t isCrouching();
    virtual bool co_adjustNormal(IceContext& ctx, IceContext::Stack& st);
    virtual bool co_postAttackNone(IceContext& ctx, IceContext::Stack& st);
    virtual bool co_updateSeq(IceContext& ctx, IceContext::Stack& st);

    // ---- Other operations ----

    /// The character index (0 Torhaven, 1 Corvia, 2 Ostric, 3 Vekkel): the work's type index.
    int32_t getCharacter() const { return getTypeIndex(); }
    /// The middle of the body: the position raised by half the current body box's height.
    IceVector3 getBodyCenter();
    /// Plays the character's voice entry `n` on channel n; false above 9 or when nothing plays.
    bool playVoice(int32_t n);
    /// Weapon points of the current game data less n, never below 0.
    void consumeWeaponPoints(int32_t n);
    /// Turns to the horizontal input when it is beyond ±0.5.
    void faceInputDirection();
    /// Snaps the position onto the highest ground under the standing body; `onlyUp` moves only upwards.
    void snapToGround(bool onlyUp);
    bool co_plBasePostProc(IceContext& ctx, IceContext::Stack& st);

    // Input, demo control and character change.
    void latchInput();
    void endDemoInput();
    void setWorldPaused(bool on);

    // Movement and common action.
    /// One step of the common action; a character with a second body steps that body its own way.
    virtual void updateCommonStep();
    void tryJump();
    void updateCrouch();
    void updateGroundWalk();
    void updateDash();
    void updateSlide();
    void updateStairs();
    void selectMotion();
    void endDash();
    bool isHeadBlocked();
    void catchStairs();
    void findStairsUp();
    void findStairsDown();
    bool findWarpMarker();
    void warpToPartner();
    /// The move along the stairs, with their ends and warps.
    void moveOnStairs();
    /// Off the stairs at height y.
    void leaveStairs(float y, bool fall);
    /// The highest ground under the standing body at p; p's y when there is none.
    float groundUnder(const IceVector3& p);
    /// Entering or leaving streaming water, with its splash.
    void updateWaterCurrent(const IceVector3& p, const MoveBody& box);

    // Damage, death and scripted actions.
    void startClearPose();

    // Hit rules and item pickup.
    bool isDamageIgnored(const IceHitRecord& record);
    void addWeaponPoints(int32_t n);
    void applyItem(const IceHitRecord& record, bool flag);
    bool isSubWeaponOfCharacter(int32_t subWeapon);

    // ---- Fields (read and written by the player's parts and the player commands) ----

    IceWeakLink<cPlBase> selfLink;
    /// The sequence label the player's sprite sequences are played under.
    IceVariant motionLabel;
    cInputState inputCurrent;
    cInputState inputPrevious;
    uint32_t stateFlags = 0;
    uint32_t moveFlags = 0;
    uint32_t controlFlags = 0;
    uint32_t scriptButtons = 0;
    float graceTimer = 0.0f;
    /// 0 start, 1 wait for the death motion, 2 wait for actionTimer, 3 rest.
    uint8_t dyingPhase = 0;
    /// 0 ground, 1 crouching, 2 airborne.
    uint8_t motionClass = 0;
    uint8_t wasOnGround = 0;
    uint8_t jumping = 0;
    float velocityX = 0.0f;
    float velocityY = 0.0f;
    /// Pixels, cleared at the start of every frame.
    float extraStepX = 0.0f;
    float jumpSpeedX = 0.0f;
    float attackUpTimer = 0.0f;
    uint8_t sinking = 0;
    float dashTimer = 0.0f;
    uint32_t reserved0 = 0;
    uint32_t reserved1 = 0;
    float actionTimer = 0.0f;
    float damageTimer = 0.0f;
    float knockbackSpeed = 0.0f;
    float invincibleTimer = 0.0f;
    int8_t knockbackDir = 0;
    float invincibleTimer2 = 0.0f;
    float demoTargetX = 0.0f;
    uint8_t demoWalkMode = 0;
    float chargeTimer = 0.0f;
    IceWeakLink<cWork> chargeEffect;
    IceWeakLink<cWork> dashEffect;
    IceWeakLink<cWork> dashEffect2;
    std::array<IceSSoundEng::IcePlayer::SPtr, kVoiceCount> voices;
    /// Frames since the last horizontal tap.
    float dashTapTimer = 0.0f;
    float dashTapDir = 0.0f;
    uint8_t dashRequested = 0;
    IceVector3 framePos;
    /// Pixels added to this frame's movement, cleared at the end of every frame.
    float pushX = 0.0f;
    float pushY = 0.0f;
    uint32_t pushWord = 0;
    uint8_t forcedCharacter = 0;
    uint8_t warpCount = 0;
    uint8_t warpIndex = kNoWarp;
    int8_t stairsAutoDirY = 0;
    float stairsAutoTimer = 0.0f;
    float stairsUpX = 0.0f;
    float stairsDownX = 0.0f;
    uint8_t stairsFlags = 0;
    uint32_t lastStairsAttr = 0;
    uint8_t stairsLeaveFlag = 0;
    float stairsStartX = 0.0f;
    float stairsStartY = 0.0f;

private:
    /// The body of a coroutine that calls `frameStep` (virtually) every frame, or only yields for null.
    bool everyFrame(IceContext& ctx, IceContext::Stack& st, void (cPlBase::*frameStep)());
    /// The body of a coroutine that ends at once.
    bool endAtOnce(IceContext& ctx, IceContext::Stack& st);
    /// The speed factor, remembered with the frame counter it was computed in.
    float speedFactor();

    float mSpeedFactor = 1.0f;
    uint32_t mSpeedFactorFrame = 0;
    bool mSpeedFactorValid = false;
};
