// The composite enemies where the stage data places them: enemy 05's columns in the second stage's rooms
// (8, 1) and (9, 1), enemy 22's necks in the fifth stage's rooms (11, 7) and (13, 7).

#include "game/enemy/cEm05.h"
#include "game/enemy/cEm22.h"

#include "tests/game/gimmick/cStage01Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using cCompositeEnemiesStageTest = cStage01TorhavenTest;

template <class T> std::vector<T*> compositeEnemiesIn(IceSceneContext& context)
{
    std::vector<T*> out;
    for (const auto& child : context.getLayer(6)->getChildren())
    {
        if (auto* w = dynamic_cast<T*>(child.get()); w != nullptr && !w->isEndRequested())
        {
            out.push_back(w);
        }
    }
    return out;
}

TEST_F(cCompositeEnemiesStageTest, StageTwoStandsASingleSegmentAndAColumnOfThreeBesideItsShelf)
{
    ASSERT_NE(enterStage(3620.0f, 272.0f, "Patch:map02.stb", "map02.scb"), nullptr);
    step(30);
    std::vector<cEm05*> segments = compositeEnemiesIn<cEm05>(context());
    std::sort(segments.begin(), segments.end(),
              [](cEm05* a, cEm05* b)
              {
                  const IceVector3 p = a->getPos();
                  const IceVector3 q = b->getPos();
                  return p.x != q.x ? p.x < q.x : p.y < q.y;
              });
    ASSERT_EQ(segments.size(), 4u);
    // The single one on the corridor's floor, facing west.
    EXPECT_FLOAT_EQ(segments[0]->getPos().x, 3528.0f);
    EXPECT_FLOAT_EQ(segments[0]->getPos().y, 272.0f);
    EXPECT_EQ(segments[0]->getDirection(), 1);
    EXPECT_EQ(segments[0]->getAbove(), nullptr);
    // The column of three between the chip column and the shelf, with triple shots; its top level with the
    // shelf's (y 320).
    for (size_t i = 1; i < segments.size(); ++i)
    {
        EXPECT_FLOAT_EQ(segments[i]->getPos().x, 3848.0f) << i;
        EXPECT_FLOAT_EQ(segments[i]->getPos().y, 272.0f + 16.0f * static_cast<float>(i - 1)) << i;
        EXPECT_TRUE(segments[i]->hasTripleShot()) << i;
        EXPECT_NE(segments[i]->getObjSeq().getObjSeq(), nullptr) << i;
    }
}

TEST_F(cCompositeEnemiesStageTest, StageFiveDroopsANeckFromTheShelfOverThePath)
{
    ASSERT_NE(enterStage(4450.0f, 1712.0f, "Patch:map05.stb", "map05.scb"), nullptr);
    step(120);
    const std::vector<cEm22*> necks = compositeEnemiesIn<cEm22>(context());
    ASSERT_EQ(necks.size(), 1u);
    cEm22* neck = necks.front();
    EXPECT_FLOAT_EQ(neck->getPos().x, 4536.0f);
    EXPECT_FLOAT_EQ(neck->getPos().y, 1808.0f);
    EXPECT_EQ(neck->getDirection(), 0);
    ASSERT_EQ(neck->getRise(), 1.0f);
    // Its head hangs over the path, under the shelf and over the floor.
    const IceVector3 head = neck->getPart(0)->getPos();
    EXPECT_GT(head.x, 4544.0f);
    EXPECT_LT(head.y, 1792.0f);
    EXPECT_GT(head.y, 1712.0f);
    EXPECT_NE(neck->getPart(0)->getObjSeq().getObjSeq(), nullptr);
}
} // namespace
