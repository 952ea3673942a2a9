/*
 * Drives one player through small rooms built from text rows, stepping the game frame by frame
 * with pressed or held buttons and checking position, ground contact and state bits after each
 * run. Each test either starts in a ready room with startIn, or restarts the game, opens a record
 * and builds its own room before spawning the player at a chosen spot. Table-driven tests restart
 * the game for every case so that no state leaks from one case into the next. The slope tests use
 * cSlopeRoom for the tiles, the rows and the expected surface, and compare the player against it.
 */
#include "tests/game/player/cPlayerRoomTest.h"

#include "tests/game/player/cSlopeRoom.h"

#include "engine/world/IceResObjSeq.h"
#include "game/actor/cEffVfxCmm.h"
#include "game/framework/cSceneContext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace
{
using cMoveTest = cPlayerRoomTest;

/// A flat room 20 chips wide: the floor's top at y 16, a ledge ending at x 160 with the floor again 32 lower
/// (its top at y -16) beyond it.
const std::vector<std::string> kLedgeRoom = {
    "....................", "....................", "....................", "....................",
    "##########..........", "####################",
};

} // namespace

// From the floor top at y 16 the jump peaks 33 pixels higher on frame 18, which at 60 frames a
// second is 0.3 s, and falls back well within 40 frames.
TEST_F(cMoveTest, AJumpRisesThirtyThreePixelsInThreeTenthsOfASecondAndLandsAgain)
{
    cTestCharacter* player = startIn(kFlatRoom);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->isOnGround());
    ASSERT_FLOAT_EQ(player->getPos().y, 16.0f);

    press(kJump);
    float highest = 0.0f;
    int32_t apexFrame = 0;
    // Tracks the highest y and the frame it was first reached, so a flat apex over several frames
    // still reports the first one.
    for (int32_t f = 1; f <= 40; ++f)
    {
        step(1);
        const float y = player->getPos().y;
        if (y > highest)
        {
            highest = y;
            apexFrame = f;
        }
        if (f == 18)
        {
            EXPECT_NEAR(y - 16.0f, 33.0f, 0.05f) << "0.3 s after the jump";
        }
    }
    EXPECT_EQ(apexFrame, 18);
    EXPECT_NEAR(highest - 16.0f, 33.0f, 0.05f);
    EXPECT_TRUE(player->isOnGround());
    EXPECT_FLOAT_EQ(player->getPos().y, 16.0f);
    // Landing must also clear the jump state, not only return the feet to y 16.
    EXPECT_EQ(player->jumping, 0);
}

TEST_F(cMoveTest, AJumpStillStartsUpToAGraceTimeAfterWalkingOffALedge)
{
    struct Case
    {
        int32_t framesAfter;
        bool jumps;
    };
    // The grace timer starts at 0.05 s, three frames at 60 a second: a jump pressed on the first
    // or second frame after the ledge still starts, and one on the fourth does not.
    for (const Case c : {Case{1, true}, Case{2, true}, Case{4, false}})
    {
        stopGame();
        startGame({});
        startRecord(0, 0);
        // The ledge room is 160 pixels wide in chips of 16, so the player spawned at x 140 walks
        // off the edge at x 160 within the 60-frame limit.
        ASSERT_TRUE(room(kLedgeRoom, 160.0f, 48.0f));
        cTestCharacter* player = spawn(0, 140.0f, 16.0f);
        ASSERT_NE(player, nullptr);
        hold(kRight);
        ASSERT_TRUE(runUntil([&] { return !player->isOnGround(); }, 60));
        EXPECT_FLOAT_EQ(player->graceTimer, 0.05f);
        release(kRight);
        // Steps framesAfter - 1 frames, then presses and steps once, so the jump is pressed on
        // frame framesAfter after leaving the ground.
        step(c.framesAfter - 1);
        press(kJump);
        step(1);
        EXPECT_EQ(player->jumping != 0, c.jumps) << c.framesAfter << " frames after the ledge";
        // Both the jump state and an upward velocity must agree with the case, so a jump flag
        // without any lift fails too.
        EXPECT_EQ(player->velocityY > 0.0f, c.jumps) << c.framesAfter;
    }
}

TEST_F(cMoveTest, OnAConveyorThePlayerDriftsAtTheFlowSpeedUntilACutSceneLocksTheInput)
{
    // The '>' chips in the bottom row carry the player to the right without any input.
    cTestCharacter* player = startIn({"....................", "....................", "....................",
                                      "....................", "....................", "#####>>>>>>>>>>#####"},
                                     0, 120.0f);
    ASSERT_NE(player, nullptr);
    const float before = player->getPos().x;
    step(10);
    // Flow speed A is 60 pixels per second: one pixel a frame.
    EXPECT_NEAR(player->getPos().x - before, 10.0f * cSceneContext::kDefaultFlowSpeedA * kDt, 0.01f);

    // With the input locked the drift must stop as well; the extra single step lets the lock take
    // hold before the position is sampled.
    scene()->getContext().setInputLock(true);
    step(1);
    const float locked = player->getPos().x;
    step(10);
    EXPECT_FLOAT_EQ(player->getPos().x, locked);
}

TEST_F(cMoveTest, FallingIntoSlowGroundSinksSlowlyStandingOnIt)
{
    // Two rows of 'M' chips over the floor; the player is spawned at y 80, above them, and falls
    // in.
    ASSERT_TRUE(room({"....................", "....................", "....................",
                      "........MMMM........", "........MMMM........", "####################"},
                     160.0f, 48.0f));
    cTestCharacter* player = spawn(0, 160.0f, 80.0f);
    ASSERT_NE(player, nullptr);
    // Waits up to 120 frames for the fall to end in the mud and the sinking state to begin.
    ASSERT_TRUE(runUntil([&] { return player->sinking != 0; }, 120));
    int32_t frames = 0;
    float last = player->getPos().y;
    // The 600-frame cap keeps the loop finite if sinking never ends.
    while (player->sinking != 0 && frames < 600)
    {
        step(1);
        ++frames;
        const float y = player->getPos().y;
        if (player->sinking != 0)
        {
            EXPECT_TRUE(player->isOnGround());
            // The drop over one frame times 60 gives pixels per second; for example a drop of 0.1
            // pixel a frame is 6 pixels a second, inside the 2 to 8 band.
            const float speed = (last - y) * 60.0f;
            EXPECT_GE(speed, 2.0f - 0.01f) << "frame " << frames;
            EXPECT_LE(speed, 8.0f + 0.01f) << "frame " << frames;
        }
        last = y;
    }
    // More than a second of sinking shows the descent is slow rather than a fall.
    EXPECT_GT(frames, 60) << "sinking is slow";
    // It ends on the solid floor under the mud.
    step(2);
    EXPECT_FLOAT_EQ(player->getPos().y, 16.0f);
    EXPECT_TRUE(player->isOnGround());
}

TEST_F(cMoveTest, UnderALowCeilingTheCrouchingPlayerCannotStandUpOrJump)
{
    struct Case
    {
        const char* what;
        const char* ceiling;
        bool staysDown;
    };
    // The low ceiling row leaves a gap from x 112 to 192, so the player spawned at x 40 crouches
    // under solid chips; the open row has no ceiling at all.
    for (const Case c : {Case{"low ceiling", "#######.....########", true},
                         Case{"open", "....................", false}})
    {
        stopGame();
        startGame({});
        startRecord(0, 0);
        ASSERT_TRUE(room({"....................", "....................", "....................", c.ceiling,
                          "....................", "####################"},
                         160.0f, 48.0f));
        cTestCharacter* player = spawn(0, 40.0f, 16.0f);
        ASSERT_NE(player, nullptr);
        hold(kDown);
        // Down held for three frames must have started the crouch before the ceiling case is
        // judged.
        step(3);
        ASSERT_TRUE(player->isCrouching()) << c.what;
        release(kDown);
        step(5);
        EXPECT_EQ(player->isCrouching(), c.staysDown) << c.what;
        press(kJump);
        step(2);
        // Standing up and jumping share the same outcome: held down by the ceiling means no jump,
        // free means a jump.
        EXPECT_EQ(player->jumping != 0, !c.staysDown) << c.what;
    }
}

TEST_F(cMoveTest, UpNearAStairsFootWalksOnClimbsAlongAndLeavesAtTheTop)
{
    ASSERT_TRUE(room(kStairsRoom, 160.0f, 64.0f));
    // Spawned at x 54, ten pixels short of the stairs' foot at x 64, close enough for the stairs
    // to be in reach after one frame.
    cTestCharacter* player = spawn(0, 54.0f, 16.0f);
    ASSERT_NE(player, nullptr);
    step(1);
    // The low two bits of the stairs flags give the direction; 2 is the value for stairs that rise
    // to the right.
    EXPECT_EQ(player->stairsFlags & 0x3, 2) << "stairs rising to the right in reach";
    EXPECT_FLOAT_EQ(player->stairsUpX, 64.0f);

    hold(kUp);
    // Holding up steps onto the stairs and snaps the player to the foot at (64, 16).
    ASSERT_TRUE(runUntil([&] { return (player->stateFlags & cPlBase::kStateOnStairs) != 0; }, 30));
    EXPECT_FLOAT_EQ(player->getPos().x, 64.0f);
    EXPECT_FLOAT_EQ(player->getPos().y, 16.0f);

    // Along the stairs: one pixel up and right a frame at the stairs speed.
    step(10);
    // Ten frames at one pixel a frame in each axis: from (64, 16) to (74, 26).
    EXPECT_NEAR(player->getPos().x, 74.0f, 0.01f);
    EXPECT_NEAR(player->getPos().y, 26.0f, 0.01f);
    EXPECT_EQ(player->motion, cTestCharacter::kMotionStairsUp);
    release(kUp);
    step(3);
    EXPECT_NEAR(player->getPos().x, 74.0f, 0.01f) << "no input, no move";
    // Right input climbs stairs that rise to the right.
    hold(kRight);
    // The stairs rise 64 pixels over 64, so they end at (128, 80) where the player leaves them.
    ASSERT_TRUE(runUntil([&] { return (player->stateFlags & cPlBase::kStateOnStairs) == 0; }, 120));
    EXPECT_NEAR(player->getPos().x, 128.0f, 0.01f);
    EXPECT_FLOAT_EQ(player->getPos().y, 80.0f);
    step(5);
    EXPECT_TRUE(player->isOnGround());
    EXPECT_FLOAT_EQ(player->getPos().y, 80.0f);
    EXPECT_GT(player->getPos().x, 130.0f) << "walks on along the upper floor";

    // And down again: down at the top steps on and walks to the foot, where the stairs end.
    release(kRight);
    hold(kLeft);
    // Walks back left until it stands over the top of the stairs at x 128.
    ASSERT_TRUE(runUntil([&] { return player->getPos().x <= 128.5f; }, 60));
    release(kLeft);
    hold(kDown);
    ASSERT_TRUE(runUntil([&] { return (player->stateFlags & cPlBase::kStateOnStairs) != 0; }, 30));
    // Holding down walks all the way to the foot; leaving there puts the player back on the floor
    // at y 16 and left of x 64.
    ASSERT_TRUE(runUntil([&] { return (player->stateFlags & cPlBase::kStateOnStairs) == 0; }, 120));
    EXPECT_FLOAT_EQ(player->getPos().y, 16.0f);
    EXPECT_LT(player->getPos().x, 64.0f);
}

TEST_F(cMoveTest, AWarpMarkerWithoutItsPartnerLeadsNowhere)
{
    struct Case
    {
        const char* what;
        std::vector<cNamedPosition> positions;
        bool warps;
    };
    // Warp markers come in pairs; Warp1 and Warp2 are not partners, so standing on Warp1 without
    // Warp0 finds nothing.
    const std::vector<Case> cases = {
        {"both markers", {{"Warp0", 100.0f, 16.0f}, {"Warp1", 260.0f, 16.0f}}, true},
        {"partner missing", {{"Warp0", 100.0f, 16.0f}}, false},
        {"marker of a missing pair", {{"Warp1", 100.0f, 16.0f}, {"Warp2", 260.0f, 16.0f}}, false},
    };
    for (const Case& c : cases)
    {
        stopGame();
        startGame({});
        startRecord(0, 0);
        ASSERT_TRUE(room(kFlatRoom, 160.0f, 48.0f, c.positions));
        cTestCharacter* player = spawn(0, 100.0f, 16.0f);
        ASSERT_NE(player, nullptr);
        step(1);
        // The player stands at x 100 on the first marker of each case, so finding a marker depends
        // only on whether its partner exists.
        EXPECT_EQ(player->findWarpMarker(), c.warps) << c.what;
        player->warpToPartner();
        // A warp without a partner leaves the player where it was, at x 100.
        EXPECT_FLOAT_EQ(player->getPos().x, c.warps ? 260.0f : 100.0f) << c.what;
    }
}

TEST_F(cMoveTest, FallingWithUpHeldOntoStairsCatchesThem)
{
    ASSERT_TRUE(room(kStairsRoom, 160.0f, 64.0f));
    // Falls from y 100 at x 90 onto the stairs with up held.
    cTestCharacter* player = spawn(0, 90.0f, 100.0f);
    ASSERT_NE(player, nullptr);
    hold(kUp);
    ASSERT_TRUE(runUntil([&] { return player->isOnGround(); }, 120));
    EXPECT_NE(player->stateFlags & cPlBase::kStateOnStairs, 0u);
    // On the stairs' slope: column 5 rises from y 32 at x 80.
    EXPECT_NEAR(player->getPos().y, 42.0f, 0.01f);
    EXPECT_EQ(player->stairsFlags, 2) << "rising to the right";
    // Ten more frames at one pixel a frame lift the player from y 42 to 52.
    step(10);
    EXPECT_NEAR(player->getPos().y, 52.0f, 0.01f) << "and climbs on";
}

TEST_F(cMoveTest, TorhavenJumpsOnceMoreInTheAirWithTheRightProgress)
{
    struct Case
    {
        int32_t character;
        bool flag;
        bool airJump;
    };
    // Only character 0 with flag 10 set gets the air jump; without the flag, or as character 1,
    // the second press does nothing.
    for (const Case c : {Case{0, true, true}, Case{0, false, false}, Case{1, true, false}})
    {
        stopGame();
        startGame({});
        // The flag is set in the record before the player starts, so the player sees it from its
        // first frame.
        cGameData& data = startRecord(0, 0);
        if (c.flag)
        {
            data.setFlag(10);
        }
        cTestCharacter* player = startIn(kFlatRoom, c.character);
        ASSERT_NE(player, nullptr);
        press(kJump);
        // Ten frames after the first jump the player is still in the air and rising more slowly
        // than at the start.
        step(10);
        const float before = player->velocityY;
        press(kJump);
        step(1);
        // An air jump resets the upward speed, so a gain of more than 100 over the falling speed
        // marks it.
        EXPECT_EQ(player->velocityY > before + 100.0f, c.airJump) << c.character << " " << c.flag;
        EXPECT_EQ((player->moveFlags & cPlBase::kMoveAirJumpUsed) != 0, c.airJump);
        // Once only.
        step(5);
        const float later = player->velocityY;
        press(kJump);
        step(1);
        // A third press five frames later must not lift the player: gravity keeps pulling the
        // velocity down.
        EXPECT_LT(player->velocityY, later);
    }
}

TEST_F(cMoveTest, AStreamInTheWaterCarriesThePlayerAndMarksIt)
{
    // The ')' chips from x 48 to 224 form a stream on the floor; the player starts at x 40, just
    // before it.
    cTestCharacter* player = startIn({"....................", "....................", "....................",
                                      "....................", "...)))))))))))......", "####################"},
                                     0, 40.0f);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->stateFlags & cPlBase::kStateWaterCurrent, 0u);
    hold(kRight);
    ASSERT_TRUE(runUntil([&] { return (player->stateFlags & cPlBase::kStateWaterCurrent) != 0; }, 60));
    release(kRight);
    // Two frames settle the walk's own speed after release before the drift is measured.
    step(2);
    const float x = player->getPos().x;
    step(10);
    // Ten frames at one pixel a frame give ten pixels of drift with no input.
    EXPECT_NEAR(player->getPos().x - x, 10.0f, 0.01f) << "flow speed A, one pixel a frame";
    ASSERT_TRUE(runUntil([&] { return (player->stateFlags & cPlBase::kStateWaterCurrent) == 0; }, 300));
    EXPECT_GT(player->getPos().x, 176.0f);
}

TEST_F(cMoveTest, LeavingAStreamThroughItsSurfaceSplashesThereButNotWhileASideTouchesTheWater)
{
    // Loads the effect sprite set between frames so the splash effects can be created during the
    // test.
    IceResUpdaterLoadOSB::SPtr effects;
    betweenFrames([&] { effects = new IceResUpdaterLoadOSB(cEffVfxCmm::kSpriteSet, false); });
    ASSERT_EQ(effects->failed(), 0);
    // A stream one chip deep on the floor, from x 48 to 224: its surface is at y 32.
    cTestCharacter* player = startIn({"....................", "....................", "....................",
                                      "....................", "...)))))))))))......", "####################"},
                                     0, 40.0f);
    ASSERT_NE(player, nullptr);
    // Each splash asks for its sound, whether or not a sound group holds it.
    char sound[16];
    // The record lines show each sound's hash as eight hex digits between spaces; " 0x" plus eight
    // digits, a space and the terminator need 13 of the 16 bytes.
    std::snprintf(sound, sizeof sound, " 0x%08x ", cEffVfxCmm::kindSound(cEffVfxCmm::kSplash));
    const auto splashes = [&]
    {
        // Counts the recorded lines that are sound requests for the splash's hash, so every splash
        // since the test began is counted.
        return std::count_if(records().begin(), records().end(), [&](const std::string& line)
                             { return line.find(" sound ") != std::string::npos && line.find(sound) != std::string::npos; });
    };
    const auto streaming = [&] { return (player->stateFlags & cPlBase::kStateWaterCurrent) != 0; };
    // The splash effects standing in the scene.
    const auto splashPositions = [&]
    {
        std::vector<IceVector3> out;
        // Collects the positions of the cEffVfxCmm effects standing on the effect layer right now.
        for (const auto& child : context().getLayer(cEffWork::kLayer)->getChildren())
        {
            if (auto* effect = dynamic_cast<cEffVfxCmm*>(child.get()))
            {
                out.push_back(effect->getPos());
            }
        }
        return out;
    };

    // Walking in, the front of the body is in the water before the feet are: no splash.
    hold(kRight);
    ASSERT_TRUE(runUntil(streaming, 60));
    release(kRight);
    step(5);
    EXPECT_EQ(splashes(), 0);

    // Jumping out, the feet leave the surface with both sides above it: a splash on the surface under them.
    press(kJump);
    ASSERT_TRUE(runUntil([&] { return !streaming(); }, 30));
    // Exactly one splash when the feet leave the water in a jump, placed at the player's x and on
    // the surface at y 32.
    EXPECT_EQ(splashes(), 1);
    const std::vector<IceVector3> at = splashPositions();
    ASSERT_EQ(at.size(), 1u);
    EXPECT_FLOAT_EQ(at[0].x, player->getPos().x);
    EXPECT_FLOAT_EQ(at[0].y, 32.0f);

    // Falling back in, the sides are under the surface with the feet: no splash; nor walking out sideways.
    ASSERT_TRUE(runUntil(streaming, 60));
    hold(kRight);
    // Walks right until it leaves the stream through its end; leaving sideways must add no splash,
    // so the count stays at one.
    ASSERT_TRUE(runUntil([&] { return !streaming(); }, 300));
    release(kRight);
    step(2);
    EXPECT_EQ(splashes(), 1);
}

TEST_F(cMoveTest, TheScreenClampKeepsThePlayerInsideTheCameraLimits)
{
    cTestCharacter* player = startIn(kFlatRoom);
    ASSERT_NE(player, nullptr);
    // Camera limits are set in the scene context; nothing holds the player to them until the clamp
    // flag is set.
    scene()->getContext().cameraMaxX = 120.0f;
    hold(kRight);
    step(30);
    // Thirty frames of walking carry the player past x 120, proving the limit alone does not stop
    // it.
    EXPECT_GT(player->getPos().x, 120.0f) << "without the clamp the limits do not hold the player";
    release(kRight);
    player->controlFlags |= cPlBase::kControlScreenClamp;
    step(1);
    // One frame with the clamp pulls the player back to exactly x 120, and further walking cannot
    // pass it.
    EXPECT_FLOAT_EQ(player->getPos().x, 120.0f);
    hold(kRight);
    step(10);
    EXPECT_FLOAT_EQ(player->getPos().x, 120.0f);
}

TEST_F(cMoveTest, EverySlopeIsWalkedUpAndDownInBothDirectionsOnItsSurfaceWithoutASnag)
{
    // The slope tiles must be added before the room that uses them is built.
    cSlopeRoom::addTiles(*this);
    ASSERT_TRUE(room(cSlopeRoom::rows(), 200.0f, 64.0f));
    constexpr float kStart = 24.0f;
    // Walks from 24 pixels in from the left to 24 pixels short of the right end, and back.
    const float end = cSlopeRoom::width() - kStart;
    cTestCharacter* player = spawn(0, kStart, cSlopeRoom::kFloorY);
    ASSERT_NE(player, nullptr);
    // Over every hill to the room's far end and back: each way climbs one slope of every shape and descends
    // its mirror, at the walking speed, standing on the surface every frame.
    struct Walk
    {
        const char* what;
        int32_t button;
        float to;
    };
    // 1100 frames bound each walk so a player stuck on a slope ends the test instead of hanging
    // it.
    constexpr int32_t kLimit = 1100;
    for (const Walk w : {Walk{"right", kRight, end}, Walk{"left", kLeft, kStart}})
    {
        const cSlopeRoom::cWalk walked =
            cSlopeRoom::walk(*this, *player, w.button, w.to, cPlBase::kWalkSpeed * kDt, kLimit);
        EXPECT_TRUE(walked.arrived) << w.what << ": stopped at " << player->getPos().x;
        EXPECT_TRUE(walked.faults.empty()) << w.what << ": " << walked.faults.size() << " frames, the first "
                                           << (walked.faults.empty() ? "" : walked.faults.front());
        // The direction sign passed to slopesOfAWalk selects the expected slopes climbed and
        // descended for a rightward or leftward walk.
        EXPECT_EQ(walked.walked, cSlopeRoom::slopesOfAWalk(w.to > kStart ? 1.0f : -1.0f)) << w.what;
        EXPECT_FLOAT_EQ(player->getPos().y, cSlopeRoom::kFloorY) << w.what;
    }
}

TEST_F(cMoveTest, APlayerFallingOntoAnySlopeLandsOnItsSurfaceAndStandsStill)
{
    cSlopeRoom::addTiles(*this);
    const std::vector<std::string> rows = cSlopeRoom::rows();
    ASSERT_TRUE(room(rows, 200.0f, 64.0f));
    cTestCharacter* player = spawn(0, 24.0f, cSlopeRoom::kFloorY);
    ASSERT_NE(player, nullptr);
    // Over the middle of every slope chip, from a chip and a half above its top.
    std::set<uint32_t> landedOn;
    // Visits every column of the two rows above the floor and drops the player over each slope
    // chip; solid and empty chips are skipped.
    for (size_t column = 0; column < rows.front().size(); ++column)
    {
        for (const int32_t row : {1, 2})
        {
            const char tile = rows[rows.size() - 1 - static_cast<size_t>(row)][column];
            if (tile == '#' || tile == '.')
            {
                continue;
            }
            // Drops over the middle of the chip: a 16-pixel chip's left edge plus 8.
            const float x = kChip * static_cast<float>(column) + 8.0f;
            // The height is the chip row's top plus 24, a chip and a half above, and the vertical
            // speed is zeroed so each drop starts from rest.
            player->setPos({x, kChip * static_cast<float>(row + 1) + 24.0f, 0.0f});
            player->velocityY = 0.0f;
            // The player may still be standing where the last drop ended, so it must first leave
            // the ground within 5 frames before the landing is awaited.
            ASSERT_TRUE(runUntil([&] { return !player->isOnGround(); }, 5)) << "over column " << column;
            ASSERT_TRUE(runUntil([&] { return player->isOnGround(); }, 60)) << "over column " << column;
            const IceVector3 landed = player->getPos();
            EXPECT_TRUE(cSlopeRoom::onSurface(landed)) << "column " << column << " y " << landed.y;
            landedOn.insert(cSlopeRoom::shapeUnder(landed));
            // The landing must be straight down: x stays at the chip's middle.
            EXPECT_FLOAT_EQ(landed.x, x) << "column " << column;
            step(5);
            EXPECT_TRUE(player->isOnGround()) << "column " << column;
            // Five more frames on the slope must not move it: standing still means no sliding.
            EXPECT_FLOAT_EQ(player->getPos().y, landed.y) << "column " << column;
        }
    }
    std::set<uint32_t> every;
    // Every shape from 1 to 31 except 16 must have been landed on by the drops above.
    for (uint32_t shape = 1; shape < 32; ++shape)
    {
        if (shape != 16)
        {
            every.insert(shape);
        }
    }
    EXPECT_EQ(landedOn, every);
}
