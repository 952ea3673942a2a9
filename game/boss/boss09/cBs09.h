#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceSSetEng.h"
#include "game/boss/boss09/cBs09Names.h"
#include "game/boss/cBsAntiRepeat.h"
#include "game/boss/cBsCommonBaseWork.h"
#include "game/boss/cBsKit.h"
#include "game/boss/cBsOwner.h"

#include <array>
#include <cstdint>

class cEshBs09Moon;

/// Boss 9, on top of the risen tower after boss 8. Hidden until the stage event starts the battle, it flies
/// twice through the background (small, then larger), descends into the room, takes the moon and opens its
/// wings, and reports itself ready. Each cycle then closes its moon, warps out to the right and back in from
/// the left edge of the screen, shows a shuffle of moon phases, opens the phase of the chosen attack and
/// runs it. The first choice of a cycle is a side (0 or 1, never more than three alike in a row).
///
/// Its shots, effects and the two backdrops of the room (the star field and the tower) follow it through its
/// 16-bit flag word. It plays the boss side of the defeat hand-shake itself: 4 after the wings, then 6, 7,
/// the event's 8, 9 and 11 at its death.
class cBs09 : public cBsCommonBaseWork, public iBsWorkOwner
{
public:
    static constexpr int32_t kIndex = 9;
    static constexpr uint32_t kType = kKindBoss << 16 | kIndex;
    static constexpr const char* kSpriteFile = "Bs_09.osb";
    /// What the boss makes a crescent scythe with: the mode and the spawn point, and the words of the mode.
    static constexpr int32_t kScytheModeA = 0;
    static constexpr int32_t kScytheModeB = 1;
    struct ScytheModeA
    {
        float lungeDistance = 0.0f;
        float lungeTime = 0.0f;
        float lungeDecrement = 0.0f;
        float releaseTime = 0.0f;
    };
    struct ScytheModeB
    {
        /// Bit numbers of the flag word (0-15).
        int32_t startBit = 0;
        int32_t releaseBit = 0;
        float releaseDistance = 0.0f;
        float releaseTime = 0.0f;
        /// The end point of the path (z 0).
        float endX = 0.0f;
        float endY = 0.0f;
    };
    struct ScytheRecord
    {
        int32_t mode = kScytheModeA;
        IceVector3 position;
        ScytheModeA a;
        ScytheModeB b;
    };

    /// What a warm hole launches a disaster javelin with: its kind (0 short, 1 medium, 2 long), its side (0
    /// drawn mirrored and facing left), where it slides out to, its fall direction, the wait it hangs, and its
    /// draw layer.
    struct JavelinRecord
    {
        int32_t kind = 0;
        int32_t side = 0;
        IceVector3 position;
        IceVector3 direction;
        float openWait = 0.0f;
        int32_t drawLayer = 16;
    };
    /// The warm holes of the javelin attack: javelin kind, side, javelin layer, and the place beside the boss
    /// (x) and below the top of the view (y).
    struct WarmHoleRow
    {
        int32_t kind;
        int32_t side;
        int32_t layer;
        float dx;
        float dy;
    };
    static constexpr std::array<WarmHoleRow, 6> kWarmHoles = {{{0, 0, 17, -136.0f, 0.0f},
                                                               {0, 1, 17, 136.0f, 0.0f},
                                                               {1, 0, 16, -200.0f, -64.0f},
                                                               {1, 1, 16, 200.0f, -64.0f},
                                                               {2, 0, 16, -176.0f, 0.0f},
                                                               {2, 1, 16, 176.0f, 0.0f}}};
    static constexpr float kWarmHoleWait = 60.0f;
    /// The javelin attack's waits: before it, after the first pair, after the second, after the third.
    static constexpr float kJavelinStartWait = 8.0f;
    static constexpr float kJavelinFirstWait = 120.0f;
    static constexpr float kJavelinSecondWait = 60.0f;
    static constexpr float kJavelinLastWait = 300.0f;
    /// A beam impact this near on x shatters a javelin.
    static constexpr float kBeamReach = 16.0f;

    /// The sprite set of its shots and effects.
    static constexpr const char* kShotSpriteFile = "Bs_09_ef.osb";
    static constexpr const char* kPreload = "Bs_09.osb/Bs_09_ef.osb/Set36_01.osb/Set37_01.osb";
    static constexpr float kSpawnMargin = 2000.0f;
    /// The entrance puts the boss where it belongs; the placement only has to be reached.
    static constexpr float kSpawnOffsetX = 0.0f;
    static constexpr int32_t kTypeIndex = 9;
    static constexpr int32_t kHitParamId = 165;
    /// Drawn on layer 5 while it flies through the background, on layer 13 once it has landed.
    static constexpr int32_t kDrawLayer = 5;
    static constexpr int32_t kFrontDrawLayer = 13;

    /// The flag word its own coroutines, its shots, its effects and the backdrops read.
    enum Flag : uint16_t
    {
        /// Set by the killing hit; `check` then starts the death.
        kFlagKilled = 1u << 0,
        /// Every boss-9 shot and warm hole ends.
        kFlagClearShots = 1u << 1,
        /// The warp is under way: the star panels slide and the tower animates.
        kFlagTravelling = 1u << 2,
        /// The normal death is over: the tower sinks.
        kFlagDeathDone = 1u << 3,
        /// The mode-A scythes' two signals.
        kFlagScytheA1 = 1u << 4,
        kFlagScytheA2 = 1u << 5,
        /// The mode-B scythes' signals, one bit each (a scythe is told its bit numbers).
        kFlagScytheB6 = 1u << 6,
        kFlagScytheB7 = 1u << 7,
        kFlagScytheB8 = 1u << 8,
        kFlagScytheB9 = 1u << 9,
        /// The second volley's release: never raised.
        kFlagScytheB10 = 1u << 10,
        /// beamImpact holds the last beam impact.
        kFlagBeamImpact = 1u << 11,
        kFlagMoonFalling = 1u << 12,
        kFlagCut = 1u << 13,
        kFlagHalvesSlide = 1u << 14,
        /// The boss has taken the moon: the star field hides its own.
        kFlagMoonTaken = 1u << 15,
    };

    /// Task groups beside the base's: the kill check, the satellite beam and the moon-fall streams, the
    /// sounds that follow a motion.
    static constexpr uint32_t kGroupCheck = 96;
    static constexpr uint32_t kGroupSatellite = 145;
    static constexpr uint32_t kGroupMoonFall = 146;
    static constexpr uint32_t kGroupSound = kGroupDeath;
    static_assert(kGroupSound == 400);

    /// Vital and maximum vital by game type (the parameter record's 100 is replaced at the entrance).
    static constexpr cBsKit::GameTypeTable<int32_t> kVitals = {140, 200, 200};

    /// The moon phases: full, half, crescent, none.
    static constexpr int32_t kPhaseFull = 0;
    static constexpr int32_t kPhaseHalf = 1;
    static constexpr int32_t kPhaseCrescent = 2;
    static constexpr int32_t kPhaseNone = 3;
    static constexpr int32_t kPhaseCount = 4;
    /// A phase's motions: opening, standing, closing, and the frozen pair.
    struct MoonPhase
    {
        int32_t opening;
        int32_t standing;
        int32_t closing;
        int32_t frozen0;
        int32_t frozen1;
    };
    static constexpr std::array<MoonPhase, kPhaseCount> kMoonPhases = {{
        {cBs09Names::kStartFullMoon, cBs09Names::kStayFullMoon, cBs09Names::kEndFullMoon, cBs09Names::kFrozenF0,
         cBs09Names::kFrozenF1},
        {cBs09Names::kStartHalfMoon, cBs09Names::kStayHalfMoon, cBs09Names::kEndHalfMoon, cBs09Names::kFrozenH0,
         cBs09Names::kFrozenH1},
        {cBs09Names::kStartCrescent, cBs09Names::kStayCrescent, cBs09Names::kEndCrescent, cBs09Names::kFrozenC0,
         cBs09Names::kFrozenC1},
        {cBs09Names::kStayNoMoon, cBs09Names::kStayNoMoon, cBs09Names::kStayNoMoon, cBs09Names::kFrozenN0,
         cBs09Names::kFrozenN1},
    }};
    /// The attacks: 0 and 1 the two scythe attacks (the sides), 2 the javelins, 3 the moon fall; the phase
    /// each opens.
    static constexpr int32_t kChoiceCount = 4;
    static constexpr std::array<int32_t, kChoiceCount> kChoicePhases = {kPhaseCrescent, kPhaseHalf, kPhaseFull,
                                                                        kPhaseNone};
    /// The moon shuffle shows this many closing motions.
    static constexpr int32_t kShuffleCount = 3;

    /// The entrance: the fly-bys start this far beside and below the camera and end this far on its other
    /// side and above it, in this many frames, at these scales; the descent starts above the camera and ends
    /// below it.
    static constexpr float kFlyStartX = 264.0f;
    static constexpr float kFlyEndX = 64.0f;
    static constexpr float kFlyStartBelow = 64.0f;
    static constexpr float kFlyEndAbove = 184.0f;
    static constexpr float kFlyFrames = 60.0f;
    static constexpr float kFirstFlyScale = 0.3f;
    static constexpr float kSecondFlyScale = 0.6f;
    static constexpr float kDescentStartAbove = 152.0f;
    static constexpr float kDescentEndBelow = 56.0f;
    static constexpr float kDescentFrames = 60.0f;
    /// Sequence times of the moon capture's, the wings' and an opening moon's sounds.
    static constexpr float kCaptureSoundTime = 62.0f;
    static constexpr float kWingSoundTime = 38.0f;
    static constexpr float kMoonSoundTime = 22.0f;
    /// The warp: the wait after "warp_out", the dash out (pixels, frames), the wait outside, where it comes
    /// back (left of the camera) and the frames back to its home x.
    static constexpr float kWarpOutWait = 16.0f;
    static constexpr float kWarpDash = 400.0f;
    static constexpr float kWarpDashFrames = 30.0f;
    static constexpr float kWarpAwayWait = 8.0f;
    static constexpr float kWarpInFromCamera = -200.0f;
    static constexpr float kWarpInFrames = 42.0f;
    /// The scythe fan: eight spawn points on a circle about a point above the boss, at these angles
    /// (degrees; the left four, then the right four).
    static constexpr float kFanRadius = 128.0f;
    static constexpr float kFanHeight = 16.0f;
    static constexpr int32_t kFanCount = 8;
    static constexpr std::array<float, kFanCount> kFanAngles = {150.0f, 140.0f, 130.0f, 120.0f,
                                                                 60.0f,  50.0f,  40.0f,  30.0f};
    /// Where each mode-B scythe's path ends, from the lower-left corner of the 400 x 240 screen.
    static constexpr std::array<std::array<float, 2>, kFanCount> kArcEnds = {
        {{392.0f, 72.0f}, {392.0f, 120.0f}, {344.0f, 232.0f}, {376.0f, 232.0f}, {24.0f, 232.0f}, {56.0f, 232.0f},
         {8.0f, 120.0f}, {8.0f, 72.0f}}};
    /// The scythe attacks: the mode-A record (lunge by game type, lunge time, its decrement, the release
    /// time), the mode-B release (distance, time), and their waits.
    static constexpr cBsKit::GameTypeTable<float> kLungeDistances = {100.0f, 135.0f, 135.0f};
    static constexpr float kLungeTime = 45.0f;
    static constexpr float kLungeDecrement = 40.0f;
    static constexpr float kReleaseTime = 40.0f;
    static constexpr float kReleaseDistance = 120.0f;
    static constexpr float kScytheStartWait = 8.0f;
    static constexpr int32_t kScytheVolleys = 2;
    static constexpr float kVolleyWait = 80.0f;
    static constexpr float kLungeWait = 135.0f;
    static constexpr float kGoSoundDelay = 90.0f;
    static constexpr float kScytheBStartWait = 32.0f;
    /// CrescentSizeB's waits by game type: after a volley, after each signal, and between the two signals
    /// of a volley.
    static constexpr cBsKit::GameTypeTable<float> kVolleyBWaits = {40.0f, 30.0f, 30.0f};
    static constexpr cBsKit::GameTypeTable<float> kSignalBWaits = {130.0f, 115.0f, 115.0f};
    static constexpr cBsKit::GameTypeTable<float> kPairBWaits = {60.0f, 10.0f, 10.0f};
    /// The scythes' sounds: their appearing, and the swing as they move.
    static constexpr uint32_t kSoundScythes = 0xBED93D91u;
    static constexpr uint32_t kSoundScytheSwing = 0xEFC256CBu;
    /// The scene layer of the enemy shots.
    static constexpr int32_t kShotLayer = 7;
    /// The satellite attack: the wait before it, the charge (with its sound every 16 frames), the aim's
    /// first angle (degrees) when the player is to the right and to the left, its turn each update toward the
    /// player's side, the sweep's length, the pause before the pellets stop; the pellets' speed and the wait
    /// between two of them.
    static constexpr float kSatelliteStartWait = 60.0f;
    static constexpr float kSatelliteChargeFrames = 90.0f;
    static constexpr float kChargeSoundInterval = 16.0f;
    static constexpr float kSatelliteAngleRight = 235.0f;
    static constexpr float kSatelliteAngleLeft = 305.0f;
    static constexpr float kSatelliteTurn = 0.4375f;
    static constexpr float kSatelliteAimWait = 60.0f;
    static constexpr float kSatelliteSweepFrames = 160.0f;
    static constexpr float kSatelliteEndWait = 40.0f;
    static constexpr float kSatelliteGap = 3.0f;
    /// The moon fall starts only below this share of the maximum vital.
    static constexpr float kMoonFallVitalShare = 0.5f;
    /// The moon-fall streams: where each starts beside the boss and the three angles (degrees) of its turn:
    /// it keeps a0 for its first 90 updates, then turns through a1 back to a2 over 50 more.
    struct MoonFallRow
    {
        float dx;
        float dy;
        float a0;
        float a1;
        float a2;
    };
    static constexpr std::array<MoonFallRow, 6> kMoonFallRows = {{{140.0f, 144.0f, 260.0f, 260.0f, 260.0f},
                                                                  {-140.0f, 144.0f, 280.0f, 280.0f, 280.0f},
                                                                  {150.0f, 85.0f, 240.0f, 218.0f, 240.0f},
                                                                  {-150.0f, 85.0f, 300.0f, 322.0f, 300.0f},
                                                                  {117.0f, 18.0f, 210.0f, 210.0f, 210.0f},
                                                                  {-117.0f, 18.0f, 330.0f, 330.0f, 330.0f}}};
    static constexpr float kStreamHold = 90.0f;
    static constexpr float kStreamTurn = 0.02f;
    static constexpr float kStreamGap = 2.0f;
    /// The moon fall's waits: the wing charge, the streams, after the moon is ready (by game type), and each
    /// fade of the boss's picture while the moon bursts.
    static constexpr float kWingChargeFrames = 120.0f;
    static constexpr float kStreamFrames = 200.0f;
    static constexpr cBsKit::GameTypeTable<float> kMoonReadyWaits = {80.0f, 40.0f, 40.0f};
    static constexpr float kFadeFrames = 4.0f;
    static constexpr int32_t kFadeCount = 8;
    static constexpr float kStreamSoundInterval = 18.0f;
    /// The moon: made this far above the camera, its fall speed and its landing's shake time.
    static constexpr float kMoonAboveCamera = 128.0f;
    static constexpr float kMoonFallSpeed = 12.0f;
    static constexpr float kMoonQuakeTime = 90.0f;
    /// The room's backdrop animations while the moon bursts and after.
    static constexpr const char* kMoonFallIn = "Boss2_MoonFall_In";
    static constexpr const char* kMoonFallOut = "Boss2_MoonFall_Out";
    static constexpr uint32_t kSoundCharge = 0xA469D39Cu;
    static constexpr uint32_t kSoundSatellite = 0x31EF8F4Fu;
    static constexpr uint32_t kSoundPellet = 0x46C8FB18u;
    static constexpr uint32_t kSoundStreams = 0x795D3A47u;
    /// The death: the white flash's halves, where the ten wing bursts open beside the boss, the waits of
    /// the normal death, the special death's reach (the player within it arms the finishing blow), its
    /// waits and where the camera goes, and the halves' jump and glide.
    static constexpr float kDeathFlashFrames = 2.0f;
    static constexpr std::array<std::array<float, 2>, 10> kWingBursts = {{{48.0f, 160.0f},
                                                                          {-48.0f, 160.0f},
                                                                          {80.0f, 128.0f},
                                                                          {-80.0f, 128.0f},
                                                                          {80.0f, 96.0f},
                                                                          {-80.0f, 96.0f},
                                                                          {72.0f, 56.0f},
                                                                          {-72.0f, 56.0f},
                                                                          {40.0f, 32.0f},
                                                                          {-40.0f, 32.0f}}};
    static constexpr float kDeathFallWait = 60.0f;
    static constexpr float kWingBurstWait = 120.0f;
    static constexpr float kCollapseSoundInterval = 15.0f;
    static constexpr float kSinkShake = 8.0f;
    static constexpr float kSinkShakeFrames = 60.0f;
    static constexpr float kRumbleInterval = 28.0f;
    static constexpr float kRumbleFrames = 30.0f;
    static constexpr float kCutReach = 48.0f;
    static constexpr float kCutSlideWait = 8.0f;
    static constexpr float kCutAfterWait = 60.0f;
    static constexpr float kCutLastWait = 30.0f;
    static constexpr float kCutCameraX = 8600.0f;
    static constexpr float kCutCameraY = 2760.0f;
    static constexpr float kCutCameraRate = 0.04f;
    static constexpr float kHalfJump = 32.0f;
    static constexpr float kHalfGlideSpeed = 0.53333336f;
    static constexpr float kHalfGlideDeceleration = 0.008888889f;
    static constexpr float kHalfGlideFrames = 60.0f;
    static constexpr uint32_t kSoundWingBurstA = 0xEAC6E760u;
    static constexpr uint32_t kSoundWingBurstB = 0xEAC77085u;
    static constexpr uint32_t kSoundCollapse = 0x510BA659u;
    static constexpr uint32_t kSoundRumble = 0xA797AA31u;
    static constexpr uint32_t kSoundCutA = 0xE4AFD244u;
    static constexpr uint32_t kSoundCutB = 0xE4B05B69u;
    static constexpr uint32_t kSoundCutC = 0xE4B1A3ADu;
    static constexpr uint32_t kVoice4 = 0x8004;
    /// `getCenter` lies this far above the position.
    static constexpr float kCenterHeight = 104.0f;

    /// Sounds (name hashes) and their voices.
    static constexpr uint32_t kSoundMoonA = 0x5FF3C897u;
    static constexpr uint32_t kSoundMoonB = 0x5FF3C924u;
    static constexpr uint32_t kSoundWingsA = 0x4C06B33Cu;
    static constexpr uint32_t kSoundWingsB = 0x4C073C61u;
    static constexpr uint32_t kSoundWarp = 0x2293F04Eu;
    static constexpr uint32_t kVoice1 = 0x8001;
    static constexpr uint32_t kVoice2 = 0x8002;
    static constexpr uint32_t kVoice3 = 0x8003;

    /// The row of the object-type table.
    static IceSetObjInfo typeRow();

    /// The row the base reads the getters from.
    static const cParamRow kParams;

    cBs09(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t spawnParam);
    ~cBs09() override;

    // ---- What its shots and effects ask ----
    cWork* getOwnerWork() override { return this; }
    const char* getShotSpriteFile() override { return kShotSpriteFile; }

    /// The position 104 px up (the centre offset of the parameters, 48, still serves the base's queries).
    IceVector3 getCenter() override;

    // ---- Hits ----
    /// Raises kFlagKilled, ends the motion sounds, leaves the hit pass, then score and the defeat cues.
    void onKilled(const LastHit& lastHit) override;
    /// The frozen pair of the current moon phase on the main sequence.
    void makeFreezeInfo(FreezeParams& record) override;

    // ---- Coroutines ----
    /// Every frame, the move the animator handed out, neither stopped by the map nor by bodies: the boss
    /// flies through the background and hovers over the tower's platform, where a terrain move would land
    /// it short of its place (group 256).
    bool postProc(IceContext& ctx, IceContext::Stack& st) override;
    /// Starts the death once kFlagKilled is raised (group 96).
    bool check(IceContext& ctx, IceContext::Stack& st);
    /// The entrance, in step with the stage event (group 128).
    bool app(IceContext& ctx, IceContext::Stack& st) override;
    /// Goes straight on to `move` (group 128).
    bool stay(IceContext& ctx, IceContext::Stack& st);
    /// Closes the moon, warps out and back to its home x, then the cycle's first attack (group 128).
    bool move(IceContext& ctx, IceContext::Stack& st);
    struct IceCoArgsselectAttack : IceCoArgs
    {
        explicit IceCoArgsselectAttack(int32_t c) : choice(c) {}
        int32_t choice;
    };
    /// The moon shuffle, the phase of the choice, then its attack; a choice outside 0-3 is logged and the
    /// boss goes back to `stay` (group 128).
    bool selectAttack(IceContext& ctx, IceContext::Stack& st);
    /// Sub-coroutine: three closing motions of phases 0-2, never one twice in a row; the phase stays.
    bool moonShuffle(IceContext& ctx, IceContext::Stack& st);
    struct IceCoArgsmoonOpen : IceCoArgs
    {
        explicit IceCoArgsmoonOpen(int32_t p) : phase(p) {}
        int32_t phase;
    };
    /// Sub-coroutine: makes the phase current and opens it (phase 3 at once), then stands in it.
    bool moonOpen(IceContext& ctx, IceContext::Stack& st);
    /// Sub-coroutine: closes the current phase (phase 3 at once).
    bool moonClose(IceContext& ctx, IceContext::Stack& st);
    /// The mode-A scythes: two volleys of eight that lunge on bit 4, then flung on bit 5 (group 128).
    bool CrescentSizeA(IceContext& ctx, IceContext::Stack& st);
    /// The mode-B scythes: a volley that arcs to the screen's edges on bits 6 and 7 and is flung on 8 and
    /// 9, then a volley that sweeps away on 8 and 9 (group 128).
    bool CrescentSizeB(IceContext& ctx, IceContext::Stack& st);
    /// Six warm holes in three pairs, each launching a javelin; then the satellite attack (group 128).
    bool DisasterJavelin(IceContext& ctx, IceContext::Stack& st);
    /// Charges, then sweeps the satellite's pellets 70° toward the player's side; then `stay`, or the moon
    /// fall below half vital (group 128).
    bool SatelliteForce(IceContext& ctx, IceContext::Stack& st);
    /// A pellet along the satellite's aim every fourth frame while the boss is not frozen (group 145).
    bool satelliteBoot(IceContext& ctx, IceContext::Stack& st);
    /// Charges its wings, makes the moon and fires the six beam streams, lets the moon fall once it is ready,
    /// fades while it bursts and back, waits for it to go, then `stay` (group 128).
    bool Moonfall(IceContext& ctx, IceContext::Stack& st);
    struct IceCoArgsmoonFallBoot : IceCoArgs
    {
        IceCoArgsmoonFallBoot(const IceVector3& s, float x0, float x1, float x2) : start(s), a0(x0), a1(x1), a2(x2) {}
        IceVector3 start;
        float a0;
        float a1;
        float a2;
    };
    /// A beam stream from `start`: a beam on its first update and every third after, its angle turning as
    /// the stream's row says (group 146).
    bool moonFallBoot(IceContext& ctx, IceContext::Stack& st);
    /// The death: 6, the white flash in (every shot and warm hole ends at full white), home, the flash out;
    /// the special death when the player is Torhaven alone, else the normal one; then 7, the event's 8, 9 and
    /// 11, and it idles until the event removes it. Without a stage event it removes itself (group 128).
    bool dead(IceContext& ctx, IceContext::Stack& st);
    /// Sub-coroutine: the wings burst, the boss falls apart and the tower starts to sink (kFlagDeathDone).
    bool deadNormal(IceContext& ctx, IceContext::Stack& st);
    /// Sub-coroutine: the boss charges a moon fall whose streams keep one direction until Torhaven's
    /// finishing slash cuts it in two; the halves slide apart and the camera rises.
    bool deadEx(IceContext& ctx, IceContext::Stack& st);
    struct IceCoArgsdeadCutting : IceCoArgs
    {
        explicit IceCoArgsdeadCutting(int32_t s) : side(s) {}
        /// 0 the left half (it goes down), 1 the right half (up).
        int32_t side;
    };
    /// One half of the cut boss: shown at once, it jumps 32 px away from the cut on kFlagHalvesSlide and
    /// glides 16 px further in 60 frames (group 256).
    bool deadCutting(IceContext& ctx, IceContext::Stack& st);
    /// Nothing: boss 9 has no soul-out.
    bool DeadDemoFunc(IceContext& ctx, IceContext::Stack& st) override;

    // ---- Steps ----
    /// The cycle's side: 0 or 1 at random, never a fourth time alike.
    int32_t chooseSide();
    /// Points the boss link of every star field and tower backdrop under the effect layer of the current
    /// scene at `target` (null unlinks them); nothing else there is touched.
    static void bindBackdrop(cBs09* target);
    /// Opens the warm hole of row `row` (0-5) of kWarmHoles.
    void openWarmHole(int32_t row);
    /// Whether a beam impact is recorded (bit 11) within kBeamReach of `point` on x.
    bool isNearBeamImpact(const IceVector3& point) const;
    /// Spawn point i (0-7) of the scythe fan.
    IceVector3 getScytheSpawnPos(int32_t i);
    /// Starts `selectAttack(choice)` as the new state.
    void startSelectAttack(int32_t choice);
    /// Makes the moon above the camera and links it; the link stays empty when none could be made.
    void createMoon();
    /// The moon made last; null when it is gone or was never made.
    cEshBs09Moon* getMoon() const;
    /// The angle (degrees) of a stream with angles a0, a1, a2 at turn t (0-1): a0 at 0, a1 at 0.5, a2 at 1.
    static float streamAngle(float a0, float a1, float a2, float t);

    uint16_t getFlags() const { return mFlags; }
    bool hasFlag(Flag f) const { return (mFlags & f) != 0; }
    /// Whether bit `bit` (0-15) of the flag word is set; false for any other number.
    bool hasFlagBit(int32_t bit) const { return bit >= 0 && bit < 16 && (mFlags & (1u << bit)) != 0; }
    void setFlag(Flag f) { mFlags = static_cast<uint16_t>(mFlags | f); }
    void clearFlag(Flag f) { mFlags = static_cast<uint16_t>(mFlags & ~f); }
    const IceVector3& getHomePos() const { return mHomePos; }
    int32_t getMoonPhase() const { return mMoonPhase; }
    const IceVector3& getSatelliteAim() const { return mSatelliteAim; }
    const IceVector3& getBeamImpact() const { return mBeamImpact; }
    /// The sequence of half `side` (0 left, 1 right) of the cut boss; null before the cut.
    IceObjSeq* getHalf(int32_t side) const { return mHalves[side != 0 ? 1 : 0].getObjSeq(); }
    void setBeamImpact(const IceVector3& p) { mBeamImpact = p; }
    int32_t getLastSide() const { return mSide.current(); }
    int32_t getPrevSide() const { return mSide.previous(); }
    uint32_t getSideRepeat() const { return mSide.repeats(); }

private:
    /// Plays the two cues of `sound` at sequence time `time` of the motion just started, in the sound group.
    void soundsAt(float time, uint32_t soundA, uint32_t voiceA, uint32_t soundB, uint32_t voiceB);
    /// The record of mode-B scythe i with its bits and its path's end at the screen's edge.
    ScytheRecord arcRecord(int32_t i, int32_t startBit, int32_t releaseBit);
    /// Plays the scroll map's animation `name` when the stage event is stage 8's; nothing elsewhere.
    static void playRoomSequence(const char* name);
    /// Plays `sound` on `voice` every `interval` frames in the sound group until the group ends.
    void frameSound(uint32_t sound, uint32_t voice, float interval);
    /// Plays `sound` after `delay` frames in the action group.
    void playSoundAfter(uint32_t sound, uint32_t voice, float delay);
    /// Scale x, y and z of the boss (its facing's sign kept on x).
    void setScale(float scale);
    /// Whether a move of the animator still runs on x or y, or its last step has not landed yet (the
    /// post-process moves the boss by the step the animator handed out the frame before).
    bool isMoving();

    uint16_t mFlags = 0;
    IceVector3 mHomePos;
    int32_t mMoonPhase = kPhaseFull;
    IceVector3 mSatelliteAim;
    IceVector3 mBeamImpact;
    cBsAntiRepeat mSide;
    IceWeakLink<cWork> mMoonLink;
    IceWeakLink<cWork> mCuttingLink;
    TitleUtil::cObjSeq mHalves[2];
};
