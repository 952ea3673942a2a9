#pragma once

#include "engine/core/IceObjMotion.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/enemy/cEmWork.h"
#include "game/framework/TitleUtil.h"

#include <array>
#include <cstdint>

/// The mechanical arm of boss 1 (kind 0) and the three coal lumps it carries (kinds 1-3). The arm flies out
/// in front of the boss, lands its hand on the floor with the lumps on it, swings them into the boss's mouth
/// and retracts. The boss writes a command word and waits on the arm's flag bytes; the lumps tell the arm
/// which of them is in the mouth. The hand and the lumps are platforms the player can ride. The arm never
/// hurts anyone, and only a freezing attack reaches it.
class cEmBs01Arm : public cEmWork
{
public:
    /// Commands from the boss; the arm sets the word back to kCommandNone when it takes one.
    static constexpr int32_t kCommandNone = 0;
    static constexpr int32_t kCommandAppear = 1;
    static constexpr int32_t kCommandBreak = 2;
    static constexpr int32_t kCommandFetch = 3;
    static constexpr int32_t kCommandEat = 4;
    static constexpr int32_t kCommandMeltdownSet = 5;
    static constexpr int32_t kCommandMeltdownHide = 6;
    static constexpr int32_t kCommandRemove = 7;
    /// The flag bytes the boss waits on, in the order the arm raises them.
    enum Flag : int32_t
    {
        kFlagReady,
        kFlagLanded,
        kFlagSlow,
        kFlagEating,
        kFlagAteLast,
        kFlagRetracted,
        kFlagMeltReady,
        kFlagCount,
    };
    /// Kinds: the arm, then the large, medium and small coal lumps it carries.
    static constexpr int32_t kKindArm = 0;
    static constexpr int32_t kKindCoalLarge = 1;
    static constexpr int32_t kKindCoalMedium = 2;
    static constexpr int32_t kKindCoalSmall = 3;
    /// The coal request that breaks every lump on the hand.
    static constexpr int32_t kRequestBreakAll = 4;
    /// The scene layer the arm and its lumps live under.
    static constexpr int32_t kLayer = 6;
    static constexpr const char* kSpriteFile = "Bs_01.osb";
    /// The arm's parameter record (kind 1): vital 9999, score 0.
    static constexpr int32_t kTypeIndex = 71;

    /// Draw layers: the hand, the segments, the finger over the hand (under it while idle), the lumps.
    static constexpr int32_t kHandDrawLayer = 11;
    static constexpr int32_t kSegmentDrawLayer = 15;
    static constexpr int32_t kFingerDrawLayer = 16;
    static constexpr int32_t kFingerIdleDrawLayer = 14;
    static constexpr int32_t kCoalDrawLayer = 16;
    static constexpr int32_t kSegmentCount = 3;

    /// Reference points, pixels, times the facing sign on x: the arm's base point and shoulder from the
    /// boss's position, the elbow from the arm's, the mouth from the boss's.
    static constexpr float kBaseX = -134.0f;
    static constexpr float kShoulderX = -95.0f;
    static constexpr float kShoulderY = 90.0f;
    static constexpr float kElbowX = 17.0f;
    static constexpr float kElbowY = 24.0f;
    static constexpr float kMouthX = -76.0f;
    /// The segments sit at 1/5, 2/5 and 3/5 of the way from the elbow to the shoulder.
    static constexpr float kSegmentSteps = 5.0f;

    /// The arm's platform (x, y, w, h around its position) and the platforms' attribute: a full block.
    static constexpr IceObjAdjust::Shape kArmShape = {-64.0f, 24.0f, 16.0f, 48.0f};
    static constexpr uint32_t kPlatformAttribute = 16;
    static constexpr MoveBody kMoveBody = {16.0f, 16.0f, 2, 2, 0};

    /// The intro flight: start offset, one leg of kAppearFrames, landing no further than kAppearReach.
    static constexpr float kAppearStartX = -160.0f;
    static constexpr float kAppearStartY = 96.0f;
    static constexpr float kAppearMoveX = -82.0f;
    static constexpr float kAppearFrames = 20.0f;
    static constexpr float kAppearReach = 242.0f;
    /// The fetch: an out leg that rises, clamped to kFetchFirstReach and kFetchRise, then a leg that comes
    /// down, landing no further than kFetchReach.
    static constexpr float kFetchFirstX = -160.0f;
    static constexpr float kFetchRise = 96.0f;
    static constexpr float kFetchFirstFrames = 50.0f;
    static constexpr float kFetchFirstReach = 160.0f;
    static constexpr float kFetchSecondX = -50.0f;
    static constexpr float kFetchSecondFrames = 20.0f;
    static constexpr float kFetchReach = 210.0f;
    /// Frames into the last leg after which the hand opens.
    static constexpr float kHandOpenFrames = 14.0f;
    /// Frames after the intro's landing before the swing.
    static constexpr float kAfterAppearWait = 2.0f;

    /// Eating: the snap that puts a lump kMouthDepth pixels inside the mouth, how long it is chewed (at most
    /// kCaughtChewFrames while a player is caught), the offset at which the swing gives up, the wait after.
    static constexpr float kEatSnapX = 64.0f;
    static constexpr float kChewFrames = 60.0f;
    static constexpr float kCaughtChewFrames = 10.0f;
    static constexpr float kEatEndX = 116.0f;
    static constexpr float kAfterEatWait = 20.0f;
    /// Pixels a frame back towards offset 0.
    static constexpr float kRetractSpeed = 2.0f;
    /// The meltdown pose's offset.
    static constexpr float kMeltX = -36.0f;

    /// A break from the air: the fall's acceleration, the height under which the hand opens, the landing
    /// shake (amplitude, frames), the wait on the floor.
    static constexpr float kBreakFallFrom = 1.0f;
    static constexpr float kBreakGravity = -0.8f;
    static constexpr float kBreakOpenY = 80.0f;
    static constexpr float kBreakShake = 16.0f;
    static constexpr float kBreakShakeFrames = 30.0f;
    static constexpr float kBreakWait = 60.0f;

    /// The landing's debris: three bursts of coal kLandingBurstX in front of the hand, at these heights.
    static constexpr float kLandingBurstX = -48.0f;
    static constexpr std::array<float, 3> kLandingBurstY = {16.0f, 32.0f, 48.0f};
    static constexpr int32_t kLandingBurstBase = 2;
    static constexpr int32_t kLandingBurstRange = 2;
    static constexpr float kLandingBurstSpeed = 12.0f;

    /// The lumps: frames between the pieces a burning lump sheds, the bursts' speed, the sound and shakes.
    static constexpr float kShedFrames = 30.0f;
    static constexpr float kCoalBurstSpeed = 6.0f;
    static constexpr uint32_t kSoundCoal = 0x5DD72DCDu;
    static constexpr uint32_t kVoice1 = 0x8001;
    static constexpr float kInMouthShake = 6.0f;
    static constexpr float kShedShake = 2.0f;
    static constexpr float kCoalShakeFrames = 4.0f;

    /// One way the hand swings towards the mouth: how fast the acceleration grows, and the caps.
    struct SwingRow
    {
        float jerk = 0.0f;
        float accelerationCap = 0.0f;
        float speedCap = 0.0f;
    };
    static constexpr SwingRow kSwingCaught = {0.01f, 1.0f, 3.0f};
    static constexpr SwingRow kSwingSlow = {0.0005f, 0.05f, 1.5f};
    static constexpr SwingRow kSwingNormal = {0.001f, 0.25f, 2.2f};

    /// A lump by kind: its motions, its place on the hand (x offset, times −s), its platform and centre.
    struct CoalRow
    {
        uint32_t rest = 0;
        uint32_t burn = 0;
        float place = 0.0f;
        IceObjAdjust::Shape shape;
        float centerY = 0.0f;
    };
    /// The row of a lump kind; the small lump's for kinds out of range.
    static const CoalRow& coalRow(int32_t kind);

    /// The creation record.
    struct Desc
    {
        cWork* owner = nullptr;
        uint32_t spawnParam = 0;
        int32_t kind = kKindArm;
        /// 0 right, 1 left.
        int32_t direction = 0;
    };
    /// Makes an arm of kind 0, unattached. The game's maker is makeArm; the boss is built with the one it
    /// uses.
    using Maker = cEmBs01Arm* (*)(const Desc& desc);
    static cEmBs01Arm* makeArm(const Desc& desc);

    /// Makes an arm (through `maker`) or a lump and attaches it under the arm layer of the current scene,
    /// with that layer's transform as parent. Null without a current scene, or for an arm without a maker
    /// (logged once).
    static cEmBs01Arm* create(const Desc& desc, Maker maker);

    /// The segment motion for the angle from the elbow to the shoulder, degrees: "arm0" (steepest) to
    /// "arm5", each threshold exclusive. Answers the motion's name hash.
    static uint32_t segmentMotionFor(float degrees);

    explicit cEmBs01Arm(const Desc& desc);
    ~cEmBs01Arm() override = default;

    // ---- Overrides ----
    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// The door and camera removals pass the arm by: the boss removes it.
    bool acceptsRemoveRequest() override { return false; }
    /// Only freezing attacks reach the arm.
    bool canHitTarget(cHitWork* attacker, const IceHitRecord& record) override;
    bool isHitActive() override { return false; }
    void spawnHitEffectAtCenter(const IceHitRecord& /*record*/, bool /*weakPoint*/) override {}
    bool isBreakableWhenFrozen() override { return false; }
    float getFrozenTime() override { return kArmFrozenTime; }
    void makeFreezeInfo(FreezeParams& record) override;
    void beginFreeze(FreezeParams& record) override;
    void beginThaw(FreezeParams& record) override;
    void endFreeze(FreezeParams& record) override;

    // ---- What the boss and the lumps read ----
    int32_t getKind() const { return mKind; }
    cWork* getOwner() const { return mOwner.get(); }
    int32_t getArmCommand() const { return mArmCommand; }
    void setArmCommand(int32_t command) { mArmCommand = command; }
    int32_t getCoalRequest() const { return mCoalRequest; }
    void setCoalRequest(int32_t request) { mCoalRequest = request; }
    void setEatTimer(float frames) { mEatTimer = frames; }
    bool isFlag(Flag flag) const { return mFlags[flag] != 0; }
    void setFlag(Flag flag, bool on) { mFlags[flag] = on ? 1 : 0; }
    /// The seven flags down, as a new command starts; the caught mark stays.
    void clearFlags();
    bool isPlayerCaught() const { return mPlayerCaught != 0; }
    void setPlayerCaught(bool on) { mPlayerCaught = on ? 1 : 0; }
    const IceVector3& getArmOffset() const { return mArmOffset; }
    const TitleUtil::cObjSeq& getOwnSeq() const { return mSeq; }
    const TitleUtil::cObjSeq& getSegment(int32_t i) const { return mSegments[static_cast<size_t>(i)]; }
    const TitleUtil::cObjSeq& getFinger() const { return mFinger; }

    /// The owner is gone or has asked to go.
    bool isOwnerGone() const;
    /// Where the arm stands with no offset (kind 0), or the lump's place on its arm; zero without an owner.
    IceVector3 getBasePos() const;
    /// Shows or hides the arm with its segments and finger.
    void setShown(bool on);
    void setSegmentsShown(bool on);

    // ---- The arm's coroutines ----
    bool wait(IceContext& ctx, IceContext::Stack& st);
    bool armPostProc(IceContext& ctx, IceContext::Stack& st);
    bool appear(IceContext& ctx, IceContext::Stack& st);
    bool coalMove(IceContext& ctx, IceContext::Stack& st);
    bool coalEat(IceContext& ctx, IceContext::Stack& st);
    bool meltDownSet(IceContext& ctx, IceContext::Stack& st);
    bool coalBreak(IceContext& ctx, IceContext::Stack& st);
    struct IceCoArgsfly : IceCoArgs
    {
        IceCoArgsfly(float f, bool last) : frames(f), lastLeg(last) {}
        float frames;
        bool lastLeg;
    };
    /// One leg of a flight on the leg animator, its moves added to the offset; the hand opens late in the
    /// last leg.
    bool fly(IceContext& ctx, IceContext::Stack& st);
    bool eatLoop(IceContext& ctx, IceContext::Stack& st);
    bool retract(IceContext& ctx, IceContext::Stack& st);

    // ---- The lumps' coroutines ----
    bool childCoalState(IceContext& ctx, IceContext::Stack& st);
    bool coalPostProc(IceContext& ctx, IceContext::Stack& st);

    // ---- What a lump asks of its arm ----
    /// The arm when it exists and has not asked to go.
    cEmBs01Arm* getOwnerArm() const;
    /// The lump's place on its arm; zero without an arm.
    IceVector3 getCoalPos() const;
    /// The mouth x of the arm's boss; 0 without an arm.
    float getOwnerMouthX() const;
    bool isArmRequest(int32_t value) const;
    void setArmRequest(int32_t value);
    /// The arm's own eat timer; a lump's arm's, or the lump's own without an arm.
    float getEatTimer() const;

private:
    static constexpr float kArmFrozenTime = 300.0f;

    /// The owner's position, zero without one.
    IceVector3 ownerPos() const;
    void setupSprites();
    void playHand(uint32_t hash);
    /// The finger over the hand, playing "finger", shown or hidden.
    void fingerOver(bool shown);
    /// The finger under the hand, as the idle arm holds it.
    void fingerIdle();
    /// The idle hand: not attacking, closed, no platform.
    void closeHand();
    /// The hand opens over the floor, once, while the finger is still hidden.
    void openHandOnce();
    /// Clamps the offset and puts the hand down with its coal; `reach` is how far in front it may land.
    void land(float reach);
    void spawnCoals();
    /// One frame of the swing towards the mouth.
    void swing(float& acceleration, float& speed);
    /// One frame of the eat step; true while a lump is being chewed.
    bool eatStep(int32_t& step, float& timer);
    /// Follows `p` as this frame's move, carrying the riders.
    void follow(const IceVector3& p);
    void updateSegments();
    void playCoalSound();
    IceVector3 coalCenter();
    /// Enters a state of the arm: stops the action groups and starts `body`.
    void enter(bool (cEmBs01Arm::*body)(IceContext&, IceContext::Stack&));

    int32_t mKind;
    TitleUtil::cObjSeq mSeq;
    std::array<TitleUtil::cObjSeq, kSegmentCount> mSegments;
    TitleUtil::cObjSeq mFinger;
    IceWeakLink<cWork> mOwner;
    IceVector3 mArmOffset;
    int32_t mArmCommand = kCommandNone;
    int32_t mCoalRequest = 0;
    float mEatTimer = 0.0f;
    uint8_t mFlags[kFlagCount] = {};
    uint8_t mPlayerCaught = 0;
    /// The flight legs' own animator: its moves go to the offset, never to the position.
    IceObjMotion mLegs;
};
