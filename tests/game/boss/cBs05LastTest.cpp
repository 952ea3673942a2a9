// Boss 5's last attack in its room, frame by frame: from whatever it was doing it leaves through the top and
// lands in the centre; the storm's states (no dying state in boss rush) and animations, the mast broken at the
// fight's second 3, the last kick's brake, the side and centre thunders at the screen's bottom, and the whole
// hand-shake of a fight; the real Torhaven at 1 vital lives through the last thunders.

#include "tests/game/boss/cBs05RoomFixture.h"

#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sDataManager.h"
#include "game/player/cPlBase.h"
#include "game/player/cPlTorhaven.h"
#include "game/player/cPshWork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
using cBs05Attack = bool (cBs05::*)(IceTask::IceContext&, IceTask::IceContext::Stack&);

/// One interrupted attack: the attack, the side it starts from, the frames it runs before the kill, and
/// whether the game plays boss rush.
struct cLastCase
{
    const char* name;
    cBs05Attack attack;
    int32_t side;
    int32_t framesBeforeKill;
    bool bossRush;
};

class cBs05LastFromAnyAttackTest : public cBs05HeldRoomTest, public testing::WithParamInterface<cLastCase>
{
protected:
    void beforeRoom() override
    {
        cBs05HeldRoomTest::beforeRoom();
        cBossSwitches::setBossRush(GetParam().bossRush);
    }
};

TEST_P(cBs05LastFromAnyAttackTest, ItLeavesThroughTheTopLandsInTheCentreAndWritesTheStormsStates)
{
    const cLastCase& c = GetParam();
    std::map<int32_t, IceVector3> at;
    afterEachFrame(
        [&]
        {
            if (cBs05* w = boss())
            {
                at[frame()] = w->getPos();
            }
        });
    startWatchers();
    startHovering(c.side, c.attack);
    step(c.framesBeforeKill);
    boss()->onKilled(cActWork::LastHit{});
    const int32_t killed = frame();
    ASSERT_TRUE(runUntil([&] { return firstAfter("motion", "dead_stand", killed) >= 0; }, 400));
    const int32_t stand = firstAfter("motion", "dead_stand", killed);
    // Out through the top first: more than 120 above the camera before it comes down in the centre.
    const int32_t squat = firstAfter("motion", "dead_squat", killed);
    ASSERT_GT(squat, killed);
    float highest = 0.0f;
    for (int32_t f = squat; f < stand; ++f)
    {
        if (at[f].x != 6800.0f)
        {
            highest = std::max(highest, at[f].y);
        }
    }
    EXPECT_GT(highest - kCameraY, 120.0f);
    EXPECT_FLOAT_EQ(at[stand].x, 6800.0f);
    EXPECT_NEAR(at[stand].y, kFloorTop + 88.0f, 0.01f);
    EXPECT_EQ(boss()->getDirection(), 1);
    // No dart, afterimage or storm outlives the death.
    EXPECT_EQ(boss()->getAfterimage(), nullptr);
    EXPECT_EQ(boss()->getStormEffect(), nullptr);

    ASSERT_TRUE(runUntil([&] { return boss() == nullptr; }, 2000));
    std::vector<std::string> states = mJournal.texts("state");
    const auto two = std::find(states.begin(), states.end(), "2");
    ASSERT_NE(two, states.end());
    const std::vector<std::string> expected =
        c.bossRush ? std::vector<std::string>{"2", "3", "7", "8", "9", "11"}
                   : std::vector<std::string>{"2", "3", "6", "7", "8", "9", "11"};
    EXPECT_EQ(std::vector<std::string>(two, states.end()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Attacks, cBs05LastFromAnyAttackTest,
    testing::Values(cLastCase{"glide", &cBs05::phantomGlide, 1, 70, false},
                    cLastCase{"kick", &cBs05::walhallaKick, 1, 130, false},
                    cLastCase{"tornado", &cBs05::tornadoStorm, 0, 150, false},
                    cLastCase{"rush", &cBs05::illusionDart, 0, 100, true}),
    [](const testing::TestParamInfo<cLastCase>& info) { return std::string(info.param.name); });

TEST_F(cBs05RoomTest, TheLastAttackBreaksTheMastRaisesNineThundersAndEndsTheWholeHandShake)
{
    ASSERT_TRUE(runToState(cEventBase::kBossFight, 900));
    ASSERT_NE(mast(), nullptr);
    int32_t broke = -1;
    afterEachFrame(
        [&]
        {
            if (broke < 0 && mast() == nullptr)
            {
                broke = frame();
            }
        });
    boss()->onKilled(cActWork::LastHit{});
    const int32_t killed = frame();

    // The last kick brakes where the kick attack would (no player: as for one right of the boss).
    ASSERT_TRUE(runUntil([&] { return firstAfter("motion", "sp_brake", killed) >= 0; }, 1200));
    EXPECT_FLOAT_EQ(boss()->getKickTargetX(), 6736.0f);
    EXPECT_LE(boss()->getPos().x, 6736.0f);

    // Eight side thunders at the screen's bottom edge, 136 right and 120 left of the boss and 32 apart; the
    // jump has brought it over the centre to within its last frame's move.
    ASSERT_TRUE(runUntil([&] { return firstAfter("motion", "sp_thundercharge", killed) >= 0; }, 400));
    std::vector<float> sides;
    for (cEshBs05* s : shots(cEshBs05::kSmallThunder))
    {
        sides.push_back(s->getPos().x);
        EXPECT_FLOAT_EQ(s->getPos().y, kCameraY - 120.0f);
    }
    std::sort(sides.begin(), sides.end());
    const float columns[] = {6584.0f, 6616.0f, 6648.0f, 6680.0f, 6936.0f, 6968.0f, 7000.0f, 7032.0f};
    ASSERT_EQ(sides.size(), std::size(columns));
    const float shift = sides[4] - columns[4];
    EXPECT_NEAR(shift, 0.0f, 4.0f);
    for (size_t i = 0; i < sides.size(); ++i)
    {
        EXPECT_NEAR(sides[i] - shift, columns[i], 0.01f) << i;
    }
    ASSERT_TRUE(runUntil([&] { return firstAfter("motion", "sp_dead1", killed) >= 0; }, 200));
    const std::vector<cEshBs05*> centre = shots(cEshBs05::kBigThunder);
    ASSERT_EQ(centre.size(), 1u);
    EXPECT_FLOAT_EQ(centre[0]->getPos().x, boss()->getPos().x);
    EXPECT_NEAR(centre[0]->getPos().x, 6800.0f, 4.0f);
    EXPECT_FLOAT_EQ(centre[0]->getPos().y, kCameraY - 120.0f);

    ASSERT_TRUE(runUntil([&] { return boss() == nullptr; }, 1500));
    EXPECT_EQ(mJournal.texts("state"),
              (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "2", "3", "6", "7", "8", "9", "11"}));
    // The mast stands through the intro's 2 and 3 and the last attack's 2, and breaks at its 3.
    const int32_t lastThree = firstAfter("state", "3", killed);
    ASSERT_GT(lastThree, killed);
    EXPECT_GE(broke, lastThree);
    EXPECT_LE(broke, lastThree + 1);
    // The storm: "Rain_Out" for "Rain" with the 2, the super flash until the defeat's end, the mast stopped.
    const int32_t two = firstAfter("state", "2", killed);
    EXPECT_EQ(firstAfter("seq+", cBs05::kRainOut, killed), two);
    EXPECT_EQ(firstAfter("seq-", cBs05::kRain, killed), two);
    EXPECT_EQ(firstAfter("seq+", cBs05::kBossSuperIn, killed), two + 1);
    const int32_t defeated = firstAfter("state", "7", killed);
    EXPECT_GT(firstAfter("seq+", cBs05::kBossSuperLoop, killed), two + 90);
    EXPECT_EQ(firstAfter("seq-", cBs05::kBossSuperLoop, killed), defeated + 60);
    EXPECT_EQ(firstAfter("seq+", cBs05::kBossSuperOut, killed), defeated + 60);
    EXPECT_EQ(firstAfter("seq+", cBs05::kMastStop, killed), defeated + 60);
    // The thunders end with the defeat.
    EXPECT_TRUE(shots(cEshBs05::kSmallThunder).empty());
    EXPECT_TRUE(shots(cEshBs05::kBigThunder).empty());
}
} // namespace

namespace
{
/// The held room with the real Torhaven, made by the stage event's own factory on a new play-through at full
/// life, standing on a column of the side thunders.
class cBs05LastTorhavenTest : public cBs05HeldRoomTest
{
protected:
    static constexpr float kOnAThunder = 6936.0f;

    cBossSetup bossRoom() override
    {
        cBossSetup setup = cBs05HeldRoomTest::bossRoom();
        setup.moreSprites.push_back(cPlTorhaven::kSpriteSet);
        setup.moreSprites.push_back(cPshWork::kSpriteSet);
        return setup;
    }
    void beforeRoom() override
    {
        cBs05HeldRoomTest::beforeRoom();
        startNewGame(0, 0).recalcMaxLife();
        sDataManager::instance()->getSystemData()->setCurrentSlot(0);
        cEventBase::setPlayerFactory(nullptr);
    }
    void SetUp() override
    {
        cBs05HeldRoomTest::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        mTorhaven = dynamic_cast<cPlBase*>(addPlayer(cPlBase::kCharTorhaven, kOnAThunder, kFloorTop));
        ASSERT_NE(mTorhaven, nullptr);
        step(2);
    }

    cPlBase* mTorhaven = nullptr;
};

TEST_F(cBs05LastTorhavenTest, APlayerAtOneVitalSurvivesTheLastThunders)
{
    startWatchers();
    boss()->setVisible(true);
    boss()->onKilled(cActWork::LastHit{});
    ASSERT_TRUE(runUntil([&] { return firstAfter("state", "6") >= 0; }, 800));
    mTorhaven->setVital(1);
    // The last kick comes down on him too; the count starts with the thunders, on a player open to them.
    ASSERT_TRUE(runUntil([&] { return firstAfter("motion", "sp_thundercharge") >= 0; }, 800));
    EXPECT_EQ(mTorhaven->getVital(), 1);
    mTorhaven->setPos(IceVector3(kOnAThunder, kFloorTop, mTorhaven->getPos().z));
    mTorhaven->invincibleTimer = 0.0f;
    mTorhaven->invincibleTimer2 = 0.0f;
    int32_t hits = 0;
    bool wasInvincible = false;
    afterEachFrame(
        [&]
        {
            const bool invincible = mTorhaven->invincibleTimer > 0.0f;
            hits += invincible && !wasInvincible ? 1 : 0;
            wasInvincible = invincible;
        });
    ASSERT_TRUE(runUntil([&] { return firstAfter("motion", "sp_dead2") >= 0; }, 800));
    EXPECT_GT(hits, 0) << "the thunders strike him";
    EXPECT_EQ(mTorhaven->getVital(), 1);
    ASSERT_TRUE(runUntil([&] { return boss() == nullptr; }, 600));
    EXPECT_EQ(mTorhaven->getVital(), 1);
}
} // namespace
