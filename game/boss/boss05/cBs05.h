#pragma once

#include "engine/core/IceVector3.h"
#include "engine/world/IceSSetEng.h"
#include "game/boss/boss05/cBs05Names.h"
#include "game/boss/boss05/cEshBs05.h"
#include "game/boss/boss05/iBs05Owner.h"
#include "game/boss/cBsCommonBaseWork.h"
#include "game/boss/cBsMove.h"

#include <array>
#include <cstdint>

class cEffBs05;

/// Boss 5: the storm boss. It hovers at one of two points of its room, glides from one to the other behind a
/// backward loop with an afterimage trailing it, drops feather darts on the way and fires them once it has
/// arrived, and drives the room's storm animations and the flash states the mast reacts to. It owns its shots
/// and effects (iBs05Owner) and the room's chip breaker (cGmk33).
class cBs05 : public cBsCommonBaseWork, public iBs05Owner
{
public:
    static constexpr uint32_t kType = kKindBoss << 16 | 0x0007;
    static constexpr const char* kPreload = "Bs_05.osb/Set33_05.osb";
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr float kSpawnOffsetX = 0.0f;

    static constexpr int32_t kTypeIndex = 7;
    static constexpr int32_t kHitParamId = 141;
    /// Vital outside game type 0.
    static constexpr int32_t kHardVital = 120;

    /// Task groups besides the action's: the glide's watchers, the afterimage, the fight-long watchers.
    static constexpr uint32_t kGroupGlide = 129;
    static constexpr uint32_t kGroupAfterimage = 130;
    static constexpr uint32_t kGroupWatch = 133;

    /// The room, in world x: the hover points (side 1 glides to the left one), the centre, the far right.
    static constexpr float kRightHoverX = 6937.0f;
    static constexpr float kLeftHoverX = 6666.0f;
    static constexpr float kCentreX = 6800.0f;
    static constexpr std::array<float, 4> kColumns = {6800.0f, 7192.0f, kRightHoverX, kLeftHoverX};
    /// Heights above the ground: the hover, the stand.
    static constexpr float kHoverHeight = 96.0f;
    static constexpr float kStandHeight = 88.0f;
    static constexpr float kDescentFrames = 60.0f;
    /// Off the top: the boss has left the screen once this far from the camera's y.
    static constexpr float kOffScreen = 120.0f;
    static constexpr float kIntroRise = 4.0f / 9.0f;
    static constexpr float kOutFrameRise = 32.0f / 81.0f;
    /// The most frames a move that must carry the boss somewhere may take: out over the screen's top (about
    /// 35), down onto its ground, along the last dash. Its body meets every chip, so a ceiling or a ledge in
    /// the way would hold it back for good.
    static constexpr int32_t kMoveLimit = 300;

    /// The glide: its frames, the loop curve's frames and slopes, the darts' drop lines.
    static constexpr float kGlideFrames = 80.0f;
    static constexpr float kLoopFrames = 60.0f;
    static constexpr float kLoopStartSlope = 80.0f;
    static constexpr float kLoopEndSlope = 120.0f;
    static constexpr int32_t kDartCount = 5;
    static constexpr float kDartsFromRight = 6952.0f;
    static constexpr float kDartsFromLeft = 6648.0f;
    static constexpr float kDartSpacing = 64.0f;
    static constexpr float kDartRaise = 32.0f;
    static constexpr float kChargeFrames = 30.0f;
    static constexpr float kVolleyFrames = 60.0f;
    /// The bobs after a dart volley: on arrival, and after the volley by game type.
    static constexpr float kArrivalBob = 10.0f;
    static constexpr cBsKit::GameTypeTable<float> kVolleyBob = {10.0f, 5.0f, 5.0f};
    /// The afterimage follows every this many frames.
    static constexpr float kAfterimagePeriod = 3.0f;

    /// The kick: the settle on the floor, the constant dash to the left hover point with smoke every frame
    /// and dust every 10, the brake's slide with dust every 5, the charge, the kick's move.
    static constexpr float kSettleFrames = 30.0f;
    static constexpr float kDashFrames = 45.0f;
    static constexpr float kDashDustPeriod = 10.0f;
    static constexpr float kBrakeSlide = -64.0f;
    static constexpr float kBrakeFrames = 30.0f;
    static constexpr float kBrakeDustPeriod = 5.0f;
    static constexpr float kKickChargeFrames = 40.0f;
    static constexpr float kKickChargePeriod = 15.0f;
    static constexpr float kKickSlide = -32.0f;
    static constexpr float kKickRise = 64.0f;
    static constexpr float kKickFrames = 30.0f;
    /// The kick's thunders: a row from 24 right of the boss leftwards, 80 below it, each 5 frames later.
    static constexpr int32_t kKickThunderCount = 9;
    static constexpr float kKickThunderFrom = 24.0f;
    static constexpr float kKickThunderSpacing = 40.0f;
    static constexpr float kKickThunderDrop = 80.0f;
    static constexpr float kKickThunderDelay = 5.0f;
    /// Where the dash brakes: this far right of the player, or of the lane's left end when the player is
    /// right of the boss or left of that end.
    static constexpr float kKickLaneLeft = 6640.0f;
    static constexpr cBsKit::GameTypeTable<float> kKickReach = {24.0f, 64.0f, 64.0f};
    static constexpr float kKickReachBase = 72.0f;
    /// The jump after the kick: 80 past the kick's start, never past 6952; its apex and gravity.
    static constexpr float kJumpBack = 80.0f;
    static constexpr float kJumpBackLimit = 6952.0f;
    static constexpr float kJumpApex = 64.0f;
    static constexpr float kJumpGravity = 100.0f / 441.0f;
    /// The thunder pose after landing.
    static constexpr float kPoseFrames = 120.0f;

    /// The tornado: the standby, the storm with a tornado every 2.5 frames, 44 above the boss, the bob.
    static constexpr float kStandbyFrames = 30.0f;
    static constexpr float kTornadoFrames = 110.0f;
    static constexpr float kTornadoPeriod = 2.5f;
    static constexpr float kTornadoRaise = 44.0f;
    static constexpr float kTornadoBob = 90.0f;

    /// The last attack: the waits before the storm, its flashes with their sound, the shadow and squat, the
    /// x from which the dash looks for its brake, the side thunders' columns (136 right and 120 left of the
    /// boss, 32 apart), and the waits of the thunders and of the storm's end.
    static constexpr float kLastPause = 60.0f;
    static constexpr float kSuperFrames = 90.0f;
    static constexpr float kSuperPeriod = 12.0f;
    static constexpr float kShadowFrames = 20.0f;
    static constexpr float kSquatFrames = 10.0f;
    static constexpr float kLastBrakeFrom = 6960.0f;
    static constexpr int32_t kSideThunderPairs = 4;
    static constexpr float kSideThunderRight = 136.0f;
    static constexpr float kSideThunderLeft = 120.0f;
    static constexpr float kSideThunderSpacing = 32.0f;
    static constexpr float kThunderChargeFrames = 90.0f;
    static constexpr float kCentreThunderFrames = 120.0f;
    static constexpr float kDead2Frames = 60.0f;
    static constexpr float kDefeatPause = 30.0f;
    static constexpr float kStormEndFrames = 120.0f;
    /// The landing columns of the last attack's exits (kColumns).
    static constexpr int32_t kCentreColumn = 0;
    static constexpr int32_t kFarRightColumn = 1;

    /// Sounds, each with its voice.
    struct cSound
    {
        uint32_t hash;
        uint32_t voice;
    };
    static constexpr cSound kIntroSounds[] = {{0x2F5E3FE0u, 0x8001}};
    static constexpr cSound kFlashSounds[] = {{0xBDF32189u, 0x8002}, {0xBDF32216u, 0x8003}, {0xBDF46A5Au, 0x8004},
                                              {0xBDF298F1u, 0x8001}, {0xBDF4F40Cu, 0x8006}, {0xBDF41F72u, 0x8007}};
    static constexpr cSound kThunderSounds[] = {{0x755A658Cu, 0x8003}, {0x7559DC67u, 0x8001}};
    static constexpr cSound kThunderTick = {0x7559DC67u, 0x8001};
    static constexpr cSound kGlideSounds[] = {{0xFD2D47A3u, 0x8001}, {0xFD2DD03Bu, 0x8002}, {0xFD2DD0C8u, 0x8003}};
    static constexpr cSound kDartSound = {0xF3190275u, 0x8001};
    static constexpr cSound kTornadoSound = {0xCDBB6E77u, 0x8004};
    static constexpr cSound kBrakeSounds[] = {{0x9D7964AAu, 0x8003}, {0x9D78DB85u, 0x8001}};
    static constexpr cSound kChargeSound = {0x7C98183Eu, 0x8004};
    static constexpr cSound kKickSounds[] = {{0xEE1536A7u, 0x8003}, {0xEE15361Au, 0x8002}, {0xEE14AD82u, 0x8001}};
    static constexpr cSound kSuperSound = {0x598D5194u, 0x8001};
    static constexpr cSound kLeapSound = {0xD26AAA83u, 0x8001};
    static constexpr float kThunderTickFrames = 15.0f;
    static constexpr float kThunderFrames = 60.0f;
    static constexpr float kTornadoSoundFrames = 20.0f;

    /// The background animations of the room's scroll map the intro drives.
    static constexpr const char* kThunderLoop1 = "Thunder_Loop1";
    static constexpr const char* kThunderLoop2 = "Thunder_Loop2";
    static constexpr const char* kBossThunder = "Boss_Thunder";
    static constexpr const char* kMast = "Mast";
    static constexpr const char* kMastFlash = "Mast_Flash";
    static constexpr const char* kBossFlashIn = "Boss_Flash_In";
    static constexpr const char* kBossFlashLoop = "Boss_Flash_Loop";
    static constexpr const char* kBossFlashOut = "Boss_Flash_Out";
    static constexpr const char* kRain = "Rain";
    /// And those of the last attack.
    static constexpr const char* kRainOut = "Rain_Out";
    static constexpr const char* kBossSuperIn = "Boss_Super_In";
    static constexpr const char* kBossSuperLoop = "Boss_Super_Loop";
    static constexpr const char* kBossSuperOut = "Boss_Super_Out";
    static constexpr const char* kMastStop = "Mast_Stop";

    /// The white flash of the death: frames of each half.
    static constexpr float kFlashFrames = 2.0f;

    static IceSetObjInfo typeRow();

    /// The row the base reads the getters from.
    static const cParamRow kParams;

    cBs05(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t spawnParam);
    /// Ends the chip breaker when it still stands.
    ~cBs05() override;

    // ---- Hits and freeze ----
    /// Both visible, and never an enemy shot: its own feathers reach boss bodies too.
    bool canHitTarget(cHitWork* attacker, const IceHitRecord& record) override;
    /// Acts once: the dying flag, then score and the defeat cues.
    void onKilled(const LastHit& lastHit) override;
    /// Vulnerable at once; the afterimage hidden and harmless while the boss is frozen.
    void makeFreezeInfo(FreezeParams& record) override;
    void endFreeze(FreezeParams& record) override;

    // ---- Owner interface ----
    cWork* getOwnerWork() override { return this; }

    // ---- State the tests read ----
    int32_t getSide() const { return mSide; }
    /// Places the boss's next glide (1: to the left hover point).
    void setSide(int32_t side) { mSide = side; }
    uint8_t getAttackCount() const { return mAttackCount; }
    bool isDying() const { return mDyingFlag != 0; }
    int32_t getAfterimageMode() const { return mAfterimageMode; }
    float getGroundY() const { return mGroundY; }
    const IceVector3& getGlideVector() const { return mGlideVector; }
    float getJumpTime() const { return mJumpTime; }
    float getKickStartX() const { return mKickStartX; }
    float getKickTargetX() const { return mKickTargetX; }
    cEffBs05* getStormEffect() const;
    /// The motion its sprite sequence plays; 0 without one.
    uint32_t getMotionHash() const;
    cEshBs05* getThunder(int32_t index) const;
    cEshBs05* getAfterimage() const;
    cEshBs05* getDart(int32_t index) const;

    /// The attack of the cycle (0 glide, 1 darts, 2 kick, 3 tornado), advancing the cycle.
    int32_t selectAttack();

    // ---- Movers ----
    /// x := hover point `index` (0 right, 1 left), as position and previous position.
    void warpToSide(int32_t index);
    /// x := column `index` of kColumns.
    void warpToColumn(int32_t index);
    /// Eases down (or up) to the hover height or the stand height above the ground below, over 60 frames.
    void descendToHover();
    void descendToStand();
    /// The distance to the other hover point at hover height.
    void calcGlideVector();
    /// A jump over `dx` to apex `height` from `start` (heights from the landing level) under `gravity`.
    void setJump(float dx, float height, float start, float gravity);
    /// The x where the dash brakes, by the player's place and the game type (no player: as one right of the
    /// boss).
    void calcKickTarget();
    /// The jump from the last kick to hang over the room's centre.
    void jumpToCentre();

    // ---- Helpers of the attacks ----
    void updateAfterimage();
    void endAfterimage();
    void vanishDarts();
    void fireDarts();
    void endHelpers();
    void spawnSmoke();
    void spawnBrakeDust();
    void spawnKickThunders();
    void spawnTornado();
    /// The tornado's ground storm at the room's centre, replacing any earlier one.
    void spawnStormEffect();
    void endStormEffect();
    /// Whether the ground storm lives, kept for the thaw.
    void noteStormEffect();
    void spawnSideThunders();
    void spawnCentreThunder();
    void endThunders();

    // ---- Coroutines ----
    bool app(IceContext& ctx, IceContext::Stack& st) override;
    /// Advances the animator and moves by it against the map with the move body.
    bool postProc(IceContext& ctx, IceContext::Stack& st) override;
    virtual bool demo(IceContext& ctx, IceContext::Stack& st);
    bool wait(IceContext& ctx, IceContext::Stack& st);
    bool phantomGlide(IceContext& ctx, IceContext::Stack& st);
    bool illusionDart(IceContext& ctx, IceContext::Stack& st);
    /// The finishers: from the right point the dash, brake and rising kick; from the left the tornado.
    bool walhallaKick(IceContext& ctx, IceContext::Stack& st);
    bool tornadoStorm(IceContext& ctx, IceContext::Stack& st);
    bool dieAction(IceContext& ctx, IceContext::Stack& st);
    /// The last attack: the storm called, the mast broken, the last kick and nine thunders, the defeat.
    bool thunderDestruction(IceContext& ctx, IceContext::Stack& st);
    bool actionDead(IceContext& ctx, IceContext::Stack& st);
    /// Fight-long watchers: the death, and the tornado's sound.
    bool move(IceContext& ctx, IceContext::Stack& st);
    bool tornadoStormSeCall(IceContext& ctx, IceContext::Stack& st);
    /// Glide helpers: the turn once past the player, the darts, the afterimage's trail.
    bool phantomGlideFlip(IceContext& ctx, IceContext::Stack& st);
    bool illusionDartShot(IceContext& ctx, IceContext::Stack& st);
    bool AfterimageMove(IceContext& ctx, IceContext::Stack& st);
    /// Leaves through the top of the screen and comes back down at the other hover point.
    bool outFrame(IceContext& ctx, IceContext::Stack& st);
    /// Arguments of outFrameDie and outFrameDestruction: the landing column (0 the centre, 1 the far right).
    struct IceCoArgsoutFrameDie : IceCoArgs
    {
        explicit IceCoArgsoutFrameDie(int32_t c) : column(c) {}
        int32_t column;
    };
    /// The last attack's exits through the top, landing to stand at a column facing left.
    bool outFrameDie(IceContext& ctx, IceContext::Stack& st);
    bool outFrameDestruction(IceContext& ctx, IceContext::Stack& st);
    /// The jump back after the kick, ending on the ground in "appeal".
    bool jump(IceContext& ctx, IceContext::Stack& st);
    /// Until the animator's vertical move is over (from the next frame on).
    bool waitDescent(IceContext& ctx, IceContext::Stack& st);

private:
    void play(const cSound& sound) { playActionSound(sound.hash, sound.voice); }
    template <size_t N> void play(const cSound (&sounds)[N])
    {
        for (const cSound& s : sounds)
        {
            play(s);
        }
    }
    /// Arguments of pulse: `duration` and `period` count down by the time step together, from this frame;
    /// each time the period's count reaches 0 it gains the period and `every` runs; the pulse ends in the
    /// frame the duration's count drops below 0.
    struct IceCoArgspulse : IceCoArgs
    {
        IceCoArgspulse(float d, float p, void (cBs05::*e)()) : duration(d), period(p), every(e) {}
        float duration;
        float period;
        void (cBs05::*every)();
    };
    bool pulse(IceContext& ctx, IceContext::Stack& st);
    /// Arguments of leaveTop: the squat and the jump the boss leaves with.
    struct IceCoArgsleaveTop : IceCoArgs
    {
        IceCoArgsleaveTop(int32_t s, int32_t j) : squat(s), jumpMotion(j) {}
        int32_t squat;
        int32_t jumpMotion;
    };
    /// Squats, jumps and rises until it is off the top of the screen.
    bool leaveTop(IceContext& ctx, IceContext::Stack& st);
    /// Arguments of leaveToColumn: the landing column and the motions it leaves with.
    struct IceCoArgsleaveToColumn : IceCoArgsleaveTop
    {
        IceCoArgsleaveToColumn(int32_t c, int32_t s, int32_t j) : IceCoArgsleaveTop(s, j), column(c) {}
        int32_t column;
    };
    /// Out through the top, down at a column facing left, and onto its feet 88 above the ground.
    bool leaveToColumn(IceContext& ctx, IceContext::Stack& st);
    /// Arguments of brakeAndKick: the motions of the brake, the charge and the kick, and whether the
    /// afterimage follows them.
    struct IceCoArgsbrakeAndKick : IceCoArgs
    {
        IceCoArgsbrakeAndKick(int32_t b, int32_t c, int32_t k, bool m) : brake(b), charge(c), kick(k), mirage(m) {}
        int32_t brake;
        int32_t charge;
        int32_t kick;
        bool mirage;
    };
    /// The brake from the dash, the charge and the rising kick with its thunders and shake.
    bool brakeAndKick(IceContext& ctx, IceContext::Stack& st);
    /// The pulses' repeated deeds.
    void playThunderTick() { play(kThunderTick); }
    void playChargeSound() { play(kChargeSound); }
    void playSuperSound() { play(kSuperSound); }
    void brakeDustWithMirage();

    static void playSequence(const char* name);
    static void stopSequence(const char* name);
    /// The ground below `at` with the move body; `at.y` without one.
    float groundUnder(const IceVector3& at);
    /// The loop behind the boss that opens an attack: its points as multiples of s (behind the boss) and
    /// heights, the last above the ground, and its slopes.
    struct cLoop
    {
        float p1x, p1y, p2x, p2y, p3x, p3Ground;
        float startSlope, endSlope;
    };
    static constexpr cLoop kGlideLoop = {64.0f, 96.0f, 128.0f, -32.0f, 32.0f, 48.0f, kLoopStartSlope, kLoopEndSlope};
    static constexpr cLoop kKickLoop = {32.0f, 64.0f, 112.0f, -32.0f, 32.0f, 0.0f, 60.0f, 20.0f};
    static constexpr cLoop kTornadoLoop = {32.0f, 64.0f, 96.0f, -32.0f, 32.0f, 0.0f, 60.0f, 20.0f};
    cBsMove::IceCoArgsbezier3CurveC* loopCurve(const cLoop& loop);
    /// The glide's start: motion, afterimage when missing, its vector, sounds and the two eased moves.
    void startGlide();
    /// Faces into the room by `mSide`.
    void faceBySide() { setDirection(mSide); }
    void descendTo(float height);
    void stopAllHelpers();

    float mGroundY = 0.0f;
    int32_t mSide = 1;
    IceVector3 mGlideVector;
    float mKickStartX = 0.0f;
    float mKickTargetX = 0.0f;
    uint8_t mAttackCount = 0;
    uint8_t mDyingFlag = 0;
    float mJumpTime = 0.0f;
    uint8_t mStormWasAlive = 0;
    float mTornadoSoundTimer = 0.0f;
    int32_t mAfterimageMode = 0;
    std::array<IceWeakLink<cEshBs05>, kDartCount> mDarts;
    IceWeakLink<cEffBs05> mStormEffect;
    IceWeakLink<cEshBs05> mAfterimage;
    std::array<IceWeakLink<cEshBs05>, 9> mThunders;
    IceWeakLink<cWork> mMapGimmick;
};
