#pragma once

#include "engine/core/IceVector3.h"
#include "engine/world/IceSSetEng.h"
#include "game/boss/boss02/cBs02Names.h"
#include "game/boss/cBsCommonBaseWork.h"
#include "game/boss/cBsFlags.h"
#include "game/boss/cBsKit.h"
#include "game/boss/cBsMove.h"

#include <cstdint>

/// Boss 2: a flying water-and-ice boss fought in one room. It enters from the right-hand wall, crosses the
/// screen, dashes back and settles at its home corner, where it bobs between attacks. Its shots (cEshBs02)
/// read its state bits, its side of the screen, the sweep's aim point and the rondo ring's centre.
class cBs02 : public cBsCommonBaseWork
{
public:
    static constexpr uint32_t kType = kKindBoss << 16 | 0x000D;
    static constexpr const char* kSpriteFile = "Bs_02.osb";
    static constexpr const char* kPreload = "Bs_02.osb";
    static constexpr float kSpawnMargin = 1200.0f;
    /// The boss stands where it is placed; its constructor moves it against the wall to its right.
    static constexpr float kSpawnOffsetX = 0.0f;

    static constexpr int32_t kTypeIndex = 13;
    static constexpr int32_t kHitParamId = 171;
    static constexpr int32_t kFirstMotion = cBs02Names::kMiniDash;
    /// The move body, and the body the intro finds the ground with. The move body passes full blocks (its
    /// mask holds their shape code 0x10): the boss flies in from beyond the wall, tackles off the screen and
    /// presses from above it, and its finale rises out through the room's ceiling and dashes into the wall
    /// at the screen's right edge.
    static constexpr MoveBody kMoveBody = {1.0f, 1.0f, 2, 2, 0x28020010u};
    static constexpr MoveBody kProbeBody = {1.0f, 1.0f, 2, 2, 0};
    /// The ceiling probe's chip counts.
    static constexpr int32_t kCeilingChips = 15;

    /// Vital outside game type 0; draw layers of the sequence: the fight's and the dash's.
    static constexpr int32_t kHardVital = 180;
    static constexpr int32_t kFightDrawLayer = 11;
    static constexpr int32_t kDashDrawLayer = 16;
    static constexpr int32_t kWinceLevel = 1;

    /// Task groups: the side coroutines of a state (129-132) and the death watcher (133).
    static constexpr uint32_t kGroupSideA = 129;
    static constexpr uint32_t kGroupSideB = 130;
    static constexpr uint32_t kGroupSideC = 131;
    static constexpr uint32_t kGroupSideD = 132;
    static constexpr uint32_t kGroupDieCheck = 133;

    /// The intro: the crossing (acceleration, pixels per frame²), how far past the screen's edges it goes,
    /// the home corner's height above the screen's bottom, the dash, the settle and the waits (frames).
    static constexpr float kCrossAcceleration = -0.12345679f;
    static constexpr float kEnterOutside = 64.0f;
    static constexpr float kCrossOutside = 96.0f;
    static constexpr float kDashOutside = 128.0f;
    static constexpr float kHomeHeight = 96.0f;
    static constexpr float kDashSpeed = 8.0f;
    static constexpr float kHomeInside = 72.0f;
    static constexpr float kSettleFrames = 90.0f;
    static constexpr float kAfterCrossWait = 60.0f;
    static constexpr float kAfterDashWait = 50.0f;
    static constexpr float kAfterSettleWait = 30.0f;
    static constexpr float kIntroBob = 60.0f;
    static constexpr float kIdleBob = 30.0f;

    /// Sounds: the crossing, the dash, the change (two voices), and their voices.
    static constexpr uint32_t kSoundCross = 0x7F13AA53u;
    static constexpr uint32_t kSoundDash = 0xC41562D2u;
    static constexpr uint32_t kSoundChangeA = 0xF98AFBFCu;
    static constexpr uint32_t kSoundChangeB = 0xF98B8521u;
    static constexpr uint32_t kVoice1 = 0x8001;
    static constexpr uint32_t kVoice3 = 0x8003;

    /// Finale hits: the attacks that split the boss, those that knock it, the knock's flight (pixels a
    /// frame at 20° up and forward) and the slow motion.
    static constexpr float kKnockSpeed = 16.0f;
    static constexpr float kKnockAngle = 0.34906585f;
    static constexpr float kSlowMotion = 0.1f;
    static constexpr float kSplitEffectRaise = 16.0f;
    static constexpr int32_t kSplitEffectDrawLayer = 19;
    /// The guard effect's point lies this far in front of the boss for the long reaching attacks.
    static constexpr float kGuardEffectReach = 32.0f;
    /// The ice block: freeze motions by form, and its box.
    static constexpr IceObjAdjust::Shape kIceBlock = {0.0f, 16.0f, 64.0f, 32.0f};

    /// The battle-start icicles: hung below the ceiling, at these distances left of the boss; outside game
    /// type 0 the longer row.
    static constexpr float kIcicleBelowCeiling = 13.0f;
    static constexpr float kStartIcicles[] = {64.0f, 288.0f, 176.0f};
    static constexpr float kHardStartIcicles[] = {0.0f, 128.0f, 224.0f, 352.0f};

    /// The screen's edges (the camera ± 200 by ± 120); 0 without an application.
    struct Screen
    {
        float minX = 0.0f;
        float maxX = 0.0f;
        float minY = 0.0f;
        float maxY = 0.0f;
    };
    static Screen screen();

    /// The row of the object-type table.
    static IceSetObjInfo typeRow();

    /// The row the base reads the getters from.
    static const cParamRow kParams;

    cBs02(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t spawnParam);
    /// Stops the side coroutines and the death watcher.
    ~cBs02() override;

    // ---- Hits and freeze ----
    /// Both visible, this boss may be hit, the partner may hit, and the partner is no enemy shot.
    bool canHitTarget(cHitWork* attacker, const IceHitRecord& record) override;
    /// Ids 8 and 15 are never guarded; before the finale every other attack is; in the finale ids 6, 12, 17
    /// and 22 knock the boss and are not guarded.
    bool isGuardEffective(const IceHitRecord& record) override;
    /// In the finale, the knocking and splitting attacks; then the actor's reaction.
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;
    void spawnGuardEffectOnPartner(const IceHitRecord& record) override;
    /// Acts once: the dying flag, score and the defeat cues.
    void onKilled(const LastHit& lastHit) override;
    void makeFreezeInfo(FreezeParams& record) override;
    /// Also pauses the side coroutines (129-132).
    void setFrozenPause(bool on) override;

    // ---- What the shots read ----
    cBs02Flags::Word& actFlags() { return mActFlags; }
    const cBs02Flags::Word& actFlags() const { return mActFlags; }
    int32_t getSide() const { return mSide; }
    void setSide(int32_t side) { mSide = side; }
    float getLaserAimX() const { return mLaserAimX; }
    void setLaserAimX(float x) { mLaserAimX = x; }
    const IceVector3& getRondoCenter() const { return mRondoCenter; }
    void setRondoCenter(const IceVector3& c) { mRondoCenter = c; }
    bool isRondoFinishShot() const { return mRondoFinishShot != 0; }
    void setRondoFinishShot(bool on) { mRondoFinishShot = on ? 1 : 0; }
    int32_t getForm() const { return mForm; }
    void setForm(int32_t form) { mForm = form; }
    bool isDyingFlag() const { return mDyingFlag != 0; }
    float getGroundY() const { return mGroundY; }
    float getCeilingY() const { return mCeilingY; }
    float getPressY() const { return mPressY; }
    const IceVector3& getHomePos() const { return mHomePos; }

    /// 1.0 on the right half of the screen, −1.0 on the left.
    float getSideSign() const { return mSide != 0 ? 1.0f : -1.0f; }
    /// Faces the camera's centre and takes that side.
    void faceCameraCentre();
    /// The battle-start icicles below the ceiling, left of the boss.
    void hangStartIcicles();

    // ---- Coroutines ----
    /// First frame: the vital of the game type; next frame: the fight's draw layer, the start icicles, and
    /// the intro.
    bool app(IceContext& ctx, IceContext::Stack& st) override;
    /// Moves by the animator against the map with the move body.
    bool postProc(IceContext& ctx, IceContext::Stack& st) override;
    /// The intro, in step with the stage event.
    virtual bool demo(IceContext& ctx, IceContext::Stack& st);
    /// Idle: clears the state bits, bobs, then the attack cycle.
    bool wait(IceContext& ctx, IceContext::Stack& st);
    /// The attack cycle's first half: the laser corner, the straight and sweeping shells, the tackle with its
    /// splash trail, the quake with falling debris, the spinning press and the return home; then the rondo.
    bool hydrowaltzLaser(IceContext& ctx, IceContext::Stack& st);
    /// A front shell every 3 frames until group 129 is stopped.
    bool hydrowaltzLaser00(IceContext& ctx, IceContext::Stack& st);
    /// Aimed shells every 3 frames whose aim sweeps along the ceiling, until group 130 is stopped.
    bool hydrowaltzLaserVer2(IceContext& ctx, IceContext::Stack& st);
    /// The curve to the tackle's start, outside the screen behind the boss, low.
    bool hydroInitTackle(IceContext& ctx, IceContext::Stack& st);
    /// The dash across the screen; ends off screen, out of the hit pass.
    bool hydroTackle(IceContext& ctx, IceContext::Stack& st);
    /// Up to 25 splashes, 16 pixels apart, left behind by the dash.
    bool hydrowaltzSplash(IceContext& ctx, IceContext::Stack& st);
    /// Three quake rounds of debris and stones, then the long shake.
    bool waltzDebris(IceContext& ctx, IceContext::Stack& st);
    /// The spinning drop onto the player, the press icicles and, outside game type 0, the shock waves.
    bool waltzPress(IceContext& ctx, IceContext::Stack& st);
    /// Back to the home corner on the camera's side.
    bool moveBasePos(IceContext& ctx, IceContext::Stack& st);
    /// The attack cycle's second half: the ring of shells and the three curves through the room.
    bool rondo(IceContext& ctx, IceContext::Stack& st);
    /// Keeps the rondo centre on the boss.
    bool upDateRondoCenter(IceContext& ctx, IceContext::Stack& st);
    /// Keeps the boss facing the player.
    bool rondoFlip(IceContext& ctx, IceContext::Stack& st);
    /// Watches the dying flag from the end of the intro on.
    bool dieCheck(IceContext& ctx, IceContext::Stack& st);
    /// The defeat reaction and the white flash.
    bool dieAction(IceContext& ctx, IceContext::Stack& st);
    /// The last appearance: out of the screen, across it, the quake and the last dash.
    bool finale(IceContext& ctx, IceContext::Stack& st);
    /// The rise out of the screen, the re-entry from the right and the crossing to the left.
    bool outFrame(IceContext& ctx, IceContext::Stack& st);
    /// The finale's quake phases and its stone rain.
    bool finaleShake(IceContext& ctx, IceContext::Stack& st);
    /// The last dash into the right edge, knocked or split on the way.
    bool finaleTackle(IceContext& ctx, IceContext::Stack& st);
    /// The defeat hand-shake and removal.
    bool actionDead(IceContext& ctx, IceContext::Stack& st);

    // ---- The cycle's shot spawners ----
    void fireFrontShell();
    void fireAimedShell(float angle);
    void dropStones();
    void dropDebris();
    void spawnRondoRing();
    void spawnShockwaves();
    void hangPressIcicles();
    void moveToLaserCorner();
    /// The middle of the player's body; the camera's position without a player (`found` false).
    IceVector3 playerMiddle(bool& found) const;

    /// The cycle's timings (frames), periods and sounds.
    static constexpr float kLaserCornerInside = 40.0f;
    static constexpr float kLaserCornerFrames = 40.0f;
    static constexpr float kShellPeriod = 3.0f;
    static constexpr float kSweepSpeed = 5.0f;
    static constexpr float kSplashSpacing = 16.0f;
    static constexpr int32_t kSplashCount = 25;
    static constexpr float kTackleFrames = 60.0f;
    static constexpr float kTackleOutside = 120.0f;
    static constexpr float kPressHeight = 120.0f;
    static constexpr float kPressSpeed = 8.0f;
    static constexpr float kSpinSoundPeriod = 15.0f;
    static constexpr float kPressRingFrames = 120.0f;
    static constexpr float kPressRingPeriod = 18.0f;
    static constexpr float kReturnFrames = 90.0f;
    static constexpr float kRondoSoundPeriod = 4.0f;
    static constexpr float kFinaleSoundPeriod = 17.0f;
    static constexpr float kFinalePhase = 60.0f;
    static constexpr float kFinaleRise = 120.0f;
    static constexpr float kFinaleRiseAcceleration = 0.39506173f;
    static constexpr float kFinalDashSpeed = 16.0f;
    static constexpr float kFinalDashEdge = 32.0f;
    /// Frames the finale's rise out of the screen and its last dash may take before they give up, held
    /// there by something their body meets. The rise from the screen's bottom edge to past its top takes
    /// 35 frames; the dash across the screen 25, and a knocked boss's slow start 30 more.
    static constexpr int32_t kFinaleRiseLimit = 120;
    static constexpr int32_t kFinalDashLimit = 180;
    static_assert(0.5f * kFinaleRiseAcceleration * kFinaleRiseLimit * kFinaleRiseLimit > 2.0f * kFinaleRise,
                  "the rise from the screen's bottom edge to past its top ends within its limit");
    static constexpr float kFlashFrames = 2.0f;
    static constexpr uint32_t kVoice4 = 0x8004;
    static constexpr uint32_t kSoundShell = 0x77434040u;
    static constexpr uint32_t kSoundSplash = 0xC135762Bu;
    static constexpr uint32_t kSoundStones = 0xA562AE1Fu;
    static constexpr uint32_t kSoundSpin = 0x30A15E5Fu;
    static constexpr uint32_t kSoundPressLand = 0x193AAE91u;
    static constexpr uint32_t kSoundPressRing = 0xD94E2B2Fu;
    static constexpr uint32_t kSoundPressIcicles = 0x8BA02094u;
    static constexpr uint32_t kSoundRondoCharge = 0x3A63EE11u;
    static constexpr uint32_t kSoundRondoRingA = 0x2D8151C9u;
    static constexpr uint32_t kSoundRondoRingB = 0x2D80C8A4u;
    static constexpr uint32_t kSoundFinalePhases[] = {0xC29D8C45u, 0x3542F2DFu, 0x1DB3D94Eu, 0x1DB3D94Eu};
    static constexpr uint32_t kSoundFinalEndA = 0x8E5BD1EAu;
    static constexpr uint32_t kSoundFinalEndB = 0x8E5B48C5u;
    static constexpr uint32_t kSoundFinalEndC = 0x8E5D1A2Eu;

private:
    /// The draw layer of the boss's sequence.
    void setSeqLayer(int32_t layer);
    /// Starts `co` in `group` after stopping what runs there.
    void restartSide(bool (cBs02::*co)(IceContext&, IceContext::Stack&), uint32_t group);
    /// A rondo curve from the boss's position through p1, p2 to p3 (z 0) with the slopes.
    cBsMove::IceCoArgsbezier3CurveC* curveTo(const IceVector3& p1, const IceVector3& p2, const IceVector3& p3,
                                            float duration, float startSlope, float endSlope) const;
    /// The curve to the tackle's start.
    cBsMove::IceCoArgsbezier3CurveC* tackleCurve() const;
    /// Rondo curve 0, 1 or 2 (A, B, C) with the side sign fixed at the first.
    cBsMove::IceCoArgsbezier3CurveC* rondoCurve(int32_t curve, float sign, float duration) const;

    /// The finale's knock: out of the hit pass, flying 20° up and forward in slow motion.
    void knock();
    static bool isKnockingAttack(int32_t id);
    static bool isSplittingAttack(int32_t id);

    IceVector3 mHomePos;
    float mGroundY = 0.0f;
    float mCeilingY = 0.0f;
    /// Where the press lands.
    float mPressY = 0.0f;
    int32_t mSide = 1;
    uint8_t mDyingFlag = 0;
    IceVector3 mRondoCenter;
    uint8_t mRondoFinishShot = 0;
    float mLaserAimX = 0.0f;
    int32_t mForm = 0;
    cBs02Flags::Word mActFlags;
};
