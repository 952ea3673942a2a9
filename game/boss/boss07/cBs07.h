#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceSSetEng.h"
#include "game/actor/cEffBrokenPiece.h"
#include "game/boss/boss07/cEshBs07.h"
#include "game/boss/boss07/iBs07Owner.h"
#include "game/boss/cBsCommonBaseWork.h"
#include "game/boss/cBsKit.h"
#include "game/boss/cBsMove.h"
#include "game/gimmick/cGmkBs07.h"

#include <array>
#include <cstdint>

/// Boss 7: it drops into its room from above, leaps between the floor and the side walls and repeats one
/// fixed cycle of attacks: the earth eruption, a needle volley from a wall, the room break, the lightning
/// beam and a jump across the room. Its two status bytes steer its shots and effects (cEshBs07, cEffBs07)
/// and the blocks it raises in the room (cGmkBs07); it owns all of them (iBs07Owner, iGmkBs07Owner).
class cBs07 : public cBsCommonBaseWork, public iBs07Owner, public iGmkBs07Owner
{
public:
    static constexpr uint32_t kType = kKindBoss << 16 | 0x000C;
    static constexpr const char* kPreload = "Bs_07.osb/Set29_02.osb";
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr float kSpawnOffsetX = 0.0f;

    /// The motion table, by index.
    enum Motion : int32_t
    {
        kAppear1 = 0,
        kAppear2,
        kStay,
        kSquat,
        kJump,
        kBackJump,
        kEarthCharge,
        kEarthStandby,
        kEarthAttack,
        kWallLanding,
        kWallStay,
        kWallNeedleCharge,
        kWallNeedleShot,
        kWallBreakCharge,
        kWallBreakStandby,
        kWallBreakWarp,
        kWarpAppear,
        kFall,
        kImpact,
        kLightningCharge,
        kLightningShot,
        kDeadReaction,
        kFrozen0,
        kFrozen1,
        kFrozenWall0,
        kFrozenWall1,
        kFinalBreakCharge,
        kFinalBreakStandby,
        kMotionCount = 48,
    };
    static constexpr const char* kMotionNames[kMotionCount] = {
        "appear1",          "appear2",          "stay",              "squat",
        "jump",             "backjump",         "earth_charge",      "earth_standby",
        "earth_attack",     "wall_landing",     "wall_stay",         "wall_needlecharge",
        "wall_needleshot",  "wall_breakcharge", "wall_breakstandby", "wall_breakwarp",
        "warp_appear",      "fall",             "impact",            "lightning_charge",
        "lightning_shot",   "deadreaction",     "frozen0",           "frozen1",
        "frozen_wall0",     "frozen_wall1",     "final_breakcharge", "final_breakstandby",
        "final_warp_A",     "final_warp_B",     "final_attack_A",    "final_attack_B",
        "earth_eff",        "needle_A",         "needle_B",          "needle_C",
        "needle_end",       "marker_S",         "marker_L",          "breakeff",
        "breakeff_wall",    "speedeff",         "shockwave",         "taillightning_shell",
        "taillightning_shellend", "stone1",     "stone2",            "blood",
    };
    static constexpr auto kMotions = cBsKit::hashNames(kMotionNames);
    /// The one motion of a falling stone.
    static constexpr const char* kStoneNames[] = {"stone1"};
    static constexpr auto kStoneMotions = cBsKit::hashNames(kStoneNames);

    /// Type indexes: game type 0, and the others (vital 150 and 200).
    static constexpr int32_t kTypeIndex = 12;
    static constexpr int32_t kHardTypeIndex = 14;
    static constexpr int32_t kHitParamId = 154;
    /// The vertical speed limit of its moves (pixels a frame): above the steepest frame of its leaps (9.6),
    /// so that every leap ends on its end point.
    static constexpr float kSpeedLimitY = 16.0f;
    /// Every map probe of the boss is a single point.
    static constexpr MoveBody kMoveBody = {0.0f, 0.0f, 0, 0, 0};
    /// The ice block's boxes on the floor and on a wall (the body boxes of the sprite set).
    static constexpr IceObjAdjust::Shape kFloorIce = {0.0f, 32.0f, 48.0f, 64.0f};
    static constexpr IceObjAdjust::Shape kWallIce = {24.0f, -16.0f, 48.0f, 96.0f};

    /// Draw layers of the sequence: hidden above the screen, and from the appearance's back jump on.
    static constexpr int32_t kHiddenDrawLayer = 9;
    static constexpr int32_t kFightDrawLayer = 16;
    /// Scene layer of the room blocks.
    static constexpr int32_t kBlockSceneLayer = 2;

    /// The appearance: hidden this far above the screen's top; the descent (pixels, frames); the back jump's
    /// target inside the screen's right edge, its rise and frames; the waits.
    static constexpr float kHiddenAbove = 16.0f;
    static constexpr float kDescent = 96.0f;
    static constexpr float kDescentFrames = 180.0f;
    static constexpr float kAppearWait = 30.0f;
    static constexpr float kBackJumpInside = 96.0f;
    static constexpr float kBackJumpRise = 32.0f;
    static constexpr float kBackJumpFrames = 30.0f;
    static constexpr float kAfterLandingWait = 60.0f;

    /// The wall: the boss clings this far above the screen's bottom; the needle volley's timings, and where
    /// the needles leave (ahead and up of the boss).
    static constexpr float kWallHeight = 128.0f;
    static constexpr float kWallStayWait = 10.0f;
    static constexpr float kNeedleChargeWait = 60.0f;
    static constexpr float kNeedleShotWait = 30.0f;
    static constexpr float kNeedleAhead = 24.0f;
    static constexpr float kNeedleRaise = 8.0f;
    /// The earth attack's stand-by.
    static constexpr float kEarthStandbyWait = 30.0f;
    /// The lightning shot leaves this far ahead and up.
    static constexpr float kLightningAhead = 28.0f;
    static constexpr float kLightningRaise = 44.0f;
    /// The lightning: the frames after the beam ends, and the stand before the jump.
    static constexpr float kLightningEndWait = 6.0f;
    static constexpr float kLightningStayWait = 30.0f;
    /// The jump lands this far inside the screen's edges.
    static constexpr float kJumpInside = 96.0f;

    /// Stones: their span from the screen's left edge; the stone's burst.
    static constexpr float kStoneSpanLeft = 16.0f;
    static constexpr float kStoneSpanWidth = 368.0f;
    static constexpr float kStoneGravity = -0.45351475f;
    static constexpr float kStoneJitter = 16.0f;
    static constexpr float kStoneCull = 32.0f;
    static constexpr float kStoneBounce = 3.0f;
    /// The room break's camera shake (amplitude, frames).
    static constexpr float kShakeAmplitude = 4.0f;
    static constexpr float kShakeFrames = 30.0f;

    /// The room break: the hit records of the break, the fall and the impact; the wait before the safe spot is
    /// chosen and the room's dimming; the break's frames, its shots' inset from the room's edges and the tick's
    /// period; the reappearance above the floor, the fall's frames and the impact's shake (amplitude, frames).
    static constexpr int32_t kBreakParamId = 157;
    static constexpr int32_t kImpactParamId = 158;
    static constexpr float kBreakStartWait = 30.0f;
    static constexpr float kDimWait = 30.0f;
    static constexpr float kBreakFrames = 120.0f;
    static constexpr float kBreakEdgeInset = 40.0f;
    static constexpr float kBreakTickPeriod = 7.0f;
    static constexpr float kWarpRaise = 96.0f;
    static constexpr float kFallFrames = 4.0f;
    static constexpr float kImpactShakeAmplitude = 8.0f;
    static constexpr float kImpactShakeFrames = 30.0f;
    /// The markers stand this far above the room spots.
    static constexpr float kMarkerRaise = 16.0f;
    /// The safe zone around a room spot: its half width and its height above the spot.
    static constexpr float kSafeHalfWidth = 32.0f;
    static constexpr float kSafeHeight = 112.0f;
    /// The safe spot by the boss's side of the camera: right of it, and at it or left of it.
    static constexpr std::array<uint8_t, 17> kSafeRowRight = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3};
    static constexpr std::array<uint8_t, 17> kSafeRowLeft = {1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4};
    /// The room's named background animations: dimmed for the break, and back.
    static constexpr uint32_t kDimSequence = IceNameHash("RoomBoss");
    static constexpr uint32_t kUndimSequence = IceNameHash("RoomBoss_Re");

    /// The final attack: the flash's halves, the fall's pull, the waits of its break, the ground crosses'
    /// inset from the screen's sides and from the floor and ceiling, the slow motion (scale, frames).
    static constexpr float kFinalFlashFrames = 8.0f;
    static constexpr float kFinalFallAcceleration = -0.15f;
    static constexpr float kFinalLandedWait = 60.0f;
    /// The most frames the final attack waits for its fall to land: over a pit it never does.
    static constexpr int32_t kFinalFallLimit = 240;
    static constexpr float kFinalDimmedWait = 60.0f;
    static constexpr float kFinalChargeWait = 180.0f;
    static constexpr float kFinalMarkedExtra = 4.0f;
    static constexpr float kGroundCrossInset = 56.0f;
    static constexpr float kGroundCrossEdge = 16.0f;
    static constexpr float kSlowMotion = 0.25f;
    static constexpr float kSlowMotionFrames = 60.0f;

    /// The five room spots (0-4) and the centre (5), from the screen's left and bottom edges.
    static constexpr int32_t kSpotCount = 5;
    struct cSpot
    {
        float x;
        float y;
    };
    static constexpr int32_t kCentreSpot = 5;
    static constexpr std::array<cSpot, 6> kRoomPositions = {
        {{72.0f, 64.0f}, {136.0f, 48.0f}, {200.0f, 48.0f}, {264.0f, 48.0f}, {328.0f, 64.0f}, {200.0f, 80.0f}}};

    /// What the game type changes (frames, pixels, counts).
    struct cTypeValues
    {
        float finalWait;
        float jumpLandWait;
        float jumpCentreFrames;
        float jumpInnerFrames;
        float jumpOuterFrames;
        float jumpCentreHeight;
        float jumpInnerHeight;
        float jumpOuterHeight;
        float lightningHold;
        float lightningCharge;
        float breakImpactWait;
        float breakReappearWait;
        float breakCharge;
        int32_t needles;
        float earthAfterWait;
        float earthCharge;
        float stayWait;
    };
    static constexpr cBsKit::GameTypeTable<cTypeValues> kTypeValues = {{
        {60.0f, 30.0f, 50.0f, 45.0f, 60.0f, 96.0f, 96.0f, 96.0f, 120.0f, 60.0f, 30.0f, 80.0f, 270.0f,
         cEshBs07::kNeedleCounts[0], 100.0f, 100.0f, 60.0f},
        {30.0f, 10.0f, 35.0f, 35.0f, 45.0f, 64.0f, 48.0f, 48.0f, 80.0f, 30.0f, 0.0f, 60.0f, 230.0f,
         cEshBs07::kNeedleCounts[1], 60.0f, 60.0f, 60.0f},
        {30.0f, 10.0f, 35.0f, 35.0f, 45.0f, 64.0f, 48.0f, 48.0f, 80.0f, 30.0f, 0.0f, 60.0f, 230.0f,
         cEshBs07::kNeedleCounts[2], 60.0f, 60.0f, 60.0f},
    }};
    /// The values of the game type in use.
    static const cTypeValues& values() { return cBsKit::byGameType(kTypeValues); }

    /// Where a jump from a room spot goes: the target inside the screen's right or left edge (the centre
    /// spot by the player's side), its height, frames and the facing it lands with.
    struct cJump
    {
        float targetX;
        float height;
        float frames;
        int32_t facing;
        /// The facing taken before the jump (the centre spot only); −1 keeps it.
        int32_t facingNow;
    };
    /// The jump from safe index `spot` (0-4; others read as the centre) with the player on `playerSide`
    /// (getDirectionToPlayer: 1 left of the boss).
    static cJump jumpFrom(int32_t spot, int32_t playerSide);

    /// The cues, each sound with its voice.
    static constexpr cSound kAppearSounds[] = {{0xA8BB21F1u, 0x8001}};
    static constexpr cSound kLandSounds[] = {{0x8CF0F890u, 0x8001}};
    static constexpr cSound kEarthSounds[] = {{0x6E20EB1Au, 0x8001}, {0x6E22BC83u, 0x8004}};
    static constexpr cSound kNeedleShotSounds[] = {{0xEB795E7Cu, 0x8003}};
    static constexpr cSound kBreakStandbySounds[] = {{0xC07CF143u, 0x8003}};
    static constexpr cSound kBreakTickSounds[] = {{0x81C099A3u, 0x8001}};
    static constexpr cSound kFallSounds[] = {
        {0x792E9425u, 0x8002}, {0x792E94B2u, 0x8003}, {0x792FDCF6u, 0x8004}, {0x792E0B8Du, 0x8001}};
    static constexpr cSound kLightningChargeSounds[] = {{0x4E77E830u, 0x8003}};

    /// A falling stone: a one-piece debris burst that bounces once off what it meets.
    class cBrokenPiece : public cEffBrokenPiece
    {
    public:
        cBrokenPiece(const IceVector3& point, uint32_t spawnParam);
        ~cBrokenPiece() override = default;
    };

    /// The row of the object-type table.
    static IceSetObjInfo typeRow();

    /// The row the base reads the getters from.
    static const cParamRow kParams;

    cBs07(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t spawnParam);
    /// Sets a running scene's time scale back to 1.0 (the final attack slows the scene).
    ~cBs07() override;

    // ---- The getter that changes as it runs (the others read kParams) ----
    int32_t getTypeIndex() override;

    // ---- Hits and freeze ----
    /// Acts once: the killed bit, then score and the defeat cues.
    void onKilled(const LastHit& lastHit) override;
    /// The wall's ice motions while on a wall; vulnerable at once; no platform body; a held lightning beam
    /// stops.
    void makeFreezeInfo(FreezeParams& record) override;
    /// A freeze that ends while the beam's window is open fires a new beam.
    void endFreeze(FreezeParams& record) override;

    // ---- Owner interfaces ----
    cWork* getOwnerWork() override { return this; }
    const cBs07Status::A& getStatusA() const override { return mStatusA; }
    const cBs07Status::B& getStatusB() const override { return mStatusB; }
    cWork* getBlockOwnerWork() override { return this; }
    uint8_t getBlockStatus() const override { return mStatusA.raw(); }
    uint8_t getSafeIndex() const override { return mSafeIndex; }

    cBs07Status::A& statusA() { return mStatusA; }
    cBs07Status::B& statusB() { return mStatusB; }
    /// The room spot the room break spares (0-4; 5 in the final attack).
    void setSafeIndex(uint8_t index) { mSafeIndex = index; }

    // ---- Cues ----
    void seAppear() { play(kAppearSounds); }
    void seLand() { play(kLandSounds); }
    void seEarth() { play(kEarthSounds); }
    void seNeedleShot() { play(kNeedleShotSounds); }
    void seBreakStandby() { play(kBreakStandbySounds); }
    void seBreakTick() { play(kBreakTickSounds); }
    void seFall() { play(kFallSounds); }
    void seLightningCharge() { play(kLightningChargeSounds); }

    // ---- Creators ----
    /// Clears the break and impact bits and raises `count` blocks at the room positions 0 to count − 1.
    void placeRoomGimmicks(int32_t count);
    /// The needle volley: the game type's count, leaving ahead of the boss in its facing.
    void fireNeedles();
    /// A lightning shot ahead of the boss.
    void fireLightning();
    /// The safe spot by the boss's side of the camera, one draw of the generator; a small marker at each of
    /// the other four spots.
    void chooseSafeSpot();
    /// The large marker at the safe spot.
    void markSafeSpot();
    /// The final break's spots: the centre safe, a small marker at each of the five others.
    void markAllSpots();
    /// The impact's break shot at the boss.
    void fireImpact();
    /// The four ground crosses at the corners of the room seen from the camera, in order.
    void fireGroundCross();
    /// Whether the player's body box lies inside the safe spot's zone narrowed by the body's size; false
    /// without a player.
    bool isPlayerSafe();
    /// One frame of the break's damage: the break's hit record dealt to an active player outside the safe
    /// zone, in the dying state never below 1 vital.
    void dealBreakDamage();
    /// One stone at `point`.
    void dropStone(const IceVector3& point);
    /// Room position `index` (0-5) on the screen: its offset from the screen's left and bottom edges, raised by
    /// `raise`.
    static IceVector3 roomPosition(int32_t index, float raise = 0.0f);

    // ---- Coroutines ----
    /// The appearance, in step with the stage event.
    bool app(IceContext& ctx, IceContext::Stack& st) override;
    /// Moves by the animator against the map only while falling.
    bool postProc(IceContext& ctx, IceContext::Stack& st) override;
    /// Ends at once: the boss leaves no soul.
    bool DeadDemoFunc(IceContext& ctx, IceContext::Stack& st) override;
    /// Hidden above the screen, out of the hit pass, on the hidden draw layer.
    bool initSetting(IceContext& ctx, IceContext::Stack& st);
    /// Until the stage event starts the intro (at once without an event, or once the battle is gone).
    bool chkPlReady(IceContext& ctx, IceContext::Stack& st);
    /// The first wait after the appearance, then the cycle.
    bool stay(IceContext& ctx, IceContext::Stack& st);
    bool atkEarth(IceContext& ctx, IceContext::Stack& st);
    /// The back jump to the wall on the boss's side of the camera, the landing and the stay on it.
    bool climbWall(IceContext& ctx, IceContext::Stack& st);
    bool atkNeedle(IceContext& ctx, IceContext::Stack& st);
    bool atkBreak(IceContext& ctx, IceContext::Stack& st);
    bool atkLightning(IceContext& ctx, IceContext::Stack& st);
    /// The final attack, run instead of a plain death: flash, fall, the wall, the break with the centre safe,
    /// the ground crosses and the slow motion; then the death.
    bool atkGroundCross(IceContext& ctx, IceContext::Stack& st);
    /// The room darkens ("RoomBoss"), the event's room-effect flag set; 30 frames.
    bool breakStartDim(IceContext& ctx, IceContext::Stack& st);
    /// The room lightens ("RoomBoss_Re"); 30 frames; the flag cleared.
    bool breakEndDim(IceContext& ctx, IceContext::Stack& st);
    struct IceCoArgsbreakBoot : IceCoArgs
    {
        explicit IceCoArgsbreakBoot(float frames) : duration(frames) {}
        float duration;
    };
    /// The break itself for `duration` frames: a break shot at a room edge and the damage every frame, the
    /// tick, the stones and the shake.
    bool breakBoot(IceContext& ctx, IceContext::Stack& st);
    bool atkJump(IceContext& ctx, IceContext::Stack& st);
    /// Until the killed bit; then out of the hit pass and into the death.
    bool chkDie(IceContext& ctx, IceContext::Stack& st);
    /// The defeat hand-shake and removal.
    bool dead(IceContext& ctx, IceContext::Stack& st);

private:
    /// The draw layer of the boss's sequence.
    void setSeqLayer(int32_t layer);
    /// The ground under `at` (a single point); `at.y` without ground.
    float groundUnder(const IceVector3& at);
    /// A jump along a quadratic curve from the position through the control point to `end`.
    cActWork::IceCoArgsbezier2Curve* curveTo(const IceVector3& control, const IceVector3& end, float frames,
                                            bool passThrough);
    /// The appearance's descent, its back jump to the ground inside the screen's right edge, the needle
    /// attack's jump to the wall on the boss's side of the camera, and the jump from a room spot.
    cBsMove::IceCoArgshermite* descent();
    IceCoArgsbezier2Curve* appearJump();
    IceCoArgsbezier2Curve* wallJump();
    IceCoArgsbezier2Curve* spotJump(const cJump& jump);
    /// Steps a boss standing inside the map (on the right wall's face) one pixel toward the camera.
    void fallOffTheWallFace();
    /// The break's fall from the reappearance straight down to the ground.
    cBsMove::IceCoArgslerp* fallToGround();
    /// A room effect of `kind` (cEffBs07) at `at`.
    void placeEffect(const IceVector3& at, int32_t kind);
    /// The small markers at the room spots 0-4 but the safe one.
    void markOtherSpots();
    /// Sets the event's room-effect flag, when there is an event.
    static void setRoomDimmed(bool on);
    /// Plays a named background animation of the current scroll map, when there is one.
    static void playRoomSequence(uint32_t hash);
    /// A shot of `kind` owned by the boss.
    void shoot(const IceVector3& at, int32_t kind, int32_t variant, int32_t direction);

    cBs07Status::A mStatusA;
    cBs07Status::B mStatusB;
    uint8_t mSafeIndex = 0;
};
