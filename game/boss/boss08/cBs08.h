#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceSSetEng.h"
#include "game/boss/boss08/cBs08Names.h"
#include "game/boss/cBsAntiRepeat.h"
#include "game/boss/cBsCommonBaseWork.h"
#include "game/boss/cBsKit.h"
#include "game/boss/cBsOwner.h"

#include <array>
#include <cstdint>
#include <vector>

/// Boss 8: it drops into the stage-8 boss room under the room's flash cues, hovers, and fights in cycles of
/// one colour (red 0 or blue 1, never more than three alike in a row) and one march pattern (0-3, read in
/// turn from a fixed sequence from a random start). Its shots and effects follow it through its flag byte;
/// it plays both sides of its own defeat: the white flash, the slide, the room's clear cue, its anger and
/// the leap off the top of the screen, and the boss side of the hand-shake (4, then 7 and 11). It never
/// writes 6, so its defeat gives no extra life.
///
/// The attack cycle after `stay`: `majestyOfBaal` holds the cycle's pose under a sound loop, then the boss
/// jumps to where the player stood (`moonStep`) while `degionMove` shakes the camera, rains coins and sends
/// the march of 28 region shots; after the landing it raises a ring of camel shells (`camelVaemitA` red,
/// `camelVaemitB` blue), stops and fires them, and floats back to its hover height (`backMove`).
class cBs08 : public cBsCommonBaseWork, public iBsWorkOwner
{
public:
    static constexpr int32_t kIndex = 8;
    static constexpr uint32_t kType = kKindBoss << 16 | kIndex;
    static constexpr const char* kSpriteFile = "Bs_08.osb";
    static constexpr const char* kPreload = "Bs_08.osb/Set34_01.osb/Set35_01.osb/Set35_02.osb/Set35_03.osb";
    static constexpr float kSpawnMargin = 2000.0f;
    /// The entrance puts the boss where it belongs; the placement only has to be reached.
    static constexpr float kSpawnOffsetX = 0.0f;
    static constexpr int32_t kTypeIndex = 8;
    static constexpr int32_t kHitParamId = 162;

    /// The flag byte its shots and effects read.
    enum Flag : uint8_t
    {
        /// Set by the killing hit; `check` then starts the death.
        kFlagKilled = 0x01,
        /// Set by the death after the white flash: every boss-8 shot removes itself.
        kFlagDying = 0x02,
        /// The camel shells brake to a standstill.
        kFlagShellsStop = 0x04,
        /// The camel shells fire.
        kFlagShellsFire = 0x08,
        /// The majesty charge's sound loop runs.
        kFlagMajestyLoop = 0x10,
    };

    /// Task groups beside the base's: the kill check, the majesty sound loop, the region march, the shell-ring
    /// monitor, the anger sound of the death and the region march's sound.
    static constexpr uint32_t kGroupCheck = 96;
    static constexpr uint32_t kGroupMajestySound = 129;
    static constexpr uint32_t kGroupRegionMarch = 145;
    static constexpr uint32_t kGroupShellMonitor = 146;
    static constexpr uint32_t kGroupAnger = kGroupDeath;
    static constexpr uint32_t kGroupRegionSound = kGroupPostProc;
    static_assert(kGroupAnger == 400 && kGroupRegionSound == 512);

    /// Vital and maximum vital by game type (the parameter record's 100 is replaced at the entrance).
    static constexpr cBsKit::GameTypeTable<int32_t> kVitals = {140, 240, 240};
    /// Colours of a cycle.
    static constexpr int32_t kRed = 0;
    static constexpr int32_t kBlue = 1;
    static constexpr int32_t kNoColour = cBsAntiRepeat::kNone;
    /// March patterns 0-3; kNoPattern before the first cycle.
    static constexpr int32_t kPatternCount = 4;
    static constexpr int32_t kNoPattern = 4;
    /// The march patterns of the cycles, read cyclically from a random entry.
    static constexpr std::array<int32_t, 16> kPatternSequence = {3, 2, 1, 0, 1, 3, 2, 1, 0, 2, 3, 2, 3, 1, 2, 0};
    static constexpr uint32_t kPatternIndexMask = 15;
    static_assert(kPatternSequence.size() == kPatternIndexMask + 1);
    /// The majesty pose by march pattern and colour (red, blue); the names do not follow the march.
    static constexpr std::array<std::array<int32_t, 2>, kPatternCount> kRegionPoses = {
        {{cBs08Names::kRegionDownRed, cBs08Names::kRegionDownBlue},
         {cBs08Names::kRegionRightRed, cBs08Names::kRegionRightBlue},
         {cBs08Names::kRegionUpRed, cBs08Names::kRegionUpBlue},
         {cBs08Names::kRegionLeftRed, cBs08Names::kRegionLeftBlue}}};

    /// The entrance: the height the boss starts at (the stage-8 room's), the flash cues' spacing, the wait
    /// after the start-out cue, the descent (frames, the drift to the right, how far above the player's
    /// ground it rests), the steps of the appear motions, the camera's offset from the boss while it
    /// follows it, and the wait before the boss reports itself ready.
    static constexpr float kStartY = 2780.0f;
    static constexpr float kFlashGap = 60.0f;
    static constexpr float kStartOutWait = 120.0f;
    static constexpr float kDescentFrames = 60.0f;
    static constexpr float kDescentDriftSpeed = 1.6f;
    static constexpr float kHoverHeight = 48.0f;
    static constexpr float kAppearStep = 8.0f;
    static inline const IceVector3 kCameraFollowOffset{0.0f, -16.0f, 0.0f};
    static constexpr float kReadyWait = 90.0f;
    /// The start-out cue's stained glass: its type, where it bursts and its scatter area.
    static constexpr int32_t kStartOutGlassType = 0;
    static inline const IceVector3 kStartOutGlass{2600.0f, 2800.0f, 0.0f};
    static constexpr float kStartOutGlassWidth = 32.0f;
    static constexpr float kStartOutGlassHeight = 56.0f;
    /// The room's background animations of the cues.
    static constexpr const char* kFlashSequence = "Boss1_Flash";
    static constexpr const char* kStartOutSequence = "Boss1_Start_Out";
    /// The stage event's cue the death plays (the room's clear).
    static constexpr int32_t kClearCue = 2;

    /// The attack cycle's numbers by game type: the charge, the wait before the jump, the jump, the ring's
    /// shell count and the wait after the return.
    static constexpr cBsKit::GameTypeTable<float> kChargeFrames = {150.0f, 100.0f, 100.0f};
    static constexpr cBsKit::GameTypeTable<float> kJumpReadyWait = {30.0f, 12.0f, 12.0f};
    static constexpr cBsKit::GameTypeTable<float> kJumpFrames = {120.0f, 90.0f, 90.0f};
    static constexpr cBsKit::GameTypeTable<int32_t> kRingCounts = {12, 24, 24};
    static constexpr cBsKit::GameTypeTable<float> kBackWait = {60.0f, 30.0f, 30.0f};
    /// The jump: beyond this distance from the arena's x it lands this much lower; the pass-through point
    /// lies this fraction of the way and this much above the start; the ease's start and end tangents.
    static constexpr float kNearLanding = 72.0f;
    static constexpr float kFarLandingDrop = 32.0f;
    static constexpr float kJumpPassFraction = 0.3f;
    static constexpr float kJumpPassRise = 12.0f;
    static constexpr float kJumpStartTangent = 100.0f;
    static constexpr float kJumpEndTangent = 1.0f;
    /// The march: the camera shake, the coin phase (frames, a coin every eighth of it), the coins' 12
    /// columns of 16 px and their height above the camera, then the 28 region shots at speed 5 one every 6
    /// frames.
    static constexpr float kShakeAmplitude = 1.0f;
    static constexpr float kShakeFrames = 60.0f;
    static constexpr float kCoinPhase = 60.0f;
    static constexpr float kCoinInterval = kCoinPhase * 0.125f;
    static constexpr uint32_t kCoinColumns = 12;
    static constexpr float kCoinColumn = 16.0f;
    static constexpr float kCoinHeight = 120.0f;
    static constexpr float kMarchCount = 28.0f;
    static constexpr float kMarchWait = 5.0f;
    static constexpr float kMarchSpeed = 5.0f;
    /// The ring: the wait before it, where the shells start from the boss's position, a full turn spread
    /// over the ring's making (in 90 frames rounded up to whole intervals), the ring radii (red, blue),
    /// expand, brake (red; blue by game type), fire, and the final outward speed.
    static constexpr float kRingWait = 10.0f;
    static inline const IceVector3 kShellSpawnOffset{-16.0f, 48.0f, 0.0f};
    static constexpr float kRingFrames = 90.0f;
    static constexpr float kRingRadiusRed = 45.0f;
    static constexpr float kRingRadiusBlue = 95.0f;
    static constexpr float kShellExpand = 30.0f;
    static constexpr float kShellBrakeRed = 40.0f;
    static constexpr cBsKit::GameTypeTable<float> kShellBrakeBlue = {40.0f, 30.0f, 30.0f};
    static constexpr float kShellFire = 60.0f;
    static constexpr float kShellFinalSpeed = 3.0f;
    /// After the ring: the wait in "stay", the brake signal's wait, the fire signal's wait; the return's
    /// frames.
    static constexpr float kRingStayWait = 30.0f;
    static constexpr float kBrakeWait = 45.0f;
    static constexpr float kFireWait = 45.0f;
    static constexpr float kBackFrames = 40.0f;

    /// Sounds (name hashes) and their voices.
    static constexpr uint32_t kSoundFlash = 0x649D2804u;
    static constexpr uint32_t kSoundStartOutA = 0x41BBF900u;
    static constexpr uint32_t kSoundStartOutB = 0x41BC8225u;
    static constexpr uint32_t kSoundRegionA = 0xDB8C0C29u;
    static constexpr uint32_t kSoundRegionB = 0xDB8B8304u;
    static constexpr uint32_t kSoundAnger = 0x7864A7E3u;
    static constexpr uint32_t kSoundMajestyA = 0xF3440FC2u;
    static constexpr uint32_t kSoundMajestyB = 0xF344104Fu;
    static constexpr uint32_t kSoundShell = 0xB9880106u;
    static constexpr uint32_t kVoice1 = 0x8001;
    static constexpr uint32_t kVoice2 = 0x8002;
    static constexpr uint32_t kVoice3 = 0x8003;
    /// The region march's pair sounds while a region shot lives, once the timer passes this (every 20
    /// frames at the normal step).
    static constexpr float kRegionSoundPeriod = 19.0f;
    /// The scene layer the region shots live under.
    static constexpr int32_t kShotLayer = 7;

    /// The death: each half of the white flash, the slide (pixels, frames), the anger (sound interval,
    /// frames), and the leap off the top (frames, how far above the camera it ends).
    static constexpr float kDeathFlashFrames = 2.0f;
    static constexpr float kDeathSlide = 32.0f;
    static constexpr float kDeathSlideFrames = 70.0f;
    static constexpr float kAngerInterval = 18.0f;
    static constexpr float kAngerFrames = 120.0f;
    static constexpr float kLeapFrames = 60.0f;
    static constexpr float kLeapAboveCamera = 240.0f;
    /// The most frames the death waits for its leap to carry it over the screen: what its body meets on the
    /// way (a slope's chips, a solid body) can hold it back for good.
    static constexpr int32_t kLeapLimit = 180;

    /// The record each camel shell of a ring is made from; the boss rewrites it before every ring.
    struct CamelSpawn
    {
        /// 0 plain, any other "g".
        int32_t kind = 0;
        IceVector3 spawnPoint;
        /// Degrees per frame.
        float angularSpeed = 2.0f;
        float ringRadius = 32.0f;
        /// Frames.
        float expandTime = 0.0f;
        float brakeTime = 60.0f;
        float fireTime = 60.0f;
        /// Pixels and degrees per frame.
        float finalRadialSpeed = 4.0f;
        float finalAngularSpeed = 4.0f;
    };

    /// The row of the object-type table.
    static IceSetObjInfo typeRow();
    /// The majesty pose of (pattern, colour); "stay" outside the table.
    static int32_t regionPose(int32_t pattern, int32_t colour);

    /// The row the base reads the getters from.
    static const cParamRow kParams;

    cBs08(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t spawnParam);
    /// Forgets the shells of the current ring (they live on and end by themselves) and stops the majesty
    /// loop's voices.
    ~cBs08() override;

    // ---- Parameters ----

    // ---- What its shots and effects ask ----
    cWork* getOwnerWork() override { return this; }
    const char* getShotSpriteFile() override { return kSpriteFile; }

    // ---- Hits ----
    /// Remembers the direction from the damaging attacker to the boss (knockDir), for the death's slide.
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;
    /// Runs once: raises kFlagKilled, leaves the hit pass, then score and the defeat cues.
    void onKilled(const LastHit& lastHit) override;
    /// The frozen pair "frozen0" / "frozen1" on the main sequence.
    void makeFreezeInfo(FreezeParams& record) override;

    // ---- Coroutines ----
    /// The entrance, in step with the stage event (group 128).
    bool app(IceContext& ctx, IceContext::Stack& st) override;
    /// "stay", the cycle's colour, then the attack (group 128).
    bool stay(IceContext& ctx, IceContext::Stack& st);
    /// The charge in the cycle's pose, then the wait before the jump (group 128).
    bool majestyOfBaal(IceContext& ctx, IceContext::Stack& st);
    /// The charge's two loop voices while kFlagMajestyLoop stands; paused by a freeze (group 129).
    bool majestyOfBaalSound(IceContext& ctx, IceContext::Stack& st);
    struct IceCoArgsdegionMove : IceCoArgs
    {
        explicit IceCoArgsdegionMove(int32_t p) : pattern(p) {}
        int32_t pattern;
    };
    /// The camera shake, the coin rain and the march of region shots (group 145).
    bool degionMove(IceContext& ctx, IceContext::Stack& st);
    /// The jump to the charge's target and the landing (group 128).
    bool moonStep(IceContext& ctx, IceContext::Stack& st);
    struct IceCoArgsbezier2CurveC : IceCoArgs
    {
        IceCoArgsbezier2CurveC(const IceVector3& a, const IceVector3& m, const IceVector3& b, float t, float s0,
                               float s1)
            : p0(a), pm(m), p2(b), duration(t), m0(s0), m1(s1)
        {
        }
        IceVector3 p0;
        IceVector3 pm;
        IceVector3 p2;
        float duration;
        float m0;
        float m1;
    };
    /// Sub-coroutine: moves the boss against the map along the curve from p0 through pm to p2, eased.
    bool bezier2CurveC(IceContext& ctx, IceContext::Stack& st);
    /// The ring of plain (red) or "g" (blue) shells, its stop and fire signals (group 128).
    bool camelVaemitA(IceContext& ctx, IceContext::Stack& st);
    bool camelVaemitB(IceContext& ctx, IceContext::Stack& st);
    struct IceCoArgscamelRing : IceCoArgs
    {
        explicit IceCoArgscamelRing(int32_t c) : colour(c) {}
        int32_t colour;
    };
    /// Sub-coroutine of both: the ring of `colour`, up to the wait after the fire signal.
    bool camelRing(IceContext& ctx, IceContext::Stack& st);
    /// Ends the ring's attack once every shell of it is gone (group 146).
    bool shellMonitoring(IceContext& ctx, IceContext::Stack& st);
    /// Back to the hover height, then the next stay (group 128).
    bool backMove(IceContext& ctx, IceContext::Stack& st);
    /// Starts the death once kFlagKilled is raised (group 96).
    bool check(IceContext& ctx, IceContext::Stack& st);
    /// The region march's sound while a region shot lives (group 512).
    bool regionSound(IceContext& ctx, IceContext::Stack& st);
    /// The death and the boss side of the defeat hand-shake, up to the removal (group 128).
    bool death(IceContext& ctx, IceContext::Stack& st);

    // ---- Steps of the states ----
    /// The cycle's colour: red or blue at random, never a fourth time alike.
    int32_t chooseColour();
    /// The cycle's march pattern: the sequence's entry at patternIndex, which then moves on (15 wraps to 0).
    int32_t nextRegionPattern();
    /// The x the jump aims at: the player's, or the boss's own without a player.
    float jumpTarget();
    /// Where the jump lands: the target's x, on the arena's ground when it is near the arena's x, lower
    /// when far.
    IceVector3 landingPoint() const;
    /// The ring's record for colour `colour` (red plain, blue "g"), with the boss where it stands now.
    CamelSpawn ringSpawn(int32_t colour);
    /// The ring's spawn interval (4 or 8 frames) for `count` shells.
    static float ringInterval(int32_t count);
    /// Stops the majesty loop's voices at once.
    void stopMajestyVoices();
    /// The room cues of the entrance: the flash (cue 0) and the start-out with its stained glass (cue 1); only
    /// in a stage-8 event.
    static void playFlashCue();
    static void playStartOutCue();

    uint8_t getFlags() const { return mFlags; }
    bool hasFlag(Flag f) const { return (mFlags & f) != 0; }
    void setFlag(Flag f) { mFlags = static_cast<uint8_t>(mFlags | f); }
    void clearFlag(Flag f) { mFlags = static_cast<uint8_t>(mFlags & ~f); }
    const IceVector3& getArenaPoint() const { return mArenaPoint; }
    float getHomeY() const { return mHomeY; }
    int32_t getRegionPattern() const { return mRegionPattern; }
    uint32_t getPatternIndex() const { return mPatternIndex; }
    void setPatternIndex(uint32_t index) { mPatternIndex = index & kPatternIndexMask; }
    float getJumpTargetX() const { return mJumpTargetX; }
    int32_t getAttackColour() const { return mColour.current(); }
    int32_t getPrevColour() const { return mColour.previous(); }
    uint32_t getColourRepeat() const { return mColour.repeats(); }
    CamelSpawn& getCamelSpawn() { return mCamelSpawn; }
    bool isMajestyPlaying() const { return mMajestyPlaying != 0; }
    /// The majesty loop's voice 0 or 1 (null while none plays).
    const IceSSoundEng::IcePlayer::SPtr& getMajestyVoice(int32_t n) const { return mMajestyVoices[n != 0 ? 1 : 0]; }
    std::vector<IceWeakLink<cWork>>& getShellLinks() { return mShellLinks; }
    const IceVector3& getKnockDir() const { return mKnockDir; }

private:
    uint8_t mFlags = 0;
    /// x: the boss's x as its descent starts; y: the ground under the player then.
    IceVector3 mArenaPoint;
    /// The boss's y at the end of the entrance.
    float mHomeY = 0.0f;
    int32_t mRegionPattern = kNoPattern;
    uint32_t mPatternIndex = 0;
    /// The landing x of the jump: the player's x at the end of the charge.
    float mJumpTargetX = 0.0f;
    cBsAntiRepeat mColour;
    CamelSpawn mCamelSpawn;
    /// The shells of the current ring.
    std::vector<IceWeakLink<cWork>> mShellLinks;
    /// The majesty loop's voices.
    IceSSoundEng::IcePlayer::SPtr mMajestyVoices[2];
    uint8_t mMajestyPlaying = 0;
    /// Unit direction from the last damaging attacker to the boss.
    IceVector3 mKnockDir;
    /// onKilled has run.
    uint8_t mKillHandled = 0;
};
