// The gimmick base in a running room: what every gimmick starts with, its parameter record, and the scene's
// sync timers that keep periodic gimmicks in step.

#include "game/gimmick/cGmkWork.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cScene.h"
#include "game/framework/sGameManager.h"
#include "tests/game/gimmick/cGmkRoomFixture.h"

#include <gtest/gtest.h>

namespace
{
/// A gimmick of the base alone that, from its first update, reads the shared cycle timer every frame.
class cSyncGimmick : public cGmkWork
{
public:
    cSyncGimmick(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
        : cGmkWork(flags, p1, p2, p3, layerData)
    {
    }

    bool main(IceContext& ctx, IceContext::Stack& st) override
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        ensureSyncCtrlTimer();
        for (;;)
        {
            phase = getSyncTimer(kSyncCtrlTimer);
            ICE_CO_YIELD();
        }
        ICE_CO_FINISH();
    }

    float phase = -1.0f;
};

using cGmkWorkTest = cGmkRoomTest;

cSyncGimmick* syncGimmick(uint32_t layerData = 0)
{
    auto* g = new cSyncGimmick(0x21, 1, 2, 3, layerData);
    g->attachToLayer(cGmkWork::kLayer, nullptr, true);
    return g;
}

TEST_F(cGmkWorkTest, AGimmickStartsAsKindSixOnTheEnemiesSideOutsideTheEnemyGroup)
{
    const uint32_t enemies = sGameManager::instance()->getEnemyGroup().getCount();
    cSyncGimmick* g = syncGimmick(0xCAFE0123u);
    EXPECT_EQ(g->getType(), cWork::kKindGimmick);
    EXPECT_EQ(g->getHitParams().attackGroup, 1);
    EXPECT_EQ(g->getHitParams().bodyGroup, 1);
    EXPECT_EQ(g->getHitFlags(), cHitWork::kHitDefaultFlags | cHitWork::kHitActive);
    EXPECT_EQ(g->getPlacement(), 0xCAFE0123u);
    EXPECT_EQ(g->getFlags(), 0x21u);
    EXPECT_EQ(g->getP3(), 3u);
    EXPECT_EQ(sGameManager::instance()->getEnemyGroup().getCount(), enemies);
    // The base plays no motion and sets no hit parameter of its own.
    EXPECT_EQ(g->getHitParams().paramId, 0);
    EXPECT_FALSE(g->isFinished());
}

TEST_F(cGmkWorkTest, TheTypeIndexLoadsTheGimmickRecordAndWithoutOneVitalOneAndNeutralResistances)
{
    struct cCase
    {
        int32_t index;
        int32_t vital;
        float resistance;
    };
    // Index 29 has a record of its own (resistances 0); 5 and 12 have none.
    for (const cCase& c : {cCase{0, 1, 1.0f}, cCase{5, 1, 1.0f}, cCase{12, 1, 1.0f}, cCase{29, 1, 0.0f}})
    {
        cSyncGimmick* g = syncGimmick();
        g->setVital(7);
        g->setTypeIndex(c.index);
        EXPECT_EQ(g->getTypeIndex(), c.index);
        EXPECT_EQ(g->getVital(), c.vital) << c.index;
        EXPECT_EQ(g->getMaxVital(), c.vital) << c.index;
        for (float r : g->getHitParams().resistances)
        {
            EXPECT_FLOAT_EQ(r, c.resistance) << c.index;
        }
    }
}

TEST_F(cGmkWorkTest, TheSyncTimerIsMadeOnceAndAnAbsentOneReadsZero)
{
    EXPECT_FALSE(cWork::hasSyncTimer(cGmkWork::kSyncCtrlTimer));
    EXPECT_FLOAT_EQ(cWork::getSyncTimer(cGmkWork::kSyncCtrlTimer), 0.0f);
    cGmkWork::ensureSyncCtrlTimer();
    ASSERT_TRUE(cWork::hasSyncTimer(cGmkWork::kSyncCtrlTimer));
    step(10);
    const float running = cWork::getSyncTimer(cGmkWork::kSyncCtrlTimer);
    EXPECT_NEAR(running, 10.0f, 1.0f);
    // A second call leaves the running timer as it is, and the book timer is a clock of its own.
    cGmkWork::ensureSyncCtrlTimer();
    EXPECT_FLOAT_EQ(cWork::getSyncTimer(cGmkWork::kSyncCtrlTimer), running);
    EXPECT_FALSE(cWork::hasSyncTimer(cGmkWork::kSyncCtrlBoonBookTimer));
    EXPECT_FLOAT_EQ(cWork::getSyncTimer(cGmkWork::kSyncCtrlBoonBookTimer), 0.0f);
    cGmkWork::ensureSyncCtrlBoonBookTimer();
    step(5);
    EXPECT_NEAR(cWork::getSyncTimer(cGmkWork::kSyncCtrlBoonBookTimer), 5.0f, 1.0f);
    cGmkWork::ensureSyncCtrlBoonBookTimer();
    EXPECT_FLOAT_EQ(cWork::getSyncTimer(cGmkWork::kSyncCtrlTimer), running + 5.0f);
    // The timers are the scene's, under the names' hashes.
    EXPECT_NE(scene()->findSyncTimer(IceNameHash("cGmkWorkSyncCtrlTimer")), nullptr);
    EXPECT_NE(scene()->findSyncTimer(IceNameHash("cGmkWorkSyncCtrlBoonBookTimer")), nullptr);
}

TEST_F(cGmkWorkTest, GimmicksMadeAHundredFramesApartShareOneClock)
{
    cSyncGimmick* first = syncGimmick();
    step(100);
    cSyncGimmick* second = syncGimmick();
    step(1);
    EXPECT_GE(first->phase, 100.0f);
    EXPECT_FLOAT_EQ(second->phase, first->phase);
    step(37);
    EXPECT_FLOAT_EQ(second->phase, first->phase);
    EXPECT_NEAR(second->phase - 100.0f, 38.0f, 1.0f);
}
} // namespace
