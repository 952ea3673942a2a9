#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceSSetEng.h"
#include "game/actor/cEffBrokenPiece.h"
#include "game/actor/cEffVfxBase.h"
#include "game/boss/cBsCommonBaseWork.h"
#include "game/boss/cBsKit.h"
#include "game/boss/boss01/cEmBs01Arm.h"

#include <array>
#include <cstdint>

class sApplication;

/// The motion names of boss 1's family (body, arm, coal, shots and effects), played by index.
namespace cBs01Names
{
inline constexpr const char* kMotionNames[] = {
    "shout",          "shout_end",        "stay",          "armshovel_body", "eating",         "arm0",
    "arm1",           "arm2",             "arm3",          "arm4",           "arm5",           "hand0",
    "finger",         "finger1",          "hand1",         "shot_charge1",   "shot_charge2",   "shot",
    "firefall_charge", "firefall_shot",   "to_stay",       "fallfire",       "fallfire_end",   "groundfire",
    "groundfire_end", "fragment1",        "fragment2",     "bazooka_shell",  "bazooka_shellend", "lastfire",
    "lastfire_end",   "coal_L",           "coal_L_burn",   "coal_M",         "coal_M_burn",    "coal_S",
    "coal_S_burn",    "coalfragment1",    "coalfragment2", "_steam",         "deadreaction",   "finalattack0",
    "finalattack1",   "finalattack2",     "finalattack3",  "frozen0",        "frozen1",        "frozen_body0",
    "frozen_body1",   "frozen_hand0",     "frozen_hand1",  "frozen_finger0", "frozen_finger",  "_bombeff",
    "finalattack1_eff",
};
inline constexpr auto kMotions = cBsKit::hashNames(kMotionNames);

/// The head's motions: the eleven it shares with the body, then their frozen variants in the same order
/// ("frozez_shot" is spelled as the head's set keys it).
inline constexpr const char* kHeadMotionNames[] = {
    "shout",         "shout_end",           "stay",                   "armshovel_body",       "eating",
    "shot_charge1",  "shot_charge2",        "shot",                   "firefall_charge",      "firefall_shot",
    "to_stay",       "frozen_shout",        "frozen_shout_end",       "frozen_stay",          "frozen_armshovel_body",
    "frozen_eating", "frozen_shot_charge1", "frozen_shot_charge2",    "frozez_shot",          "frozen_firefall_charge",
    "frozen_firefall_shot", "frozen_to_stay",
};
inline constexpr auto kHeadMotions = cBsKit::hashNames(kHeadMotionNames);
/// The head's normal motions; entry i + kHeadNormalCount is the frozen variant of entry i.
inline constexpr int32_t kHeadNormalCount = 11;
static_assert(kHeadMotions.size() == 2 * kHeadNormalCount, "each head motion has one frozen variant");

/// Entries of kMotions the body plays by name.
enum Motion : int32_t
{
    kShout = 0,
    kShoutEnd = 1,
    kStay = 2,
    kArmShovelBody = 3,
    kEating = 4,
    kShotCharge1 = 15,
    kShotCharge2 = 16,
    kShot = 17,
    kFirefallCharge = 18,
    kFirefallShot = 19,
    kToStay = 20,
    kFallFire = 21,
    kFallFireEnd = 22,
    kGroundFire = 23,
    kGroundFireEnd = 24,
    kFragment1 = 25,
    kFragment2 = 26,
    kBazookaShell = 27,
    kBazookaShellEnd = 28,
    kLastFire = 29,
    kLastFireEnd = 30,
    kCoalFragment1 = 37,
    kCoalFragment2 = 38,
    kSteam = 39,
    kDeadReaction = 40,
    kFinalAttack0 = 41,
    kFinalAttack1 = 42,
    kFinalAttack2 = 43,
    kFinalAttack3 = 44,
    kFinalAttack1Eff = 54,
};
static_assert(kMotions.size() == 55, "the family's table has 55 motions");
/// Body entries that drive a head entry: 0-4 drive 0-4 and 15-20 drive 5-10.
inline constexpr int32_t kHeadFirstRunEnd = 4;
inline constexpr int32_t kHeadSecondRunStart = kShotCharge1;
inline constexpr int32_t kHeadSecondRunEnd = kToStay;
inline constexpr int32_t kHeadSecondRunShift = kHeadSecondRunStart - (kHeadFirstRunEnd + 1);
} // namespace cBs01Names

/// What boss 1's body and head share: one parameter record and hit parameter, no collision or platform
/// body, the view box and the motion hit boxes.
class cBs01PartBase : public cBsCommonBaseWork
{
public:
    /// Their parameter record (vital 120, score 3000) and their hit parameter (attack 2).
    static constexpr int32_t kTypeIndex = 1;
    static constexpr int32_t kHitParamId = 122;

    /// `params` is the part's row (kPartParams with the part's own sprite set and motions).
    cBs01PartBase(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                  uint32_t spawnParam, const uint32_t* motionTable, int motionCount, const cParamRow& params)
        : cBsCommonBaseWork(pos, flags, p1, p2, p3, spawnParam, motionTable, motionCount, params)
    {
    }
};

/// Boss 1: a large body that never leaves its spot. It fights through a head whose loss starts its last
/// phase, and feeds itself with coal that a mechanical arm shovels into its mouth, turn after turn. The
/// arm, the head and the boss talk through command words and flag bytes read once a frame.
class cBs01 : public cBs01PartBase
{
public:
    class cHeadWork;
    class cEffect;
    class cBrokenPiece;

    static constexpr uint32_t kType = kKindBoss << 16 | 0x0001;
    static constexpr const char* kSpriteFile = "Bs_01.osb";
    static constexpr const char* kHeadSpriteFile = "Bs_01_head.osb";
    static constexpr const char* kPreload = "Bs_01.osb/Bs_01_head.osb";
    static constexpr float kSpawnMargin = 1024.0f;
    /// The boss stands one screen width right of its placement point.
    static constexpr float kSpawnOffsetX = 400.0f;
    static constexpr int32_t kFirstMotion = cBs01Names::kArmShovelBody;

    /// Sounds: the hand landing, the roar.
    static constexpr uint32_t kSoundLanding = 0xC64397EEu;
    static constexpr uint32_t kSoundRoar = 0xEC120BBEu;
    static constexpr uint32_t kVoice1 = 0x8001;
    /// The roar of the intro: frames, and frames between roars; the roar of the head's loss repeats alike.
    static constexpr float kShoutFrames = 120.0f;
    static constexpr float kRoarInterval = 25.0f;
    /// Camera shakes: amplitude, frames.
    static constexpr float kLandingShake = 12.0f;
    static constexpr float kLandingShakeFrames = 30.0f;
    static constexpr float kShoutShake = 8.0f;
    static constexpr float kHeadLossShake = 6.0f;
    static constexpr float kHeadLossShakeFrames = 60.0f;
    /// Frames of each half of the white flash when the head is lost.
    static constexpr float kFlashFrames = 8.0f;
    /// Waits, frames.
    static constexpr float kAfterRetractWait = 30.0f;
    static constexpr float kStayWait = 60.0f;
    static constexpr float kAfterLandingWait = 30.0f;
    static constexpr float kSteamDelay = 30.0f;
    static constexpr float kAfterFlashWait = 60.0f;
    /// The steam puffs of the broken head: the first after this many frames, then one every kSteamMin to
    /// kSteamMin + kSteamRange frames, on a grid of kSteamColumns × kSteamRows cells of kSteamCell pixels in
    /// front of the body from kSteamBase above its feet; consecutive columns at least kSteamColumnGap apart.
    static constexpr float kSteamFirst = 20.0f;
    static constexpr float kSteamMin = 4.0f;
    static constexpr float kSteamRange = 12.0f;
    static constexpr uint32_t kSteamColumns = 7;
    static constexpr uint32_t kSteamRows = 5;
    static constexpr float kSteamCell = 16.0f;
    static constexpr float kSteamBase = 64.0f;
    static constexpr int32_t kSteamColumnGap = 3;
    /// A player whose body centre is this close on x is near, both ends included.
    static constexpr float kNearRange = 240.0f;

    /// Sounds of the attacks: the charge (voice 3, repeating), the shot, each rising fire; the volley's
    /// pair (voices 3 and 1, repeating); the collapse.
    static constexpr uint32_t kSoundCharge = 0x1556DD26u;
    static constexpr uint32_t kSoundShot = 0x6CFACA78u;
    static constexpr uint32_t kSoundRisingFire = 0x11E47D6Fu;
    static constexpr uint32_t kSoundVolleyHigh = 0xC316A78Au;
    static constexpr uint32_t kSoundVolleyLow = 0xC3161E65u;
    static constexpr uint32_t kSoundCollapse = 0xAE37A552u;
    static constexpr uint32_t kVoice3 = 0x8003;
    static constexpr float kChargeSoundInterval = 30.0f;
    /// The mouth, in front of and above the feet, where shells and last fires leave.
    static constexpr float kMouthForward = 72.0f;
    static constexpr float kShellRaise = 24.0f;
    /// The short bazooka: charge frames, frames of "shot"; the long one's; frames of stay after either.
    static constexpr float kQuickChargeFrames = 40.0f;
    static constexpr float kQuickShotFrames = 60.0f;
    static constexpr float kLongChargeFrames = 120.0f;
    static constexpr float kLongShotFrames = 120.0f;
    static constexpr float kAfterShellStay = 60.0f;
    /// The volcano: charge frames, rising fires (count, frames apart, the points they leave from, in front
    /// of and above the feet), frames of stay after it.
    static constexpr float kVolcanoChargeFrames = 60.0f;
    static constexpr int32_t kRisingFireCount = 30;
    static constexpr float kRisingFireInterval = 8.0f;
    static constexpr std::array<std::array<float, 2>, 3> kRisingFireOffsets = {
        {{38.0f, 144.0f}, {50.0f, 152.0f}, {66.0f, 168.0f}}};
    static constexpr float kAfterVolcanoStay = 90.0f;
    /// The falling fires: the task group they are dropped from (it outlives the states), the first after
    /// this many frames, then one every interval, from this high, at these distances in front.
    static constexpr uint32_t kGroupVolcano = 144;
    static constexpr float kFallingFireDelay = 30.0f;
    static constexpr float kFallingFireInterval = 30.0f;
    static constexpr float kFallingFireHeight = 200.0f;
    static constexpr std::array<float, 9> kFallingFireDistances = {256.0f, 160.0f, 384.0f, 128.0f, 320.0f,
                                                                    192.0f, 224.0f, 288.0f, 352.0f};
    /// The meltdown: the body's hit parameter from then on (attack 6), the charge, the volley (shots, frames
    /// apart, the camera's shake per shot, the sound pair's interval), the overlay's draw layer.
    static constexpr int32_t kMeltdownHitParamId = 123;
    static constexpr float kMeltdownChargeFrames = 120.0f;
    static constexpr int32_t kVolleyShots = 16;
    static constexpr float kVolleyInterval = 8.0f;
    static constexpr float kVolleyShake = 8.0f;
    static constexpr float kVolleyShakeFrames = 4.0f;
    static constexpr float kVolleySoundInterval = 48.0f;
    static constexpr int32_t kOverlayDrawLayer = 19;
    /// The volley's eight columns: each 4 pixels higher at the mouth, each rising 16 more, from −16.
    static constexpr int32_t kVolleyColumns = 8;
    static constexpr float kVolleyColumnRaise = 4.0f;
    static constexpr float kVolleyMouthRaise = 20.0f;
    static constexpr float kVolleyTravelFirst = 8.0f;
    static constexpr float kVolleyTravelStep = 16.0f;
    static constexpr float kVolleyTravelDrop = 24.0f;
    /// A previous column no draw is near.
    static constexpr int32_t kNoColumn = 999;
    /// The collapse: frames between its steps, then until the body leaves the hit pass; frames after the
    /// last motion; where the soul leaves, in front of and above the feet.
    static constexpr std::array<float, 4> kCollapseWaits = {6.0f, 10.0f, 10.0f, 60.0f};
    static constexpr float kAfterCollapseWait = 60.0f;
    static constexpr float kSoulForward = 64.0f;
    static constexpr float kSoulRaise = 32.0f;

    /// The volley's next column from a raw draw: its three low bits, stepped on while it is the previous
    /// column or beside it.
    static int32_t nextVolleyColumn(int32_t previous, uint32_t draw);
    /// The vertical travel of a last fire from `column`.
    static float volleyTravel(int32_t column);

    /// A steam puff's cell on the grid in front of the body.
    struct SteamCell
    {
        int32_t column = 0;
        int32_t row = 0;
    };
    /// The cell after `previous`: a random column at least kSteamColumnGap from the previous one (by
    /// stepping on from the drawn one), a random row other than the previous one.
    static SteamCell nextSteamCell(const SteamCell& previous, sApplication& app);
    /// Frames until the next puff, kSteamMin to kSteamMin + kSteamRange.
    static float nextSteamDelay(sApplication& app);

    /// The row of the object-type table; its factory places the boss kSpawnOffsetX right of the placement.
    static IceSetObjInfo typeRow();

    /// `armMaker` makes each arm the boss asks for; null, and the boss goes on without one.
    cBs01(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t spawnParam,
          cEmBs01Arm::Maker armMaker = &cEmBs01Arm::makeArm);
    /// Ends the arm that still exists; the head goes with the body as its child.
    ~cBs01() override;

    /// The row the base reads the getters from.
    static const cParamRow kParams;

    // ---- Hits ----
    /// The body is never hit: the head takes the blows.
    bool isHitActive() override { return false; }
    /// A player touched between the arm and the body is caught; answers false.
    bool onAttackHit(const IceHitRecord& record, bool newContact) override;
    /// The damage flash shows on the head.
    void onVitalDecreased() override;
    void spawnHitEffectAtCenter(const IceHitRecord& /*record*/, bool /*weakPoint*/) override {}
    /// Marks the head's loss, then score and the defeat cues.
    void onKilled(const LastHit& lastHit) override;

    // ---- What the boss's states and companions call ----
    /// Body entry i with restart, and the head entry it drives.
    void playMotion(int32_t index);
    /// Head entry i (its frozen variant while the head is frozen); nothing without a head.
    void playHeadMotion(int32_t index);
    /// No head, or a head that has loaded its sprite set or run its set-up.
    bool isHeadReady() const;
    void createHead();
    void releaseHead();
    /// Makes a new arm unless one exists that has not asked to go; true when one was made.
    bool createArm();
    cEmBs01Arm* getArm() const { return mArmLink.get(); }
    /// No arm, or an arm that has asked to go.
    bool isArmGone() const;
    /// Writes the arm's command word; nothing without an arm.
    void commandArm(int32_t command);
    /// The arm has raised `flag`, or is gone: a wait on a gone arm goes on as if the flag were raised.
    bool isArmFlagOrGone(cEmBs01Arm::Flag flag) const;
    bool isPlayerNear();
    bool isPlayerBehindArm();
    void markPlayerCaught();
    cHeadWork* getHead() const { return mHeadLink.get(); }
    bool isKilled() const { return mKilled != 0; }
    bool isSteamStopped() const { return mSteamStop != 0; }

    // ---- Coroutines ----
    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// The intro, in step with the stage event.
    bool app(IceContext& ctx, IceContext::Stack& st) override;
    /// Waits for the head's loss, starts the reaction, then puffs steam until the meltdown.
    bool postProc(IceContext& ctx, IceContext::Stack& st) override;
    bool stay(IceContext& ctx, IceContext::Stack& st);
    bool coalGet(IceContext& ctx, IceContext::Stack& st);
    /// Eats what the arm brought, then the intro's roar the first time, afterwards a short shell at a near
    /// player or straight to the volcano.
    bool coalEat(IceContext& ctx, IceContext::Stack& st);
    /// The end of the intro after its feeding: the roar, then the fight once the stage event starts it.
    bool introRoar(IceContext& ctx, IceContext::Stack& st);
    bool quickBazooka(IceContext& ctx, IceContext::Stack& st);
    /// Thirty rising fires while the falling fires come down beside them; then the long shell outside game
    /// type 0, else stay.
    bool volcano(IceContext& ctx, IceContext::Stack& st);
    /// The nine falling fires, in their own group, stopped by the head's loss.
    bool attackVolcano(IceContext& ctx, IceContext::Stack& st);
    bool bazooka(IceContext& ctx, IceContext::Stack& st);
    /// The last state: the arm set, the volley of last fires, the collapse and the defeat hand-shake with the
    /// stage event, up to the removal.
    bool meltdown(IceContext& ctx, IceContext::Stack& st);

    /// Arguments of shellShot: the charge motion and frames, the shell's kind, the frames of "shot".
    struct IceCoArgsshellShot : IceCoArgs
    {
        IceCoArgsshellShot(int32_t m, float c, int32_t k, float s) : chargeMotion(m), chargeFrames(c), kind(k), shotFrames(s)
        {
        }
        int32_t chargeMotion;
        float chargeFrames;
        int32_t kind;
        float shotFrames;
    };
    /// Charges, fires one shell from the mouth and goes back to stay.
    bool shellShot(IceContext& ctx, IceContext::Stack& st);
    bool deadreaction(IceContext& ctx, IceContext::Stack& st);
    bool seDeadreaction(IceContext& ctx, IceContext::Stack& st);

    /// Arguments of waitArm.
    struct IceCoArgswaitArm : IceCoArgs
    {
        explicit IceCoArgswaitArm(cEmBs01Arm::Flag f) : flag(f) {}
        cEmBs01Arm::Flag flag;
    };
    /// Waits until the arm raises the flag or is gone.
    bool waitArm(IceContext& ctx, IceContext::Stack& st);

private:
    /// Shakes the camera for the hand's landing and plays its sound.
    void landingCue();
    /// Makes a shot of `kind` `forward` in front of the body and `raise` above its feet.
    void fireShot(int32_t kind, float forward, float raise, float yTravel, bool hard);

    IceWeakLink<cHeadWork> mHeadLink;
    IceWeakLink<cEmBs01Arm> mArmLink;
    cEmBs01Arm::Maker mArmMaker;
    uint8_t mKilled = 0;
    uint8_t mSteamStop = 0;
    /// Set once the intro's feeding is over: later feedings are fetched and told to eat.
    uint8_t mIntroOver = 0;
    uint8_t mRoarStop = 0;
};

/// Boss 1's head: a second table-driven boss drawn over the body, playing the head motion that matches each
/// body motion. Its death is the one that counts: it hands its kill to the body. Frozen, it shows frozen
/// variants of its motions rather than an ice block, and blinks between the two while it thaws.
class cBs01::cHeadWork : public cBs01PartBase
{
public:
    static constexpr int32_t kDrawPriority = 17;
    /// The head's vital in game types 0, 1 and 2.
    static constexpr cBsKit::GameTypeTable<int32_t> kVitals = {120, 160, 160};
    /// Where the head sits on the body, in front of and above its feet; the ice it sheds.
    static constexpr float kCenterX = 84.0f;
    static constexpr float kCenterY = 96.0f;
    static constexpr IceObjAdjust::Shape kIceBreakRect = {kCenterX, kCenterY, 32.0f, 48.0f};
    /// Frames between the variants while the head thaws.
    static constexpr float kThawBlinkFrames = 4.0f;
    static constexpr uint32_t kGroupThawBlink = kGroupPostProc;

    cHeadWork(cBs01* owner, uint32_t spawnParam);
    ~cHeadWork() override = default;

    /// The row the base reads the getters from.
    static const cParamRow kParams;

    IceVector3 getPos() override;
    IceVector3 getCenter() override;
    IceVector3 getIceBreakPos() override;
    IceObjAdjust::Shape getIceBreakRect() override;
    /// Hands the kill to the body, flashes and leaves the hit pass; the body removes the head later.
    void onKilled(const LastHit& lastHit) override;
    void beginFreeze(FreezeParams& record) override;
    void beginThaw(FreezeParams& record) override;
    void endFreeze(FreezeParams& record) override;

    /// Entry i with restart: its frozen variant when `frozenAllowed`, the head is frozen and i is a normal
    /// entry. Keeps `play time` when `keepTime`.
    void playMotion(int32_t index, bool frozenAllowed, bool keepTime = false);

    bool init(IceContext& ctx, IceContext::Stack& st) override;
    /// Sets the vital of the game type, and ends.
    bool app(IceContext& ctx, IceContext::Stack& st) override;
    /// Ends at once: the head never moves by itself. It is drawn and hit under the body's transform, so its
    /// own place stays the body's origin (a move from getPos, which answers the body's position, would set
    /// it to the body's position a second time and put the head off the body).
    bool postProc(IceContext& ctx, IceContext::Stack& st) override;
    bool frozenBlinkProc(IceContext& ctx, IceContext::Stack& st);

    cBs01* getBoss() const { return mBossLink.get(); }
    int32_t getHeadMotionIndex() const { return mHeadMotionIndex; }
    bool isThawBlinking() const { return mThawBlink != 0; }
    bool isInitDone() const { return mInitDone != 0; }
    bool hasSprite() const { return getSeq().getObjSeq() != nullptr; }

private:
    IceWeakLink<cBs01> mBossLink;
    int32_t mHeadMotionIndex = 0;
    uint8_t mThawBlink = 0;
    uint8_t mInitDone = 0;
};

/// A steam puff from the broken head: a one-shot "_steam" that drifts at a constant speed.
class cBs01::cEffect : public cEffVfxBase
{
public:
    static constexpr int32_t kDrawPriority = 19;

    /// Makes a puff at `point` drifting by the given speeds and accelerations (pixels a frame), under the
    /// effect layer of the current scene; null without one.
    static cEffect* create(const IceVector3& point, uint32_t spawnParam, float vx, float ax, float vy, float ay);

    cEffect(uint32_t spawnParam, float vx, float ax, float vy, float ay);
    ~cEffect() override = default;

    /// Moves the puff by its animator's move every frame.
    bool postProc(IceContext& ctx, IceContext::Stack& st);
};

/// Debris of boss 1: a pair of stone or coal fragments thrown together.
class cBs01::cBrokenPiece : public cEffBrokenPiece
{
public:
    static constexpr int32_t kPairStone = 0;
    static constexpr int32_t kPairCoal = 1;
    /// The fragment pairs by pair number.
    static constexpr std::array<std::array<uint32_t, 2>, 2> kPairs = {
        {{cBs01Names::kMotions[cBs01Names::kFragment1], cBs01Names::kMotions[cBs01Names::kFragment2]},
         {cBs01Names::kMotions[cBs01Names::kCoalFragment1], cBs01Names::kMotions[cBs01Names::kCoalFragment2]}}};
    /// Where the pieces start beside the burst point, pixels; their throw lies between these fractions of a
    /// right angle.
    static constexpr float kSideOffset = 32.0f;
    static constexpr float kAngleLow = 0.3f;
    static constexpr float kAngleSpan = 0.99999994f;

    /// One piece's throw from a random value in [0, 1).
    struct Launch
    {
        IceVector3 start;
        IceVector3 direction;
        float speed = 0.0f;
    };
    static Launch launch(const IceVector3& point, float random01, float speed);

    /// baseCount + random(range) pieces of fragment pair `pair` around `point` (a range of 0 or less adds
    /// none); answers how many were made.
    static int32_t spawnBurst(const IceVector3& point, uint32_t spawnParam, int32_t baseCount, int32_t range,
                              int32_t pair, float speed);

    cBrokenPiece(const Launch& launch, uint32_t spawnParam, int32_t pair);
    ~cBrokenPiece() override = default;
};
