// The walk-through doors in a room with a test character: who is let in and from where, the whole walk with
// what stands still meanwhile and what comes back after, the removal pulse, the tall doors' boss rules, and
// doors that end or get stuck part-way.

#include "engine/core/IceNameHash.h"
#include "engine/world/IceSceneContext.h"
#include "game/event/cEventBase.h"
#include "game/framework/cScene.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sApplication.h"
#include "game/gimmick/cGmk01.h"
#include "game/gimmick/cGmk11.h"
#include "game/player/cPlBase.h"
#include "tests/game/gimmick/cGmkDoorRoomFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace
{
// Every door in this file stands at this x, which the fixture's camera is pinned over, so a camera
// fixed on the door shows up as a fixed point of exactly 320.
constexpr float kDoorX = 320.0f;
// Upper bound in frames for whole walks; a walk that has not ended by then fails the wait instead
// of hanging the test.
constexpr int32_t kFrameLimit = 600;

class cGmkDoorTest : public cGmkDoorRoomTest
{
protected:
    using cMake = std::function<cGmkDoor*()>;

    // The flags are narrowed to a byte before they reach the door. In the tests below, bit 0 turns
    // an ordinary door to face left, 4 widens its entry zone, and 12 is a value it refuses.
    cGmkDoor* door01(uint32_t flags, float x = kDoorX)
    {
        return place<cGmkDoor>(cGmk01::create(IceVector3(x, kGroundTop, 0.0f), cGmk01::kType,
                                              static_cast<uint8_t>(flags), 0, 0, 0, 0));
    }
    cGmkDoor* door11(uint32_t flags = 0)
    {
        return place<cGmkDoor>(
            cGmk11::create(IceVector3(kDoorX, kGroundTop, 0.0f), cGmk11::kType, static_cast<uint8_t>(flags), 0, 0, 0, 0));
    }
    // A second tall door, built like door11 but of cGmk11_02; it differs from cGmk11 in the
    // boss-scene hiding checked further down.
    cGmkDoor* door11_02(uint32_t flags = 0)
    {
        return place<cGmkDoor>(cGmk11_02::create(IceVector3(kDoorX, kGroundTop, 0.0f), cGmk11_02::kType,
                                                 static_cast<uint8_t>(flags), 0, 0, 0, 0));
    }

    cTaskCamera* camera() { return scene()->getCamera(); }

    /// Steps until the door has taken the player over; false when it never does within `frames`.
    bool takenOver(cGmkDoor* door, int32_t frames = 10)
    {
        // isBusy turning true is what marks the take-over, so a door that refuses the player
        // simply runs out the frames and yields false.
        return stepUntil([&] { return door->isBusy(); }, frames);
    }

    /// Expects the room as it was before the door took the player over.
    void expectRestored(cTestCharacter* player)
    {
        // Layers 6 and 10 are the ones a walk may freeze, and the removal mask's enemy bits must
        // be clear again, so any leftover from a walk or an interrupted one shows here.
        EXPECT_FALSE(layerFrozen(6));
        EXPECT_FALSE(layerFrozen(10));
        EXPECT_FALSE(context().isImmediateRun());
        EXPECT_FALSE(camera()->isFixedMode());
        EXPECT_FALSE(camera()->isFixedX());
        EXPECT_EQ(sApplication::instance()->getRemoveMask() & cTaskCamera::kEnemyRemoveMask, 0u);
        EXPECT_FALSE(cPlWork::isDemoControl(player->selfLink));
    }
};

// The same player is reused for all three door kinds, so each case first puts it back 8 left of
// the door, inside a right-facing door's zone, and counts earlier motions and sounds to compare
// only this walk's.
TEST_F(cGmkDoorTest, AStillPlayerIsWalkedThroughWhileTheRoomStandsStillAndEverythingComesBack)
{
    struct cCase
    {
        const char* name;
        cMake make;
        bool freezesItems;
        const char* opening;
        const char* closing;
        std::vector<uint32_t> sounds;
        /// Each sound plays once (ordinary door) or twice (tall doors: open and close share them).
        int32_t plays;
    };
    const std::vector<cCase> cases = {
        {"cGmk01", [&] { return door01(0); }, true, "Door_Open_Anime_A",
         "Door_Close_Anime_A", {0x803EF7F0u, 0x80404034u, 0x539A6B74u, 0x539BB3B8u}, 1},
        {"cGmk11", [&] { return door11(); }, false, "Door_Open_Anime", "Door_Close_Anime",
         {0x5FC1DFDCu, 0xD7C6B3FBu, 0xD7C88564u}, 2},
        {"cGmk11_02", [&] { return door11_02(); }, false, "Door_Open_Anime",
         "Door_Close_Anime", {0x5FC1DFDCu, 0xD7C6B3FBu, 0xD7C88564u}, 2},
    };
    // The player is created once outside the loop; only the doors are made and ended per case.
    cTestCharacter* player = hero(kDoorX - 8.0f);
    ASSERT_NE(player, nullptr);
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        IceVector3 start(kDoorX - 8.0f, kGroundTop, 0.0f);
        cPlWork::setPosition(player->selfLink, &start, false, false);
        // Two frames let the moved player settle on the ground before the door, which only takes
        // still, grounded players, is made.
        step(2);
        const size_t opened = playsOf(c.opening).size();
        const size_t closed = playsOf(c.closing).size();
        std::map<uint32_t, int32_t> soundsBefore;
        for (const uint32_t sound : c.sounds)
        {
            soundsBefore[sound] = requestsOf(sound);
        }
        // The door is made only after the snapshot so its own sounds and motions fall into the
        // difference.
        cGmkDoor* door = c.make();
        ASSERT_TRUE(takenOver(door));
        EXPECT_TRUE(cPlWork::isDemoControl(player->selfLink));
        EXPECT_TRUE(camera()->isFixedMode());
        EXPECT_TRUE(camera()->isFixedX());
        EXPECT_FLOAT_EQ(camera()->getFixedPoint().x, kDoorX);
        // The freezes come a couple of frames after the take-over, so they are read only after
        // stepping.
        step(2);
        EXPECT_TRUE(layerFrozen(6));
        EXPECT_EQ(layerFrozen(10), c.freezesItems);
        EXPECT_TRUE(context().isImmediateRun());
        // An adjust that links only to itself is out of the collision ring, so while it opens the
        // door no longer blocks the player.
        EXPECT_EQ(door->getObjAdjust()->getNext(), door->getObjAdjust()) << "open: no longer in the way";

        const float width = cGmkDoor::getPlayerBodyWidth();
        ASSERT_TRUE(stepUntil([&] { return !door->isBusy(); }, kFrameLimit));
        // The walk ends half of the body width plus 80 past the door, plus one: for a body width
        // of 16, say, that is 320 + 48 + 1 = 369.
        EXPECT_FLOAT_EQ(player->getPos().x, kDoorX + (width + 80.0f) * 0.5f + 1.0f);
        expectRestored(player);
        EXPECT_NE(door->getObjAdjust()->getNext(), door->getObjAdjust()) << "shut again";
        EXPECT_EQ(playsOf(c.opening).size(), opened + 1);
        EXPECT_EQ(playsOf(c.closing).size(), closed + 1);
        for (const uint32_t sound : c.sounds)
        {
            // Measured as the difference from the snapshot, so sounds left by earlier cases do not
            // count.
            EXPECT_EQ(requestsOf(sound) - soundsBefore[sound], c.plays) << std::hex << sound;
        }
        // Ending the door before the next case keeps two doors from standing on one spot while the
        // player is reused.
        door->requestEnd();
        step(1);
    }
}

TEST_F(cGmkDoorTest, TheRemovalPulseClearsEnemiesOnceWhileTheStageEventExists)
{
    ASSERT_NE(stageEvent(), nullptr);
    // The pulse is expected only when the stage event allows removals, so both are preconditions
    // rather than checks.
    ASSERT_TRUE(stageEvent()->isRemoveEnable());
    IceWeakLink<cTestEnemy> before(new cTestEnemy({500.0f, kGroundTop, 0.0f}, 0, 0, 0, 0, 0));
    // Layer 6 is the layer the walk freezes, so the enemy sits where the pulse must reach it.
    before.get()->attachToLayer(6, nullptr, true);
    cTestCharacter* player = hero(kDoorX - 8.0f);
    ASSERT_NE(player, nullptr);
    cGmkDoor* door = door01(0);
    ASSERT_TRUE(takenOver(door));
    step(2);
    // The enemy may already be gone or only asked to end; either counts as cleared.
    EXPECT_TRUE(before.get() == nullptr || before.get()->isEndRequested()) << "asked to go";
    // Two frames after the take-over the mask is already clear again, which makes the pulse a
    // single frame long.
    EXPECT_EQ(sApplication::instance()->getRemoveMask() & cTaskCamera::kEnemyRemoveMask, 0u) << "for one frame";
    // One made after the pulse stays.
    IceWeakLink<cTestEnemy> after(new cTestEnemy({500.0f, kGroundTop, 0.0f}, 0, 0, 0, 0, 0));
    after.get()->attachToLayer(6, nullptr, true);
    ASSERT_TRUE(stepUntil([&] { return !door->isBusy(); }, kFrameLimit));
    step(2);
    // Made after the pulse and checked after the whole walk, this enemy shows that the pulse is
    // not repeated.
    ASSERT_NE(after.get(), nullptr);
    EXPECT_FALSE(after.get()->isEndRequested());
}

TEST_F(cGmkDoorTest, OnlyAStillGroundedPlayerInTheZoneBehindTheDoorIsLetIn)
{
    struct cCase
    {
        const char* name;
        uint32_t flags;
        float x;
        float y;
        bool opens;
    };
    // The body centre is the feet raised by half the body box; the zone lies behind the door's facing.
    for (const cCase& c : {cCase{"right-facing, 16 behind", 0, kDoorX - 16.0f, kGroundTop, true},
                           cCase{"right-facing, at the door", 0, kDoorX, kGroundTop, true},
                           cCase{"right-facing, 17 behind", 0, kDoorX - 17.0f, kGroundTop, false},
                           cCase{"right-facing, exit side", 0, kDoorX + 8.0f, kGroundTop, false},
                           cCase{"left-facing, 16 behind", 1, kDoorX + 16.0f, kGroundTop, true},
                           cCase{"left-facing, exit side", 1, kDoorX - 8.0f, kGroundTop, false},
                           cCase{"wide look, 24 behind", 4, kDoorX - 24.0f, kGroundTop, true},
                           cCase{"wide look, 25 behind", 4, kDoorX - 25.0f, kGroundTop, false},
                           cCase{"wide look left, 24 behind", 5, kDoorX + 24.0f, kGroundTop, true}})
    {
        SCOPED_TRACE(c.name);
        // A fresh player and door per case; both are ended at the loop's end, and two frames are
        // stepped so nothing carries into the next case.
        cTestCharacter* player = hero(c.x, c.y);
        ASSERT_NE(player, nullptr);
        step(2);
        cGmkDoor* door = door01(c.flags);
        // Five frames are enough for a door that will open; the zone answer must agree with
        // whether it did.
        EXPECT_EQ(takenOver(door, 5), c.opens);
        EXPECT_EQ(door->isPlayerAtDoor(), c.opens);
        // A door that opened must finish its walk before it is ended; one that did not is not busy
        // and passes at once.
        ASSERT_TRUE(stepUntil([&] { return !door->isBusy(); }, kFrameLimit));
        door->requestEnd();
        player->requestEnd();
        step(2);
    }
}

TEST_F(cGmkDoorTest, TheZoneReachesFromTheFeetTo48AboveThem)
{
    cTestCharacter* player = hero(kDoorX - 8.0f);
    ASSERT_NE(player, nullptr);
    cGmkDoor* door = door01(0);
    step(1);
    // The body centre's height above the feet, read with the player's position function at offset
    // 0, so the door can be placed relative to the centre rather than the feet.
    const float lift = cPlWork::getPositionAt(player->selfLink, 0.0f).y - player->getPos().y;
    // The door's own feet raised: a body centre 48 above them is in, 49 above is not.
    for (const float dy : {48.0f, 49.0f})
    {
        // With the door's feet put dy below the body centre, 48 is the highest centre still
        // counted, so 48 lies in the zone and 49 does not.
        door->setPos(IceVector3(kDoorX, kGroundTop + lift - dy, 0.0f));
        EXPECT_EQ(door->isPlayerAtDoor(), dy <= 48.0f) << dy;
    }
    // Door feet one above the centre put the centre below them, which lies outside the zone.
    door->setPos(IceVector3(kDoorX, kGroundTop + lift + 1.0f, 0.0f));
    EXPECT_FALSE(door->isPlayerAtDoor()) << "a centre below the door's feet";
}

TEST_F(cGmkDoorTest, APlayerInTheAirOverTheZoneIsNotLetInUntilItLands)
{
    // A jump in place in the zone: in the air nothing opens, on landing the door takes it.
    cTestCharacter* player = hero(kDoorX - 8.0f);
    ASSERT_NE(player, nullptr);
    // The jump is scripted for the next frame, and the door is made only once the player has left
    // the ground, so it first sees a player in the air over its zone.
    script(frame() + 1, kJump, cAction::kPress);
    ASSERT_TRUE(stepUntil([&] { return !cPlWork::isOnGround(player->selfLink); }, 10));
    cGmkDoor* door = door01(0);
    int32_t airborne = 0;
    for (int32_t i = 0; i < 60 && !cPlWork::isOnGround(player->selfLink); ++i)
    {
        EXPECT_FALSE(door->isBusy());
        ++airborne;
        step(1);
    }
    // More than one airborne frame is required so the check above really ran in the air, not only
    // on the landing frame.
    EXPECT_GT(airborne, 1);
    // Three frames after landing are enough for the door to take the now grounded player.
    EXPECT_TRUE(takenOver(door, 3));
}

TEST_F(cGmkDoorTest, NoPlayerNoEntranceAndARefusedTakeOverChangesNothing)
{
    cGmkDoor* door = door01(0);
    step(3);
    EXPECT_FALSE(door->isPlayerAtDoor());
    EXPECT_FALSE(door->isBusy());
    // With no player the static body width reads zero, the same width that sets every walk's end
    // point.
    EXPECT_EQ(cGmkDoor::getPlayerBodyWidth(), 0.0f);

    // A dying player refuses scripted control: the door stays shut and asks again next frame.
    cTestCharacter* player = hero(kDoorX - 8.0f);
    ASSERT_NE(player, nullptr);
    // Setting the dying bit directly makes the player refuse scripted control while it still
    // stands in the zone.
    player->stateFlags |= cPlBase::kStateDying;
    step(3);
    EXPECT_FALSE(door->isBusy());
    EXPECT_FALSE(layerFrozen(6));
    // A refused take-over must leave no trace: no frozen layer and no removal pulse.
    EXPECT_EQ(sApplication::instance()->getRemoveMask() & cTaskCamera::kEnemyRemoveMask, 0u);
}

TEST_F(cGmkDoorTest, TallDoorsShutForTheBossBattleAndOnlyTheFirstHidesForTheBossScene)
{
    cEventBase* event = stageEvent();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->getBossState(), cEventBase::kBossIdle);
    cTestCharacter* player = hero(kDoorX - 8.0f);
    ASSERT_NE(player, nullptr);
    cGmkDoor* tall = door11();
    // Only the zone answer is read here, for each boss state from 0 to 9: the tall door admits at
    // state 0 and from 8 on, and refuses in between.
    for (int32_t state = 0; state <= 9; ++state)
    {
        event->setBossState(state);
        EXPECT_EQ(tall->isPlayerAtDoor(), state == 0 || state >= 8) << state;
    }
    tall->requestEnd();
    step(1);

    // State 5 lies in the refused range, so the new tall door must stay shut even with the player
    // in its zone.
    event->setBossState(5);
    tall = door11();
    cGmkDoor* wide = door11_02();
    step(3);
    EXPECT_FALSE(tall->isBusy());
    event->setBossSceneFlag(true);
    step(1);
    // The boss-scene flag hides the cGmk11 door but not cGmk11_02, and the flag is read on the
    // next frame, hence the single steps.
    EXPECT_FALSE(tall->isVisible());
    EXPECT_TRUE(wide->isVisible());
    // Hidden is not removed: its adjust stays in the collision ring and keeps blocking.
    EXPECT_NE(tall->getObjAdjust()->getNext(), tall->getObjAdjust()) << "hidden but still in the way";
    event->setBossSceneFlag(false);
    step(1);
    EXPECT_TRUE(tall->isVisible());
}

TEST_F(cGmkDoorTest, TallDoorFacingAndPlacementFlags)
{
    EXPECT_EQ(door11(1)->getDirection(), 1);
    // Flag 2 leaves a tall door facing the other way, so only bit 0 sets the facing here.
    EXPECT_EQ(door11(2)->getDirection(), 0);
    EXPECT_EQ(door01(3)->getDirection(), 1);
    // An ordinary door shows its facing by a negative x scale in its local matrix; a tall door
    // facing the same way keeps a positive one.
    EXPECT_LT(door01(3)->getLocalMatrix().getRow(0).x, 0.0f) << "an ordinary door facing left is mirrored";
    EXPECT_GT(door11(1)->getLocalMatrix().getRow(0).x, 0.0f) << "a tall one is not";
}

TEST_F(cGmkDoorTest, AnOrdinaryDoorOfUnknownFlagsEndsAtOnceUnreported)
{
    // A weak link is used because the door may be deleted before it is read again.
    IceWeakLink<cGmkDoor> door(door01(12));
    step(2);
    EXPECT_TRUE(door.get() == nullptr || door.get()->isEndRequested());
    if (door.get() != nullptr)
    {
        // Ended but not reported finished, so it counts as removed rather than used up.
        EXPECT_FALSE(door.get()->isFinished());
    }
}

TEST_F(cGmkDoorTest, ADoorRemovedMidWalkGivesEverythingBack)
{
    cTestCharacter* player = hero(kDoorX - 8.0f);
    ASSERT_NE(player, nullptr);
    cGmkDoor* door = door01(0);
    ASSERT_TRUE(takenOver(door));
    // The walk has begun once the demo-walk state is set or the player has moved more than a pixel
    // past its start at 312.
    ASSERT_TRUE(stepUntil([&] { return (player->stateFlags & cPlBase::kStateDemoWalk) != 0 ||
                                       player->getPos().x > kDoorX - 7.0f; },
                          kFrameLimit));
    ASSERT_TRUE(layerFrozen(6));
    // Ending the door mid-walk, with layer 6 still frozen, must still undo every change it made.
    door->requestEnd();
    step(2);
    expectRestored(player);
}

TEST_F(cGmkDoorTest, ABlockedWalkEndsOnTheTargetInBound)
{
    cTestCharacter* player = hero(kDoorX - 8.0f);
    ASSERT_NE(player, nullptr);
    cGmkDoor* door = door01(0);
    ASSERT_TRUE(takenOver(door));
    const float width = cGmkDoor::getPlayerBodyWidth();
    // Same end point as in the full walk: half of the body width plus 80 past the door, plus one.
    const float target = kDoorX + (width + 80.0f) * 0.5f + 1.0f;
    // Hold the player where it is: the walk never gets there.
    const int32_t start = frame();
    ASSERT_TRUE(stepUntil(
        [&]
        {
            if (!door->isBusy())
            {
                return true;
            }
            // Each frame the player is pushed back to its start unless it already stands on the
            // target, so the walk itself cannot get there and only the door's own placement can.
            if (player->getPos().x != target)
            {
                IceVector3 stay(kDoorX - 8.0f, kGroundTop, 0.0f);
                player->cHitWork::setPosition(stay);
            }
            return false;
        },
        kFrameLimit));
    // The bound checks that a stuck walk is given up well within the frame limit.
    EXPECT_LT(frame() - start, 300);
    EXPECT_FLOAT_EQ(player->getPos().x, target);
    expectRestored(player);
}

TEST_F(cGmkDoorTest, TheTallDoorsLatchSoundsFollowTheirMotionsAndTheDoorIsDrawnInFrontWhileThePlayerPasses)
{
    cTestCharacter* player = hero(kDoorX - 8.0f);
    ASSERT_NE(player, nullptr);
    cGmkDoor* door = door11();
    ASSERT_TRUE(takenOver(door));
    // While the player passes, the door's sprite is drawn on layer 19 and returns to 9 afterwards,
    // so the door stands in front of the player.
    ASSERT_TRUE(stepUntil([&] { return door->getObjSeq()->getLayer() == 19; }, kFrameLimit));
    EXPECT_TRUE(cPlWork::isDemoControl(player->selfLink));
    ASSERT_TRUE(stepUntil([&] { return !door->isBusy(); }, kFrameLimit));
    EXPECT_EQ(door->getObjSeq()->getLayer(), 9);
    /// The frames of the sound's requests.
    const auto framesOf = [&](uint32_t hash)
    {
        char wanted[24];
        std::snprintf(wanted, sizeof wanted, "0x%08x ", hash);
        std::vector<int32_t> frames;
        for (const std::string& line : records())
        {
            if (line.find(" sound ") != std::string::npos && line.find(wanted) != std::string::npos)
            {
                // Each record starts with its frame number, which stoi reads up to the first
                // non-digit.
                frames.push_back(std::stoi(line));
            }
        }
        return frames;
    };
    const std::vector<int32_t> opening = playsOf("Door_Open_Anime");
    const std::vector<int32_t> closing = playsOf("Door_Close_Anime");
    const std::vector<int32_t> latch = framesOf(0xD7C6B3FBu);
    const std::vector<int32_t> heavy = framesOf(0x5FC1DFDCu);
    ASSERT_EQ(opening.size(), 1u);
    ASSERT_EQ(closing.size(), 1u);
    ASSERT_EQ(latch.size(), 2u);
    ASSERT_EQ(heavy.size(), 2u);
    // Each of the two sounds plays twice: one with the opening motion and the other about 38
    // frames later, then the first with the closing motion and the second about 32 frames after
    // it; one frame of slack is allowed.
    EXPECT_EQ(heavy[0], opening[0]);
    EXPECT_NEAR(latch[0] - opening[0], 38, 1);
    EXPECT_EQ(latch[1], closing[0]);
    EXPECT_NEAR(heavy[1] - closing[0], 32, 1);
}

TEST_F(cGmkDoorTest, TwoDoorsOnOneSpotMakeATwoWayDoorwayAndNeitherTakesAPlayerTheOtherHolds)
{
    // Starting 70 left of the door puts the player outside both zones, so only walking in can
    // start a take-over.
    cTestCharacter* player = hero(kDoorX - 70.0f);
    ASSERT_NE(player, nullptr);
    cGmkDoor* east = door01(0);
    cGmkDoor* west = door01(1);
    // The two end points lie this far to either side of the shared spot, by the same formula as a
    // single walk.
    const float d = (cGmkDoor::getPlayerBodyWidth() + 80.0f) * 0.5f + 1.0f;
    // Walking east into the doorway: the east-going door takes the player through, once.
    script(frame() + 1, kRight, cAction::kHold);
    // Holding right walks the player into the zone; the east-facing door takes it, and the button
    // is released once the door has taken over.
    ASSERT_TRUE(stepUntil([&] { return east->isBusy(); }, kFrameLimit));
    script(frame() + 1, kRight, cAction::kRelease);
    ASSERT_TRUE(stepUntil(
        [&]
        {
            // Each frame of the east walk checks that the other door never claims the player the
            // first one holds.
            EXPECT_FALSE(west->isBusy());
            return !east->isBusy();
        },
        kFrameLimit));
    EXPECT_FLOAT_EQ(player->getPos().x, kDoorX + d);
    // And back west through the other one.
    script(frame() + 1, kLeft, cAction::kHold);
    ASSERT_TRUE(stepUntil([&] { return west->isBusy(); }, kFrameLimit));
    script(frame() + 1, kLeft, cAction::kRelease);
    ASSERT_TRUE(stepUntil(
        [&]
        {
            EXPECT_FALSE(east->isBusy());
            return !west->isBusy();
        },
        kFrameLimit));
    // The way back mirrors it: the west-facing door takes the player to the same distance on the
    // other side.
    EXPECT_FLOAT_EQ(player->getPos().x, kDoorX - d);
}

/// The doors' sprite sets left out of the room.
class cGmkDoorWithoutSetsTest : public cGmkDoorTest
{
protected:
    void SetUp() override
    {
        // mMissing is read by the base SetUp, so it must be filled before that call; the fixture
        // then skips loading these two sets.
        mMissing = {"Set01_01.osb", "Set11_01.osb"};
        cGmkDoorTest::SetUp();
    }
};

TEST_F(cGmkDoorWithoutSetsTest, ADoorWithoutItsPicturesStillTakesThePlayerThrough)
{
    cTestCharacter* player = hero(kDoorX - 8.0f);
    ASSERT_NE(player, nullptr);
    const float width = cGmkDoor::getPlayerBodyWidth();
    for (const cMake& make : {cMake([&] { return door01(0); }), cMake([&] { return door11(); })})
    {
        IceVector3 start(kDoorX - 8.0f, kGroundTop, 0.0f);
        cPlWork::setPosition(player->selfLink, &start, false, false);
        step(2);
        cGmkDoor* door = make();
        // Missing motions count as ended: the walk comes at once and nothing waits for a picture.
        ASSERT_TRUE(takenOver(door));
        ASSERT_TRUE(stepUntil([&] { return !door->isBusy(); }, kFrameLimit));
        // Without the sets the walk still ends at the same point as with them.
        EXPECT_FLOAT_EQ(player->getPos().x, kDoorX + (width + 80.0f) * 0.5f + 1.0f);
        expectRestored(player);
        door->requestEnd();
        step(1);
    }
}
} // namespace
