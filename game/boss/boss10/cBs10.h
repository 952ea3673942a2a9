#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceSSetEng.h"
#include "game/boss/boss10/cBs10Names.h"
#include "game/boss/cBsCommonBaseWork.h"
#include "game/boss/cBsOwner.h"

#include <array>
#include <cstdint>

class cEshBs10Control;

/// What boss 10 asks of the final room's director, which runs the scripted copies beside it.
class iBs10Director
{
public:
    virtual ~iBs10Director() = default;
    /// The copies react to the boss's fall.
    virtual void startDeathReaction() = 0;
    /// Whether Ostric's chant has been broken (the boss then does not die the plain way).
    virtual bool isOstricChantBroken() = 0;
    /// Whether Ostric's chant has been released (the boss then dies). In the reaper, with no copy left to
    /// chant nothing can break it any more: a director answers true then.
    virtual bool isOstricChantReleased() = 0;
    /// The reaper's calls: the Vekkel copy's bat volley starts; whether the Ostric and the Vekkel copy are
    /// still busy (the player's death waits for both); each copy plays its first death motion.
    virtual void startVekkelAttack() = 0;
    virtual bool isOstricBusy() const = 0;
    virtual bool isVekkelBusy() const = 0;
    virtual void corviaPlayDead1() = 0;
    virtual void ostricPlayDead1() = 0;
    virtual void vekkelPlayDead1() = 0;
    /// The points the boss throws and fires at: the Ostric copy's and the Vekkel copy's centres, and the
    /// point it aims at. Each writes `out` and answers true when it finds one; none is found by default.
    virtual bool getOstricPos(IceVector3& /*out*/) { return false; }
    virtual bool getVekkelPos(IceVector3& /*out*/) { return false; }
    virtual bool getAimPos(IceVector3& /*out*/) { return false; }
};

/// Boss 10, the final boss: a table-driven boss that never fights alone. It makes two companions as child
/// works, the room's director and the shot controller every shot of it goes through, and tells them what it
/// does through its action code and its two flag bytes. Its entrance throws up its sword and catches it,
/// leaps to the right-hand side of the screen, throwing an amulet at each scripted copy as the leap tops
/// out, and casts off its cape; then it runs its attack cycle until its death.
class cBs10 : public cBsCommonBaseWork, public iBsWorkOwner
{
public:
    static constexpr int32_t kIndex = 11;
    static constexpr uint32_t kType = kKindBoss << 16 | kIndex;
    static constexpr const char* kSpriteFile = "Bs_10.osb";
    static constexpr const char* kPreload = "Bs_10.osb";
    static constexpr float kSpawnMargin = 1024.0f;
    static constexpr float kSpawnOffsetX = 0.0f;
    static constexpr int32_t kTypeIndex = 11;
    /// Hit parameters by motion: the plain one, the dash's and the spin jump's.
    static constexpr int32_t kHitParamId = 179;
    static constexpr int32_t kHitParamDash = 180;
    static constexpr int32_t kHitParamSpin = 181;
    /// The largest vertical step a frame's move may take.
    static constexpr float kMaxStepY = 32.0f;

    /// Action codes (`action`): what the boss is doing, for its companions.
    enum Action : int32_t
    {
        kActionNone = 0,
        kActionApp = 1,
        kActionWait = 2,
        kActionOneFlash = 3,
        kActionRotatingSlash = 4,
        kActionViolenceSickle = 5,
        kActionDestructionBarrel = 6,
        kActionSlaughterArms = 7,
        kActionDeathReaction = 8,
        kActionGenocideReaper = 9,
        kActionPlayerDeath = 10,
        kActionDead = 11,
    };

    /// The attack flag byte (`flags`).
    enum Flag : uint8_t
    {
        kAppAmuletPending = 0x01,
        kAmuletDropping = 0x02,
        kFireActive = 0x04,
        kReaperShooting = 0x08,
        kFireLockedOn = 0x10,
        kHandsDone = 0x20,
        kBladeCaught = 0x40,
        kReaperCopiesCalled = 0x80,
    };
    /// The second flag byte (`flags2`).
    enum Flag2 : uint8_t
    {
        kBlackout = 0x01,
        kBrakeRequest = 0x02,
    };

    /// Task groups beside the base's: the shot streams, and the runs an attack leaves going beside it (a dash's
    /// run, the arms' fall), after the post-process as if launched into it; the death ends them.
    static constexpr uint32_t kGroupStreams = 144;
    static constexpr uint32_t kGroupRuns = kGroupPostProc + 8;

    /// The motions played on the wall stand 7 px back (toward the wall).
    static constexpr float kWallMotionOffsetX = -7.0f;
    /// The chain leaves this far in front of the boss and this high; the fire this far in front and high.
    static constexpr float kChainAnchorFront = 22.0f;
    static constexpr float kChainAnchorHigh = 22.0f;
    static constexpr float kMuzzleFront = 24.0f;
    static constexpr float kMuzzleHigh = 8.0f;
    /// The fall of the moves is limited to this many pixels a frame.
    static constexpr float kFallLimit = 8.0f;
    /// The most frames a fall, or a wait for the boss to stand on the ground, may last: over a pit it never
    /// lands, and it then goes on where it is.
    static constexpr int32_t kLandingLimit = 300;
    /// The chain's crossing: it ends this far inside the screen's edge in front, at this speed.
    static constexpr float kWallPoint = 176.0f;
    static constexpr float kChainRunSpeed = 6.5f;
    /// The ground mask the entrance's leap lands by.
    static constexpr uint32_t kGroundMask = 0x28020000u;

    /// The entrance: waits, the sword's start time and the leap (frames, rise, and where it lands: this far
    /// inside the screen's right edge).
    static constexpr float kAppStartWait = 60.0f;
    static constexpr float kAppAction1Wait = 30.0f;
    static constexpr float kAppAfterAction1 = 60.0f;
    static constexpr float kAppAction2Wait = 90.0f;
    static constexpr float kAppThrowWait = 92.0f;
    static constexpr float kSwordStartTime = 8.0f;
    static constexpr float kAppCatch1Wait = 10.0f;
    static constexpr float kAppCatch2Wait = 60.0f;
    static constexpr float kLeapFrames = 40.0f;
    static constexpr float kLeapRise = 64.0f;
    static constexpr float kLeapInset = 200.0f - 96.0f - 7.0f;
    static constexpr float kAppLandingWait = 40.0f;
    static constexpr float kAppSpinStandbyWait = 80.0f;
    static constexpr float kAppDashEndWait = 40.0f;

    /// The shot streams: the dropped amulets' marks, the fire's first aim (from the camera's centre), its
    /// interval and its largest turn a shot (5 degrees).
    static constexpr float kAmuletFirstMark = 120.0f;
    static constexpr float kAmuletMarkStep = 64.0f;
    static constexpr int32_t kAmuletDrops = 5;
    static constexpr float kFireFirstAimX = 168.0f;
    static constexpr float kFireFirstAimY = -88.0f;
    static constexpr float kFireInterval = 4.0f;
    static constexpr float kFireTurn = 0.08726646f;
    static constexpr uint32_t kSoundThrow = 0x12C10EEEu;
    static constexpr uint32_t kSoundFire = 0x297CB0DAu;
    static constexpr uint32_t kVoice3 = 0x8003;

    /// Sounds and their voices.
    static constexpr uint32_t kSoundAction1 = 0x613FA173u;
    static constexpr uint32_t kSoundCatchA = 0x24BB2FCCu;
    static constexpr uint32_t kSoundCatchB = 0x24BD0135u;
    static constexpr uint32_t kSoundLanding = 0xEEE49BD1u;
    static constexpr uint32_t kSoundDashEnd = 0xE1FB809Au;
    static constexpr uint32_t kVoice1 = 0x8001;
    static constexpr uint32_t kVoice4 = 0x8004;

    /// The wall debris: its scatter values from the boss's own walls, and its fall.
    static constexpr float kWallDebrisJitterX = 2.0f;
    static constexpr float kWallDebrisJitterY = 40.0f;
    static constexpr float kDebrisGravity = -0.4535147f;
    static constexpr float kDebrisCull = 32.0f;
    static constexpr float kDebrisSpread = 0.4f;
    static constexpr float kDebrisSpeedVariance = 0.6f;

    /// A companion's maker: the work to add as a child of `owner`, or null.
    using CompanionFactory = cWork* (*)(cBs10& owner);
    /// The makers of the shot controller and of the director (the director is not made yet: null).
    static cWork* makeShotControl(cBs10& owner);
    static cWork* makeDirector(cBs10& owner);

    /// The row of the object-type table.
    static IceSetObjInfo typeRow();

    /// The row the base reads the getters from.
    static const cParamRow kParams;

    cBs10(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t spawnParam);
    ~cBs10() override;

    // ---- Parameters ----

    // ---- What its shots, effects and companions ask ----
    cWork* getOwnerWork() override { return this; }
    const char* getShotSpriteFile() override { return kSpriteFile; }
    /// Entry `index` of the motion table; 0 (which no motion has) with a log line outside it.
    uint32_t getMotionHash(int32_t index) const;

    // ---- Hits ----
    /// The base rule, except that its own fire (enemy shots of attack group 3) never hurts it.
    bool canHitTarget(cHitWork* attacker, const IceHitRecord& record) override;
    /// Records the side of the damaging hit (`hitSide`) before the common reaction.
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;
    /// Runs once (nothing once the death has begun): no score and no cues; the director reacts and the
    /// death replaces whatever runs.
    void onKilled(const LastHit& lastHit) override;

    // ---- Helpers of the attacks, the death and the effects ----
    /// Plays motion `index` from its start, with its offset and hit parameter; the motion now playing does
    /// nothing, an index outside the table logs and plays nothing.
    void setMotion(int32_t index);
    /// The motion offset of `index`: 7 px toward the wall on the wall motions.
    static IceVector3 motionOffset(int32_t index);
    /// The hit parameter of `index`.
    static int32_t hitParamFor(int32_t index);
    bool isSeqPlaying() const;
    /// The director, or null.
    iBs10Director* getDirector() const;
    /// Makes `director` (null: nothing) the boss's child and its director, as the boss does with the one it
    /// makes.
    void attachDirector(cWork* director);
    cWork* getDirectorWork() const { return mDirector.get(); }
    cWork* getShotControlWork() const { return mShotControl.get(); }
    /// The shot controller, or null.
    cEshBs10Control* getShotControl() const;
    /// Faces the camera's centre (right when level with it).
    void faceCameraCentre();
    /// s = 2 × direction − 1: −1 facing right, +1 facing left.
    float facingSign() const { return getDirection() == 0 ? -1.0f : 1.0f; }
    IceVector3 getChainAnchorPos();
    IceVector3 getMuzzlePos();
    static IceVector3 dirFromAngle(float angle);
    /// The entrance's leap: from where the boss stands over a rise of kLeapRise to the ground kLeapInset right
    /// of the camera's centre (its own height where there is none), in kLeapFrames.
    IceCoArgsbezier2Curve* makeAppLeap();
    /// Every leap of the boss: a quadratic curve from where it stands to `to`, its control point half-way
    /// across at `controlY`, in `frames`, stopped by nothing on its way.
    IceCoArgsbezier2Curve* makeLeap(const IceVector3& to, float controlY, float frames);
    /// The vital is out and the director (if any) has not broken Ostric's chant.
    bool shouldDieNormally() const;

    // ---- Coroutines ----
    /// The entrance, in step with the stage event (group 128).
    bool app(IceContext& ctx, IceContext::Stack& st) override;
    // The attack cycle (cBs10Cycle.cpp), each state in group 128: wait → oneFlash (1-3 dashes) →
    // rotatingSlash → the attack the table gives for the cursor → wait → …
    /// "stay" for a frame, then the dashes.
    bool wait(IceContext& ctx, IceContext::Stack& st);
    /// One to three dashes across the screen, turning to the player between them.
    bool oneFlash(IceContext& ctx, IceContext::Stack& st);
    /// One dash (called by oneFlash): to 24 px inside the screen's edge in front, braking past the centre.
    bool dashMove(IceContext& ctx, IceContext::Stack& st);
    /// The spin jump onto the wall in front, 128 px up; then the table's attack.
    bool rotatingSlash(IceContext& ctx, IceContext::Stack& st);
    /// Across the room on the chain dropping amulets, the sickle wave, the fall; the amulets burst.
    bool violenceSickle(IceContext& ctx, IceContext::Stack& st);
    /// Across on the chain, then fire from the wall once locked on, sliding down to the ground.
    bool destructionBarrel(IceContext& ctx, IceContext::Stack& st);
    /// The leap over the screen's centre, the blade, the stone hands, the blade caught and the landing.
    bool slaughterArms(IceContext& ctx, IceContext::Stack& st);
    using StateBody = bool (cBs10::*)(IceContext&, IceContext::Stack&);
    /// The attacks that follow the spin jump, by cursor: 0 the sickle, 1 the barrel, 2 the arms.
    static const std::array<int8_t, 16> kAttackTable;
    /// The attack of a table value; any value but 1 and 2 is the sickle.
    static StateBody attackFor(int32_t value);
    /// The death (group 128), in game/boss/boss10/cBs10Finale.cpp: the fall, then the last attack and its
    /// two endings.
    bool deathReaction(IceContext& ctx, IceContext::Stack& st);
    bool genocideReaper(IceContext& ctx, IceContext::Stack& st);
    /// The skulls and their fire beside the last attack (group 144).
    bool genocideReaperShot(IceContext& ctx, IceContext::Stack& st);
    bool playerDeath(IceContext& ctx, IceContext::Stack& st);
    bool dead(IceContext& ctx, IceContext::Stack& st);
    /// Ends the shot stream running and starts `body` as the new one (group 144).
    void startStream(bool (cBs10::*body)(IceContext&, IceContext::Stack&));
    /// The entrance's throw: as the leap stops rising, an amulet from the boss's centre at each copy the
    /// director finds (none without a director), with the throw's sound while there is a director.
    bool appAmuletShot(IceContext& ctx, IceContext::Stack& st);
    /// While the boss crosses the room: an amulet dropped at each mark it passes, the first kAmuletFirstMark
    /// behind the camera's centre (toward the wall it starts from), the next kAmuletMarkStep further on each
    /// time, at most kAmuletDrops; clearing the dropping bit ends it.
    bool amuletShot(IceContext& ctx, IceContext::Stack& st);
    /// A fire shot every kFireInterval frames from the muzzle, first toward a point near the floor behind the
    /// camera's centre, turning at most kFireTurn a shot toward the director's aim point; the lock-on bit
    /// once the turn needed is within kFireTurn, or at once when there is no aim point to turn to. Clearing
    /// the fire bit ends it.
    bool fireShot(IceContext& ctx, IceContext::Stack& st);

    /// Runs along x to `targetX` at `speed` px a frame; a brake request makes it decelerate to stop exactly
    /// there. It ends with x exactly on the target when the coming step would reach it and when the brake
    /// has run out (or finds nothing to brake); a wall ends it where the boss stands against the wall.
    struct IceCoArgsstraightMoveX : IceCoArgs
    {
        IceCoArgsstraightMoveX(int32_t d, float x, float v) : direction(d), targetX(x), speed(v) {}
        int32_t direction;
        float targetX;
        float speed;
    };
    bool straightMoveX(IceContext& ctx, IceContext::Stack& st);
    /// Falls (or rises first) with the start velocity and acceleration, no faster than kFallLimit a frame,
    /// until it stands on ground or a move of it is stopped by a floor or a ceiling (kLandingLimit frames at
    /// most).
    struct IceCoArgsfallingMoveY : IceCoArgs
    {
        IceCoArgsfallingMoveY(float v, float a) : velocity(v), acceleration(a) {}
        float velocity;
        float acceleration;
    };
    bool fallingMoveY(IceContext& ctx, IceContext::Stack& st);
    /// Hanging on a wall facing into the room: shoots the chain, waits for it to stop at the far wall, runs
    /// along it to the far wall's point (the camera's x − 176 s), faces back, ends the chain and lands on
    /// that wall.
    bool chainMove(IceContext& ctx, IceContext::Stack& st);
    /// The same at a constant velocity.
    struct IceCoArgsfallingLinearMoveY : IceCoArgs
    {
        explicit IceCoArgsfallingLinearMoveY(float v) : velocity(v) {}
        float velocity;
    };
    bool fallingLinearMoveY(IceContext& ctx, IceContext::Stack& st);
    /// The base's movement, with a fall limited while a falling move runs.
    bool postProc(IceContext& ctx, IceContext::Stack& st) override;

    // ---- State ----
    int32_t getAction() const { return mAction; }
    /// For the scripted runs of its companions.
    void setAction(int32_t action) { mAction = action; }
    int32_t getMotionIndex() const { return mMotionIndex; }
    uint8_t getFlags() const { return mFlags; }
    uint8_t getFlags2() const { return mFlags2; }
    bool hasFlag(Flag f) const { return (mFlags & f) != 0; }
    void setFlag(Flag f) { mFlags = static_cast<uint8_t>(mFlags | f); }
    void clearFlag(Flag f) { mFlags = static_cast<uint8_t>(mFlags & ~f); }
    bool hasFlag2(Flag2 f) const { return (mFlags2 & f) != 0; }
    void setFlag2(Flag2 f) { mFlags2 = static_cast<uint8_t>(mFlags2 | f); }
    void clearFlag2(Flag2 f) { mFlags2 = static_cast<uint8_t>(mFlags2 & ~f); }
    float getHitSide() const { return mHitSide; }
    int32_t getAttackCursor() const { return mAttackCursor; }
    /// The cursor as a test sets it (masked to the table).
    void setAttackCursor(int32_t cursor) { mAttackCursor = cursor & 15; }
    /// The entrance's sword while it flies.
    cWork* getAppSword() const { return mAppSword.get(); }
    /// Whether a falling move limits the fall now.
    bool isFallLimited() const { return mFallLimited != 0; }

private:
    int32_t mAction = kActionNone;
    int32_t mMotionIndex = -1;
    IceWeakLink<cWork> mDirector;
    IceWeakLink<cWork> mShotControl;
    uint8_t mFlags = 0;
    uint8_t mFlags2 = 0;
    float mHitSide = 0.0f;
    int32_t mAttackCursor = 0;
    IceWeakLink<cWork> mAppSword;
    uint8_t mFallLimited = 0;
    /// A run has just stood the boss on its target: the next move leaves x alone.
    uint8_t mHoldX = 0;
    /// A fall has just ended on ground or against a ceiling: the next move leaves y alone.
    uint8_t mHoldY = 0;
};

/// The burst of five stones that breaks off a wall (the boss's landing on one, the blade's landing): from
/// `position` at up to `speed`, within `jitterX` × `jitterY`, thrown along (`sign`, 1). It carries
/// `spawnParam` (the boss's), so it may be made when the boss is gone. Null without a scene or the set.
cWork* spawnWallDebris(const IceVector3& position, float speed, float jitterX, float jitterY, float sign,
                       uint32_t spawnParam);
