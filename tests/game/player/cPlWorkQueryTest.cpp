// The player queries, asked of Torhaven and the test characters in rooms, and of links whose player is gone.
#include "game/player/cPlWork.h"

#include "engine/core/IceObjMotion.h"
#include "game/framework/sGameManager.h"
#include "tests/game/player/cTorhavenRoomTest.h"
#include "tests/game/support/cTestActor.h"

#include <functional>

namespace
{
using Link = cPlWork::Link;

// Fixture adding nothing of its own; every case below uses the Torhaven room helpers it inherits,
// such as torhavenInFlatRoom, torhaven, room, step and addPlayer.
class cPlWorkQueryTest : public cTorhavenRoomTest
{
};

TEST_F(cPlWorkQueryTest, PositionAtRaisesTheFeetByHalfTheBodyPerStep)
{
    cPlTorhaven* player = torhavenInFlatRoom();
    ASSERT_NE(player, nullptr);
    // The player link is taken once and reused, so later checks see whatever that same link
    // reports after the player's state is changed in place.
    const Link link = cPlWork::getPlayerLink();
    ASSERT_EQ(link.get(), player);
    const IceVector3 feet = player->getPos();
    ASSERT_FLOAT_EQ(feet.y, kFloorY);
    // getBodyBox hands back a pointer, so this assumes a live player; the 24-pixel height is the
    // number every raise below is built from.
    const float height = cPlWork::getBodyBox(link)->height;
    ASSERT_FLOAT_EQ(height, 24.0f);
    // Each case pairs a fraction of the body with the height above the feet it must give, so the
    // loop checks the scale and not one point.
    struct cCase
    {
        float f;
        float raise;
    };
    // Traced with height 24: f -1 gives 0 (the feet), f 0 gives 12 (mid-body), f 1 gives 24 (the
    // head); that fits a raise of (f + 1) * height / 2.
    for (const cCase& c : {cCase{-1.0f, 0.0f}, cCase{0.0f, 12.0f}, cCase{1.0f, 24.0f}})
    {
        // Only y may change with the fraction; x and z must stay the feet's exactly, which is why
        // EXPECT_EQ is used rather than a float tolerance.
        const IceVector3 p = cPlWork::getPositionAt(link, c.f);
        EXPECT_EQ(p.x, feet.x) << c.f;
        EXPECT_EQ(p.y, feet.y + c.raise) << c.f;
        EXPECT_EQ(p.z, feet.z) << c.f;
    }
    // The previous position is the one the player's frame started from.
    player->framePos = {50.0f, 30.0f, 0.0f};
    // The same raise applies to the previous position: framePos y 30 plus the full body of 24 at f
    // 1 gives 54.
    EXPECT_EQ(cPlWork::getPrevPositionAt(link, 1.0f).y, 54.0f);
    // Writing framePos leaves the current position alone: the reference still reports the feet's
    // x.
    EXPECT_EQ(cPlWork::getPositionRef(link).x, feet.x);
}

// Kills the player behind a link it already holds and checks that every query and command on the
// emptied link, and on a link never set, falls back quietly.
TEST_F(cPlWorkQueryTest, EveryQueryOnALinkWhosePlayerIsGoneAnswersItsNeutralValue)
{
    cPlTorhaven* player = torhavenInFlatRoom();
    ASSERT_NE(player, nullptr);
    Link link = cPlWork::getPlayerLink();
    // The sphere's slot is pointed at the player before it ends, so the slot still names an ended
    // work when isInvincible is asked below.
    sGameManager::instance()->setShotSlot(cPlBase::kShotSlotSphere, player);
    // The stage event lets go of the player between frames, before the end request, so nothing
    // still holds it when the two steps below remove it.
    betweenFrames([&] { stageEvent()->setPlayer(nullptr); });
    player->requestEnd();
    step(2);
    // The link empties itself once its player is gone; the loop below depends on that.
    ASSERT_EQ(link.get(), nullptr);
    EXPECT_EQ(cPlWork::getPlayerLink().get(), nullptr);

    // A default link that never had a player, checked beside the emptied one so both ways of
    // having no player give the same answers.
    const Link never;
    for (const Link* l : {static_cast<const Link*>(&link), &never})
    {
        const Link& dead = *l;
        // Each query answers zero, false or nullptr here; a change that reads through the link
        // without checking it first would fail or crash in this loop.
        EXPECT_EQ(cPlWork::getCharacter(dead), 0);
        EXPECT_FALSE(cPlWork::isBatForm(dead));
        EXPECT_FALSE(cPlWork::isTorhavenAlone(dead));
        EXPECT_EQ(cPlWork::getBodyBox(dead), nullptr);
        EXPECT_EQ(cPlWork::getPositionAt(dead, 1.0f).y, 0.0f);
        EXPECT_EQ(cPlWork::getPrevPositionAt(dead, 1.0f).y, 0.0f);
        EXPECT_EQ(cPlWork::getPositionRef(dead).x, 0.0f);
        EXPECT_EQ(cPlWork::getScaleX(dead), 0.0f);
        EXPECT_EQ(cPlWork::getDirection(dead), 0);
        EXPECT_FALSE(cPlWork::isOnGround(dead));
        EXPECT_FALSE(cPlWork::canEnterDoor(dead));
        EXPECT_EQ(cPlWork::findWallLeft(dead), 0.0f);
        EXPECT_EQ(cPlWork::findWallRight(dead), 0.0f);
        // The vertical searches answer the view's edges, which need no player.
        EXPECT_EQ(cPlWork::findCeilingAbove(dead), 48.0f + 120.0f);
        EXPECT_EQ(cPlWork::findGroundBelow(dead), 48.0f - 120.0f);
        EXPECT_FALSE(cPlWork::isActive(dead));
        EXPECT_FALSE(cPlWork::isInactive(dead));
        EXPECT_FALSE(cPlWork::testStateBit25(dead));
        EXPECT_FALSE(cPlWork::isInvincible(dead));
        EXPECT_EQ(cPlWork::getVital(dead), 0);
        EXPECT_EQ(cPlWork::getMaxVital(dead), 0);
        EXPECT_EQ(cPlWork::getWeaponPoints(dead), 0);
        EXPECT_EQ(cPlWork::getMaxWeaponPoints(dead), 0);
        EXPECT_EQ(cPlWork::getChargeTime(dead), 0.0f);
        EXPECT_FALSE(cPlWork::isFullyCharged(dead));
        EXPECT_EQ(cPlWork::getCurrentMotion(dead), 0u);
        EXPECT_FALSE(cPlWork::isVisible(dead));
        EXPECT_FALSE(cPlWork::isDemoControl(dead));
        EXPECT_FALSE(cPlWork::isDemoWalkDone(dead));
        EXPECT_FALSE(cPlWork::startDemoControl(dead));
        EXPECT_FALSE(cPlWork::endDemoControl(dead));
        // The commands do nothing, and reach nothing.
        const IceVector3 somewhere{10.0f, 20.0f, 0.0f};
        // Each command is given values that would show if it reached a player: a huge damage, a
        // kill, a move to (10, 20) with both flags set, and a character change.
        const std::vector<std::function<void()>> commands = {
            [&] { cPlWork::damage(dead, 99'999'999, 0, 0, 0, 0, true); },
            [&] { cPlWork::kill(dead); },
            [&] { cPlWork::setExternalPush(dead, 1.0f, 1.0f); },
            [&] { cPlWork::setSpeedX(dead, 50.0f); },
            [&] { cPlWork::setDemoWalkTarget(dead, 5.0f, 1); },
            [&] { cPlWork::setPosition(dead, &somewhere, true, true); },
            [&] { cPlWork::setFacingDirection(dead, 1); },
            [&] { cPlWork::setVisible(dead, false); },
            [&] { cPlWork::snapToGround(dead); },
            [&] { cPlWork::requestCharacterChange(dead, 2); },
            [&] { cPlWork::enableScreenClamp(dead); },
            [&] { cPlWork::requestEntryReplay(dead); },
            [&] { cPlWork::requestStartInvincibility(dead); },
            [&] { cPlWork::freeze(dead); },
            [&] { cPlWork::setDemoPose1(dead); },
            [&] { cPlWork::clearDemoPose1(dead); },
            [&] { cPlWork::setDemoPose2(dead); },
            [&] { cPlWork::clearDemoPose2(dead); },
            [&] { cPlWork::setDemoPose3(dead); },
            [&] { cPlWork::clearDemoPose3(dead); },
            [&] { cPlWork::disableSubWeapon(dead); },
            [&] { cPlWork::lockCharacterChange(dead); },
            [&] { cPlWork::unlockCharacterChange(dead); },
            [&] { cPlWork::lockInput(dead); },
            [&] { cPlWork::unlockInput(dead); },
            [&] { cPlWork::disablePause(dead); },
            [&] { cPlWork::stopMovement(dead); },
            [&] { cPlWork::lockFormChange(dead); },
            [&] { cPlWork::unlockFormChange(dead); },
        };
        // Running every command only needs to return; no command may dereference the missing
        // player.
        for (const std::function<void()>& command : commands)
        {
            command();
        }
    }
    // The camera did not move for a player that is gone.
    step(1);
    // The room pinned the camera at x 160; had the setPosition call above reached a player, the
    // camera would have had a reason to move away.
    EXPECT_EQ(scene()->getCameraPos().x, 160.0f);
}

TEST_F(cPlWorkQueryTest, BatFormIsVekkelsOnly)
{
    cPlTorhaven* player = torhavenInFlatRoom();
    ASSERT_NE(player, nullptr);
    // The bat-form flag is set on Torhaven, who must still not count as bat form, so the answer
    // depends on the character as well as the flag.
    player->moveFlags |= cPlBase::kMoveBatForm2;
    EXPECT_FALSE(cPlWork::isBatForm(cPlWork::getPlayerLink()));

    // The test characters stand in for the others.
    cEventBase::setPlayerFactory(&cTestCharacter::create);
    for (const int32_t character : {cPlBase::kCharCorvia, cPlBase::kCharOstric, cPlBase::kCharVekkel})
    {
        // Each new character is placed at x 200 on the floor.
        auto* other = dynamic_cast<cPlBase*>(addPlayer(character, 200.0f, kFloorY));
        ASSERT_NE(other, nullptr);
        // One frame lets the new character become the player that getPlayerLink hands out; the
        // ASSERT below checks that.
        step(1);
        const Link link = cPlWork::getPlayerLink();
        ASSERT_EQ(link.get(), other);
        EXPECT_FALSE(cPlWork::isBatForm(link)) << character;
        other->moveFlags |= cPlBase::kMoveBatForm2;
        // With the same flag set on each of the three, only Vekkel's link reports bat form.
        EXPECT_EQ(cPlWork::isBatForm(link), character == cPlBase::kCharVekkel) << character;
    }
}

TEST_F(cPlWorkQueryTest, TorhavenIsAloneUntilAnyoneJoins)
{
    cPlTorhaven* player = torhavenInFlatRoom();
    ASSERT_NE(player, nullptr);
    const Link link = cPlWork::getPlayerLink();
    EXPECT_TRUE(cPlWork::isTorhavenAlone(link));
    // Three member flags starting at kFlagFirstMember are tried one at a time; startRecord gives a
    // fresh record each pass, so only one flag is ever set.
    for (int32_t bit = cGameData::kFlagFirstMember; bit < cGameData::kFlagFirstMember + 3; ++bit)
    {
        startRecord(0, 0).setFlag(bit);
        // Any one member flag in the record is enough to end Torhaven being alone.
        EXPECT_FALSE(cPlWork::isTorhavenAlone(link)) << bit;
    }
    // A fresh record clears the member flags again, so the last check turns only on who the player
    // is.
    startRecord(0, 0);
    cEventBase::setPlayerFactory(&cTestCharacter::create);
    // Corvia is added; after a frame the link points at Corvia, and isTorhavenAlone is false for a
    // player that is not Torhaven.
    ASSERT_NE(addPlayer(cPlBase::kCharCorvia, 200.0f, kFloorY), nullptr);
    step(1);
    EXPECT_FALSE(cPlWork::isTorhavenAlone(cPlWork::getPlayerLink()));
}

TEST_F(cPlWorkQueryTest, FacingDirectionTakesOnlyZeroOrOne)
{
    cPlTorhaven* player = torhavenInFlatRoom();
    ASSERT_NE(player, nullptr);
    const Link link = cPlWork::getPlayerLink();
    ASSERT_EQ(cPlWork::getDirection(link), 0);
    ASSERT_EQ(cPlWork::getScaleX(link), 1.0f);
    // 2 is outside 0 and 1, so direction and scale stay as they were.
    cPlWork::setFacingDirection(link, 2);
    EXPECT_EQ(cPlWork::getDirection(link), 0);
    EXPECT_EQ(cPlWork::getScaleX(link), 1.0f);
    // 0 is the default facing, and scale X stays at 1.
    cPlWork::setFacingDirection(link, 0);
    EXPECT_EQ(cPlWork::getScaleX(link), 1.0f);
    // 1 flips the player: direction 1 and scale X -1.
    cPlWork::setFacingDirection(link, 1);
    EXPECT_EQ(cPlWork::getDirection(link), 1);
    EXPECT_EQ(cPlWork::getScaleX(link), -1.0f);
}

TEST_F(cPlWorkQueryTest, SearchesFindTheNearestWallsAndFloorsOrFallBack)
{
    // Walls in columns 2 and 12 (x 32-48 and 192-208), a floor whose top is at y 16 and a ceiling whose
    // bottom is at y 80.
    const std::vector<std::string> rows = {
        "....................", "..#########.........", "..#.........#.......",
        "..#.........#.......", "..#.........#.......", "####################",
    };
    // Chips are 16 pixels; the camera is pinned at (160, 48), which sets the view edges the
    // fallbacks below use.
    ASSERT_TRUE(room(rows, 160.0f, 48.0f));
    // Torhaven stands at x 100, between the two walls.
    cPlTorhaven* player = torhaven(100.0f);
    ASSERT_NE(player, nullptr);
    const Link link = cPlWork::getPlayerLink();
    // The left answer lies one chip (16 pixels) right of the left wall's face at 48, while the
    // right answer below is the right wall's face at 192 itself.
    EXPECT_EQ(cPlWork::findWallLeft(link), 48.0f + 16.0f);
    EXPECT_EQ(cPlWork::findWallRight(link), 192.0f);
    // The ceiling's bottom is at 64: the feet of a 24-pixel body under it stand at most at 40, and the
    // search steps a chip at a time from just under the feet's chip.
    EXPECT_EQ(cPlWork::findCeilingAbove(link), 48.0f - 1.0f / 256.0f);
    // The floor's top is at 16; like the ceiling, the answer sits 1/256 under that chip boundary.
    EXPECT_EQ(cPlWork::findGroundBelow(link), 16.0f - 1.0f / 256.0f);

    // Out in the open beyond the right wall nothing is within reach to the right, and nothing above.
    const IceVector3 open{260.0f, kFloorY, 0.0f};
    // At x 260 the player is past the right wall (208) and past the short ceiling row, which stops
    // at column 10.
    cPlWork::setPosition(link, &open, false, false);
    // With no wall to the right, the search answers the player's own x.
    EXPECT_EQ(cPlWork::findWallRight(link), 260.0f);
    // With no ceiling above, the search falls back to the view's top edge, 48 + 120.
    EXPECT_EQ(cPlWork::findCeilingAbove(link), 48.0f + 120.0f);
}

TEST_F(cPlWorkQueryTest, WallSearchesTellWhetherTheyFoundAWall)
{
    // Walls in columns 2 and 12 (x 32-48 and 192-208); the room runs on 496 pixels past the right wall.
    const std::vector<std::string> rows = {
        "............................................",
        "..#.........#...............................",
        "..#.........#...............................",
        "############################################",
    };
    ASSERT_TRUE(room(rows, 160.0f, 48.0f));
    ASSERT_NE(torhaven(100.0f), nullptr);
    const Link link = cPlWork::getPlayerLink();
    // Each row gives a position and, for both directions, the wall answer and whether the found
    // flag must be set.
    const struct
    {
        float x;
        float left;
        bool leftFound;
        float right;
        bool rightFound;
    } rows2[] = {
        {100.0f, 64.0f, true, 192.0f, true},
        // Beyond the right wall: nothing to the right within 400 pixels, and the answer is the player's x.
        {260.0f, 224.0f, true, 260.0f, false},
    };
    for (const auto& row : rows2)
    {
        SCOPED_TRACE(row.x);
        const IceVector3 at{row.x, kFloorY, 0.0f};
        cPlWork::setPosition(link, &at, false, false);
        // found starts as the opposite of the expected value, so the check only passes if the
        // search writes the flag itself.
        bool found = !row.leftFound;
        EXPECT_EQ(cPlWork::findWallLeft(link, found), row.left);
        EXPECT_EQ(found, row.leftFound);
        // The overload without the flag must give the same answer as the one with it.
        EXPECT_EQ(cPlWork::findWallLeft(link), row.left);
        found = !row.rightFound;
        EXPECT_EQ(cPlWork::findWallRight(link, found), row.right);
        EXPECT_EQ(found, row.rightFound);
        EXPECT_EQ(cPlWork::findWallRight(link), row.right);
    }
    // Without a player: nothing found.
    bool found = true;
    // A link with no player sets found to false and answers 0.
    EXPECT_EQ(cPlWork::findWallLeft(Link(), found), 0.0f);
    EXPECT_FALSE(found);
}

// A room with no solid chips, so every search must fall back.
TEST_F(cPlWorkQueryTest, SearchesOverAPitAnswerTheEdgesOfTheView)
{
    std::vector<std::string> rows(6, std::string(20, '.'));
    ASSERT_TRUE(room(rows, 160.0f, 48.0f));
    // Torhaven is placed at (100, 40), over nothing.
    cPlTorhaven* player = torhaven(100.0f, 40.0f);
    ASSERT_NE(player, nullptr);
    const Link link = cPlWork::getPlayerLink();
    // With no ground below, the answer is the view's bottom edge, 48 - 120.
    EXPECT_EQ(cPlWork::findGroundBelow(link), 48.0f - 120.0f);
    // Fraction -1 raises by 0, so this is the feet's x; with no walls both searches answer the
    // player's own x.
    EXPECT_EQ(cPlWork::findWallLeft(link), cPlWork::getPositionAt(link, -1.0f).x);
    EXPECT_EQ(cPlWork::findWallRight(link), cPlWork::getPositionAt(link, -1.0f).x);
}

TEST_F(cPlWorkQueryTest, DemoControlIsRefusedToADyingPlayerAndKeptWhenRunning)
{
    cPlTorhaven* player = torhavenInFlatRoom();
    ASSERT_NE(player, nullptr);
    const Link link = cPlWork::getPlayerLink();
    // With no walk target yet the walk counts as done.
    EXPECT_TRUE(cPlWork::isDemoWalkDone(link));
    cPlWork::setDemoWalkTarget(link, 300.0f, 1);
    // Setting a target outside demo control still leaves the walk done.
    EXPECT_TRUE(cPlWork::isDemoWalkDone(link)) << "without scripted input there is nothing to wait for";

    // Marking the player dying makes startDemoControl refuse; the saved flags prove the refused
    // call changed nothing.
    player->stateFlags |= cPlBase::kStateDying;
    const uint32_t before = player->controlFlags;
    EXPECT_FALSE(cPlWork::startDemoControl(link));
    EXPECT_EQ(player->controlFlags, before);
    // A dying player counts as inactive.
    EXPECT_TRUE(cPlWork::isInactive(link));

    player->stateFlags &= ~cPlBase::kStateDying;
    // Once the dying bit is cleared, demo control starts.
    EXPECT_TRUE(cPlWork::startDemoControl(link));
    EXPECT_TRUE(cPlWork::isDemoControl(link));
    // Scripted input starts with the walk target on the player.
    EXPECT_TRUE(cPlWork::isDemoWalkDone(link));
    // A target at x 300, away from the player, leaves the walk not done.
    cPlWork::setDemoWalkTarget(link, 300.0f, 1);
    EXPECT_FALSE(cPlWork::isDemoWalkDone(link));
    const uint32_t running = player->controlFlags;
    // Starting again while demo control runs answers true and leaves the control flags exactly as
    // they were.
    EXPECT_TRUE(cPlWork::startDemoControl(link));
    EXPECT_EQ(player->controlFlags, running);
    // Ending reports success and turns demo control off.
    EXPECT_TRUE(cPlWork::endDemoControl(link));
    EXPECT_FALSE(cPlWork::isDemoControl(link));
}

TEST_F(cPlWorkQueryTest, StateQueriesReadThePlayerAndItsRecord)
{
    cPlTorhaven* player = torhavenInFlatRoom();
    ASSERT_NE(player, nullptr);
    const Link link = cPlWork::getPlayerLink();
    EXPECT_FALSE(cPlWork::testStateBit25(link));
    EXPECT_TRUE(cPlWork::isActive(link));
    // The weapon points come from the record in use, not from the player.
    record().setWeaponPoints(7);
    record().setMaxWeaponPoints(20);
    EXPECT_EQ(cPlWork::getWeaponPoints(link), 7);
    EXPECT_EQ(cPlWork::getMaxWeaponPoints(link), 20);
    EXPECT_EQ(cPlWork::getVital(link), player->getVital());
    // The current motion is the one kStay maps to, since a fresh player stands still.
    EXPECT_EQ(cPlWork::getCurrentMotion(link), motion(cPlTorhaven::kStay));

    // Invincible by time, or while a live work sits in the sphere's slot.
    EXPECT_FALSE(cPlWork::isInvincible(link));
    // Any time left on the invincibility timer makes the player invincible.
    player->invincibleTimer = 0.5f;
    EXPECT_TRUE(cPlWork::isInvincible(link));
    player->invincibleTimer = 0.0f;
    // With the timer at zero, a live work in the sphere's slot also counts.
    sGameManager::instance()->setShotSlot(cPlBase::kShotSlotSphere, player);
    EXPECT_TRUE(cPlWork::isInvincible(link));
    sGameManager::instance()->setShotSlot(cPlBase::kShotSlotSphere, nullptr);

    // The full-charge threshold lies above 1.49 and at or below 1.5 seconds.
    player->chargeTimer = 1.49f;
    EXPECT_FALSE(cPlWork::isFullyCharged(link));
    player->chargeTimer = 1.5f;
    EXPECT_TRUE(cPlWork::isFullyCharged(link));
    EXPECT_EQ(cPlWork::getChargeTime(link), 1.5f);

    // Visibility is kept as the kControlHidden bit in controlFlags, set when hidden and cleared
    // when shown.
    cPlWork::setVisible(link, false);
    EXPECT_FALSE(cPlWork::isVisible(link));
    EXPECT_NE(player->controlFlags & cPlBase::kControlHidden, 0u);
    cPlWork::setVisible(link, true);
    EXPECT_TRUE(cPlWork::isVisible(link));
    EXPECT_EQ(player->controlFlags & cPlBase::kControlHidden, 0u);
}

TEST_F(cPlWorkQueryTest, DoorsWaitForAPlayerStandingFree)
{
    cPlTorhaven* player = torhavenInFlatRoom();
    ASSERT_NE(player, nullptr);
    const Link link = cPlWork::getPlayerLink();
    EXPECT_TRUE(cPlWork::canEnterDoor(link));
    struct cCase
    {
        uint32_t state;
        uint32_t move;
    };
    // Each case sets one blocking state or move bit; being damaged, crouching, attacking or
    // sliding each keeps the player out of a door.
    for (const cCase& c : {cCase{cPlBase::kStateDamaged, 0}, cCase{cPlBase::kStateCrouch, 0},
                           cCase{cPlBase::kStateAttackMotion, 0}, cCase{0, cPlBase::kMoveSliding}})
    {
        // Both flag words are saved and restored after each case, so a case never sees the
        // previous case's bit.
        const uint32_t state = player->stateFlags;
        const uint32_t move = player->moveFlags;
        player->stateFlags |= c.state;
        player->moveFlags |= c.move;
        EXPECT_FALSE(cPlWork::canEnterDoor(link)) << c.state << " " << c.move;
        player->stateFlags = state;
        player->moveFlags = move;
    }
    // Being off the ground also blocks the door.
    player->setOnGroundFlag(0);
    EXPECT_FALSE(cPlWork::canEnterDoor(link));
}

TEST_F(cPlWorkQueryTest, CommandsSetWhatTheyName)
{
    cPlTorhaven* player = torhavenInFlatRoom();
    ASSERT_NE(player, nullptr);
    const Link link = cPlWork::getPlayerLink();
    struct cCase
    {
        void (*set)(const Link&);
        void (*clear)(const Link&);
        uint32_t bit;
    };
    // Each row pairs a setter with its clearer, or nullptr where none exists, and the single
    // control bit both must touch.
    const cCase cases[] = {
        {&cPlWork::enableScreenClamp, nullptr, cPlBase::kControlScreenClamp},
        {&cPlWork::requestEntryReplay, nullptr, cPlBase::kControlEntryReplay},
        {&cPlWork::requestStartInvincibility, nullptr, cPlBase::kControlStartInvincible},
        {&cPlWork::setDemoPose1, &cPlWork::clearDemoPose1, cPlBase::kControlDemoPose1},
        {&cPlWork::setDemoPose2, &cPlWork::clearDemoPose2, cPlBase::kControlDemoPose2},
        {&cPlWork::setDemoPose3, &cPlWork::clearDemoPose3, cPlBase::kControlDemoPose3},
        {&cPlWork::disableSubWeapon, nullptr, cPlBase::kControlNoSubWeapon},
        {&cPlWork::lockCharacterChange, &cPlWork::unlockCharacterChange, cPlBase::kControlNoChange},
        {&cPlWork::lockInput, &cPlWork::unlockInput, cPlBase::kControlNoPad},
        {&cPlWork::disablePause, nullptr, cPlBase::kControlNoPause},
        {&cPlWork::stopMovement, nullptr, cPlBase::kControlNoMove},
        {&cPlWork::lockFormChange, &cPlWork::unlockFormChange, cPlBase::kControlFormHeld},
        {&cPlWork::freeze, nullptr, cPlBase::kControlFrozen},
    };
    for (const cCase& c : cases)
    {
        // others is controlFlags without this row's bit, so the check catches a setter that
        // touches any other bit.
        const uint32_t others = player->controlFlags & ~c.bit;
        c.set(link);
        EXPECT_EQ(player->controlFlags, others | c.bit) << std::hex << c.bit;
        if (c.clear != nullptr)
        {
            c.clear(link);
            EXPECT_EQ(player->controlFlags, others) << std::hex << c.bit;
        }
        // The bit is dropped again so the next row starts from the same flags.
        player->controlFlags = others;
    }

    // A forced change sets its flag and records the requested character, 2.
    cPlWork::requestCharacterChange(link, 2);
    EXPECT_NE(player->controlFlags & cPlBase::kControlForcedChange, 0u);
    EXPECT_EQ(player->forcedCharacter, 2);
    player->controlFlags &= ~cPlBase::kControlForcedChange;

    const IceVector3 target{150.0f, 60.0f, 0.0f};
    // setPosition moves the player and sets the demo walk target to the same x, 150.
    cPlWork::setPosition(link, &target, false, false);
    EXPECT_EQ(player->getPos().x, 150.0f);
    EXPECT_EQ(player->demoTargetX, 150.0f);
    // From y 60 the snap lands the feet on the floor and marks the player as having been on the
    // ground.
    cPlWork::snapToGround(link);
    EXPECT_EQ(player->getPos().y, kFloorY);
    EXPECT_EQ(player->wasOnGround, 1);

    cPlWork::setSpeedX(link, 33.0f);
    // The horizontal speed is written to jumpSpeedX.
    EXPECT_EQ(player->jumpSpeedX, 33.0f);
    cPlWork::setExternalPush(link, 2.0f, 3.0f);
    EXPECT_EQ(player->pushX, 2.0f);
    EXPECT_EQ(player->pushY, 3.0f);

    // Invincibility refuses damage through the query; without it the damage lands.
    const int32_t vital = player->getVital();
    // With time on the timer, damage through cPlWork leaves vital unchanged; at zero the same 2
    // points land.
    player->invincibleTimer = 1.0f;
    cPlWork::damage(link, 2, 0, 0, 0, 0, false);
    EXPECT_EQ(player->getVital(), vital);
    player->invincibleTimer = 0.0f;
    cPlWork::damage(link, 2, 0, 0, 0, 0, false);
    EXPECT_EQ(player->getVital(), vital - 2);
    cPlWork::kill(link);
    // Two frames let the kill take effect before the player reads as inactive.
    step(2);
    EXPECT_TRUE(cPlWork::isInactive(link));
}
} // namespace
