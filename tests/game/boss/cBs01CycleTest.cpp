// Boss 1's fight after its intro, frame by frame with the arm stand-in: the feeding, the short shell at a near
// player, the volcano with its falling fires, the long shell of the harder game types, the head's loss
// stopping the fires, the meltdown volley, the collapse and the defeat hand-shake with each kind of event.

#include "game/boss/boss01/cEshBs01.h"

#include "engine/world/IceSceneContext.h"
#include "game/framework/IceSAchievement.h"
#include "game/framework/sApplication.h"
#include "game/framework/sGameManager.h"
#include "tests/game/boss/cBs01RoomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr const char* kCharge = "0x1556dd26";
constexpr const char* kShotSound = "0x6cfaca78";
constexpr const char* kRisingSound = "0x11e47d6f";
constexpr const char* kVolleyHigh = "0xc316a78a";
constexpr const char* kVolleyLow = "0xc3161e65";
constexpr const char* kCollapse = "0xae37a552";
constexpr const char* kSoulOut = "0xd1c3e1d1";
/// Hit parameter 23 takes 5 from the vital.
constexpr int32_t kCycleFiveDamage = 23;

/// A store that writes each achievement into the journal.
class cJournalStore : public IceAchievementStore
{
public:
    explicit cJournalStore(cBossJournal& journal) : mJournal(journal) {}
    void setAchievement(const char* name) override { mJournal.add("achievement", name); }
    void storeStats() override {}

private:
    cBossJournal& mJournal;
};

class cBs01CycleTest : public cBs01RoomTest
{
protected:
    /// A shot as it was made.
    struct cShotSeen
    {
        int32_t frame = 0;
        int32_t kind = 0;
        IceVector3 at;
        bool hard = false;
    };

    /// Where the player stands, right of the boss, and whether it is alive; set before the fight.
    virtual float playerOffset() { return 300.0f; }

    void beforeRoom() override
    {
        afterEachFrame([this] { recordShots(); });
        IceSAchievement::setStore(&mStore);
    }

    void TearDown() override
    {
        IceSAchievement::setStore(nullptr);
        cBs01RoomTest::TearDown();
    }

    void recordShots()
    {
        IceSceneContext* scene = IceSSceneContext::current();
        if (scene == nullptr || scene->getLayer(cEshWork::kLayer) == nullptr)
        {
            return;
        }
        for (const auto& child : scene->getLayer(cEshWork::kLayer)->getChildren())
        {
            auto* s = dynamic_cast<cEshBs01*>(child.get());
            if (s != nullptr && mSeen.insert(s->getCreationSerial()).second)
            {
                mShots.push_back({frame(), s->getShotKind(), s->getPos(), s->isHard()});
            }
        }
    }

    std::vector<cShotSeen> shotsOf(int32_t kind) const
    {
        std::vector<cShotSeen> out;
        for (const cShotSeen& s : mShots)
        {
            if (s.kind == kind)
            {
                out.push_back(s);
            }
        }
        return out;
    }

    /// Frames a sound was asked for, whether or not the loaded sounds hold it.
    std::vector<int32_t> soundFrames(const std::string& hash) const
    {
        std::vector<int32_t> out = mJournal.frames("sound", hash);
        for (int32_t f : mJournal.frames("sound", hash + " refused"))
        {
            out.push_back(f);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    static int32_t firstAfter(const std::vector<int32_t>& frames, int32_t after)
    {
        for (int32_t f : frames)
        {
            if (f > after)
            {
                return f;
            }
        }
        return -1;
    }

    /// Runs to the fight (5), the player standing where the fixture wants it.
    void runToFight()
    {
        player(kBossX + playerOffset());
        ASSERT_TRUE(runToState(cEventBase::kBossFight, 1500));
        mFight = frame();
    }

    /// Takes the head's last vital with one hit.
    void killHead()
    {
        cBs01::cHeadWork* head = boss()->getHead();
        ASSERT_NE(head, nullptr);
        head->setVital(1);
        cHitInjector::hit(*head, kCycleFiveDamage);
        ASSERT_TRUE(boss()->isKilled());
    }

    cJournalStore mStore{mJournal};
    std::set<uint64_t> mSeen;
    std::vector<cShotSeen> mShots;
    int32_t mFight = 0;
};

/// Where the player stands when the feeding ends.
struct cNearCase
{
    float offset;
    bool alive;
    bool quick;
};

class cBs01NearTest : public cBs01CycleTest, public testing::WithParamInterface<cNearCase>
{
protected:
    float playerOffset() override { return GetParam().offset; }
};

TEST_P(cBs01NearTest, AfterEatingTheBossShootsANearLivingPlayerElseGoesToTheVolcano)
{
    runToFight();
    if (!GetParam().alive)
    {
        mPlayer->setVital(0);
    }
    ASSERT_TRUE(runUntil(
        [&]
        {
            return firstAfter(mJournal.frames("motion", "shot_charge1"), mFight) > 0 ||
                   firstAfter(mJournal.frames("motion", "firefall_charge"), mFight) > 0;
        },
        600));
    // The feeding: eat, then the arm's flags, each answered the frame after.
    const int32_t eat = firstAfter(mJournal.frames("command", "4"), mFight);
    ASSERT_GT(eat, 0);
    EXPECT_EQ(firstAfter(mJournal.frames("motion", "eating"), eat), firstAfter(mJournal.frames("flag", "eating"), eat) + 1);
    const int32_t retracted = firstAfter(mJournal.frames("flag", "retracted"), eat);
    EXPECT_EQ(firstAfter(mJournal.frames("command", "7"), eat), retracted + 1);
    const int32_t next = retracted + 1;
    if (GetParam().quick)
    {
        EXPECT_EQ(firstAfter(mJournal.frames("motion", "shot_charge1"), mFight), next);
    }
    else
    {
        EXPECT_EQ(firstAfter(mJournal.frames("motion", "firefall_charge"), mFight), next);
        EXPECT_EQ(firstAfter(mJournal.frames("motion", "shot_charge1"), mFight), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, cBs01NearTest,
                         testing::Values(cNearCase{240.0f, true, true}, cNearCase{-240.0f, true, true},
                                         cNearCase{240.1f, true, false}, cNearCase{-240.1f, true, false},
                                         cNearCase{100.0f, false, false}));

class cBs01QuickTest : public cBs01CycleTest
{
protected:
    float playerOffset() override { return 200.0f; }
};

TEST_F(cBs01QuickTest, TheShortShellLeavesTheMouthAfterItsChargeThenTheVolcanoFollows)
{
    runToFight();
    ASSERT_TRUE(runUntil([&] { return firstAfter(mJournal.frames("motion", "firefall_charge"), mFight) > 0; }, 900));
    const int32_t charge = firstAfter(mJournal.frames("motion", "shot_charge1"), mFight);
    ASSERT_GT(charge, 0);
    // Charge sounds at once and after 30 frames; the shell after 40.
    EXPECT_EQ(firstAfter(mJournal.frames("sound", kCharge), charge - 1), charge);
    EXPECT_EQ(firstAfter(mJournal.frames("sound", kCharge), charge), charge + 30);
    const std::vector<cShotSeen> shells = shotsOf(cEshBs01::kQuickShell);
    ASSERT_EQ(shells.size(), 1u);
    const int32_t fired = firstAfter(mJournal.frames("motion", "shot"), charge);
    EXPECT_EQ(fired, charge + 40);
    EXPECT_EQ(shells[0].frame, fired);
    EXPECT_FLOAT_EQ(shells[0].at.x, kBossX - 72.0f);
    EXPECT_FLOAT_EQ(shells[0].at.y, kGroundTop + 24.0f);
    EXPECT_EQ(firstAfter(mJournal.frames("sound", kShotSound), charge), fired);
    const int32_t toStay = firstAfter(mJournal.frames("motion", "to_stay"), fired);
    EXPECT_EQ(toStay, fired + 60);
    const int32_t stay = firstAfter(mJournal.frames("motion", "stay"), toStay);
    EXPECT_GE(stay, toStay + 20);
    EXPECT_LE(stay, toStay + 21);
    EXPECT_EQ(firstAfter(mJournal.frames("motion", "firefall_charge"), stay), stay + 60);
    // No long shell in game type 0.
    EXPECT_TRUE(shotsOf(cEshBs01::kShell).empty());
}

class cBs01VolcanoTest : public cBs01CycleTest, public testing::WithParamInterface<int32_t>
{
protected:
    void beforeRoom() override
    {
        cBs01CycleTest::beforeRoom();
        cBossSwitches::setGameType(GetParam());
    }
};

TEST_P(cBs01VolcanoTest, ThirtyRisingFiresNineFallingFiresThenTheLongShellOnlyOutsideGameTypeZero)
{
    const bool hard = GetParam() != 0;
    runToFight();
    ASSERT_TRUE(runUntil([&] { return firstAfter(mJournal.frames("command", "3"), mFight + 1) > 0 &&
                                      firstAfter(mJournal.frames("motion", "firefall_shot"), mFight) > 0 &&
                                      firstAfter(mJournal.frames("command", "3"),
                                                 firstAfter(mJournal.frames("motion", "firefall_shot"), mFight)) > 0; },
                         2000));
    const int32_t charge = firstAfter(mJournal.frames("motion", "firefall_charge"), mFight);
    const int32_t shot = firstAfter(mJournal.frames("motion", "firefall_shot"), mFight);
    EXPECT_EQ(shot, charge + 60);

    // Rising fires: 8 frames apart from the motion's first frame, from offsets 1, 2, 0, 1, ...
    const std::vector<cShotSeen> rising = shotsOf(cEshBs01::kRisingFire);
    ASSERT_EQ(rising.size(), 30u);
    const float offsets[3][2] = {{38.0f, 144.0f}, {50.0f, 152.0f}, {66.0f, 168.0f}};
    for (size_t i = 0; i < rising.size(); ++i)
    {
        SCOPED_TRACE(i);
        const float* e = offsets[(i + 1) % 3];
        EXPECT_EQ(rising[i].frame, shot + 8 * static_cast<int32_t>(i));
        EXPECT_FLOAT_EQ(rising[i].at.x, kBossX - e[0]);
        EXPECT_FLOAT_EQ(rising[i].at.y, kGroundTop + e[1]);
    }
    std::vector<int32_t> risingSounds;
    for (int32_t f : mJournal.frames("sound", kRisingSound))
    {
        risingSounds.push_back(f - shot);
    }
    ASSERT_EQ(risingSounds.size(), 30u);
    EXPECT_EQ(risingSounds.back(), 232);

    // Falling fires: 30 frames after the charge, then every 30, from 200 above, hard outside game type 0.
    const std::vector<cShotSeen> falling = shotsOf(cEshBs01::kFallingFire);
    ASSERT_EQ(falling.size(), 9u);
    const float distances[9] = {256.0f, 160.0f, 384.0f, 128.0f, 320.0f, 192.0f, 224.0f, 288.0f, 352.0f};
    for (size_t i = 0; i < falling.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(falling[i].frame, shot + 30 + 30 * static_cast<int32_t>(i), 1);
        EXPECT_FLOAT_EQ(falling[i].at.x, kBossX - distances[i]);
        EXPECT_FLOAT_EQ(falling[i].at.y, kGroundTop + 200.0f);
        EXPECT_EQ(falling[i].hard, hard);
    }
    // Every hard fire that lands leaves a ground fire where it landed; soft ones none. The two farthest fall
    // left of the pinned camera's view and leave through the screen's edge first.
    std::set<float> landed;
    for (size_t i = 0; i < falling.size() && hard; ++i)
    {
        if (falling[i].at.x >= 240.0f)
        {
            landed.insert(falling[i].at.x);
        }
    }
    std::set<float> grounds;
    for (const cShotSeen& g : shotsOf(cEshBs01::kGroundFire))
    {
        grounds.insert(g.at.x);
        EXPECT_FLOAT_EQ(g.at.y, kGroundTop);
    }
    EXPECT_EQ(grounds, landed);
    EXPECT_EQ(landed.size(), hard ? 7u : 0u);

    // Then to_stay, 90 frames of stay, and the long shell only outside game type 0.
    const int32_t toStay = firstAfter(mJournal.frames("motion", "to_stay"), shot);
    EXPECT_EQ(toStay, shot + 240);
    const int32_t stay = firstAfter(mJournal.frames("motion", "stay"), toStay);
    const int32_t charge2 = firstAfter(mJournal.frames("motion", "shot_charge2"), stay);
    const int32_t fetch = firstAfter(mJournal.frames("command", "3"), shot);
    if (hard)
    {
        EXPECT_EQ(charge2, stay + 90);
        const std::vector<cShotSeen> shells = shotsOf(cEshBs01::kShell);
        ASSERT_EQ(shells.size(), 1u);
        EXPECT_EQ(shells[0].frame, charge2 + 120);
        EXPECT_FLOAT_EQ(shells[0].at.x, kBossX - 72.0f);
        // 120 frames of "shot", to_stay, 60 of stay, then stay's own 60 before the next fetch.
        EXPECT_EQ(firstAfter(mJournal.frames("motion", "to_stay"), charge2), shells[0].frame + 120);
        EXPECT_GT(fetch, shells[0].frame + 120 + 20 + 60 + 60);
    }
    else
    {
        EXPECT_EQ(charge2, -1);
        EXPECT_TRUE(shotsOf(cEshBs01::kShell).empty());
        // Stay's 90, then the stay state's 60 and a fetch.
        EXPECT_EQ(fetch, stay + 90 + 60);
    }
}

INSTANTIATE_TEST_SUITE_P(GameTypes, cBs01VolcanoTest, testing::Values(0, 1));

TEST_F(cBs01CycleTest, TheHeadsLossStopsTheFallingFiresThatAreLeft)
{
    runToFight();
    ASSERT_TRUE(runUntil([&] { return shotsOf(cEshBs01::kFallingFire).size() == 3; }, 1500));
    killHead();
    const int32_t killed = frame();
    step(400);
    EXPECT_EQ(shotsOf(cEshBs01::kFallingFire).size(), 3u);
    // The state change stopped the rising fires too.
    for (const cShotSeen& s : shotsOf(cEshBs01::kRisingFire))
    {
        EXPECT_LE(s.frame, killed);
    }
    const int32_t reaction = firstAfter(mJournal.frames("motion", "deadreaction"), killed);
    EXPECT_GT(reaction, killed);
    EXPECT_LE(reaction, killed + 2);
}

/// How the stage event stands at the defeat.
enum class cDefeatCase
{
    kRespond,
    kBossRush,
    kGameType1,
    kNoEvent,
};

class cBs01DefeatTest : public cBs01CycleTest, public testing::WithParamInterface<cDefeatCase>
{
protected:
    void beforeRoom() override
    {
        cBs01CycleTest::beforeRoom();
        switch (GetParam())
        {
        case cDefeatCase::kRespond:
            break;
        case cDefeatCase::kBossRush:
            cBossSwitches::setBossRush(true);
            cBossResponder::current()->answersDeathDemoDone = false;
            break;
        case cDefeatCase::kGameType1:
            cBossSwitches::setGameType(1);
            cBossResponder::current()->answersDeathDemoDone = false;
            break;
        case cDefeatCase::kNoEvent:
            player(kBossX + 300.0f);
            scene()->setStageEvent(nullptr);
            break;
        }
    }
};

TEST_P(cBs01DefeatTest, TheVolleyTheCollapseAndTheHandShakeUpToTheRemoval)
{
    const cDefeatCase which = GetParam();
    if (which == cDefeatCase::kNoEvent)
    {
        ASSERT_TRUE(runUntil([&] { return !mJournal.frames("motion", "shout_end").empty(); }, 600));
        step(30);
    }
    else
    {
        runToFight();
    }
    const int32_t livesBefore = sGameManager::instance()->getLives();
    killHead();
    const int32_t killed = frame();
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("motion", "finalattack3").empty(); }, 1500));
    cBs01* b = boss();
    ASSERT_NE(b, nullptr);

    // The arm is set and hidden; the charge; the volley.
    const int32_t melt = firstAfter(mJournal.frames("command", "5"), killed);
    ASSERT_GT(melt, 0);
    const int32_t charge = firstAfter(mJournal.frames("motion", "finalattack0"), melt);
    EXPECT_EQ(charge, firstAfter(mJournal.frames("flag", "meltReady"), melt) + 1);
    EXPECT_EQ(firstAfter(mJournal.frames("command", "6"), melt), charge);
    EXPECT_EQ(b->getHitParams().paramId, 123);
    EXPECT_EQ(b->getHitParams().attackValue, 6);
    const int32_t volley = firstAfter(mJournal.frames("motion", "finalattack1"), charge);
    EXPECT_EQ(volley, charge + 120);
    EXPECT_TRUE(b->isSteamStopped());
    const std::vector<cShotSeen> last = shotsOf(cEshBs01::kLastFire);
    ASSERT_EQ(last.size(), 16u);
    EXPECT_EQ(last[0].frame, volley);
    EXPECT_EQ(firstAfter(mJournal.frames("motion", "finalattack1_eff"), charge), volley);
    int32_t previous = -10;
    for (size_t i = 0; i < last.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(last[i].frame, volley + 8 * static_cast<int32_t>(i));
        EXPECT_FLOAT_EQ(last[i].at.x, kBossX - 72.0f);
        const float raise = last[i].at.y - kGroundTop - 20.0f;
        const auto column = static_cast<int32_t>(std::lround(raise / 4.0f));
        EXPECT_FLOAT_EQ(raise, 4.0f * static_cast<float>(column));
        EXPECT_GE(column, 0);
        EXPECT_LE(column, 7);
        EXPECT_GE(std::abs(column - previous), 2);
        previous = column;
    }
    std::vector<int32_t> shakes;
    for (int32_t f : mJournal.frames("shake", "v 8 4"))
    {
        shakes.push_back(f - volley);
    }
    ASSERT_EQ(shakes.size(), 16u);
    EXPECT_EQ(shakes.back(), 120);
    std::vector<int32_t> pairs;
    for (int32_t f : mJournal.frames("sound", kVolleyHigh))
    {
        pairs.push_back(f - volley);
    }
    EXPECT_EQ(pairs, (std::vector<int32_t>{0, 48, 96}));
    EXPECT_EQ(mJournal.frames("sound", kVolleyLow), mJournal.frames("sound", kVolleyHigh));

    // The collapse: 8 frames after the last shot, then 86 frames until the body leaves the hit pass.
    const int32_t collapse = firstAfter(mJournal.frames("motion", "finalattack2"), volley);
    EXPECT_EQ(collapse, last.back().frame + 8);
    const int32_t fall = firstAfter(mJournal.frames("motion", "finalattack3"), collapse);
    EXPECT_EQ(fall, collapse + 86);
    EXPECT_EQ(mJournal.frames("sound", kCollapse), (std::vector<int32_t>{fall}));
    EXPECT_EQ(b->getHitFlags() & cHitWork::kHitActive, 0u);
    EXPECT_TRUE(b->isFinished());
    IceWeakLink<cBs01> link(b);

    // The hand-shake.
    ASSERT_TRUE(runUntil([&] { return link.get() == nullptr || link.get()->isEndRequested() ||
                                      (which != cDefeatCase::kRespond && which != cDefeatCase::kNoEvent &&
                                       !mJournal.frames("state", "11").empty()); },
                         600));
    std::vector<std::string> states;
    for (const cBossJournal::cEntry& e : mJournal.entries())
    {
        if (e.kind == "state" && e.frame > killed)
        {
            states.push_back(e.text);
        }
    }
    const int32_t soulOuts = which == cDefeatCase::kNoEvent ? 0 : cBossResponder::current()->soulOuts;
    switch (which)
    {
    case cDefeatCase::kRespond:
    {
        EXPECT_EQ(states, (std::vector<std::string>{"6", "7", "8", "9", "10", "11", "12"}));
        EXPECT_EQ(firstAfter(mJournal.frames("state", "6"), killed), volley);
        EXPECT_EQ(firstAfter(mJournal.frames("state", "7"), killed), collapse);
        EXPECT_EQ(sGameManager::instance()->getLives(), livesBefore + 1);
        EXPECT_EQ(soulOuts, 1);
        // The achievement after the last motion and its 60 frames; 9 once the event has set 8.
        const std::vector<int32_t> achievement = mJournal.frames("achievement", "NEW_ACHIEVEMENT_1_7");
        ASSERT_EQ(achievement.size(), 1u);
        EXPECT_GE(achievement[0], fall + 60 + 60);
        EXPECT_EQ(firstAfter(mJournal.frames("state", "9"), killed), achievement[0]);
        EXPECT_EQ(firstAfter(mJournal.frames("state", "11"), killed),
                  firstAfter(soundFrames(kSoulOut), killed) + 60 + 1);
        EXPECT_TRUE(link.get() == nullptr || link.get()->isEndRequested());
        break;
    }
    case cDefeatCase::kBossRush:
    case cDefeatCase::kGameType1:
    {
        // No soul-out: 9, 10 at once and 11 all come within the frame after 8 (the journal sees the last), and
        // the boss lies idle waiting for 12. Boss rush writes no 6.
        const std::vector<std::string> expected =
            which == cDefeatCase::kBossRush ? std::vector<std::string>{"7", "8", "11"}
                                            : std::vector<std::string>{"6", "7", "8", "11"};
        const int32_t eleven = firstAfter(mJournal.frames("state", "11"), killed);
        EXPECT_GE(eleven, fall + 60 + 60);
        EXPECT_LE(eleven, fall + 60 + 62);
        // Boss rush unlocks no achievement.
        EXPECT_EQ(mJournal.frames("achievement", "NEW_ACHIEVEMENT_1_7"),
                  which == cDefeatCase::kBossRush ? std::vector<int32_t>{} : std::vector<int32_t>{eleven});
        EXPECT_EQ(states, expected);
        EXPECT_EQ(soulOuts, 0);
        EXPECT_TRUE(soundFrames(kSoulOut).empty());
        step(300);
        ASSERT_NE(link.get(), nullptr);
        EXPECT_FALSE(link.get()->isEndRequested());
        break;
    }
    case cDefeatCase::kNoEvent:
    {
        // Every wait passes: the boss goes right after the soul's flight.
        EXPECT_TRUE(states.empty());
        const int32_t soul = firstAfter(soundFrames(kSoulOut), fall);
        ASSERT_GT(soul, 0);
        EXPECT_GE(soul, fall + 60 + 60);
        const int32_t ended = firstAfter(mJournal.frames("ended", "boss"), soul);
        EXPECT_GE(ended, soul + 60);
        EXPECT_LE(ended, soul + 62);
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(Events, cBs01DefeatTest,
                         testing::Values(cDefeatCase::kRespond, cDefeatCase::kBossRush, cDefeatCase::kGameType1,
                                         cDefeatCase::kNoEvent));

TEST(cBs01Volley, ColumnsNeverRepeatOrTouchTheLastOneAndCoverEveryOtherColumn)
{
    // Every previous column (and none) against every draw.
    for (int32_t previous : {cBs01::kNoColumn, 0, 1, 2, 3, 4, 5, 6, 7})
    {
        std::set<int32_t> reached;
        for (uint32_t draw = 0; draw < 64; ++draw)
        {
            const int32_t c = cBs01::nextVolleyColumn(previous, draw);
            ASSERT_GE(c, 0);
            ASSERT_LE(c, 7);
            EXPECT_GE(std::abs(c - previous), 2) << "previous " << previous << " draw " << draw;
            reached.insert(c);
        }
        const size_t blocked = previous == cBs01::kNoColumn ? 0 : (previous == 0 || previous == 7 ? 2 : 3);
        EXPECT_EQ(reached.size(), 8 - blocked) << "previous " << previous;
    }
    // Column 0 follows 2-7 only; the draw's low three bits pick the column.
    EXPECT_EQ(cBs01::nextVolleyColumn(1, 0), 3);
    EXPECT_EQ(cBs01::nextVolleyColumn(7, 7), 0);
    EXPECT_EQ(cBs01::nextVolleyColumn(cBs01::kNoColumn, 13), 5);
    // Travel from −16 for column 0 to 96 for column 7.
    EXPECT_FLOAT_EQ(cBs01::volleyTravel(0), -16.0f);
    EXPECT_FLOAT_EQ(cBs01::volleyTravel(7), 96.0f);
}
} // namespace
