// Boss 4's controller in its room with stand-in parts, frame by frame: its row and set-up, the intro in step
// with the event and the body, the head turns by game type, the merged phase, the defeat hand-shake, the
// room's monitors (stones, rumble, flame sound), a body root ended from outside, and the controller's end.

#include "tests/game/boss/cBs04RoomFixture.h"

#include "engine/core/IceRand.h"
#include "engine/world/IceScroll.h"
#include "game/framework/IceSAchievement.h"
#include "game/framework/cObjectTypes.h"
#include "game/framework/cScene.h"
#include "game/framework/sApplication.h"
#include "game/framework/sGameManager.h"
#include "tests/game/support/cRandomScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* kBs04RumbleLow = "0xa4cb225e";
constexpr const char* kBs04RumbleHigh = "0xa4ca9939";
constexpr const char* kBs04Flame = "0x6e45a97c";

TEST_F(cBs04HeldRoomTest, TheRowPlacesAnInvisibleControllerThatMakesTheBodyRootAndTheChipBreaker)
{
    const auto table = cObjectTypes::table();
    const auto row =
        std::find_if(table.begin(), table.end(), [](const IceSetObjInfo& r) { return r.type == 0x20003u; });
    ASSERT_NE(row, table.end());
    EXPECT_EQ(row->layer, 6u);
    EXPECT_STREQ(row->preload, "Bs_04.osb/Set33_04.osb");
    EXPECT_FLOAT_EQ(row->spawnMargin, 32.0f);
    EXPECT_EQ(row->create, &cBsWork::create<cBs04Ctrl>);

    cBs04Ctrl* c = ctrl();
    EXPECT_FALSE(c->isHitActive());
    EXPECT_EQ(c->getVital(), 1);
    EXPECT_FLOAT_EQ(c->getPos().x, kPlaceX);
    EXPECT_EQ(c->partFlags().raw(), 0u);
    EXPECT_EQ(c->effectFlags().raw(), 0u);
    cBs04Base* root = c->getPart(cBs04Ctrl::kBodyRoot);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getParent(), context().getLayer(cBs04Ctrl::kPartLayer));
    EXPECT_FALSE(root->isVisible());
    EXPECT_FALSE(root->isHitActive());
    EXPECT_EQ(root->getBasePos().x, kPlaceX);
    for (cBs04Ctrl::Part p : {cBs04Ctrl::kLowerHead, cBs04Ctrl::kUpperHead, cBs04Ctrl::kMergedHead})
    {
        EXPECT_EQ(c->getPart(p), nullptr);
    }
    cGmk33* gimmick = c->getGimmick();
    ASSERT_NE(gimmick, nullptr);
    EXPECT_EQ(gimmick->getParent(), context().getLayer(cBs04Ctrl::kGimmickLayer));
    EXPECT_EQ(gimmick->getFlags(), 0u);
    EXPECT_EQ(gimmick->getTrigger(), 0);
    EXPECT_EQ(gimmick->getPlacement(), c->getPlacement());
}

TEST_F(cBs04RoomTest, TheIntroQuakesStartsTheBodyBreaksTheFloorAndHandsOverOnceBothHeadsAreReady)
{
    int32_t triggered = -1;
    afterEachFrame(
        [&]
        {
            cBs04Ctrl* c = ctrl();
            if (triggered < 0 && c != nullptr && c->getGimmick() != nullptr &&
                c->getGimmick()->getTrigger() != 0)
            {
                triggered = frame();
            }
        });
    ASSERT_TRUE(runToState(cStageEvent::kBossFight, 600));
    step(2);

    const int32_t intro = firstOf(mJournal.frames("state", "1"));
    const int32_t quake = firstOf(mJournal.frames("shake", "v 4 180"));
    ASSERT_GT(intro, 0);
    EXPECT_EQ(quake, intro + 1);
    EXPECT_EQ(firstOf(effectRose(7)), quake);
    EXPECT_EQ(firstOf(effectRose(8)), quake);
    EXPECT_EQ(firstOf(rose(0)), quake + 60);

    // The body asks for the break; the controller sees it in the next frame and triggers 120 frames later.
    const int32_t request = firstOf(effectRose(9));
    EXPECT_EQ(request, firstOf(rose(0)) + cTestBs04Part::kBodyFlight);
    EXPECT_EQ(triggered, request + 1 + 120);
    IceScroll* map = scrollMap();
    const uint16_t broken[] = {5, 0, 0, 2, 2};
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(map->getChipIndex(0, kBreakColumn + i, kBreakRow), broken[i]) << "chip " << 48 + i;
    }

    // The heads on the body's place, bit 2 with them; state 4, with the reward byte, once both are ready.
    const int32_t inPlace = firstOf(rose(1));
    const int32_t heads = firstOf(rose(2));
    EXPECT_EQ(heads, inPlace + 1);
    EXPECT_EQ(firstOf(mJournal.frames("made", "lower head")), heads);
    EXPECT_EQ(firstOf(mJournal.frames("made", "upper head")), heads);
    const int32_t ready = std::max(firstOf(rose(5)), firstOf(rose(6)));
    const int32_t appeared = firstOf(mJournal.frames("state", "4"));
    EXPECT_EQ(appeared, ready + 1);
    EXPECT_TRUE(stageEvent()->isBossRewardGiven());
    EXPECT_EQ(mJournal.frames("state", "6").size(), 0u);

    // The first turn comes 210 frames after the state 5 is seen, so the wait for 5 tested it in its frame.
    const int32_t fight = firstOf(mJournal.frames("state", "5"));
    step(220);
    EXPECT_EQ(firstOf(rose(8)), fight + 1 + 210);
}

/// How the heads stand when the turns run.
enum class cBs04Heads
{
    kBoth,
    kLowerDead,
    kUpperDead,
};
struct cBs04TurnCase
{
    int32_t gameType;
    cBs04Heads heads;
};

class cBs04TurnTest : public cBs04HeldRoomTest, public testing::WithParamInterface<cBs04TurnCase>
{
protected:
    /// A head as the test answers for it: its request and done bits (by number and as bits), the frames it
    /// takes to answer, and the last request it answered.
    struct cHead
    {
        const char* name;
        uint32_t request;
        cBs04Flags::PartWord::Bit requestBit;
        cBs04Flags::PartWord::Bit doneBit;
        int32_t answerAfter;
        int32_t asked = 0;
    };

    /// Answers each request after the frames of its head, as the heads would end their attacks.
    void answerRequests()
    {
        afterEachFrame(
            [this]
            {
                cBs04Ctrl* c = ctrl();
                if (c == nullptr)
                {
                    return;
                }
                for (cHead& head : mHeads)
                {
                    const int32_t asked = firstFrom(rose(head.request), head.asked + 1);
                    if (asked > 0 && frame() == asked + head.answerAfter)
                    {
                        head.asked = asked;
                        c->partFlags().clear(head.requestBit);
                        c->partFlags().set(head.doneBit);
                        mJournal.add("answer", head.name);
                    }
                }
            });
    }

    cHead mHeads[2] = {
        {"lower", 8, cBs04Flags::kLowerAttackRequest, cBs04Flags::kLowerAttackDone, 50},
        {"upper", 9, cBs04Flags::kUpperAttackRequest, cBs04Flags::kUpperAttackDone, 30},
    };
};

TEST_P(cBs04TurnTest, TheTurnsWaitByGameTypeAndNeverOnADeadHead)
{
    const cBs04TurnCase tc = GetParam();
    cBossSwitches::setGameType(tc.gameType);
    const float stay = cBs04Ctrl::kStayWait[tc.gameType];
    const float lone = cBs04Ctrl::kLoneLowerPause[tc.gameType];
    ASSERT_EQ(lone, cBs04Ctrl::kLoneUpperPause[tc.gameType]);
    cBs04Ctrl* c = ctrl();
    // A dead head has raised its attack-done bit as it died.
    if (tc.heads == cBs04Heads::kLowerDead)
    {
        c->partFlags().set(cBs04Flags::kLowerKilled | cBs04Flags::kLowerAttackDone);
    }
    if (tc.heads == cBs04Heads::kUpperDead)
    {
        c->partFlags().set(cBs04Flags::kUpperKilled | cBs04Flags::kUpperAttackDone);
    }
    answerRequests();
    c->startState(&cBs04Ctrl::stay);
    const int32_t start = frame() + 1;
    step(static_cast<int32_t>(2 * stay + 300));

    const std::vector<int32_t> lower = rose(8);
    const std::vector<int32_t> upper = rose(9);
    const std::vector<int32_t> answers =
        mJournal.frames("answer", tc.heads == cBs04Heads::kUpperDead ? "lower" : "upper");
    ASSERT_GE(answers.size(), 1u);
    switch (tc.heads)
    {
        case cBs04Heads::kBoth:
            ASSERT_GE(lower.size(), 2u);
            ASSERT_GE(upper.size(), 1u);
            EXPECT_EQ(lower[0], start + stay);
            EXPECT_EQ(upper[0], lower[0] + 70);
            // The upper head's answer ends the turn (the lower one answered before it).
            EXPECT_EQ(lower[1], answers[0] + 1 + stay);
            break;
        case cBs04Heads::kLowerDead:
            EXPECT_TRUE(lower.empty());
            ASSERT_GE(upper.size(), 2u);
            EXPECT_EQ(upper[0], start + stay);
            EXPECT_EQ(upper[1], answers[0] + 1 + lone + stay);
            break;
        case cBs04Heads::kUpperDead:
            EXPECT_TRUE(upper.empty());
            ASSERT_GE(lower.size(), 2u);
            EXPECT_EQ(lower[0], start + stay);
            EXPECT_EQ(lower[1], answers[0] + 1 + lone + stay);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    GameTypesAndHeads, cBs04TurnTest,
    testing::Values(cBs04TurnCase{0, cBs04Heads::kBoth}, cBs04TurnCase{1, cBs04Heads::kBoth},
                    cBs04TurnCase{2, cBs04Heads::kBoth}, cBs04TurnCase{0, cBs04Heads::kLowerDead},
                    cBs04TurnCase{1, cBs04Heads::kLowerDead}, cBs04TurnCase{2, cBs04Heads::kLowerDead},
                    cBs04TurnCase{0, cBs04Heads::kUpperDead}, cBs04TurnCase{1, cBs04Heads::kUpperDead},
                    cBs04TurnCase{2, cBs04Heads::kUpperDead}));

/// The merged phase, entered as the heads and the body report the first phase over.
class cBs04MergedTest : public cBs04HeldRoomTest
{
protected:
    void beforeRoom() override
    {
        cBs04HeldRoomTest::beforeRoom();
        IceSAchievement::setStore(&mStore);
    }
    void TearDown() override
    {
        IceSAchievement::setStore(nullptr);
        cBs04HeldRoomTest::TearDown();
    }

    /// Both heads out and the body sunk: the merged phase begins in the next frame. Answers its frame.
    int32_t endFirstPhase()
    {
        ctrl()->partFlags().set(cBs04Flags::kLowerOut | cBs04Flags::kUpperOut | cBs04Flags::kBodySunk);
        return frame() + 1;
    }
    /// Runs until the merged head's first attack request.
    int32_t runToMergedTurn()
    {
        (void)endFirstPhase();
        EXPECT_TRUE(runUntil([&] { return !rose(24).empty(); }, 600));
        return firstOf(rose(24));
    }

    cAchievementJournal mStore{mJournal};
};

TEST_F(cBs04MergedTest, TheBodyRisesTheMergedHeadEntersAndItsTurnsWaitForTheAttackAndTheRoad)
{
    const int32_t merged = endFirstPhase();
    ASSERT_TRUE(runUntil([&] { return rose(24).size() >= 2; }, 900));

    // The monitor enters the phase in its group, after the state's group has run: it starts a frame later.
    const int32_t begun = merged + 1;
    EXPECT_EQ(firstFrom(effectRose(8), merged), begun + 90);
    EXPECT_EQ(firstFrom(effectRose(7), merged), begun + 90);
    EXPECT_EQ(firstOf(rose(20)), begun + 150);
    const int32_t risen = firstOf(rose(22));
    EXPECT_EQ(risen, firstOf(rose(20)) + cTestBs04Part::kBodyRise);
    const int32_t made = firstOf(mJournal.frames("made", "merged head"));
    EXPECT_EQ(made, risen + 1 + 30);
    EXPECT_EQ(firstOf(rose(19)), made);
    const int32_t ready = firstOf(rose(21));
    EXPECT_EQ(ready, made + cTestBs04Part::kMergedEntrance);

    // Pause (bit 23 held), the request, then the next pause only once both the attack and the road are done.
    EXPECT_EQ(firstOf(rose(23)), ready + 1);
    const std::vector<int32_t> requests = rose(24);
    EXPECT_EQ(requests[0], ready + 1 + 60);
    EXPECT_EQ(firstOf(fell(23)), requests[0]);
    const int32_t done = std::max(firstFrom(rose(26), requests[0]), firstFrom(rose(27), requests[0]));
    ASSERT_GT(done, requests[0]);
    EXPECT_EQ(firstFrom(rose(23), requests[0]), done + 1);
    EXPECT_EQ(requests[1], done + 1 + 60);
}

/// How the stage event stands at the defeat.
enum class cBs04DefeatCase
{
    kRespond,
    kNoEvent,
    kRootEnded,
};

class cBs04DefeatTest : public cBs04MergedTest, public testing::WithParamInterface<cBs04DefeatCase>
{
protected:
    void beforeRoom() override
    {
        cBs04MergedTest::beforeRoom();
        if (GetParam() == cBs04DefeatCase::kNoEvent)
        {
            scene()->setStageEvent(nullptr);
        }
    }
};

TEST_P(cBs04DefeatTest, TheDefeatHandsOverSinksTheBodyAndEndsTheController)
{
    const cBs04DefeatCase which = GetParam();
    (void)runToMergedTurn();
    if (which == cBs04DefeatCase::kRootEnded)
    {
        // A root ended from outside never reports the body gone.
        afterEachFrame(
            [this]
            {
                if (!rose(29).empty() && ctrl() != nullptr)
                {
                    if (cBs04Base* root = ctrl()->getPart(cBs04Ctrl::kBodyRoot))
                    {
                        root->requestEnd();
                    }
                }
            });
    }
    const int32_t livesBefore = sGameManager::instance()->getLives();
    ctrl()->partFlags().set(cBs04Flags::kMergedKilled);
    // Seen by the monitor in the next frame, entered in the frame after.
    const int32_t killed = frame() + 2;
    ASSERT_TRUE(runUntil([&] { return ctrl() == nullptr; }, 600));
    step(2);

    const int32_t finalDeath = firstOf(rose(29));
    ASSERT_GT(finalDeath, 0);
    EXPECT_EQ(firstFrom(effectRose(8), killed), finalDeath);
    const int32_t ended = firstOf(mJournal.frames("ended", "controller"));
    EXPECT_EQ(sGameManager::instance()->getLives(), livesBefore) << "boss 4 gives no extra life";
    if (which == cBs04DefeatCase::kNoEvent)
    {
        // Every wait passes at once and nothing is written.
        EXPECT_EQ(finalDeath, killed);
        EXPECT_EQ(mJournal.texts("state"), std::vector<std::string>{"-1"});
        EXPECT_TRUE(mJournal.texts("achievement").empty());
    }
    else
    {
        const int32_t defeated = firstOf(mJournal.frames("state", "7"));
        EXPECT_EQ(defeated, killed);
        const int32_t handled = firstOf(mJournal.frames("state", "8"));
        ASSERT_GT(handled, defeated);
        const std::vector<int32_t> achievements =
            mJournal.frames("achievement", mJournal.texts("achievement").at(0));
        ASSERT_EQ(achievements.size(), 1u);
        EXPECT_EQ(achievements[0], handled + 1);
        EXPECT_EQ(firstOf(mJournal.frames("state", "9")), handled + 1);
        EXPECT_EQ(finalDeath, handled + 1);
        EXPECT_EQ(firstOf(mJournal.frames("state", "11")), ended);
    }
    if (which == cBs04DefeatCase::kRootEnded)
    {
        EXPECT_TRUE(effectRose(6).empty());
        EXPECT_EQ(ended, finalDeath + 1);
    }
    else
    {
        // The merged head's death, then the body's sinking: effect bits 5 and 6.
        const int32_t gone = firstOf(effectRose(6));
        EXPECT_EQ(firstOf(effectRose(5)), finalDeath + cTestBs04Part::kMergedDeath);
        EXPECT_EQ(gone, firstOf(effectRose(5)) + cTestBs04Part::kBodyDie + 1);
        EXPECT_EQ(ended, gone + 1);
        EXPECT_EQ(firstFrom(effectFell(8), finalDeath), ended);
    }
    for (const char* part : {"body root", "merged head"})
    {
        EXPECT_LE(firstOf(mJournal.frames("ended", part)), ended + 1) << part;
    }
}

INSTANTIATE_TEST_SUITE_P(Events, cBs04DefeatTest,
                         testing::Values(cBs04DefeatCase::kRespond, cBs04DefeatCase::kNoEvent,
                                         cBs04DefeatCase::kRootEnded));

/// The room without a stage event.
class cBs04NoEventTest : public cBs04RoomTest
{
protected:
    void beforeRoom() override { scene()->setStageEvent(nullptr); }
};

TEST_F(cBs04NoEventTest, TheIntroRunsToTheFirstTurnAtOnceWritingNoState)
{
    ASSERT_TRUE(runUntil([&] { return !rose(8).empty(); }, 900));
    EXPECT_EQ(mJournal.texts("state"), std::vector<std::string>{"-1"});
    EXPECT_EQ(firstOf(rose(0)), firstOf(mJournal.frames("shake", "v 4 180")) + 60);
    EXPECT_EQ(firstOf(rose(8)), std::max(firstOf(rose(5)), firstOf(rose(6))) + 1 + 210);
}

TEST_F(cBs04RoomTest, ABodyRootEndedDuringTheIntroDoesNotHoldTheBreak)
{
    cTestBs04Part::script(cBs04Ctrl::kBodyRoot).clear();
    // The root is made with the script it had; end it once the body should start.
    afterEachFrame(
        [this]
        {
            if (!rose(0).empty() && ctrl() != nullptr)
            {
                if (cBs04Base* root = ctrl()->getPart(cBs04Ctrl::kBodyRoot))
                {
                    root->requestEnd();
                }
            }
        });
    int32_t triggered = -1;
    afterEachFrame(
        [&]
        {
            if (triggered < 0 && ctrl() != nullptr && ctrl()->getGimmick() != nullptr &&
                ctrl()->getGimmick()->getTrigger() != 0)
            {
                triggered = frame();
            }
        });
    ASSERT_TRUE(runUntil([&] { return triggered > 0; }, 600));
    const int32_t bodyStart = firstOf(rose(0));
    EXPECT_TRUE(effectRose(9).empty());
    EXPECT_EQ(triggered, bodyStart + 1 + 120);
}

TEST_F(cBs04RoomTest, AChipBreakerThatIsGoneIsNotTriggeredAndTheIntroGoesOn)
{
    // The controller makes its breaker in its first update.
    step(1);
    ASSERT_NE(ctrl()->getGimmick(), nullptr);
    ctrl()->getGimmick()->requestEnd();
    ASSERT_TRUE(runToState(cStageEvent::kBossAppeared, 600));
    EXPECT_EQ(ctrl()->getGimmick(), nullptr);
    EXPECT_EQ(scrollMap()->getChipIndex(0, kBreakColumn, kBreakRow), 48);
}

/// The controller with the game's own makers, none of which exists yet.
class cBs04GamePartsTest : public cBs04RoomTest
{
protected:
    /// The game's row, its controller given a table without makers (the game's own fills in as the parts
    /// are built).
    static IceWorkBase* makeWithoutParts(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1,
                                         uint32_t p2, uint32_t p3, uint32_t layerHash)
    {
        static const cBs04Ctrl::PartTable none = {};
        return new cBs04Ctrl(pos, flags, p1, p2, p3, layerHash, none);
    }
    cBossSetup bossRoom() override
    {
        cBossSetup setup = cBs04RoomTest::bossRoom();
        setup.row = cBs04Ctrl::typeRow();
        setup.row.create = &makeWithoutParts;
        return setup;
    }
};

TEST_F(cBs04GamePartsTest, WithoutItsPartsTheControllerStillBreaksTheFloorAndWaitsForTheBody)
{
    step(1);
    cBs04Ctrl* c = ctrl();
    ASSERT_NE(c->getGimmick(), nullptr);
    for (int32_t p = 0; p < cBs04Ctrl::kPartCount; ++p)
    {
        EXPECT_EQ(c->getPart(static_cast<cBs04Ctrl::Part>(p)), nullptr);
    }
    ASSERT_TRUE(runUntil([&] { return c->getGimmick() == nullptr; }, 400));
    EXPECT_EQ(scrollMap()->getChipIndex(0, kBreakColumn, kBreakRow), 5);
    step(60);
    EXPECT_EQ(ctrl(), c);
    EXPECT_FALSE(c->partFlags().has(cBs04Flags::kHeadsCreated));
    EXPECT_EQ(stageEvent()->getBossState(), cStageEvent::kBossIntro);
}

// ---- The room's monitors ----

TEST_F(cBs04HeldRoomTest, StonesFallOnlyWhileTheirBitHoldsAcrossTheScreenAfterARandomWait)
{
    // One stone: its wait, its x and the stone's own dropped value come from the application's draws in
    // that order; the burst's mirror then takes the generator's next value.
    {
        cRandomScript random;
        random.unit({0.5f, 0.25f}).raw({1u});
        ctrl()->effectFlags().set(cBs04Flags::kStones);
        const int32_t from = frame() + 1;
        step(15);
        ASSERT_TRUE(bursts().empty());
        IceRand generator = sApplication::instance()->getRand();
        const float mirror = (generator.random() & 1u) == 0 ? -1.0f : 1.0f;
        step(1);
        ASSERT_EQ(bursts().size(), 1u);
        EXPECT_EQ(frame(), from + 15);
        EXPECT_EQ(random.pending(), 0u) << "the stone drew one value of its own";
        ctrl()->effectFlags().clear(cBs04Flags::kStones);
        cEffBrokenPiece* stone = bursts().front();
        EXPECT_FLOAT_EQ(stone->getHome().x, kScreenMinX + 100.0f);
        EXPECT_FLOAT_EQ(stone->getHome().y, kScreenMaxY + 16.0f);
        EXPECT_EQ(stone->getMode(), cEffBrokenPiece::kModeBounceOnce);
        EXPECT_FLOAT_EQ(stone->getLife(), 180.0f);
        ASSERT_EQ(stone->getPieces().size(), 1u);
        const IceObjSeq& piece = *stone->getPieces()[0].seq;
        EXPECT_EQ(piece.getCurrentHash(), IceNameHash("stone1"));
        EXPECT_EQ(piece.getLocalMatrix().getRow(0).x, mirror);
    }
    // A stone falls straight down under the room's gravity.
    {
        cEffBrokenPiece* stone = bursts().front();
        const IceVector3 start = stone->getPieces()[0].position;
        step(10);
        const IceVector3 later = stone->getPieces()[0].position;
        EXPECT_FLOAT_EQ(later.x, start.x);
        EXPECT_LT(later.y, start.y);
    }
    // Cleared, no stone begins; a wait that has begun still ends with its stone.
    step(60);
    const size_t before = mJournal.frames("made", "burst").size();
    {
        cRandomScript random;
        random.unit({0.999f});
        ctrl()->effectFlags().set(cBs04Flags::kStones);
        step(2);
        ctrl()->effectFlags().clear(cBs04Flags::kStones);
    }
    step(40);
    EXPECT_EQ(mJournal.frames("made", "burst").size(), before + 1);
    step(40);
    EXPECT_EQ(mJournal.frames("made", "burst").size(), before + 1);
}

TEST_F(cBs04HeldRoomTest, AStoneFollowsOneToThirtyOneFramesAfterTheLast)
{
    ctrl()->effectFlags().set(cBs04Flags::kStones);
    // The shortest wait: a stone in the frame of the test, the next test in the next frame.
    {
        cRandomScript random;
        random.unit({0.0f});
        step(1);
    }
    const int32_t first = frame();
    {
        cRandomScript random;
        random.unit({0.99999f});
        ASSERT_TRUE(runUntil([&] { return mJournal.frames("made", "burst").size() >= 2; }, 40));
    }
    const std::vector<int32_t> made = mJournal.frames("made", "burst");
    EXPECT_EQ(made[0], first);
    EXPECT_EQ(made[1], first + 31);
}

TEST_F(cBs04HeldRoomTest, TheShakeRumblesEveryThirtyOneFramesAndCountsAgainWhenCleared)
{
    ctrl()->effectFlags().set(cBs04Flags::kShake);
    const int32_t from = frame() + 1;
    step(70);
    EXPECT_EQ(mJournal.frames("shake", "v 2 30").size(), 70u);
    EXPECT_EQ(mJournal.frames("sound", kBs04RumbleLow), (std::vector<int32_t>{from + 30, from + 61}));
    EXPECT_EQ(mJournal.frames("sound", kBs04RumbleHigh), (std::vector<int32_t>{from + 30, from + 61}));
    const std::vector<std::string> sounds = mJournal.texts("sound");
    const auto low = std::find(sounds.begin(), sounds.end(), kBs04RumbleLow);
    ASSERT_NE(low, sounds.end());
    EXPECT_EQ(*(low + 1), kBs04RumbleHigh) << "the low rumble plays first";

    ctrl()->effectFlags().clear(cBs04Flags::kShake);
    step(5);
    ctrl()->effectFlags().set(cBs04Flags::kShake);
    const int32_t again = frame() + 1;
    step(40);
    EXPECT_EQ(mJournal.frames("sound", kBs04RumbleLow).back(), again + 30);
}

TEST_F(cBs04HeldRoomTest, TheFlameSoundPlaysOnAFireShotsFirstFrameThenEveryTwelveAndRestartsAfterAGap)
{
    bool flying = true;
    afterEachFrame(
        [&]
        {
            if (flying && ctrl() != nullptr)
            {
                ctrl()->effectFlags().set(cBs04Flags::kFlameSoundRequest);
            }
        });
    ctrl()->effectFlags().set(cBs04Flags::kFlameSoundRequest);
    const int32_t from = frame() + 1;
    step(30);
    EXPECT_EQ(mJournal.frames("sound", kBs04Flame), (std::vector<int32_t>{from, from + 12, from + 24}));
    // A frame without fire (the last request raised is taken first): the count starts again.
    flying = false;
    step(2);
    EXPECT_FALSE(ctrl()->effectFlags().has(cBs04Flags::kFlameSoundRequest));
    EXPECT_FLOAT_EQ(ctrl()->getFlameSeTimer(), 0.0f);
    flying = true;
    ctrl()->effectFlags().set(cBs04Flags::kFlameSoundRequest);
    const int32_t again = frame() + 1;
    step(2);
    EXPECT_EQ(mJournal.frames("sound", kBs04Flame).back(), again);
}

// ---- The end ----

TEST_F(cBs04HeldRoomTest, AnEndedControllerEndsItsPartsWithinAFrameAndThenItsChipBreaker)
{
    cBs04Ctrl* c = ctrl();
    IceWeakLink<cBs04Base> root(c->getPart(cBs04Ctrl::kBodyRoot));
    IceWeakLink<cGmk33> gimmick(c->getGimmick());
    c->requestEnd();
    step(1);
    EXPECT_TRUE(root.get() == nullptr || root.get()->isEndRequested());
    EXPECT_TRUE(gimmick.get() == nullptr || gimmick.get()->isEndRequested());
    step(1);
    EXPECT_EQ(root.get(), nullptr);
    EXPECT_EQ(gimmick.get(), nullptr);
    // The breaker went without breaking.
    EXPECT_EQ(scrollMap()->getChipIndex(0, kBreakColumn, kBreakRow), 48);
}

TEST_F(cBs04RoomTest, AControllerEndedInTheFightTakesEveryPartWithItAtOnce)
{
    ASSERT_TRUE(runToState(cStageEvent::kBossFight, 600));
    cBs04Ctrl* c = ctrl();
    std::vector<IceWeakLink<cBs04Base>> parts;
    for (cBs04Ctrl::Part p : {cBs04Ctrl::kLowerHead, cBs04Ctrl::kUpperHead, cBs04Ctrl::kBodyRoot})
    {
        ASSERT_NE(c->getPart(p), nullptr);
        parts.emplace_back(c->getPart(p));
    }
    c->requestEnd();
    step(1);
    for (const auto& p : parts)
    {
        EXPECT_TRUE(p.get() == nullptr || p.get()->isEndRequested());
    }
    step(1);
    for (const auto& p : parts)
    {
        EXPECT_EQ(p.get(), nullptr);
    }
}
} // namespace
