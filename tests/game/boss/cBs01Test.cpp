// Boss 1 in a room, frame by frame: its spawn, the intro in step with the stage event and the arm, the head
// (its vital, its freeze, its loss), the steam, the debris, the caught player and the arm that goes.

#include "tests/game/boss/cBs01RoomFixture.h"

#include "game/framework/cObjectTypes.h"
#include "game/framework/sApplication.h"
#include "game/framework/sGameManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace
{
constexpr const char* kLanding = "0xc64397ee";
constexpr const char* kRoar = "0xec120bbe";

/// Hit parameter 23 takes 5 from the vital.
constexpr int32_t kFiveDamage = 23;

int32_t firstAfter(const std::vector<int32_t>& frames, int32_t after)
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

int32_t first(const std::vector<int32_t>& frames)
{
    return firstAfter(frames, INT32_MIN);
}

std::vector<int32_t> between(const std::vector<int32_t>& frames, int32_t from, int32_t to)
{
    std::vector<int32_t> out;
    for (int32_t f : frames)
    {
        if (f >= from && f < to)
        {
            out.push_back(f);
        }
    }
    return out;
}

TEST_F(cBs01RoomTest, ItStandsFourHundredRightOfItsPlacementFacingLeftWithThePlayerOnItsRight)
{
    cBs01* b = boss();
    step(3);
    EXPECT_FLOAT_EQ(b->getPos().x, kBossX);
    EXPECT_FLOAT_EQ(b->getPos().y, kGroundTop);
    EXPECT_GT(mPlayer->getPos().x, b->getPos().x);
    EXPECT_EQ(b->getDirection(), 1);
    EXPECT_LT(b->getMotion().getValue(IceObjMotion::kScaleX), 0.0f);
    EXPECT_EQ(b->getHitEffectKind(), cActWork::kEffectSpark);
    EXPECT_FALSE(b->isHitActive());
    EXPECT_EQ(b->getHitParams().paramId, 122);
    EXPECT_EQ(b->getHitParams().attackValue, 2);
    ASSERT_NE(b->getHead(), nullptr);
    EXPECT_EQ(b->getHead()->getHitEffectKind(), cActWork::kEffectSpark);
    // The head takes the body's facing through its transform, so it does not mirror itself again.
    EXPECT_GT(b->getHead()->getMotion().getValue(IceObjMotion::kScaleX), 0.0f);
    // Its centre sits in front of the body (to the left) and above its feet.
    EXPECT_FLOAT_EQ(b->getHead()->getCenter().x, kBossX - 84.0f);
    EXPECT_FLOAT_EQ(b->getHead()->getCenter().y, kGroundTop + 96.0f);
    // Its row, registered with the game's table.
    const auto table = cObjectTypes::table();
    const auto row = std::find_if(table.begin(), table.end(), [](const IceSetObjInfo& r) { return r.type == 0x20001u; });
    ASSERT_NE(row, table.end());
    EXPECT_EQ(row->layer, 6);
    EXPECT_STREQ(row->preload, "Bs_01.osb/Bs_01_head.osb");
    EXPECT_FLOAT_EQ(row->spawnMargin, 1024.0f);
}

/// The event holds the intro back until the test lets it go.
class cBs01HeldIntroTest : public cBs01RoomTest
{
protected:
    void beforeRoom() override
    {
        cBossResponder::current()->introAllowed = false;
        // The appearance is what gives the reward byte back.
        cWork::setBossStateDying();
        stageEvent()->setBossState(cEventBase::kBossIdle);
        ASSERT_FALSE(stageEvent()->isBossRewardGiven());
    }
};

TEST_F(cBs01HeldIntroTest, TheIntroRunsInStepWithTheEventAndTheArm)
{
    step(40);
    EXPECT_TRUE(mJournal.texts("command").empty());
    EXPECT_EQ(cTestBs01Arm::made().size(), 1u);
    EXPECT_EQ(boss()->getObjSeq().getObjSeq()->getCurrentHash(), cBs01Names::kMotions[cBs01Names::kArmShovelBody]);
    cBossResponder::current()->introAllowed = true;
    ASSERT_TRUE(runToState(cEventBase::kBossAppeared, 1000));
    EXPECT_TRUE(stageEvent()->isBossRewardGiven());
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("command", "3").empty(); }, 200));

    const int32_t intro = first(mJournal.frames("state", "1"));
    const int32_t appear = first(mJournal.frames("command", "1"));
    EXPECT_EQ(appear, intro + 1);
    const int32_t landed = first(mJournal.frames("flag", "landed"));
    EXPECT_EQ(mJournal.frames("shake", "v 12 30"), (std::vector<int32_t>{landed + 1}));
    EXPECT_EQ(first(mJournal.frames("sound", kLanding)), landed + 1);
    EXPECT_EQ(firstAfter(mJournal.frames("motion", "eating"), intro), first(mJournal.frames("flag", "eating")) + 1);
    const int32_t ateLast = first(mJournal.frames("flag", "ateLast"));
    EXPECT_EQ(firstAfter(mJournal.frames("motion", "armshovel_body"), landed), ateLast + 1);
    const int32_t retracted = first(mJournal.frames("flag", "retracted"));
    EXPECT_EQ(first(mJournal.frames("command", "7")), retracted + 1);
    const int32_t stay = firstAfter(mJournal.frames("motion", "stay"), intro);
    EXPECT_EQ(stay, retracted + 1);
    // 30 frames of stay, then the shout with its shake and a roar every 25 frames for 120 frames.
    const int32_t shout = firstAfter(mJournal.frames("motion", "shout"), stay);
    EXPECT_EQ(shout, stay + 30);
    EXPECT_EQ(mJournal.frames("shake", "v 8 120"), (std::vector<int32_t>{shout}));
    EXPECT_EQ(between(mJournal.frames("sound", kRoar), shout, shout + 200),
              (std::vector<int32_t>{shout, shout + 25, shout + 50, shout + 75, shout + 100}));
    const int32_t shoutEnd = first(mJournal.frames("motion", "shout_end"));
    EXPECT_EQ(shoutEnd, shout + 120);
    // "shout_end" lasts 20 frames; then 4, answered with 5, then stay and after 60 frames a fetch.
    const int32_t appeared = first(mJournal.frames("state", "4"));
    EXPECT_GE(appeared, shoutEnd + 20);
    EXPECT_LE(appeared, shoutEnd + 21);
    EXPECT_EQ(mJournal.texts("state"), (std::vector<std::string>{"0", "1", "4", "5"}));
    const int32_t fight = first(mJournal.frames("state", "5"));
    const int32_t fetch = first(mJournal.frames("command", "3"));
    EXPECT_EQ(fetch, fight + 1 + 60);
    EXPECT_EQ(cTestBs01Arm::made().size(), 2u);
    EXPECT_EQ(mJournal.texts("command"), (std::vector<std::string>{"1", "7", "3"}));
}

/// How the stage event stands while the boss runs.
enum class cEventCase
{
    kNoEvent,
    kStageEnding,
    kNoArm,
};

class cBs01EventCaseTest : public cBs01RoomTest, public testing::WithParamInterface<cEventCase>
{
protected:
    void beforeRoom() override
    {
        switch (GetParam())
        {
        case cEventCase::kNoEvent:
            // The player is the event's: it is made while the event is there.
            player(kBossX + 120.0f);
            scene()->setStageEvent(nullptr);
            break;
        case cEventCase::kStageEnding:
            cBossResponder::current()->mode = cBossResponder::cMode::kStageEnding;
            break;
        case cEventCase::kNoArm:
        {
            const IceSetObjInfo armless = cTestBs01Arm::bossRow(true);
            registerTypes({&armless, 1});
            break;
        }
        }
    }
};

TEST_P(cBs01EventCaseTest, EveryWaitPassesAndTheBossGoesOnToAFetch)
{
    // Without an event the waits on the state pass; without an arm the waits on its flags pass.
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("motion", "shout_end").empty(); }, 600));
    const int32_t shoutEnd = first(mJournal.frames("motion", "shout_end"));
    ASSERT_TRUE(runUntil(
        [&] { return !between(mJournal.frames("motion", "armshovel_body"), shoutEnd + 1, INT32_MAX).empty(); },
        200));
    const int32_t fetch = first(between(mJournal.frames("motion", "armshovel_body"), shoutEnd + 1, INT32_MAX));
    if (GetParam() == cEventCase::kNoArm)
    {
        // The event answers as ever; only the arm is missing.
        EXPECT_TRUE(cTestBs01Arm::made().empty());
        EXPECT_EQ(mJournal.texts("state"), (std::vector<std::string>{"0", "1", "4", "5"}));
        EXPECT_EQ(fetch, first(mJournal.frames("state", "5")) + 1 + 60);
    }
    else
    {
        // shout_end's 20 frames and stay's 60, with no wait on the event between them (an ending stage puts
        // its −1 back over the 4 the boss writes within a frame).
        EXPECT_GE(fetch, shoutEnd + 80);
        EXPECT_LE(fetch, shoutEnd + 82);
        EXPECT_EQ(mJournal.texts("state"), (std::vector<std::string>{"-1"}));
        EXPECT_EQ(mJournal.texts("command"), (std::vector<std::string>{"1", "7", "3"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, cBs01EventCaseTest,
                         testing::Values(cEventCase::kNoEvent, cEventCase::kStageEnding, cEventCase::kNoArm));

class cBs01GameTypeTest : public cBs01RoomTest, public testing::WithParamInterface<std::pair<int32_t, int32_t>>
{
protected:
    void beforeRoom() override { cBossSwitches::setGameType(GetParam().first); }
};

TEST_P(cBs01GameTypeTest, TheHeadTakesTheVitalOfTheGameType)
{
    step(3);
    cBs01::cHeadWork* head = boss()->getHead();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->getVital(), GetParam().second);
    EXPECT_EQ(head->getMaxVital(), GetParam().second);
    // The body keeps its record's vital.
    EXPECT_EQ(boss()->getVital(), 120);
}

INSTANTIATE_TEST_SUITE_P(Types, cBs01GameTypeTest,
                         testing::Values(std::pair{0, 120}, std::pair{1, 160}, std::pair{2, 160}));

/// The fight has begun and the fetch's hand never lands unless the test lands it.
class cBs01FightTest : public cBs01RoomTest
{
protected:
    void SetUp() override
    {
        cBs01RoomTest::SetUp();
        ASSERT_TRUE(runUntil([&] { return !mJournal.frames("flag", "landed").empty(); }, 100));
        cTestBs01Arm::timetable().land = 1000000;
        ASSERT_TRUE(runUntil([&] { return !mJournal.frames("command", "3").empty(); }, 600));
    }

    /// Kills the head with hits of 5.
    void killHead()
    {
        cBs01::cHeadWork* head = boss()->getHead();
        ASSERT_NE(head, nullptr);
        head->setVital(5);
        cHitInjector::hit(*head, kFiveDamage);
        ASSERT_TRUE(boss()->isKilled());
    }

    /// The head's current motion.
    uint32_t headMotion() { return boss()->getHead()->getObjSeq().getObjSeq()->getCurrentHash(); }
    static uint32_t head(int32_t entry) { return cBs01Names::kHeadMotions[static_cast<size_t>(entry)]; }
};

TEST_F(cBs01FightTest, AFrozenHeadPlaysFrozenVariantsAndBlinksNormalFirstWhileItThaws)
{
    cBs01::cHeadWork* h = boss()->getHead();
    h->startFrozen();
    step(1);
    ASSERT_TRUE(h->isFrozen());
    EXPECT_EQ(headMotion(), head(cBs01Names::kArmShovelBody + cBs01Names::kHeadNormalCount));
    EXPECT_TRUE(h->isFrozenVulnerable());
    // A motion the body starts now plays frozen on the head in the same frame.
    boss()->playMotion(cBs01Names::kStay);
    EXPECT_EQ(headMotion(), head(cBs01Names::kStay + cBs01Names::kHeadNormalCount));
    step(50);
    const float before = h->getObjSeq().getPlayer()->getPlayTime();
    const int32_t frozenAt = mJournal.frames("motion", "frozen_stay").back();
    ASSERT_TRUE(runUntil([&] { return !h->isFrozen(); }, 400));
    // The blink: from 180 frames in, normal and frozen every 4 frames, normal first.
    std::vector<std::string> blink;
    std::vector<int32_t> when;
    for (const auto& e : mJournal.entries())
    {
        if (e.kind == "motion" && e.frame > frozenAt && (e.text == "stay" || e.text == "frozen_stay"))
        {
            blink.push_back(e.text);
            when.push_back(e.frame);
        }
    }
    ASSERT_GE(blink.size(), 20u);
    EXPECT_EQ(blink[0], "stay");
    for (size_t i = 1; i + 1 < blink.size(); ++i)
    {
        EXPECT_NE(blink[i], blink[i - 1]) << i;
        EXPECT_EQ(when[i] - when[i - 1], 4) << i;
    }
    // After the thaw the normal motion goes on where it was.
    EXPECT_EQ(headMotion(), head(cBs01Names::kStay));
    EXPECT_FALSE(h->isThawBlinking());
    EXPECT_FALSE(h->isFrozenVulnerable());
    EXPECT_GT(h->getObjSeq().getPlayer()->getPlayTime(), before);
}

TEST_F(cBs01FightTest, ALostHeadCutsTheStateFlashesRoarsUntilTheArmIsReadyThenStaysAndFetches)
{
    const uint32_t score = sGameManager::instance()->getScore();
    const size_t arms = cTestBs01Arm::made().size();
    // The broken arm takes its time, so the roar runs past the reaction's own waits.
    cTestBs01Arm::timetable().retract = 100;
    const int32_t killed = frame();
    killHead();
    EXPECT_EQ(sGameManager::instance()->getScore(), score + 3000);
    for (const char* cue : {"0xba673b21", "0xba67c3b9", "0xba67c446", "0xba69963c"})
    {
        EXPECT_EQ(mJournal.frames("sound", cue), (std::vector<int32_t>{killed})) << cue;
    }
    ASSERT_TRUE(runUntil([&] { return mJournal.frames("command", "3").size() == 2; }, 1000));

    const int32_t reaction = first(mJournal.frames("motion", "deadreaction"));
    // The post-process sees the kill in the next frame and starts the reaction for the frame after.
    EXPECT_EQ(reaction, killed + 2);
    EXPECT_EQ(mJournal.frames("ended", "head"), (std::vector<int32_t>{reaction}));
    // The fetch was cut: its arm, still there, takes the break and the fetch's landing never comes.
    EXPECT_EQ(first(mJournal.frames("command", "2")), reaction);
    EXPECT_TRUE(between(mJournal.frames("shake", "v 12 30"), killed, INT32_MAX).empty());
    EXPECT_EQ(mJournal.frames("shake", "v 6 60"), (std::vector<int32_t>{reaction}));
    // White in 8 frames and back in 8.
    // Each half moves the alpha by an eighth a frame (the mask takes its first step as the fade starts and
    // another in its own update of that frame).
    const std::vector<std::string> alpha = mJournal.texts("mask");
    EXPECT_EQ(alpha, (std::vector<std::string>{"0.25", "0.375", "0.5", "0.625", "0.75", "0.875", "1", "0.75",
                                               "0.625", "0.5", "0.375", "0.25", "0.125", "0"}));
    EXPECT_EQ(first(mJournal.frames("mask", "0.25")), reaction);
    EXPECT_EQ(mJournal.frames("ended", "mask").size(), 1u);
    // The roar every 25 frames from the start of the reaction until the arm is ready.
    const int32_t ready = firstAfter(mJournal.frames("flag", "ready"), reaction);
    const int32_t removed = firstAfter(mJournal.frames("command", "7"), reaction);
    EXPECT_EQ(removed, ready + 1);
    std::vector<int32_t> roars = between(mJournal.frames("sound", kRoar), reaction, INT32_MAX);
    ASSERT_GE(roars.size(), 3u);
    EXPECT_EQ(roars.front(), reaction);
    for (size_t i = 1; i < roars.size(); ++i)
    {
        EXPECT_EQ(roars[i] - roars[i - 1], 25);
    }
    EXPECT_LE(roars.back(), removed);
    EXPECT_GT(roars.back() + 25, removed);
    // shout_end, stay, and a fetch with a new arm.
    const int32_t shoutEnd = firstAfter(mJournal.frames("motion", "shout_end"), reaction);
    EXPECT_EQ(shoutEnd, removed);
    const int32_t stay = firstAfter(mJournal.frames("motion", "stay"), shoutEnd);
    EXPECT_GE(stay, shoutEnd + 20);
    EXPECT_EQ(mJournal.frames("command", "3").back(), stay + 60);
    EXPECT_EQ(cTestBs01Arm::made().size(), arms + 1);
}

TEST_F(cBs01RoomTest, TheHeadIsDrawnAndHitOnTheBodyFrameAfterFrame)
{
    // The head is placed by the body's transform: its own place stays the body's origin, so its boxes and
    // its picture lie over the body, not a body's distance further on.
    step(30);
    cBs01::cHeadWork* head = boss()->getHead();
    ASSERT_NE(head, nullptr);
    EXPECT_FLOAT_EQ(head->getMotion().getPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(head->getMotion().getPosition().y, 0.0f);
    const IceVector3 body = boss()->getWorldMatrix().getTranslation();
    const IceVector3 onBody = head->getWorldMatrix().getTranslation();
    EXPECT_FLOAT_EQ(onBody.x, body.x);
    EXPECT_FLOAT_EQ(onBody.y, body.y);
}

TEST_F(cBs01RoomTest, SteamCellsKeepTheirDistanceOverAThousandPuffs)
{
    sApplication& app = *sApplication::instance();
    cBs01::SteamCell cell;
    std::set<int32_t> columns;
    std::set<int32_t> rows;
    float shortest = 100.0f;
    float longest = 0.0f;
    for (int32_t i = 0; i < 2000; ++i)
    {
        const float delay = cBs01::nextSteamDelay(app);
        shortest = std::min(shortest, delay);
        longest = std::max(longest, delay);
        ASSERT_GE(delay, 4.0f);
        ASSERT_LT(delay, 16.0f);
        const cBs01::SteamCell next = cBs01::nextSteamCell(cell, app);
        ASSERT_GE(next.column, 0);
        ASSERT_LE(next.column, 6);
        ASSERT_GE(next.row, 0);
        ASSERT_LE(next.row, 4);
        ASSERT_GE(std::abs(next.column - cell.column), 3) << i;
        ASSERT_NE(next.row, cell.row) << i;
        columns.insert(next.column);
        rows.insert(next.row);
        cell = next;
    }
    EXPECT_EQ(columns.size(), 7u);
    EXPECT_EQ(rows.size(), 5u);
    EXPECT_LT(shortest, 4.5f);
    EXPECT_GT(longest, 15.5f);
}

TEST_F(cBs01FightTest, SteamPuffsRiseInFrontOfTheBodyAndStopWithTheMeltdown)
{
    struct cPuff
    {
        int32_t frame;
        int32_t column;
        int32_t row;
    };
    std::vector<cPuff> puffs;
    std::set<uint64_t> seen;
    afterEachFrame(
        [&]
        {
            for (const auto& child : context().getLayer(8)->getChildren())
            {
                auto* puff = dynamic_cast<cBs01::cEffect*>(child.get());
                if (puff == nullptr || !seen.insert(puff->getCreationSerial()).second)
                {
                    continue;
                }
                // A puff drifts a pixel a frame to the front; it is seen in its first frame or the next.
                const float dx = kBossX - puff->getPos().x - cBs01::kSteamCell;
                const float dy = puff->getPos().y - kGroundTop - cBs01::kSteamBase;
                EXPECT_NEAR(dx - 16.0f * std::round(dx / 16.0f), 0.0f, 1.0f);
                puffs.push_back({frame(), static_cast<int32_t>(std::round(dx / 16.0f)),
                                 static_cast<int32_t>(std::lround(dy / 16.0f))});
            }
        });
    const int32_t killed = frame();
    killHead();
    // The reaction's own fetch never lands either: the steam goes on.
    ASSERT_TRUE(runUntil([&] { return puffs.size() >= 60; }, 2000));
    // Seen in the next frame, 30 frames of wait, and the first timer of 20 counted from the wait's last.
    EXPECT_EQ(puffs.front().frame, killed + 1 + 30 + 19);
    for (size_t i = 1; i < puffs.size(); ++i)
    {
        const cPuff& a = puffs[i - 1];
        const cPuff& b = puffs[i];
        EXPECT_GE(std::abs(b.column - a.column), 3) << i;
        EXPECT_NE(b.row, a.row) << i;
        EXPECT_GE(b.frame - a.frame, 4) << i;
        EXPECT_LE(b.frame - a.frame, 16) << i;
    }
    // The hand lands: 30 frames later the meltdown starts; once the arm is set, its charge of 120 frames,
    // and from the volley on no puff follows.
    lastArm()->setFlag(cEmBs01Arm::kFlagLanded, true);
    lastArm()->setFlag(cEmBs01Arm::kFlagMeltReady, true);
    const int32_t landed = frame();
    ASSERT_TRUE(runUntil([&] { return boss()->isSteamStopped(); }, 200));
    EXPECT_GE(frame() - landed, 30 + 120);
    const size_t made = puffs.size();
    step(100);
    EXPECT_EQ(puffs.size(), made);
}

TEST_F(cBs01FightTest, AHeadLostRightAfterTheArmWasToldToGoGetsANewArmAndNothingHangs)
{
    // The feeding is not built: the arm of the fetch is told to go as a feeding's end tells it.
    cTestBs01Arm* fed = lastArm();
    boss()->commandArm(cEmBs01Arm::kCommandRemove);
    step(1);
    ASSERT_TRUE(fed == nullptr || lastArm() == nullptr || fed->isEndRequested());
    const size_t arms = cTestBs01Arm::made().size();
    killHead();
    ASSERT_TRUE(runUntil([&] { return mJournal.frames("command", "3").size() == 2; }, 1000));
    EXPECT_EQ(cTestBs01Arm::made().size(), arms + 2);
    // The reaction's arm took the break and went once ready.
    const std::vector<std::string> commands = mJournal.texts("command");
    EXPECT_EQ(std::vector<std::string>(commands.end() - 4, commands.end()),
              (std::vector<std::string>{"7", "2", "7", "3"}));
}

TEST_F(cBs01FightTest, AnArmThatGoesDuringAWaitCountsAsHavingRaisedTheFlag)
{
    const int32_t gone = frame();
    lastArm()->requestEnd();
    ASSERT_TRUE(runUntil([&] { return !between(mJournal.frames("shake", "v 12 30"), gone, INT32_MAX).empty(); }, 5));
    EXPECT_EQ(first(between(mJournal.frames("shake", "v 12 30"), gone, INT32_MAX)), gone + 1);
    EXPECT_TRUE(boss()->isArmGone());
    // A hit on the player now finds no arm to mark.
    boss()->markPlayerCaught();
}

TEST_F(cBs01FightTest, APlayerTouchedBetweenTheArmAndTheBodyIsCaught)
{
    struct cCase
    {
        const char* what;
        float offsetFromArm;
        bool killed;
        bool caught;
    };
    const cCase cases[] = {
        {"behind the arm", 40.0f, false, true},
        {"in front of the arm", -40.0f, false, false},
        {"behind the arm of a headless boss", 40.0f, true, false},
    };
    for (const cCase& c : cases)
    {
        cTestBs01Arm* arm = lastArm();
        ASSERT_NE(arm, nullptr) << c.what;
        arm->setPlayerCaught(false);
        if (c.killed)
        {
            killHead();
        }
        player(arm->getCenterPos().x + c.offsetFromArm);
        mPlayer->setVital(12);
        cHitInjector::touch(*mPlayer, *boss());
        EXPECT_EQ(arm->isPlayerCaught(), c.caught) << c.what;
    }
}

TEST_F(cBs01FightTest, APlayerWithin240PixelsIsNearUnlessDying)
{
    struct cCase
    {
        float offset;
        int32_t vital;
        bool near;
    };
    const cCase cases[] = {{240.0f, 12, true},  {-240.0f, 12, true}, {240.1f, 12, false},
                           {-240.1f, 12, false}, {0.0f, 0, false}};
    for (const cCase& c : cases)
    {
        player(kBossX + c.offset);
        mPlayer->setVital(c.vital);
        EXPECT_EQ(boss()->isPlayerNear(), c.near) << c.offset << " " << c.vital;
    }
}

TEST_F(cBs01FightTest, AMotionTheSetLacksCountsAsEnded)
{
    cBs01* b = boss();

    b->playMotion(cBs01Names::kStay);
    step(2);
    EXPECT_FALSE(b->isMotionDone());
    (void)b->getObjSeq().getObjSeq()->play(IceNameHash("no_such_motion"), b->getObjSeq().getLabel(), 0.0f);
    EXPECT_TRUE(b->isMotionDone());
    b->playMotion(cBs01Names::kShoutEnd);
    EXPECT_FALSE(b->isMotionDone());
    step(21);
    EXPECT_TRUE(b->isMotionDone());
}

TEST_F(cBs01RoomTest, BurstsThrowTwoOrThreePiecesBesideThePoint)
{
    const IceVector3 point(300.0f, 100.0f, 0.0f);
    std::set<int32_t> counts;
    for (int32_t i = 0; i < 200; ++i)
    {
        counts.insert(cBs01::cBrokenPiece::spawnBurst(point, 0, 2, 2, cBs01::cBrokenPiece::kPairCoal, 12.0f));
    }
    EXPECT_EQ(counts, (std::set<int32_t>{2, 3}));
    // A range of 0 or below adds no piece (the generator's raw word would be no count).
    EXPECT_EQ(cBs01::cBrokenPiece::spawnBurst(point, 0, 1, 0, cBs01::cBrokenPiece::kPairStone, 6.0f), 1);
    EXPECT_EQ(cBs01::cBrokenPiece::spawnBurst(point, 0, 2, -3, cBs01::cBrokenPiece::kPairStone, 6.0f), 2);
    EXPECT_EQ(cBs01::cBrokenPiece::spawnBurst(point, 0, 1, 1, cBs01::cBrokenPiece::kPairStone, 6.0f), 1);
    EXPECT_EQ(cBs01::cBrokenPiece::spawnBurst(point, 0, 1, 1, 2, 6.0f), 0);

    // The throw: between 27 and 117 degrees, starting 32 × cos a beside the point at its height.
    struct cCase
    {
        float random01;
        float degrees;
    };
    const cCase cases[] = {{0.0f, 27.0f}, {0.7f / 0.99999994f, 90.0f}, {0.99999994f, 117.0f}};
    for (const cCase& c : cases)
    {
        const auto l = cBs01::cBrokenPiece::launch(point, c.random01, 12.0f);
        const float a = c.degrees * std::numbers::pi_v<float> / 180.0f;
        EXPECT_NEAR(l.start.x - point.x, 32.0f * std::cos(a), 1e-3f) << c.degrees;
        EXPECT_FLOAT_EQ(l.start.y, point.y);
        EXPECT_NEAR(l.direction.x, std::cos(a), 1e-4f);
        EXPECT_NEAR(l.direction.y, std::sin(a), 1e-4f);
        EXPECT_NEAR(l.speed, 12.0f * std::sin(a), 1e-3f);
    }
    EXPECT_FLOAT_EQ(cBs01::cBrokenPiece::launch(point, 0.7f / 0.99999994f, 12.0f).speed, 12.0f);
    EXPECT_LT(cBs01::cBrokenPiece::launch(point, 0.0f, 12.0f).speed, 6.0f);
    // Each piece is a pair of fragments from the boss's set, thrown from the launch point.
    int32_t pieces = 0;
    for (const auto& child : context().getLayer(8)->getChildren())
    {
        if (auto* piece = dynamic_cast<cBs01::cBrokenPiece*>(child.get()))
        {
            ++pieces;
            EXPECT_EQ(piece->getPieces().size(), 2u);
            EXPECT_FLOAT_EQ(piece->getHome().y, point.y);
            EXPECT_LE(std::fabs(piece->getHome().x - point.x), 32.0f * std::cos(0.3f * std::numbers::pi_v<float> / 2.0f) + 1e-3f);
        }
    }
    EXPECT_GT(pieces, 400);
}

/// The head's sprite set is missing from the data.
class cBs01NoHeadSetTest : public cBs01RoomTest
{
protected:
    cOptions options() override
    {
        cOptions o;
        o.missingFiles = {cBs01::kHeadSpriteFile};
        return o;
    }
};

TEST_F(cBs01NoHeadSetTest, TheBossGoesOnWithoutTheHeadsPicture)
{
    ASSERT_TRUE(runToState(cEventBase::kBossAppeared, 1000));
    cBs01::cHeadWork* head = boss()->getHead();
    ASSERT_NE(head, nullptr);
    // Nothing of the head plays, but its set-up ran.
    EXPECT_EQ(head->getObjSeq().getPlayer(), nullptr);
    EXPECT_TRUE(head->isInitDone());
    // A freeze without a motion to keep the time of.
    head->startFrozen();
    step(2);
    EXPECT_TRUE(head->isFrozen());
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("command", "3").empty(); }, 200));
}
} // namespace
