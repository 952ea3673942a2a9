// The volley and its controller in rooms, fired by a test caster: one full hit per target and volley, the
// repeats of 1, the bonuses of the first hit, the flight along the curves through walls, and the controller
// that outlives its shots.
#include "game/player/cPshVekkel.h"

#include "tests/game/player/cTorhavenRoomTest.h"

#include <cmath>
#include <vector>

namespace
{
class cPshVekkelTest : public cTorhavenRoomTest
{
protected:
    /// The caster: fires a volley from `position` facing `direction`, as the player `caster`.
    cPshVekkel::cControl* fire(const IceVector3& position, int32_t direction, cPlBase* caster)
    {
        cPshVekkel::cControl* control = nullptr;
        betweenFrames([&] { control = cPshVekkel::cControl::create(position, direction, caster); });
        EXPECT_NE(control, nullptr);
        return control;
    }
    std::vector<cPshVekkel*> volleyShots() { return live<cPshVekkel>(cPshWork::kLayer); }
};

TEST_F(cPshVekkelTest, ATargetTouchedByAllThreeShotsLosesTheFullDamageOnceAndOneTwice)
{
    cPlTorhaven* caster = torhavenInFlatRoom(40.0f);
    ASSERT_NE(caster, nullptr);
    cTestEnemy* enemy = enemyAt(200.0f);
    ASSERT_EQ(enemy->getVital(), 10);
    // Fired from inside the enemy's body: all three shots touch it in their first frame.
    cPshVekkel::cControl* control = fire({200.0f, kFloorY + 12.0f, 0.0f}, 0, caster);
    ASSERT_NE(control, nullptr);
    const std::vector<cPshVekkel*> shots = volleyShots();
    ASSERT_EQ(shots.size(), 3u);
    EXPECT_EQ(control->getLayer(), cPshWork::kLayer);
    EXPECT_EQ(control->getType(), cWork::kKindPlayerShot);
    for (size_t i = 0; i < shots.size(); ++i)
    {
        EXPECT_EQ(shots[i]->getKind(), static_cast<int32_t>(i));
        EXPECT_EQ(shots[i]->getController(), control);
        EXPECT_EQ(shots[i]->getPlacement(), cPshWork::kPlayerOwner);
        EXPECT_EQ(shots[i]->getHitParams().paramId, cPshVekkel::kParamId);
        EXPECT_EQ(shots[i]->getVital(), 0) << "no parameter record";
    }
    step(2);
    EXPECT_EQ(enemy->getVital(), 10 - 3 - 1 - 1);
    for (cPshVekkel* shot : shots)
    {
        // Each ended at its damaging hit, before its flight was over.
        EXPECT_TRUE(shot->isEnding());
        EXPECT_EQ(shot->getHitFlags() & cHitWork::kHitActive, 0u);
    }
    EXPECT_TRUE(control->hasHitTarget(enemy));
    step(20);
    EXPECT_EQ(enemy->getVital(), 5) << "each shot damages once";
}

TEST_F(cPshVekkelTest, EveryVolleyDealsTheFullDamageToTheSameTargetAgain)
{
    cPlTorhaven* caster = torhavenInFlatRoom(40.0f);
    ASSERT_NE(caster, nullptr);
    cTestEnemy* enemy = enemyAt(200.0f);
    enemy->setVital(100);
    for (int32_t volley = 1; volley <= 2; ++volley)
    {
        IceWeakLink<cWork> control = fire({200.0f, kFloorY + 12.0f, 0.0f}, volley - 1, caster);
        ASSERT_TRUE(runUntil([&] { return control.get() == nullptr; }, 60)) << volley;
        EXPECT_EQ(enemy->getVital(), 100 - 5 * volley) << volley;
    }
}

TEST_F(cPshVekkelTest, TheFirstHitsBonusesComeFromTheLivingCasterAndTheGameData)
{
    struct cRow
    {
        bool attackUp;
        bool extraFlag;
        bool casterGone;
        int32_t loss;
    };
    // A repeat deals exactly 1 whatever the bonuses. The game data's flag stays set once set.
    const cRow rows[] = {
        {false, false, false, 3 + 1 + 1}, {true, false, false, 4 + 1 + 1}, {true, false, true, 3 + 1 + 1},
        {false, true, false, 4 + 1 + 1},  {true, true, false, 5 + 1 + 1},  {true, true, true, 4 + 1 + 1},
    };
    for (const cRow& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.attackUp << row.extraFlag << row.casterGone);
        if (row.extraFlag)
        {
            record().setFlag(cPshVekkel::kFlagExtraDamage);
        }
        cPlTorhaven* caster = torhavenInFlatRoom(40.0f);
        ASSERT_NE(caster, nullptr);
        cTestEnemy* enemy = enemyAt(200.0f);
        caster->attackUpTimer = row.attackUp ? 30.0f : 0.0f;
        IceWeakLink<cWork> control = fire({200.0f, kFloorY + 12.0f, 0.0f}, 0, caster);
        if (row.casterGone)
        {
            // A character change: the caster is gone before the shots reach anything.
            betweenFrames([&] { stageEvent()->setPlayer(nullptr); });
            caster->requestEnd();
        }
        ASSERT_TRUE(runUntil([&] { return control.get() == nullptr; }, 60));
        EXPECT_EQ(10 - enemy->getVital(), row.loss);
        betweenFrames([&] { stageEvent()->setPlayer(nullptr); });
        if (!row.casterGone)
        {
            caster->requestEnd();
        }
        enemy->requestEnd();
        step(2);
    }
}

TEST_F(cPshVekkelTest, AShotThatHitsNothingStopsAtItsEndPointAfterTwentyFramesThroughFullBlocks)
{
    // A wall of full blocks two chips thick stands across the curves' way.
    const std::vector<std::string> rows = {
        "....................", ".........##.........", ".........##.........",
        ".........##.........", ".........##.........", "####################",
    };
    for (const int32_t direction : {0, 1})
    {
        SCOPED_TRACE(direction);
        ASSERT_TRUE(room(rows, 160.0f, 48.0f));
        const float startX = direction == 0 ? 140.0f : 180.0f;
        const IceVector3 start = {startX, 24.0f, 0.0f};
        IceWeakLink<cWork> control = fire(start, direction, nullptr);
        std::vector<cPshVekkel*> shots = volleyShots();
        ASSERT_EQ(shots.size(), 3u);
        std::vector<IceWeakLink<cWork>> links(shots.begin(), shots.end());
        step(19);
        for (cPshVekkel* shot : shots)
        {
            EXPECT_FALSE(shot->isEnding()) << shot->getKind();
        }
        step(1);
        const float forward = direction == 0 ? 1.0f : -1.0f;
        const IceVector3 ends[] = {{16.0f, 40.0f, 0.0f}, {39.59798f, 28.284271f, 0.0f}, {56.0f, 8.0f, 0.0f}};
        for (cPshVekkel* shot : shots)
        {
            const IceVector3& end = ends[shot->getKind()];
            EXPECT_TRUE(shot->isEnding()) << shot->getKind();
            EXPECT_EQ(shot->getHitFlags() & cHitWork::kHitActive, 0u);
            EXPECT_NEAR(shot->getPos().x, start.x + forward * end.x, 0.01f) << shot->getKind();
            EXPECT_NEAR(shot->getPos().y, start.y + end.y, 0.01f) << shot->getKind();
        }
        // The shots play their end and go; the controller follows in a later frame, never before them.
        ASSERT_TRUE(runUntil(
            [&]
            {
                const bool shotsGone = links[0].get() == nullptr && links[1].get() == nullptr &&
                                       links[2].get() == nullptr;
                EXPECT_TRUE(control.get() != nullptr || shotsGone);
                return control.get() == nullptr;
            },
            30));
        step(1);
    }
}

TEST_F(cPshVekkelTest, TheCurvesFanOutFromTheStartAndMirrorWithTheFacing)
{
    for (int32_t index = 0; index < cPshVekkel::kShotCount; ++index)
    {
        const cPshVekkel::cCurve right = cPshVekkel::curveOf(index, 0);
        const cPshVekkel::cCurve left = cPshVekkel::curveOf(index, 1);
        EXPECT_GT(right.end.x, 0.0f) << index;
        EXPECT_EQ(left.end.x, -right.end.x) << index;
        EXPECT_EQ(left.control.x, -right.control.x) << index;
        EXPECT_EQ(left.end.y, right.end.y) << index;
        // The control point sits ahead of and below the chord's middle: the shots dip, then rise forward.
        EXPECT_NEAR(right.control.x, right.end.x / 2.0f + 8.0f, 1e-4f) << index;
        EXPECT_LT(right.control.y, right.end.y / 2.0f) << index;
    }
    EXPECT_FLOAT_EQ(cPshVekkel::curveOf(1, 0).end.x, 56.0f * 0.70710677f);
    EXPECT_FLOAT_EQ(cPshVekkel::curveOf(2, 0).control.y, 4.0f - 4.0f);
}

TEST_F(cPshVekkelTest, TheControllerWalksItsListsDroppingWhatIsGone)
{
    ASSERT_TRUE(room(kFlatRoom, 160.0f, 48.0f));
    cTestEnemy* first = enemyAt(60.0f);
    cTestEnemy* second = enemyAt(260.0f);
    auto* control = new cPshVekkel::cControl;
    IceTSharedPointer<cWork> keep(control);
    EXPECT_FALSE(control->hasLiveShot());
    control->addShot(nullptr);
    control->addHitTarget(nullptr);
    EXPECT_EQ(control->getShotCount(), 0u);
    control->addHitTarget(first);
    control->addHitTarget(second);
    control->addShot(first);
    EXPECT_TRUE(control->hasHitTarget(second));
    EXPECT_TRUE(control->hasLiveShot());
    first->requestEnd();
    step(2);
    EXPECT_FALSE(control->hasHitTarget(first)) << "a gone work is no target";
    EXPECT_TRUE(control->hasHitTarget(second));
    EXPECT_FALSE(control->hasLiveShot());
    EXPECT_EQ(control->getShotCount(), 0u);
}
} // namespace
