// Corvia's shots in rooms: the five kinds' flights, the spread's shared targets, the returning shot that
// turns at the view's edge and is caught, and its ice block that the player stands on and breaks.
#include "game/player/cPshCorvia.h"

#include "tests/game/player/cCorviaRoomTest.h"
#include "tests/game/support/cTestActor.h"

#include <cmath>
#include <vector>

namespace
{
class cPshCorviaTest : public cCorviaRoomTest
{
protected:
    /// Freezes `shot` as a freezing attack of the hit-parameter table would.
    void freeze(cPshCorvia* shot)
    {
        auto* frost = new cScriptedAttacker(kFreezingParam);
        IceTSharedPointer<cWork> keep(frost);
        cScriptedAttacker::deliver(*shot, *frost, true);
        step(1);
    }
    /// The id of a hit-parameter record that freezes what it hits and deals nothing.
    static constexpr int32_t kFreezingParam = 19;
};

TEST_F(cPshCorviaTest, EachKindFliesItsOwnWayAndFullBlocksDoNotStopIt)
{
    struct cRow
    {
        int32_t kind;
        float dx;
        float dy;
        int32_t paramId;
        uint8_t motion;
        uint8_t group;
    };
    const float c30 = std::cos(0.5235988f) * 5.5f;
    const float s30 = std::sin(0.5235988f) * 5.5f;
    const float c45 = std::cos(0.7853982f) * 5.5f;
    const float c60 = std::cos(1.0471976f) * 5.5f;
    const float s60 = std::sin(1.0471976f) * 5.5f;
    const cRow rows[] = {
        {cPshCorvia::kKindStraight, 4.5f, 0.0f, 13, cPshCorvia::kMotionStraight, 0},
        {cPshCorvia::kKindSpread30, c30, s30, 14, cPshCorvia::kMotionSpread30, 0},
        {cPshCorvia::kKindSpread45, c45, c45, 14, cPshCorvia::kMotionSpread45, 0},
        {cPshCorvia::kKindSpread60, c60, s60, 14, cPshCorvia::kMotionSpread60, 0},
        {cPshCorvia::kKindReturn, 3.5f, 0.0f, 16, cPshCorvia::kMotionReturn, 5},
        // An unknown kind keeps the base set-up and stands still.
        {7, 0.0f, 0.0f, 3, cPshCorvia::kMotionStraight, 0},
    };
    // A pillar of full blocks just ahead on either side.
    const std::vector<std::string> rows2 = {
        "....................", "......#.....#.......", "......#.....#.......",
        "......#.....#.......", "......#.....#.......", "####################",
    };
    for (const cRow& row : rows)
    {
        for (const int32_t direction : {0, 1})
        {
            SCOPED_TRACE(testing::Message() << "kind " << row.kind << " direction " << direction);
            ASSERT_TRUE(room(rows2, 160.0f, 48.0f));
            cPshCorvia* shot = throwShot({152.0f, 24.0f, 0.0f}, row.kind, direction);
            ASSERT_NE(shot, nullptr);
            EXPECT_EQ(shot->getHitParams().paramId, row.paramId);
            EXPECT_EQ(shot->getMotionIndex(), row.motion);
            EXPECT_EQ(shot->getHitParams().attackGroup, row.group);
            EXPECT_EQ(shot->getHitParams().bodyGroup, row.group);
            EXPECT_EQ(shot->getPlacement(), cPshWork::kPlayerOwner);
            EXPECT_EQ(shot->getVital(), 1);
            EXPECT_EQ(shot->isFreezable(), row.kind == cPshCorvia::kKindReturn);
            step(2);
            const float forward = direction == 0 ? 1.0f : -1.0f;
            // Through the pillar (24 pixels away) and on.
            for (int32_t i = 0; i < 8; ++i)
            {
                const IceVector3 before = shot->getPos();
                step(1);
                EXPECT_NEAR(shot->getPos().x - before.x, forward * row.dx, 1e-3f) << i;
                EXPECT_NEAR(shot->getPos().y - before.y, row.dy, 1e-3f) << i;
            }
            shot->requestEnd();
            step(1);
        }
    }
}

TEST_F(cPshCorviaTest, AStraightShotEndsAtItsFirstHitAndTwoSpreadShotsDealThreeThenTwo)
{
    ASSERT_TRUE(room(kFlatRoom, 160.0f, 48.0f));
    cTestEnemy* enemy = enemyAt(200.0f);
    enemy->setVital(100);
    IceWeakLink<cWork> straight = throwShot({170.0f, 24.0f, 0.0f}, cPshCorvia::kKindStraight);
    ASSERT_TRUE(runUntil([&] { return enemy->getVital() != 100; }, 30));
    EXPECT_EQ(enemy->getVital(), 98);
    step(2);
    EXPECT_EQ(straight.get(), nullptr) << "spent by its hit";

    // From below and before the enemy, the 30° and 45° shots cross its body and the 60° one passes above.
    cPshCorvia::cControl* control = nullptr;
    betweenFrames(
        [&]
        {
            cPshCorvia::cCreate record;
            record.position = {180.0f, 28.0f, 0.0f};
            control = cPshCorvia::cControl::create(record);
        });
    ASSERT_NE(control, nullptr);
    IceWeakLink<cWork> controlLink = control;
    const std::vector<cPshCorvia*> shots = corviaShots();
    ASSERT_EQ(shots.size(), 3u);
    for (size_t i = 0; i < shots.size(); ++i)
    {
        EXPECT_EQ(shots[i]->getKind(), cPshCorvia::kKindSpread30 + static_cast<int32_t>(i));
        EXPECT_EQ(shots[i]->getController(), control);
        EXPECT_EQ(slot(cPshCorvia::kSpreadSlots[i]), shots[i]);
    }
    std::vector<int32_t> losses;
    int32_t vital = enemy->getVital();
    for (int32_t i = 0; i < 20; ++i)
    {
        step(1);
        if (enemy->getVital() != vital)
        {
            losses.push_back(vital - enemy->getVital());
            vital = enemy->getVital();
        }
    }
    EXPECT_EQ(losses, (std::vector<int32_t>{3, 2}));
    EXPECT_TRUE(control->hasHitTarget(enemy));
    ASSERT_TRUE(runUntil([&] { return controlLink.get() == nullptr; }, 120)) << "the controller follows its shots";
    for (int32_t n : cPshCorvia::kSpreadSlots)
    {
        EXPECT_EQ(slot(n), nullptr) << n;
    }
}

TEST_F(cPshCorviaTest, AReturningShotThrownMidViewTurnsNearTheEdgeAndIsCaught)
{
    cPlCorvia* player = corviaInFlatRoom(160.0f);
    ASSERT_NE(player, nullptr);
    const int32_t vital = player->getVital();
    // Thrown from the middle of the view (x −40 to 360) towards the right edge.
    cPshCorvia* shot = throwShot({168.0f, 36.0f, 0.0f}, cPshCorvia::kKindReturn);
    IceWeakLink<cWork> link = shot;
    step(2);
    EXPECT_FALSE(shot->isEdgeReached());
    const float x0 = shot->getPos().x;
    step(1);
    EXPECT_FLOAT_EQ(shot->getPos().x - x0, 3.5f);
    ASSERT_TRUE(runUntil([&] { return shot->isEdgeReached(); }, 60));
    EXPECT_GE(shot->getPos().x, 320.0f);
    EXPECT_LT(shot->getPos().x, 324.0f);
    EXPECT_FALSE(shot->isTurned());
    // It slows by 0.25 a frame and turns after fourteen frames.
    float furthest = shot->getPos().x;
    int32_t frames = 0;
    while (!shot->isTurned() && frames < 30)
    {
        step(1);
        ++frames;
        furthest = std::max(furthest, shot->getPos().x);
    }
    EXPECT_GE(frames, 14);
    EXPECT_LE(frames, 16);
    EXPECT_LT(furthest, 350.0f) << "it never left the view";
    // Back past the edge zone and towards the player, who catches it unhurt.
    ASSERT_TRUE(runUntil([&] { return link.get() == nullptr; }, 120));
    EXPECT_EQ(player->getVital(), vital);
    EXPECT_NEAR(player->getPos().x, 160.0f, 0.01f);
}

TEST_F(cPshCorviaTest, AReturningShotThatHasNotTurnedPassesThePlayerUnhurtAndLeavesWithoutOne)
{
    cPlCorvia* player = corviaInFlatRoom(160.0f);
    ASSERT_NE(player, nullptr);
    const int32_t vital = player->getVital();
    // Thrown from behind her: it touches her on its way out.
    cPshCorvia* shot = throwShot({140.0f, 36.0f, 0.0f}, cPshCorvia::kKindReturn);
    for (int32_t i = 0; i < 12; ++i)
    {
        step(1);
        EXPECT_FALSE(shot->isEndRequest()) << i;
        EXPECT_NE(shot->getHitFlags() & cHitWork::kHitActive, 0u) << i;
    }
    EXPECT_EQ(player->getVital(), vital);
    EXPECT_EQ(player->stateFlags & cPlBase::kStateDamaged, 0u);
    shot->requestEnd();
    step(2);

    // No player in its way back: it flies on and leaves the view at the other side.
    betweenFrames([&] { stageEvent()->setPlayer(nullptr); });
    player->requestEnd();
    step(2);
    shot = throwShot({168.0f, 36.0f, 0.0f}, cPshCorvia::kKindReturn);
    IceWeakLink<cWork> link = shot;
    float leftmost = shot->getPos().x;
    ASSERT_TRUE(runUntil(
        [&]
        {
            if (link.get() != nullptr)
            {
                leftmost = std::min(leftmost, shot->getPos().x);
            }
            return link.get() == nullptr;
        },
        300));
    EXPECT_LT(leftmost, -40.0f - 16.0f) << "gone beyond the left edge of the view";
}

TEST_F(cPshCorviaTest, AReturningShotThrownNextToTheEdgeFliesStraightOut)
{
    for (const int32_t direction : {0, 1})
    {
        SCOPED_TRACE(direction);
        ASSERT_TRUE(room(kFlatRoom, 160.0f, 48.0f));
        // Within 40 of the edge it faces (the view spans x −40 to 360).
        const float x = direction == 0 ? 330.0f : -10.0f;
        cPshCorvia* shot = throwShot({x, 36.0f, 0.0f}, cPshCorvia::kKindReturn, direction);
        IceWeakLink<cWork> link = shot;
        EXPECT_TRUE(shot->isEdgeReached());
        float last = x;
        ASSERT_TRUE(runUntil(
            [&]
            {
                if (link.get() == nullptr)
                {
                    return true;
                }
                EXPECT_FALSE(shot->isTurned());
                EXPECT_GE((shot->getPos().x - last) * (direction == 0 ? 1.0f : -1.0f), 0.0f);
                last = shot->getPos().x;
                return false;
            },
            60));
        EXPECT_GT(std::fabs(last - 160.0f), 200.0f);
    }
}

TEST_F(cPshCorviaTest, AFrozenReturningShotIsAnIceBlockThePlayerStandsOnIsNotCaughtAndBreaksOnHerHit)
{
    cPlCorvia* player = corviaInFlatRoom(100.0f);
    ASSERT_NE(player, nullptr);
    // It turns near the left edge and comes back.
    cPshCorvia* shot = throwShot({80.0f, 36.0f, 0.0f}, cPshCorvia::kKindReturn, 1);
    ASSERT_TRUE(runUntil([&] { return shot->isTurned(); }, 60));
    step(4);
    freeze(shot);
    ASSERT_TRUE(shot->isFrozen());
    EXPECT_EQ(shot->getMotionIndex(), cPshCorvia::kMotionFrozen);
    ASSERT_NE(shot->getObjAdjust(), nullptr);
    EXPECT_EQ(shot->getObjAdjust()->getAttribute(), cActWork::kIceBlockAttribute);
    const IceVector3 block = shot->getPos();
    step(10);
    EXPECT_EQ(shot->getPos().x, block.x) << "it stands still";
    const IceObjAdjust::Rect& rect = shot->getObjAdjust()->getRect();
    EXPECT_FLOAT_EQ(rect.right - rect.left, 32.0f);
    EXPECT_FLOAT_EQ(rect.top - rect.bottom, 16.0f);

    // She drops onto it, stands on its top and does not catch it.
    IceVector3 above = {block.x, block.y + 40.0f, 0.0f};
    cPlWork::setPosition(cPlWork::getPlayerLink(), &above, false, false);
    step(2);
    ASSERT_TRUE(runUntil([&] { return player->isOnGround(); }, 60));
    EXPECT_FLOAT_EQ(player->getPos().y, block.y + 8.0f);
    step(5);
    EXPECT_FALSE(shot->isEndRequest());
    EXPECT_TRUE(shot->isFrozen());

    // Down beside it, facing it: her swing breaks it.
    IceVector3 beside = {block.x - 22.0f, kFloorY, 0.0f};
    cPlWork::setPosition(cPlWork::getPlayerLink(), &beside, false, false);
    cPlWork::setFacingDirection(cPlWork::getPlayerLink(), 0);
    ASSERT_TRUE(runUntil([&] { return player->isOnGround() && player->getPos().y == kFloorY; }, 60));
    IceWeakLink<cWork> link = shot;
    const size_t effectsBefore = context().getLayer(cEffWork::kLayer)->getChildren().size();
    press(kAttack);
    ASSERT_TRUE(runUntil([&] { return link.get() == nullptr; }, 40));
    EXPECT_GT(context().getLayer(cEffWork::kLayer)->getChildren().size(), effectsBefore) << "the ice broke";
}

TEST_F(cPshCorviaTest, AThawedReturningShotFliesOnAsItFlewBefore)
{
    ASSERT_TRUE(room(kFlatRoom, 160.0f, 48.0f));
    // Braking near the right edge when it is frozen.
    cPshCorvia* shot = throwShot({300.0f, 36.0f, 0.0f}, cPshCorvia::kKindReturn);
    ASSERT_TRUE(runUntil([&] { return shot->isEdgeReached(); }, 30));
    step(3);
    IceVector3 before = shot->getPos();
    step(1);
    const float speed = shot->getPos().x - before.x;
    ASSERT_GT(speed, 0.0f);
    ASSERT_LT(speed, 3.5f);
    freeze(shot);
    ASSERT_TRUE(shot->isFrozen());
    const IceVector3 held = shot->getPos();
    ASSERT_TRUE(runUntil([&] { return !shot->isFrozen(); }, static_cast<int32_t>(cActWork::kFrozenTime) + 10));
    EXPECT_NEAR(shot->getPos().x, held.x, 4.0f) << "it did not move while frozen";
    EXPECT_EQ(shot->getMotionIndex(), cPshCorvia::kMotionReturn);
    // It goes on braking from about the speed it had, turns and comes back.
    before = shot->getPos();
    step(2);
    EXPECT_LT(std::fabs(shot->getPos().x - before.x), 2.0f * 3.5f);
    ASSERT_TRUE(runUntil([&] { return shot->isTurned(); }, 30));
}
} // namespace
