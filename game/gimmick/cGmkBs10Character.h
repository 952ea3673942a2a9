#pragma once

#include "engine/core/IceVector3.h"
#include "game/framework/TitleUtil.h"
#include "game/gimmick/cGmkWork.h"

#include <cstdint>
#include <span>

/// The base of the scripted copies of the four playable characters. A copy draws the character's own sprite
/// set but has no input, no attacks and no vital to lose: it does what its caller (a stage event, the final
/// room's director) tells it through the motion setters and the requests, one move action at a time.
/// Callers learn whether a move action runs only through the `Busy` bit of `flags`, and dismiss a copy by
/// setting `ReleaseRequest`: it hides and ends itself on its next frame.
class cGmkBs10Character : public cGmkWork
{
public:
    // The bits of `flags`.
    /// A hit arrived.
    static constexpr uint8_t kHit = 0x01;
    /// The armed damage reaction ends without reacting.
    static constexpr uint8_t kStopDamage = 0x02;
    /// The blink ends.
    static constexpr uint8_t kStopBlink = 0x04;
    /// Set by callers: hide and end on the next frame.
    static constexpr uint8_t kReleaseRequest = 0x08;
    /// A move action runs; move requests are refused while it is set.
    static constexpr uint8_t kBusy = 0x10;
    /// A damage reaction waits for a hit; damage requests are refused while it is set.
    static constexpr uint8_t kDamageArmed = 0x20;
    static constexpr uint8_t kBlinking = 0x40;
    /// The copy is ending.
    static constexpr uint8_t kRemoving = 0x80;

    /// The type index the parameters load under (no record: vital 1); boss attacks recognise a copy by it.
    static constexpr int32_t kTypeIndex = 38;
    static constexpr int32_t kDrawLayer = 16;
    static constexpr int32_t kKneelLayer = 15;
    /// Pixels per frame.
    static constexpr float kWalkSpeed = 1.33f;
    /// Pixels per frame squared, on y, of every fall.
    static constexpr float kGravity = -0.45351475f;
    /// The upward start of a knock-back fall, pixels per frame.
    static constexpr float kKnockUp = 4.0f;
    /// Frames a copy lies on the ground after a fall or its death flight.
    static constexpr float kLieTime = 20.0f;
    /// Real frames over which the death flight ramps from stand-still to full speed.
    static constexpr float kDeadRampFrames = 180.0f;
    /// The blink: the alpha of its dim half, and the frames of each half.
    static constexpr float kBlinkAlpha = 0.3f;
    static constexpr float kBlinkHalf = 2.0f;
    static constexpr MoveBody kMoveBody = {12.0f, 24.0f, 2, 3, 0};

    /// The stun overlay borrowed from the final boss's sprite set.
    static constexpr const char* kOverlaySpriteSet = "Bs_10.osb";
    static constexpr uint32_t kOverlayDown = IceNameHash("staneff_down");
    static constexpr uint32_t kOverlayStand = IceNameHash("staneff_stand");

    /// Sound flags: priority 0x80 on channels 1-3.
    static constexpr uint32_t kSoundChannel1 = 0x8001;
    static constexpr uint32_t kSoundChannel2 = 0x8002;
    static constexpr uint32_t kSoundChannel3 = 0x8003;
    static constexpr uint32_t kSoundLanding = 0x27C43420;
    static constexpr uint32_t kSoundLandingFlags = 0x8001;
    static constexpr uint32_t kSoundDeadLanding = 0x99CA2D3E;
    static constexpr uint32_t kSoundDeadLandingFlags = 0x8001;

    /// What tells the four copies apart: the character's sprite set, its motion table (the player
    /// character's own) and, per role, the index of the motion the copy plays in it.
    struct cRow
    {
        const char* spriteFile = nullptr;
        std::span<const uint32_t> motions;
        int32_t stay = 0;
        int32_t stay1 = 0;
        int32_t walk = 0;
        int32_t jump = 0;
        int32_t dead = 0;
        int32_t kneel = 0;
        int32_t damage = 0;
        int32_t standUp = 0;
        int32_t dead1 = 0;
        int32_t dead2 = 0;
        int32_t standBack = 0;
        int32_t standAside = 0;
        int32_t guard = 0;
        int32_t dash = 0;
        int32_t down = 0;
        int32_t extra1 = 0;
        int32_t extra2 = 0;
        int32_t extra3 = 0;
        int32_t reconcile = 0;
        int32_t fade = 0;
        int32_t pose = 0;
        /// The voice a hit draws; 0 for none.
        uint32_t hitVoice = 0;
    };
    /// The characters' rows, by character (0 Torhaven, 1 Corvia, 2 Ostric, 3 Vekkel).
    static constexpr int32_t kCharacterCount = 4;
    static const cRow& rowOf(int32_t character);

    /// Flag bits; callers set kReleaseRequest (and kStopBlink) here.
    uint8_t flags = 0;

    ~cGmkBs10Character() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Records the hit (its side and kHit) and shows the blood effect; a copy of hit group 0 ignores the
    /// player and its shots. Always 0: a copy never loses vital.
    int32_t modifyDamageTaken(const IceHitRecord& record, int32_t damage) override;

    // ---- Requests: each starts its coroutine at once, unless the flag that guards it is set ----

    /// Moves at `velocity` (pixels per frame; z ignored) for `frames` frames or until a wall stops it.
    void reqMoveLiner(const IceVector3& velocity, float frames);
    /// Jumps along an arc `height` pixels above the straight line to `target`, in `frames` frames.
    void reqJump(const IceVector3& target, float height, float frames);
    void reqWalk(float x);
    /// Pixels per frame.
    void reqDash(float x, float speed);
    void reqDamageFalling(const IceVector3& velocity);
    /// The slow-motion death flight.
    void reqBs10Dead(const IceVector3& velocity);
    /// Ends the move action; never refused.
    void reqNone();
    /// Stops what runs (falling to the ground first when in the air); never refused.
    virtual void reqCancel();
    /// Arms a reaction to the next hit: kneel (with the stun overlay) or a knock-back fall.
    void reqDamageDown();
    void reqDamageKnockBack();
    void reqBlink();

    // ---- Motions ----

    void setMotionStay();
    void setMotionDead();
    /// Also moves the sprite to kKneelLayer, where it stays until setMotionStandUp.
    void setMotionKneel();
    void setMotionDamage();
    /// Also moves the sprite back to kDrawLayer.
    void setMotionStandUp();
    void setMotionStandBack();
    void setMotionStandAside();
    void setMotionGuard();
    void setMotionDash();
    void setMotionDown();
    void setMotionReconcile();
    void setMotionPose();
    /// Plays entry `index` of the motion table; without `restart` a motion that runs already goes on.
    virtual void setMotion(int32_t index, bool restart);

    /// Faces left when `x` lies left of the copy, else right.
    void faceTowardX(float x);
    void setSpriteVisible(bool visible);
    /// Off: the map's chips no longer stop the copy (only the bodies of other works do).
    void setMapCollision(bool on);
    /// Creates the stun overlay (once) and shows it as the current motion asks.
    void showStunOverlay();
    void updateStunOverlay(int32_t index);

    // ---- What a character gives ----

    const char* getSpriteFile() const { return mRow.spriteFile; }
    /// The hash of entry `index` of the motion table; 0 outside it.
    uint32_t getMotionHash(int32_t index) const;
    virtual int32_t getStayMotion() const { return mRow.stay; }
    int32_t getStay1Motion() const { return mRow.stay1; }
    virtual int32_t getWalkMotion() const { return mRow.walk; }
    int32_t getJumpMotion() const { return mRow.jump; }
    int32_t getDeadMotion() const { return mRow.dead; }
    int32_t getKneelMotion() const { return mRow.kneel; }
    int32_t getDamageMotion() const { return mRow.damage; }
    int32_t getStandUpMotion() const { return mRow.standUp; }
    int32_t getDead1Motion() const { return mRow.dead1; }
    int32_t getDead2Motion() const { return mRow.dead2; }
    int32_t getStandBackMotion() const { return mRow.standBack; }
    int32_t getStandAsideMotion() const { return mRow.standAside; }
    int32_t getGuardMotion() const { return mRow.guard; }
    int32_t getDashMotion() const { return mRow.dash; }
    int32_t getDownMotion() const { return mRow.down; }
    int32_t getExtraMotion1() const { return mRow.extra1; }
    int32_t getExtraMotion2() const { return mRow.extra2; }
    int32_t getExtraMotion3() const { return mRow.extra3; }
    int32_t getReconcileMotion() const { return mRow.reconcile; }
    int32_t getFadeMotion() const { return mRow.fade; }
    int32_t getPoseMotion() const { return mRow.pose; }
    virtual bool isStunOverlayShown(int32_t index) const;
    bool isKneelMotion(int32_t index) const { return index == getKneelMotion(); }

    int32_t getMotionIndex() const { return mMotion; }
    float getKnockDir() const { return mKnockDir; }
    TitleUtil::cObjSeq& getSeq() { return mSeq; }
    TitleUtil::cObjSeq& getOverlay() { return mOverlay; }

    // ---- Coroutines ----

    struct IceCoArgsmoveLiner : IceCoArgs
    {
        IceVector3 velocity;
        float frames = 0.0f;
    };
    struct IceCoArgsjump : IceCoArgs
    {
        IceVector3 target;
        float height = 0.0f;
        float frames = 0.0f;
    };
    struct IceCoArgsjumpMove : IceCoArgs
    {
        IceVector3 start;
        IceVector3 target;
        float height = 0.0f;
        float frames = 0.0f;
        bool mapCollision = true;
        bool face = true;
    };
    struct IceCoArgswalk : IceCoArgs
    {
        float x = 0.0f;
        float speed = 0.0f;
        int32_t motion = 0;
    };
    struct IceCoArgsdamageFalling : IceCoArgs
    {
        IceVector3 velocity;
        bool kneel = false;
    };
    struct IceCoArgsbs10Dead : IceCoArgs
    {
        IceVector3 velocity;
    };
    struct IceCoArgsdamageReaction : IceCoArgs
    {
        /// Kneel with the overlay (reqDamageDown), or fall back (reqDamageKnockBack).
        bool knockBack = false;
    };

    bool none(IceContext& ctx, IceContext::Stack& st);
    bool moveLiner(IceContext& ctx, IceContext::Stack& st);
    bool jump(IceContext& ctx, IceContext::Stack& st);
    bool jumpMove(IceContext& ctx, IceContext::Stack& st);
    /// walk and dash: the motion and speed come with the arguments.
    bool walk(IceContext& ctx, IceContext::Stack& st);
    bool damageFalling(IceContext& ctx, IceContext::Stack& st);
    bool bs10Dead(IceContext& ctx, IceContext::Stack& st);
    bool cancel(IceContext& ctx, IceContext::Stack& st);
    bool damageReaction(IceContext& ctx, IceContext::Stack& st);
    bool blink(IceContext& ctx, IceContext::Stack& st);

protected:
    /// `hitGroup` becomes the attack and defence group: 0 the player's side (the director's copies), 1 the
    /// enemies' (the stage events').
    cGmkBs10Character(const IceVector3& position, uint32_t hitGroup, int32_t character);

    /// True when a current scene can take a new copy: without one, a copy would never run nor be freed, so
    /// the create functions make none.
    static bool canCreate();
    /// Attaches a new copy under the gimmick layer of the current scene; answers it.
    static cGmkBs10Character* attachToScene(cGmkBs10Character* copy);

    /// How a request is guarded and what it writes when accepted.
    struct cRequestRule
    {
        /// Refused while any of these flag bits is set.
        uint8_t refusedWhile;
        uint8_t setOnAccept;
        uint8_t clearOnAccept;
        bool clearKnockDir;
        /// A move action replaces the running one in kGroupAction; a reaction runs beside it.
        bool moveAction;
    };
    static constexpr cRequestRule kMoveRequest = {kBusy, kBusy, kHit, true, true};
    static constexpr cRequestRule kNoneRequest = {0, 0, 0, false, true};
    static constexpr cRequestRule kCancelRequest = {0, kBusy, kHit, true, true};
    static constexpr cRequestRule kDamageRequest = {kDamageArmed, kDamageArmed, kHit | kStopDamage, true,
                                                    false};
    static constexpr cRequestRule kBlinkRequest = {kBlinking, kBlinking, kStopBlink, false, false};
    /// Applies `rule` and, when accepted, starts `body` with `args`. False when refused.
    bool request(const cRequestRule& rule, const IceCoBody& body, const IceCoArgs::SPtr& args);

    /// One step of a move: the animator's displacement of the last frame, cut by the map.
    void moveStep();
    bool isBlockedSideways() const { return isWallLeft() != 0 || isWallRight() != 0; }
    bool isGrounded() const { return isOnGroundFlag() != 0 || isFloor() != 0; }
    /// Grounded while the fall's channel is not rising.
    bool isLanded() const;
    /// A fall under kGravity from `velocity` (pixels per frame; z ignored) that never runs out.
    void startFall(const IceVector3& velocity);
    /// Ends the move action: the position channels stop and kBusy clears.
    void finishMove();
    static IceCoArgs::SPtr makeJumpMove(const IceVector3& start, const IceCoArgsjump& jump);
    /// The quadratic arc from `start` to `target` whose middle control point lies `height` above the
    /// straight line, over `frames` frames.
    static IceCoArgs::SPtr makeArc(const IceVector3& start, const IceVector3& target, float height,
                                   float frames);
    /// Faces the side the last hit came from.
    void faceKnockDir();
    /// Starts the knock-back fall in kGroupAction without the kBusy rule.
    void startKnockBackFall(bool kneel);
    /// Binds or unbinds the sprite's animation hit boxes to the copy's hit set.
    void bindSeqHits(bool on);
    void playCopySound(uint32_t id, uint32_t soundFlags);
    /// The character's hit voice, when it has one.
    void playHitVoice();

private:
    const cRow& mRow;
    TitleUtil::cObjSeq mSeq;
    TitleUtil::cObjSeq mOverlay;
    int32_t mMotion = 0;
    float mKnockDir = 0.0f;
};
