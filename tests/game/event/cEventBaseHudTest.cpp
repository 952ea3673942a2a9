/*
 * Checks how cEventBase::pushHud feeds the stage HUD by swapping the HUD and its digit strings for
 * recording subclasses that append one line per pushed value to a shared log. A test can then
 * compare the whole push order as a list of strings. cRecordingHud::build creates the rows through
 * the overridden newDigits, names the four digit rows and clears the log, so only pushes made
 * after it are seen. The fixture places the HUD and a test player, and fills the game manager and
 * record with the values the expected lines are derived from. attach must run before a push writes
 * anything.
 */
#include "game/event/cEventBase.h"

#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "game/hud/cHudStage.h"
#include "game/hud/cHudStgDigit.h"
#include "game/hud/cHudStgPlCharacterIcon.h"
#include "game/hud/cHudStgPlVitalGauge.h"
#include "game/scene/cSceneParams.h"
#include "tests/game/hud/cHudStageTestFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using cLog = std::vector<std::string>;

/// A digit string that writes every value pushed into it to the log, under its row's name.
class cRecordingDigit : public cHudStgDigit
{
public:
    cRecordingDigit(uint32_t flags, int32_t digits, const IceVector3& start, cLog& log)
        : cHudStgDigit(flags, digits, start), mLog(log)
    {
    }
    void setValue(uint32_t value, bool forced) override
    {
        // Unnamed digit strings stay silent. Names are set only by build after the rows exist, so
        // writes made while the rows are being created never reach the log.
        if (!name.empty())
        {
            mLog.push_back(name + " " + std::to_string(value) + (forced ? " forced" : ""));
        }
        // The base call comes after logging, so the real digit string still takes the value and a
        // test can read it back with getValue.
        cHudStgDigit::setValue(value, forced);
    }
    std::string name;

private:
    cLog& mLog;
};

/// The in-stage HUD with every push written to the log as it comes.
class cRecordingHud : public cHudStage
{
public:
    explicit cRecordingHud(cLog& log) : mLog(log) {}

    void setLifeGauge(int32_t vital, int32_t maxVital, const IceVector3& centre, bool immediate) override
    {
        mLog.push_back("life " + std::to_string(vital) + "/" + std::to_string(maxVital) +
                       (immediate ? " immediate" : ""));
        cHudStage::setLifeGauge(vital, maxVital, centre, immediate);
    }
    void setPlayTime(float frames) override
    {
        // The play time is logged as whole frames, so a time of 600.0 becomes "time 600".
        mLog.push_back("time " + std::to_string(static_cast<int32_t>(frames)));
        cHudStage::setPlayTime(frames);
    }
    void setFaceCursor(int32_t slot, bool visible) override
    {
        mLog.push_back("cursor " + std::to_string(slot) + (visible ? " shown" : " hidden"));
        cHudStage::setFaceCursor(slot, visible);
    }
    /// Also writes the state the slot's face shows by then.
    void setWeaponIcons(int32_t slot, int32_t weapon, bool enabled) override
    {
        // A slot without a party icon gives no face part, which is why "weapons 1 0 off" ends
        // without one. The face state is read before the base call, so it shows what the push set
        // on that face before the slot's weapons.
        const cHudStgPlCharacterIcon* icon = getPartyIcon(slot);
        const std::string face =
            icon != nullptr ? " face " + std::to_string(icon->getFaceIcon()->getState()) : std::string();
        mLog.push_back("weapons " + std::to_string(slot) + " " + std::to_string(weapon) +
                       (enabled ? " on" : " off") + face);
        cHudStage::setWeaponIcons(slot, weapon, enabled);
    }

    /// Builds the rows the stage set-up builds and names the digit strings for the log.
    void build(bool infinite)
    {
        createFrame();
        createLifeGauge(10, 16);
        createLivesCounter(2, infinite);
        createWeaponPointCounter();
        createPartyFaces();
        createScoreCounter(0);
        const std::pair<cHudStgDigit*, const char*> rows[] = {{getScoreDigits(), "score"},
                                                              {getLivesDigits(), "lives"},
                                                              {getWeaponPointDigits(), "points"},
                                                              {getWeaponPointMaxDigits(), "maximum"}};
        for (const auto& [row, name] : rows)
        {
            // Every row is a cRecordingDigit because the newDigits override below builds all digit
            // strings, which is what makes this static_cast valid.
            static_cast<cRecordingDigit*>(row)->name = name;
        }
        // Drops whatever the row construction pushed, so tests see only pushes made after build.
        mLog.clear();
    }

protected:
    cHudStgDigit* newDigits(uint32_t flags, int32_t digits, const IceVector3& start) override
    {
        // Each digit string the create functions ask for shares the HUD's log.
        return new cRecordingDigit(flags, digits, start, mLog);
    }

private:
    cLog& mLog;
};

class cEventBaseHudTest : public cHudStageTest
{
protected:
    void SetUp() override
    {
        cHudStageTest::SetUp();
        mEvent = new cEventBase(mStage);
        mHud = place(new cRecordingHud(mLog), cHudStage::kSceneLayer);
        mPlayer = place(new cHudTestPlayer(2), 4);
        // These values are the sources of the expected log: vital 7 of 12 gives "life 7/12", 3
        // lives give "lives 2", and 8 points with a record maximum of 30 give "points 8" and
        // "maximum 30".
        mPlayer->setMaxVital(12);
        mPlayer->setVital(7);
        mPlayer->weaponPoints = 8;
        sGameManager* game = sGameManager::instance();
        game->setScore(4321);
        game->setLives(3);
        game->setPlayTime(600);
        mRecord->setMaxWeaponPoints(30);
    }
    void TearDown() override
    {
        // The event is released before the base tear-down runs.
        mEvent.reset();
        cHudStageTest::TearDown();
    }

    void attach()
    {
        // pushHud needs both links, and until both are set it writes nothing.
        mEvent->setPlayer(mPlayer);
        mEvent->setHud(mHud);
    }
    /// The member's life byte and sub-weapon in the record in use.
    void setMember(int32_t member, uint8_t life, uint8_t weapon)
    {
        // Every member gets a maximum life of 16, so the life byte alone separates a living member
        // from a dead one.
        mRecord->setMemberMaxLife(member, 16);
        mRecord->setMemberLife(member, life);
        mRecord->setSubWeapon(member, weapon);
    }

    cSceneStageParams mStage{1, 0};
    IceTSharedPointer<cEventBase> mEvent;
    cLog mLog;
    cRecordingHud* mHud = nullptr;
    cHudTestPlayer* mPlayer = nullptr;
};
} // namespace

TEST_F(cEventBaseHudTest, PushesEveryValueInItsOrder)
{
    joinMembers({2});
    setMember(0, 5, 3);
    setMember(1, 0, 0);
    setMember(2, 0, 2);
    setMember(3, 0, 0);
    mHud->build(false);
    attach();
    mEvent->pushHud();
    // Member 0 has life 5 and weapon 3, so its weapons are on over face state 0. Member 2 has life
    // 0 and weapon 2, so its weapons are off over face state 1, the dead state checked below. The
    // cursor line comes last and is hidden.
    const cLog want = {
        "time 600",
        "score 4321",
        "life 7/12",
        "lives 2",
        "points 8",
        "maximum 30",
        "weapons 0 3 on face 0",
        "weapons 1 0 off",
        "weapons 2 2 off face 1",
        "weapons 3 0 off",
        "cursor 2 hidden",
    };
    EXPECT_EQ(mLog, want);
    EXPECT_EQ(mHud->getPartyIcon(2)->getFaceIcon()->getState(), cHudStgPlIcons::kStateDead);
    // The gauge follows the player's maximum vital of 12 after the push.
    EXPECT_EQ(mHud->getLifeGauge()->getCellCount(), 12);
}

TEST_F(cEventBaseHudTest, NothingIsPushedWhileThePlayerOrTheHudIsMissing)
{
    // Three pushes follow: with neither link set, with only the player, and with only the HUD.
    // None of them may log.
    mHud->build(false);
    mEvent->pushHud();
    mEvent->setPlayer(mPlayer);
    mEvent->pushHud();
    mEvent->setPlayer(nullptr);
    mEvent->setHud(mHud);
    mEvent->pushHud();
    EXPECT_TRUE(mLog.empty());

    attach();
    // Once the player ends and two frames pass, the event's player link reads null, so pushing
    // stops even though both links were set.
    mPlayer->requestEnd();
    step(2);
    ASSERT_EQ(mEvent->getPlayer(), nullptr);
    mLog.clear();
    mEvent->pushHud();
    EXPECT_TRUE(mLog.empty()) << "a player that is gone pushes nothing";
}

TEST_F(cEventBaseHudTest, LivesShowTheSpareCountAndNeverUnderflow)
{
    mHud->build(false);
    attach();
    struct Case
    {
        uint8_t lives;
        const char* want;
    };
    // Each case pushes the lives minus one. Lives of 1 and 0 both give 0, so the count never wraps
    // below zero.
    for (const Case& c : {Case{4, "lives 3"}, Case{1, "lives 0"}, Case{0, "lives 0"}, Case{101, "lives 100"}})
    {
        // Puts the row at a value no case expects before each push. The log line this writes is
        // cleared two lines later.
        mHud->getLivesDigits()->setValue(55, true);
        sGameManager::instance()->setLives(c.lives);
        mLog.clear();
        mEvent->pushHud();
        // The lives line is the fourth push, after time, score and life.
        ASSERT_GE(mLog.size(), 4u);
        EXPECT_EQ(mLog[3], c.want) << static_cast<int>(c.lives);
    }
    // The last case pushed 100, and the row shows 99 for it.
    EXPECT_EQ(mHud->getLivesDigits()->getValue(), 99u) << "beyond two digits shows nines";
    sGameManager::instance()->setLives(0);
    mEvent->pushHud();
    EXPECT_EQ(mHud->getLivesDigits()->getValue(), 0u) << "0 lives shows 0, not 99";
}

TEST_F(cEventBaseHudTest, CasualModeShowsTheInfiniteSignAndNeverWritesTheLives)
{
    mRecord->startNewGame(0, cGameData::kModeCasual);
    mHud->build(true);
    attach();
    mEvent->pushHud();
    for (const std::string& line : mLog)
    {
        // rfind at position 0 matches only a line that begins with "lives".
        EXPECT_NE(line.rfind("lives", 0), 0u) << line;
    }
    const IceObjSeq* first = mHud->getLivesDigits()->getDigit(0);
    // In casual mode the first digit plays the sequence hashed from that name and the second digit
    // is hidden.
    EXPECT_EQ(first->getCurrentHash(), IceNameHash("Mugen"));
    EXPECT_FALSE(mHud->getLivesDigits()->getDigit(1)->getOwnVisible());
}

TEST_F(cEventBaseHudTest, TheEventPushesOnceAFrameThroughItsUpdateGroup)
{
    joinMembers({2});
    setMember(2, 5, 1);
    mHud->build(false);
    attach();
    cScene* scene = manager()->getTopScene();
    // As a child task of the top scene the event runs its own update group each frame, and that
    // update pushes the HUD.
    scene->addChildTask(mEvent.get());
    step(3);
    int32_t times = 0;
    for (const std::string& line : mLog)
    {
        times += line.rfind("time", 0) == 0 ? 1 : 0;
    }
    // Three frames give exactly three time lines, one per push.
    EXPECT_EQ(times, 3);
    // Member 2 is alive here with life 5, so the cursor is shown, where a life of 0 left it
    // hidden.
    EXPECT_EQ(mLog.back(), "cursor 2 shown");
    EXPECT_FLOAT_EQ(mHud->getFaceCursor()->getMotion().getPosition().x, -64.0f)
        << "on the third member's face";
    // Ends the event and lets a frame pass so its task has finished before the fixture's
    // tear-down.
    mEvent->requestEnd();
    step(1);
}
