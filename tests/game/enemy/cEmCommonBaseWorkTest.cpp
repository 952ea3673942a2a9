// The table-driven enemy in a room: the set-up from its getters, its movement, the ground probe ahead and
// its sounds on and off screen.

#include "game/enemy/cEmCommonBaseWork.h"

#include "engine/core/IceNameHash.h"
#include "tests/game/enemy/cEmRoomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using cEmCommonBaseWorkTest = cEmRoomTest;

cTestEnemy* spawnEnemy(const IceVector3& at, uint32_t adjustAttr = 0)
{
    auto* e = new cTestEnemy(at, 0, 0, 0, 0, 0x1234);
    e->adjustAttr = adjustAttr;
    e->attachToLayer(6, nullptr, true);
    return e;
}

TEST_F(cEmCommonBaseWorkTest, APlacedEnemyIsSetUpFromItsGettersAndFacesThePlayer)
{
    player(100.0f);
    cTestEnemy* e = spawnEnemy(IceVector3(200.0f, kGroundTop, 0.0f), 0x10010);
    step(2);
    EXPECT_EQ(e->getPlacement(), 0x1234u);
    EXPECT_EQ(e->getVital(), 10);
    EXPECT_EQ(e->getHitParams().paramId, cTestEnemy::kHitParam);
    ASSERT_NE(e->getObjSeq().getObjSeq(), nullptr);
    EXPECT_EQ(e->getObjSeq().getObjSeq()->getCurrentHash(), IceNameHash("stand"));
    EXPECT_EQ(e->cHitWork::getMoveBody().width, 16.0f);
    EXPECT_EQ(e->cHitWork::getCenterOffset(), IceVector3(0.0f, 12.0f, 0.0f));
    // The player stands left: the enemy faces left, mirrored.
    EXPECT_EQ(e->getDirection(), 1);
    EXPECT_LT(e->getMotion().getValue(IceObjMotion::kScaleX), 0.0f);
    ASSERT_NE(e->getObjAdjust(), nullptr);
    EXPECT_EQ(e->getObjAdjust()->getAttribute(), 0x10010u);
    // Without a platform attribute there is no body.
    cTestEnemy* plain = spawnEnemy(IceVector3(260.0f, kGroundTop, 0.0f));
    step(2);
    EXPECT_EQ(plain->getObjAdjust(), nullptr);
    EXPECT_EQ(plain->getDirection(), 1);
}

/// An enemy that answers every getter from its record alone, as a table-driven class does.
class cRecordEnemy : public cEmCommonBaseWork
{
public:
    cRecordEnemy(const IceVector3& pos, const Record& record)
        : cEmCommonBaseWork(pos, 0, 0, 0, 0, 0, cTestEnemy::motions().data(), cTestEnemy::kMotionCount,
                            &record)
    {
    }
};

cEmCommonBaseWork::Record fixedRecord(int32_t initialDirection)
{
    return {.typeIndex = cTestEnemy::kIndex,
            .hitParamId = cTestEnemy::kHitParam,
            .spriteFile = cTestEnemy::kSpriteFile,
            .moveBody = {14.0f, 24.0f, 2, 2, 0x20020000u},
            .centerOffset = {0.0f, 10.0f, 0.0f},
            .viewRect = {0, 0, 16, 24},
            .firstMotion = cTestEnemy::kWalk,
            .initialDirection = initialDirection};
}
// Records outlive the enemies that read them.
const cEmCommonBaseWork::Record kRecords[] = {fixedRecord(cEmCommonBaseWork::kFacePlayer), fixedRecord(0),
                                              fixedRecord(1)};

TEST_F(cEmCommonBaseWorkTest, AnEnemyIsSetUpFromItsRecordAndFacesThePlayerUnlessItsRecordFixesTheDirection)
{
    player(100.0f);
    // The player stands left: toward it is 1.
    const int32_t expected[] = {1, 0, 1};
    for (size_t i = 0; i < std::size(kRecords); ++i)
    {
        auto* e = new cRecordEnemy(IceVector3(200.0f, kGroundTop, 0.0f), kRecords[i]);
        e->attachToLayer(6, nullptr, true);
        step(2);
        EXPECT_EQ(e->cWork::getTypeIndex(), cTestEnemy::kIndex);
        EXPECT_EQ(e->getVital(), 10);
        EXPECT_EQ(e->getHitParams().paramId, cTestEnemy::kHitParam);
        EXPECT_EQ(motionOf(*e), IceNameHash("walk"));
        EXPECT_EQ(e->cHitWork::getMoveBody().width, 14.0f);
        EXPECT_EQ(e->cHitWork::getCenterOffset(), IceVector3(0.0f, 10.0f, 0.0f));
        EXPECT_EQ(e->getObjAdjust(), nullptr);
        EXPECT_EQ(e->getDirection(), expected[i]) << "record " << i;
        e->requestEnd();
        step(1);
    }
}

TEST_F(cEmCommonBaseWorkTest, WithoutAPlayerAnEnemyFacesRight)
{
    cTestEnemy* e = spawnEnemy(IceVector3(200.0f, kGroundTop, 0.0f));
    step(2);
    EXPECT_EQ(e->getDirection(), 0);
    EXPECT_GT(e->getMotion().getValue(IceObjMotion::kScaleX), 0.0f);
}

TEST_F(cEmCommonBaseWorkTest, GroundAheadProbesCeilOfTheDistanceBeyondTheBodyEdge)
{
    struct Case
    {
        float x;
        int8_t sign;
        float distance;
        bool ground;
    };
    // The ground ends at the pit's left edge, x 480; the body is 16 wide, so its right edge is x + 8.
    const std::vector<Case> cases = {
        {469.0f, 1, 2.5f, false}, // probes 478, 479 and 480: the last is over the pit
        {469.0f, 1, 2.0f, true},  // probes 478 and 479
        {469.0f, 1, 0.0f, true},  {520.0f, 1, 0.0f, true}, {520.0f, 1, 0.5f, false},
        {560.0f, -1, 8.0f, true}, {560.0f, -1, 9.0f, false},
    };
    cTestEnemy* e = spawnEnemy(IceVector3(469.0f, kGroundTop, 0.0f));
    step(1);
    for (const Case& c : cases)
    {
        e->setPos(IceVector3(c.x, kGroundTop, 0.0f));
        EXPECT_EQ(e->isGroundAhead(c.sign, c.distance), c.ground) << c.x << " " << c.distance;
    }
}

TEST_F(cEmCommonBaseWorkTest, TheAnimatorMovesTheEnemyAgainstTheMap)
{
    cTestEnemy* e = spawnEnemy(IceVector3(200.0f, 60.0f, 0.0f));
    step(2);
    e->getMotion().startMove(IceObjMotion::kPosY, IceObjMotion::kMoveLinear, -100.0f, 20.0f);
    e->getMotion().startMove(IceObjMotion::kPosX, IceObjMotion::kMoveLinear, 40.0f, 20.0f);
    step(30);
    // The fall stops on the ground; the sideways move is not cut.
    EXPECT_FLOAT_EQ(e->getPos().y, kGroundTop);
    EXPECT_NEAR(e->getPos().x, 240.0f, 0.01f);
}

TEST_F(cEmCommonBaseWorkTest, OnlyAnEnemyOnScreenIsHeard)
{
    cTestEnemy* seen = spawnEnemy(IceVector3(kCameraX, kGroundTop, 0.0f));
    cTestEnemy* unseen = spawnEnemy(IceVector3(kCameraX + 400.0f, kGroundTop, 0.0f));
    step(1);
    auto heard = [&] {
        return std::count_if(records().begin(), records().end(),
                             [&](const std::string& r) { return r.find(" sound ") != std::string::npos; });
    };
    const auto before = heard();
    IceSSoundEng::IcePlayer::SPtr handle;
    unseen->playSound(handle, IceNameHash("SE_START"), 0x8001, 0.0f, 128);
    EXPECT_FALSE(handle);
    EXPECT_EQ(heard(), before);
    seen->playSound(handle, IceNameHash("SE_START"), 0x8001, 0.0f, 128);
    EXPECT_EQ(heard(), before + 1);
}
} // namespace
