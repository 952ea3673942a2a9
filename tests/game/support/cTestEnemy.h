#pragma once

// Enemies for game tests: a table-driven enemy on the enemy base with the parameter record of enemy 7, the
// generator made over it as every enemy's unit makes its own, and a scripted boss on the boss base.

#include "engine/world/IceSSetEng.h"
#include "game/boss/cBsCommonBaseWork.h"
#include "game/enemy/cEmCommonBaseWork.h"
#include "game/enemy/cGntTemp.h"

#include <array>
#include <cstdint>
#include <span>

class cTestEnemy : public cEmCommonBaseWork
{
public:
    /// Enemy 7's record: vital 10, score 150, drop tables 63 and 64; hit parameter 2 deals 1.
    static constexpr int32_t kIndex = 7;
    static constexpr int32_t kHitParam = 2;
    /// The placement type rooms place it by (kind 1, a test index), and its registration row.
    static constexpr uint32_t kType = kKindEnemy << 16 | 0x7F07;
    static constexpr const char* kSpriteFile = "EmTest00.osb";
    /// What its generator preloads: exactly its own sprite set.
    static constexpr const char* kPreload = kSpriteFile;
    enum Motion : int32_t
    {
        kStand,
        kWalk,
        kTurn,
        kMotionCount,
    };
    static const std::array<uint32_t, kMotionCount>& motions();
    static IceSetObjInfo typeRow();

    cTestEnemy(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t spawnParam);

    int32_t getTypeIndex() override { return kIndex; }
    int32_t getHitParamId() override { return kHitParam; }
    const char* getSpriteFile() override { return kSpriteFile; }
    const cHitWork::MoveBody& getMoveBody() override;
    const IceObjAdjust::Shape& getAdjustShape() override;
    const uint32_t& getAdjustAttr() override { return adjustAttr; }
    const IceVector3& getCenterOffset() override;
    const cActWork::ViewRect& getViewRect() override;
    const IceVector3& getMoveBodyOffset() override { return moveBodyOffset; }

    /// Stands, or walks at walkSpeed pixels a frame while ground runs on ahead and turns where it ends.
    bool app(IceContext& ctx, IceContext::Stack& st) override;

    /// A platform attribute a test sets before the first frame makes the enemy a platform body.
    uint32_t adjustAttr = 0;
    IceVector3 moveBodyOffset;
    float walkSpeed = 0.0f;
    int32_t appFrames = 0;
};

/// The test enemy's generator: ground below its spawn points, a 16 x 24 box, enemies built facing right
/// that leave once off screen.
extern const cGntSetup kTestGeneratorSetup;
using cTestGenerator = cGntTemp<cTestEnemy, 0x7F, kTestGeneratorSetup>;

/// A boss whose script the test writes: it appears, fights standing still, and on its fatal hit runs the
/// common death hand-shake at its position.
class cTestBoss : public cBsCommonBaseWork
{
public:
    /// Boss 1's record.
    static constexpr int32_t kIndex = 1;
    static constexpr uint32_t kType = kKindBoss << 16 | 0x7F01;
    static IceSetObjInfo typeRow();

    cTestBoss(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t spawnParam);

    int32_t getTypeIndex() override { return kIndex; }
    int32_t getHitParamId() override { return cTestEnemy::kHitParam; }
    const char* getSpriteFile() override { return cTestEnemy::kSpriteFile; }
    const cHitWork::MoveBody& getMoveBody() override;
    const IceObjAdjust::Shape& getAdjustShape() override;
    const uint32_t& getAdjustAttr() override;
    const IceVector3& getCenterOffset() override;
    const cActWork::ViewRect& getViewRect() override;
    const IceVector3& getMoveBodyOffset() override;

    /// Appears (state 4) and idles.
    bool app(IceContext& ctx, IceContext::Stack& st) override;
    /// Runs CommonDead at its position in the action group; `deadArgs` shows when it has ended.
    void onKilled(const LastHit& lastHit) override;

    IceCoArgs::SPtr deadArgs;
};

/// The scripted test boss standing in a boss-shot room for the boss that owns the shots: `Self` (the room's
/// stand-in) answers the rest of the boss's owner interface `Owner`, and gives its row through `row`.
template <class Self, class Owner>
class cTestShotOwner : public cTestBoss, public Owner
{
public:
    static IceWorkBase* make(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                             uint32_t p3, uint32_t layerHash)
    {
        return new Self(pos, flags, p1, p2, p3, layerHash);
    }

    cTestShotOwner(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                   uint32_t spawnParam)
        : cTestBoss(pos, flags, p1, p2, p3, spawnParam)
    {
    }

    cWork* getOwnerWork() override { return this; }

protected:
    /// A boss row of the stand-in's type that loads `spriteFiles`.
    static IceSetObjInfo row(uint32_t type, const char* spriteFiles)
    {
        return IceSetObjInfo{type, 6, spriteFiles, &make, 32.0f};
    }
};
