#pragma once

// The name hashes the code of enemy 22 plays its motions and nodes by, fixed at compile time. Every name is
// spelled exactly as the sprite set keys it, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"

#include <cstdint>

/// Enemy 22.
namespace cEm22Names
{
inline constexpr uint32_t kHead = IceNameHash("head");
inline constexpr uint32_t kBody = IceNameHash("body");
inline constexpr uint32_t kShotStart0 = IceNameHash("shot_start0");
inline constexpr uint32_t kShotStart1 = IceNameHash("shot_start1");
inline constexpr uint32_t kShot = IceNameHash("shot");
inline constexpr uint32_t kShellPos = IceNameHash("Shell_pos");
inline constexpr uint32_t kFrozen0 = IceNameHash("frozen0");
inline constexpr uint32_t kFrozen1 = IceNameHash("frozen1");
inline constexpr uint32_t kFrozen2 = IceNameHash("frozen2");
inline constexpr uint32_t kFrozen3 = IceNameHash("frozen3");
} // namespace cEm22Names

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjAdjust.h"
#include "engine/world/IceSSetEng.h"
#include "game/enemy/cEmKit.h"
#include "game/enemy/cEmWork.h"
#include "game/framework/TitleUtil.h"

#include <array>

class cEm22;

/// A visible part of enemy 22: the head or a body segment. A part never moves by itself (the controller
/// places it) and keeps no vital of its own: the hits it collects go to the controller, which it knows only
/// through a weak link. It keeps its own freeze record, so every part becomes an ice block of its own.
class iEm22Parts : public cEmWork
{
public:
    static constexpr int32_t kIndex = 39;
    static constexpr const char* kSpriteSet = "Em_22.osb";
    static constexpr ViewRect kViewRect = {0, 0, 32, 32};
    /// Items a part drops, the second this far in front of it.
    static constexpr int32_t kItemsPerPart = 2;
    static constexpr float kItemSpacing = 8.0f;

    iEm22Parts(cEm22* owner, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~iEm22Parts() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Hands the hits to the controller; they are dropped when it is gone.
    void applyHits(PartnerMap& partners) override;
    /// Score, two items of the drop kind, the burst (unless the ice shatters), then the end.
    void onDefeated(const RewardBlock& block) override;
    /// The wince holds the part's animation.
    void makeWinceInfo(FreezeParams& record) override;
    /// A command from the controller; 1 makes the head shoot.
    virtual void partCommand(int32_t /*command*/) {}
    virtual void partSetup() {}
    bool postProc(IceContext& ctx, IceContext::Stack& st);

    cEm22* getOwner() const { return mOwner.get(); }
    TitleUtil::cObjSeq& getObjSeq() { return mSeq; }
    FreezeParams& getFreezeRecord() { return mFreezeRecord; }
    int32_t getDropKind() const { return mDropKind; }
    void setDropKind(int32_t kind) { mDropKind = kind; }
    /// The controller's freeze and death set and clear the parts' flags.
    void setPartFrozen(bool on) { setFrozen(on); }
    void setPartWincing(bool on) { setWincing(on); }

protected:
    /// Loads the part's parameters and makes its sequence playing `motion`; false (logged once, the part
    /// ending) without the sprite set.
    bool setUpPart(int32_t hitParamId, uint32_t motion, int32_t drawLayer);
    /// The part's ice block: its sequence, the motions and the block's box, captured fresh.
    void makePartFreeze(FreezeParams& record, uint32_t freezeMotion, uint32_t thawMotion,
                        const IceObjAdjust::Shape& box);

    IceWeakLink<cEm22> mOwner;
    TitleUtil::cObjSeq mSeq;
    FreezeParams mFreezeRecord;
    int32_t mDropKind = -1;
};

/// The head: it takes ordinary hits and shoots.
class cEm22Head : public iEm22Parts
{
public:
    static constexpr int32_t kHitParamId = 58;
    static constexpr int32_t kDrawLayer = 16;
    static constexpr IceObjAdjust::Shape kIceBlock = {0.0f, 0.0f, 22.0f, 16.0f};
    static constexpr uint32_t kSoundCharge = 0xED87C6E5u;
    static constexpr uint32_t kSoundChargeFlags = 0x8003u;
    static constexpr uint32_t kSoundShot = 0xB1420055u;
    static constexpr uint32_t kSoundShotFlags = 0x8001u;
    /// Frames of the shot's steps: the charge, the hold, the shot motion, the return to "head".
    static constexpr float kChargeFrames = 50.0f;
    static constexpr float kHoldFrames = 10.0f;
    static constexpr float kShotFrames = 30.0f;
    static constexpr float kRecoverFrames = 30.0f;
    /// The shot leaves this far under the muzzle node.
    static constexpr float kMuzzleDrop = 8.0f;
    static constexpr int32_t kCommandShoot = 1;

    cEm22Head(cEm22* owner, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cEm22Head() override = default;

    void makeFreezeInfo(FreezeParams& record) override;
    void partCommand(int32_t command) override;
    bool shotState(IceContext& ctx, IceContext::Stack& st);
};

/// A body segment: only a freezing hit, or any hit while it is frozen, reaches it.
class cEm22Body : public iEm22Parts
{
public:
    static constexpr int32_t kHitParamId = 59;
    static constexpr int32_t kDrawLayer = 15;
    static constexpr IceObjAdjust::Shape kIceBlock = {0.0f, 0.0f, 14.0f, 16.0f};

    cEm22Body(cEm22* owner, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cEm22Body() override = default;

    bool canHitTarget(cHitWork* attacker, const IceHitRecord& record) override;
    void makeFreezeInfo(FreezeParams& record) override;
};

/// The segmented neck: an invisible controller that owns the vital, the behaviour and the death of five
/// parts (a head and four body segments). Once its origin has been on screen the neck rises; the parts
/// follow a chain in front of the origin, sway, and the head is lifted and lowered by patterns; at the end
/// of a pattern row, facing the player, the head fires an aimed shot. The parts' hits come to the
/// controller, at most one part's a frame; on its death every part bursts and drops two items.
class cEm22 : public cEmWork
{
public:
    static constexpr int32_t kIndex = 39;
    static constexpr uint32_t kType = kKindEnemy << 16 | kIndex;
    static constexpr int32_t kLayer = 6;
    static constexpr float kSpawnMargin = 80.0f;
    static constexpr const char* kSpriteSet = "Em_22.osb";
    static constexpr ViewRect kViewRect = {0, -64, 128, 128};
    static constexpr int32_t kPartCount = 5;
    /// The item shown as "MP_S": what drops when the table gives nothing.
    static constexpr int32_t kDefaultDropKind = 3;

    /// Frames: the rise starts kRiseDelay after activation and is complete at kRiseEnd; one sway period.
    static constexpr float kRiseDelay = 30.0f;
    static constexpr float kRiseEnd = 90.0f;
    static constexpr float kSwayPeriod = 60.0f;
    /// Pixels: the chain's reach, the step between parts, the gap in front of the origin, the sway.
    static constexpr float kReach = 64.0f;
    static constexpr float kPartStep = 16.0f;
    static constexpr float kFrontGap = 8.0f;
    static constexpr float kSwayAmplitude = 8.0f;
    static constexpr float kSmoothing = 0.1f;
    /// Frames for the head to go from lowered to lifted.
    static constexpr float kLiftFrames = 60.0f;

    /// Head moves.
    enum HeadMove : int32_t
    {
        kMoveUp = 0,
        kMoveHalfUp = 1,
        kMoveDown = 2,
        kMoveHalfDown = 3,
    };

    /// What the placement flags choose: the head's height lowered and lifted (T2 and T1 + T2) and the facing.
    struct ChainRow
    {
        float lift = 0.0f;
        float base = 0.0f;
        int32_t direction = 0;
    };
    static constexpr std::array<ChainRow, 4> kChains = {{
        {64.0f, -48.0f, 0},
        {64.0f, -48.0f, 1},
        {-64.0f, 48.0f, 0},
        {-64.0f, 48.0f, 1},
    }};
    static constexpr std::array<float, kPartCount> kWeights = {1.0f, 1.125f, 1.0f, 0.75f, 0.0f};
    /// Pattern rows: the waits (frames) and head moves of steps 0-2.
    static constexpr std::array<std::array<float, 3>, 4> kWaits = {{
        {30.0f, 15.0f, 15.0f},
        {45.0f, 30.0f, 30.0f},
        {30.0f, 15.0f, 15.0f},
        {15.0f, 0.0f, 0.0f},
    }};
    static constexpr std::array<std::array<int32_t, 3>, 4> kMoves = {{
        {kMoveHalfUp, kMoveHalfUp, kMoveDown},
        {kMoveUp, kMoveHalfDown, kMoveHalfUp},
        {kMoveDown, kMoveUp, kMoveHalfDown},
        {kMoveHalfDown, kMoveUp, kMoveDown},
    }};

    struct IceCoArgsheadMoveState : IceCoArgs
    {
        explicit IceCoArgsheadMoveState(int32_t m) : move(m) {}
        int32_t move = kMoveUp;
    };

    cEm22(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cEm22() override;
    static constexpr IceSetObjInfo::Factory create = &cEmKit::make<cEm22>;
    static constexpr IceSetObjInfo (*typeRow)() = &cEmKit::typeRow<cEm22>;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Applies the first part's hits of a frame; later ones in the same frame are dropped.
    void applyHits(PartnerMap& partners) override;
    void onKilled(const LastHit& lastHit) override;
    void startWince() override;
    void makeFreezeInfo(FreezeParams& record) override;
    void beginFreeze(FreezeParams& record) override;
    void beginThaw(FreezeParams& record) override;
    void endFreeze(FreezeParams& record) override;

    bool postProc(IceContext& ctx, IceContext::Stack& st);
    bool stayState(IceContext& ctx, IceContext::Stack& st);
    /// The four head moves, by args->move.
    bool headMoveState(IceContext& ctx, IceContext::Stack& st);
    bool shotState(IceContext& ctx, IceContext::Stack& st);
    bool removeState(IceContext& ctx, IceContext::Stack& st);

    /// Lets the head's shot hand the behaviour back.
    void resumeStay();
    /// Moves every part one step along the chain for sway phase `phase` (frames).
    void placeParts(float phase);
    /// The drop kind of the enemy's death: its table for the current game mode, kDefaultDropKind for none.
    int32_t rollDropKind() const;

    iEm22Parts* getPart(int32_t i) const
    {
        return i >= 0 && i < kPartCount ? mParts[static_cast<size_t>(i)].get() : nullptr;
    }
    const ChainRow& getChain() const { return mChain; }
    int32_t getPatternRow() const { return mPatternRow; }
    int32_t getPatternStep() const { return mPatternStep; }
    bool isActivated() const { return mActivated != 0; }
    float getRise() const { return mRise; }
    float getHeadLift() const { return mHeadLift; }
    float getNeckSpread() const { return mNeckSpread; }
    float getWaveAmp() const { return mWaveAmp; }

private:
    /// The origin lies strictly inside the screen.
    bool isOriginOnScreen() const;
    void startHeadMove(int32_t move);

    std::array<IceTSharedPointer<iEm22Parts>, kPartCount> mParts;
    ChainRow mChain;
    int32_t mPatternRow = 0;
    int32_t mPatternStep = -1;
    uint8_t mActivated = 0;
    float mRise = 0.0f;
    float mHeadLift = 0.0f;
    float mNeckSpread = 1.0f;
    float mWaveAmp = 0.0f;
};
