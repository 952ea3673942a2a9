// The arena director of enemy 24 and its doors, with the real Torhaven: its markers, one arena at a time, the
// approach zones, the walk in, the wake behind the shut door, the exit after the guardian, the box it keeps to,
// and the arena going on when its guardian or entry door is lost.

#include "game/enemy/cEm24.h"
#include "game/gimmick/cEm24Door.h"

#include "tests/game/enemy/cEm24ArenaFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class cEm24ControllerTest : public cEm24ArenaFixture
{
protected:
    // Keeps the base's arena-1 markers so arena() still finds its own, and adds full sets for
    // arenas 7, 12 and 0. No set is given for arena 3, which the marker test uses as the missing
    // case.
    std::vector<cNamedPosition> markers() const override
    {
        std::vector<cNamedPosition> out = cEm24ArenaFixture::markers();
        for (const cNamedPosition& m : std::vector<cNamedPosition>{{"cEm24_BOOT_E_7", 7.0f, 70.0f},
                                                                   {"cEm24_DOOR_I_7", 17.0f, 71.0f},
                                                                   {"cEm24_DOOR_O_7", 27.0f, 72.0f},
                                                                   {"cEm24_BOOT_E_12", 12.0f, 120.0f},
                                                                   {"cEm24_DOOR_I_12", 112.0f, 121.0f},
                                                                   {"cEm24_DOOR_O_12", 212.0f, 122.0f},
                                                                   {"cEm24_BOOT_E_0", 1.0f, 100.0f},
                                                                   {"cEm24_DOOR_I_0", 2.0f, 101.0f},
                                                                   {"cEm24_DOOR_O_0", 3.0f, 102.0f}})
        {
            out.push_back(m);
        }
        return out;
    }

    /// Steps until the entry walk is over (door state 3); false past `limit` frames.
    bool untilShutIn(cEm24Controller* director, int32_t limit = 600)
    {
        // A missing entry door also ends the wait, so tests that lose the door do not run out the
        // frame limit.
        return stepUntil(
            [&]
            {
                const cEm24Door* door = director->getEntryDoor();
                return door == nullptr || door->getDoorState() == cEm24Door::kStateEntered;
            },
            limit);
    }
};

// Markers are looked up by the arena number written in decimal, so arena 12 finds the names ending
// in 12. Arenas 3 and 0xFFFFFFFF have none: boot comes back as the zero vector, while entry and
// exit take the fallback passed in.
TEST_F(cEm24ControllerTest, MarkersAreTheArenaNumberInDecimalAndMissingOnesTakeTheDefaultsWithOneLogLine)
{
    // One lookup case: the arena number and the three positions findMarkers should return for it.
    struct cCase
    {
        uint32_t number;
        IceVector3 boot;
        IceVector3 entry;
        IceVector3 exit;
    };
    const IceVector3 fallback(300.0f, 16.0f, 0.0f);
    for (const cCase& c : std::vector<cCase>{
             {7, {7.0f, 70.0f, 0.0f}, {17.0f, 71.0f, 0.0f}, {27.0f, 72.0f, 0.0f}},
             {12, {12.0f, 120.0f, 0.0f}, {112.0f, 121.0f, 0.0f}, {212.0f, 122.0f, 0.0f}},
             {0, {1.0f, 100.0f, 0.0f}, {2.0f, 101.0f, 0.0f}, {3.0f, 102.0f, 0.0f}},
             {3, {}, fallback, fallback},
             {0xFFFFFFFFu, {}, fallback, fallback}})
    {
        // Stderr covers two lookups of the same number. The check that the name's first and last
        // places match then shows the second call logs nothing more. For the present arenas both
        // finds give npos, which also passes.
        testing::internal::CaptureStderr();
        const cEm24Controller::cMarkers m = cEm24Controller::findMarkers(c.number, fallback);
        (void)cEm24Controller::findMarkers(c.number, fallback);
        const std::string log = testing::internal::GetCapturedStderr();
        // Each of boot, entry and exit is checked field by field, with z always expected to be 0.
        for (const auto& [got, want] : {std::pair{m.boot, c.boot}, {m.entry, c.entry}, {m.exit, c.exit}})
        {
            EXPECT_FLOAT_EQ(got.x, want.x) << c.number;
            EXPECT_FLOAT_EQ(got.y, want.y) << c.number;
            EXPECT_FLOAT_EQ(got.z, 0.0f) << c.number;
        }
        const bool missing = c.number == 3 || c.number == 0xFFFFFFFFu;
        // For 0xFFFFFFFF the logged name is expected to end right after the last underscore, with
        // no digits.
        const std::string name = c.number == 3 ? "\"cEm24_DOOR_I_3\"" : "\"cEm24_DOOR_I_\"";
        EXPECT_EQ(log.find(name) != std::string::npos, missing) << log;
        EXPECT_EQ(log.find(name), log.rfind(name)) << log;
    }
}

// While one director is current, a second ends itself within the frame it is made. It adds no
// doors or guardian, so the counts stay at the two doors and one guardian the first made. Its
// number, 12, has full markers, so it is refused only for being second.
TEST_F(cEm24ControllerTest, ASecondDirectorEndsAndMakesNothing)
{
    cEm24Controller* first = arena();
    ASSERT_EQ(cEm24Controller::current(), first);
    const size_t doors = live<cEm24Door>(cEm24Door::kLayer).size();
    const size_t guardians = live<cEm24>(cEm24::kLayer).size();
    EXPECT_EQ(doors, 2u);
    EXPECT_EQ(guardians, 1u);
    bool duplicate = false;
    betweenFrames(
        [&]
        {
            // Created with the same arguments as the fixture's arena(), apart from the number 12.
            IceTSharedPointer<cEm24Controller> second(static_cast<cEm24Controller*>(cEm24Controller::create(
                IceVector3(300.0f, kFloor, 0.0f), cEm24Controller::kType, 0, 0, 12, 0, kLayerData)));
            duplicate = second->isDuplicate() && second->isEndRequested();
        });
    EXPECT_TRUE(duplicate);
    EXPECT_EQ(live<cEm24Door>(cEm24Door::kLayer).size(), doors);
    EXPECT_EQ(live<cEm24>(cEm24::kLayer).size(), guardians);
    step(2);
    EXPECT_EQ(cEm24Controller::current(), first);
    // Ending the director ends what it made, and the next arena may start.
    first->requestEnd();
    step(2);
    EXPECT_EQ(cEm24Controller::current(), nullptr);
    EXPECT_TRUE(live<cEm24Door>(cEm24Door::kLayer).empty());
    EXPECT_TRUE(live<cEm24>(cEm24::kLayer).empty());
    EXPECT_NE(arena(), nullptr);
    EXPECT_NE(cEm24Controller::current(), nullptr);
}

// The zone check depends on which door it is. Against the entry door, 20 px left counts and 40
// does not. Against the exit door, both 20 and 40 count, but 56 does not.
TEST_F(cEm24ControllerTest, StandingStillInADoorsZoneIsTwentyPxFromTheEntryButFortyFromTheExit)
{
    struct cCase
    {
        bool entryDoor;
        float left;
        bool at;
    };
    cPlTorhaven* player = torhaven(kHomeX);
    for (const cCase& c : std::vector<cCase>{{true, 20.0f, true}, {true, 40.0f, false}, {false, 40.0f, true},
                                             {false, 20.0f, true}, {false, 56.0f, false}})
    {
        const float doorX = c.entryDoor ? kEntryX : kExitX;
        // The player is placed and settled before the director is made, so the door sees him from
        // its first frames.
        betweenFrames([&] { player->setPos(IceVector3(doorX - c.left, kFloor, 0.0f)); });
        step(2);
        // Each case makes a new director. This works only because the previous case's requestEnd
        // cleared current().
        cEm24Controller* director = arena();
        cEm24Door* door = c.entryDoor ? director->getEntryDoor() : director->getExitDoor();
        ASSERT_NE(door, nullptr);
        step(2);
        EXPECT_EQ(door->isPlayerAtDoor(), c.at) << c.entryDoor << " " << c.left;
        if (c.entryDoor)
        {
            // Only the entry door's zone starts the walk in.
            EXPECT_EQ(door->getDoorState() != cEm24Door::kStateIdle, c.at) << c.left;
        }
        else
        {
            EXPECT_EQ(door->getDoorState(), cEm24Door::kStateIdle);
        }
        // A door ended part-way gives the player back.
        director->requestEnd();
        step(2);
        // In the 20 px entry case the walk in has taken the player. Ending the director mid-walk
        // must still return control.
        EXPECT_FALSE(isDemo());
    }
}

TEST_F(cEm24ControllerTest, ThePlayerIsWalkedInAndShutInTheGuardianWakesBehindTheDoorAndControlReturnsWhenItIsUp)
{
    cEm24Controller* director = arena();
    cEm24* enemy = director->getEnemy();
    cEm24Door* entry = director->getEntryDoor();
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isBodyLinked());
    torhaven(kEntryX - 20.0f);
    bool woke = false;
    bool opened = false;
    ASSERT_TRUE(stepUntil(
        [&]
        {
            // The director reads the door's state in the frame it changes.
            woke = woke || (enemy->isStartRequested() && entry->getDoorState() != cEm24Door::kStateEntered);
            opened = opened || !entry->isBodyLinked();
            return entry->getDoorState() == cEm24Door::kStateEntered;
        },
        600));
    EXPECT_FALSE(woke);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(entry->isBodyLinked());
    EXPECT_EQ(motionOf(entry->getObjSeq()), cEm24Names::kDoorCloseAnime);
    // The walk ends exactly kEntryWalk right of the entry marker.
    EXPECT_FLOAT_EQ(cPlWork::getPositionRef(cPlWork::getPlayerLink()).x, kEntryX + cEm24Door::kEntryWalk);
    EXPECT_TRUE(isDemo());
    step(2);
    EXPECT_TRUE(enemy->isStartRequested());
    bool controlled = true;
    ASSERT_TRUE(stepUntil(
        [&]
        {
            // On every frame until the guardian is active, the player must still be under demo
            // control; control returns only afterwards.
            controlled = controlled && (enemy->isActive() || isDemo());
            return enemy->isActive();
        },
        400));
    EXPECT_TRUE(controlled);
    step(2);
    EXPECT_FALSE(isDemo());
    // Shut in: walking back left stops at the entry door's body.
    hold(kLeft);
    step(90);
    release(kLeft);
    EXPECT_GT(cPlWork::getPositionRef(cPlWork::getPlayerLink()).x, kEntryX);
}

TEST_F(cEm24ControllerTest, TheExitOpensOnceTheGuardianIsGoneAndThePlayerStandsStillAndStaysShutAfterTheWalkOut)
{
    cEm24Controller* director = arena();
    IceWeakLink<cEm24> enemy(director->getEnemy());
    cEm24Door* exit = director->getExitDoor();
    torhaven(kEntryX - 20.0f);
    ASSERT_TRUE(untilShutIn(director));
    ASSERT_TRUE(stepUntil([&] { return enemy->isActive(); }, 400));
    step(2);
    ASSERT_FALSE(isDemo());
    enemy->setVital(0);
    enemy->onKilled({});
    // "dead" plays out before it goes; the exit waits for it.
    step(20);
    EXPECT_NE(enemy.get(), nullptr);
    EXPECT_EQ(exit->getDoorState(), cEm24Door::kStateIdle);
    // It goes while the player is in the air: the exit waits for the landing.
    press(kJump);
    ASSERT_TRUE(stepUntil([&] { return enemy.get() == nullptr; }, 60));
    step(2);
    EXPECT_EQ(exit->getDoorState(), cEm24Door::kStateOpening);
    EXPECT_FALSE(isDemo());
    ASSERT_TRUE(stepUntil([&] { return isDemo(); }, 120));
    EXPECT_TRUE(cPlWork::isOnGround(cPlWork::getPlayerLink()));
    // Open, it still blocks until the player walks out; control comes back meanwhile.
    ASSERT_TRUE(stepUntil([&] { return !isDemo(); }, 400));
    EXPECT_EQ(motionOf(exit->getObjSeq()), cEm24Names::kDoorOpen);
    EXPECT_TRUE(exit->isBodyLinked());
    hold(kRight);
    // Walking right into the open exit switches it to kStateLeaving. It then returns to idle with
    // the player placed kExitWalk past the exit marker.
    ASSERT_TRUE(stepUntil([&] { return exit->getDoorState() == cEm24Door::kStateLeaving; }, 400));
    release(kRight);
    ASSERT_TRUE(stepUntil([&] { return exit->getDoorState() == cEm24Door::kStateIdle; }, 400));
    EXPECT_FALSE(isDemo());
    EXPECT_FLOAT_EQ(cPlWork::getPositionRef(cPlWork::getPlayerLink()).x, kExitX + cEm24Door::kExitWalk);
    EXPECT_TRUE(exit->isBodyLinked());
    // Shut for good: walking back left stops at it, and it never opens again.
    hold(kLeft);
    step(90);
    release(kLeft);
    EXPECT_GT(cPlWork::getPositionRef(cPlWork::getPlayerLink()).x, kExitX);
    EXPECT_EQ(exit->getDoorState(), cEm24Door::kStateIdle);
    EXPECT_TRUE(exit->isBodyLinked());
}

// The box runs from the entry to the exit marker in x (64 to 400) and from the floor to home in y
// (16 to 116). The director follows the player's middle clamped to it: a player at x −300 puts it
// at x 64, and one at y 150 puts it at y 116.
TEST_F(cEm24ControllerTest, TheDirectorNeverLeavesTheBoxOfItsMarkers)
{
    cEm24Controller* director = arena();
    EXPECT_FLOAT_EQ(director->getBoxMin().x, kEntryX);
    EXPECT_FLOAT_EQ(director->getBoxMax().x, kExitX);
    EXPECT_FLOAT_EQ(director->getBoxMin().y, kFloor);
    EXPECT_FLOAT_EQ(director->getBoxMax().y, kHomeY);
    cPlTorhaven* player = torhaven(200.0f);
    for (const IceVector3& at : {IceVector3(-300.0f, 16.0f, 0.0f), IceVector3(600.0f, 16.0f, 0.0f),
                                 IceVector3(200.0f, 150.0f, 0.0f), IceVector3(200.0f, 16.0f, 0.0f)})
    {
        betweenFrames([&] { player->setPos(at); });
        step(2);
        const IceVector3 middle = playerMiddle();
        const IceVector3 pos = director->getPos();
        EXPECT_FLOAT_EQ(pos.x, std::clamp(middle.x, kEntryX, kExitX));
        EXPECT_FLOAT_EQ(pos.y, std::clamp(middle.y, kFloor, kHomeY));
    }
}

// The guardian is ended while the entry walk is under way. After the shut-in the exit must start
// opening within 10 frames and finish idle with its open motion, giving control back.
TEST_F(cEm24ControllerTest, AGuardianLostBeforeItWokeStillGivesControlBackAndOpensTheExit)
{
    cEm24Controller* director = arena();
    torhaven(kEntryX - 20.0f);
    ASSERT_TRUE(stepUntil([&] { return director->getEntryDoor()->getDoorState() == cEm24Door::kStateEntering; },
                          60));
    director->getEnemy()->requestEnd();
    ASSERT_TRUE(untilShutIn(director));
    ASSERT_TRUE(stepUntil([&] { return director->getExitDoor()->getDoorState() == cEm24Door::kStateOpening; }, 10));
    ASSERT_TRUE(stepUntil([&] { return director->getExitDoor()->getDoorState() == cEm24Door::kStateIdle; }, 400));
    EXPECT_FALSE(isDemo());
    EXPECT_EQ(motionOf(director->getExitDoor()->getObjSeq()), cEm24Names::kDoorOpen);
}

// The entry door is ended 20 frames into the walk. getEntryDoor() returns null 2 frames later and
// control is already back, yet the guardian is still woken and rises.
TEST_F(cEm24ControllerTest, AnEntryDoorLostMidWalkStillWakesTheGuardianAndGivesControlBack)
{
    cEm24Controller* director = arena();
    cEm24* enemy = director->getEnemy();
    torhaven(kEntryX - 20.0f);
    ASSERT_TRUE(stepUntil([&] { return isDemo(); }, 120));
    step(20);
    director->getEntryDoor()->requestEnd();
    step(2);
    EXPECT_EQ(director->getEntryDoor(), nullptr);
    // The door gave the player back as it went; the guardian wakes and the arena goes on.
    EXPECT_FALSE(isDemo());
    ASSERT_TRUE(stepUntil([&] { return enemy->isActive(); }, 400));
    step(2);
    EXPECT_FALSE(isDemo());
}
// After the guardian is up and control is back, another holder takes demo control. Ending the
// director removes the doors but must leave that hold in place.
TEST_F(cEm24ControllerTest, AnArenaEndedAfterGivingThePlayerBackLeavesAnotherScriptsHoldAlone)
{
    cEm24Controller* director = arena();
    cEm24* enemy = director->getEnemy();
    torhaven(kEntryX - 20.0f);
    ASSERT_TRUE(untilShutIn(director));
    ASSERT_TRUE(stepUntil([&] { return enemy->isActive(); }, 400));
    step(2);
    ASSERT_FALSE(isDemo());
    // Something else of the stage takes the player; the arena going then must not give it back.
    ASSERT_TRUE(cPlWork::startDemoControl(cPlWork::getPlayerLink()));
    director->requestEnd();
    step(2);
    EXPECT_TRUE(live<cEm24Door>(cEm24Door::kLayer).empty());
    EXPECT_TRUE(isDemo());
}
} // namespace
