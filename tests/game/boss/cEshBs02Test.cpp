// Boss 2's shots and debris in its room, owned by the real boss held at its wall: the shell against a wall,
// the icicle's hang, fall, platform and end, the splashes, the stone's arc, the shock-wave chain, the rondo
// ring's spread, the half body, the shots that end with their boss, removal requests and the bursts.

#include "tests/game/boss/cBs02RoomFixture.h"

#include "game/boss/boss02/cEffBs02BrokenPiece.h"
#include "game/event/cEventBase.h"
#include "game/framework/cScene.h"
#include "game/framework/cTaskCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
constexpr const char* kEshBs02ShellEndA = "0x19e50e88";

// Returns the frame of the first journal entry, or -1 when the list is empty, so a caller can
// subtract frames without indexing an empty vector; front() is taken as the earliest frame.
int32_t eshBs02First(const std::vector<int32_t>& frames)
{
    return frames.empty() ? -1 : frames.front();
}

// A laser-kind shell fired with direction 0 and angle 0 must stop where its centre plus 8 meets
// the wall face, keep its height of 120, and play the end sound exactly once.
TEST_F(cBs02HeldRoomTest, AShellAtAWallEndsThereWithItsEndMotion)
{
    IceWeakLink<cEshBs02> shell = shoot(cEshBs02::kLaser, IceVector3(600.0f, 120.0f, 0.0f), 0, 0.0f);
    ASSERT_NE(shell.get(), nullptr);
    EXPECT_EQ(shell.get()->getHitParams().paramId, 172);
    // runUntil gives up after 30 frames, so the shell must get from x 600 to the wall within that
    // time.
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("motion", "water_shellend").empty(); }, 30));
    EXPECT_NEAR(shell.get()->getPos().x + 8.0f, kWallFace, 1.0f);
    EXPECT_FLOAT_EQ(shell.get()->getPos().y, 120.0f);
    EXPECT_EQ(mJournal.frames("sound", kEshBs02ShellEndA).size(), 1u);
    // "water_shellend" lasts 12 frames, then the shell is gone.
    ASSERT_TRUE(runUntil([&] { return gone(shell); }, 16));
}

// The pair's first member is the game type, set before the room is built; the second is how many
// frames the icicle waits after the sweep passes before it falls.
class cEshBs02IcicleTest : public cBs02HeldRoomTest, public testing::WithParamInterface<std::pair<int32_t, int32_t>>
{
protected:
    void beforeRoom() override
    {
        // The base hook runs first so the held-room setup still happens; the game type is then set
        // before the room exists.
        cBs02HeldRoomTest::beforeRoom();
        cBossSwitches::setGameType(GetParam().first);
    }
};

TEST_P(cEshBs02IcicleTest, AnIcicleFallsAfterTheSweepHoldsThePlayerAndEndsOnceTheBossPasses)
{
    cBs02* b = boss();
    // The battle-start icicles go, so that only this one answers the sweep.
    for (cEshBs02* start : shots(cEshBs02::kIcicle))
    {
        // Ending these and stepping a frame clears them before the test's icicle is made, so the
        // fall, landing-sound and burst counts below belong to that icicle alone.
        start->requestEnd();
    }
    step(1);
    // The boss is placed at x 640, right of the icicle at 400, so the icicle keeps standing until
    // the boss is moved to the left.
    b->setPos(IceVector3(640.0f, 120.0f, 0.0f));
    IceWeakLink<cEshBs02> icicle = shoot(cEshBs02::kIcicle, IceVector3(400.0f, kCeiling - 13.0f, 0.0f));
    // Never passed by the sweep, it hangs.
    step(300);
    ASSERT_FALSE(gone(icicle));
    EXPECT_FLOAT_EQ(icicle.get()->getPos().y, kCeiling - 13.0f);
    // An aim at 420 is still right of the icicle at 400, so 20 frames of sweep bring no fall.
    b->setLaserAimX(420.0f);
    b->actFlags().set(cBs02Flags::kSweep);
    step(20);
    EXPECT_TRUE(mJournal.frames("motion", "icicle_fall").empty());
    // The aim passes it: the delay of the game type, then the fall.
    b->setLaserAimX(380.0f);
    // Counting starts on the frame the aim crosses to 380, left of the icicle; game type 0 must
    // fall 120 to 122 frames later, and type 1 70 to 72.
    const int32_t passed = frame();
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("motion", "icicle_fall").empty(); }, 200));
    const int32_t fall = eshBs02First(mJournal.frames("motion", "icicle_fall"));
    EXPECT_GE(fall - passed, GetParam().second);
    EXPECT_LE(fall - passed, GetParam().second + 2);
    // icicle_stay marks the landing, and from then on the icicle rests within half a pixel of the
    // floor top.
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("motion", "icicle_stay").empty(); }, 60));
    EXPECT_NEAR(icicle.get()->getPos().y, kFloorTop, 0.5f);
    EXPECT_EQ(mJournal.frames("sound", "0x9e8ff54a").size(), 1u);
    // A platform now: a body dropped on it stops on its top, 16 above the floor.
    const cHitWork::MoveBody feet = {8.0f, 16.0f, 2, 2, 0};
    const float icicleX = icicle.get()->getPos().x;
    // Puts the player at height 80 over the icicle and moves it down 8 pixels ten times, 80 pixels
    // in all, which is enough to reach the floor when nothing stops it; returns the height where
    // it ended.
    const auto dropOnIcicle = [&] {
        mPlayer->setPos(IceVector3(icicleX, 80.0f, 0.0f));
        for (int32_t i = 0; i < 10; ++i)
        {
            mPlayer->movePosWithParams(IceVector3(0.0f, -8.0f, 0.0f), feet, false, true);
        }
        return mPlayer->getPos().y;
    };
    step(1);
    EXPECT_NEAR(dropOnIcicle(), kFloorTop + 16.0f, 1.0f);
    // It stays while the boss is right of it, and ends once the boss has passed it.
    step(150);
    ASSERT_FALSE(gone(icicle));
    // Moving the boss to 380, left of the icicle at 400, is what ends it, and it must be gone
    // within 5 frames.
    b->setPos(IceVector3(380.0f, 120.0f, 0.0f));
    ASSERT_TRUE(runUntil([&] { return gone(icicle); }, 5));
    step(1);
    // With the icicle gone, the same drop now reaches the floor, so the platform went away with
    // it.
    EXPECT_NEAR(dropOnIcicle(), kFloorTop, 1.0f);
    EXPECT_EQ(mJournal.frames("sound", "0x8bb81b8e").size(), 1u);
    // Ending also plays one sound and leaves a single burst of three pieces.
    EXPECT_EQ(bursts(), (std::vector<size_t>{3}));
}

// Game type 0 delays the fall by 120 frames, and type 1 by 70.
INSTANTIATE_TEST_SUITE_P(Types, cEshBs02IcicleTest, testing::Values(std::pair{0, 120}, std::pair{1, 70}));

TEST_F(cBs02HeldRoomTest, AnIcicleWhoseBossIsGoneRemovesItselfAtItsNextCheck)
{
    IceWeakLink<cEshBs02> icicle = shoot(cEshBs02::kIcicle, IceVector3(400.0f, kCeiling - 13.0f, 0.0f));
    boss()->requestEnd();
    // "icicle_appear" (20 frames) and 30 frames of "icicle", then the check.
    step(45);
    // 45 frames stays short of the 50 frames of opening motion, so the icicle is still there; the
    // next 10 frames must cover its check.
    EXPECT_FALSE(gone(icicle));
    ASSERT_TRUE(runUntil([&] { return gone(icicle); }, 10));
}

class cEshBs02SplashTest : public cBs02HeldRoomTest, public testing::WithParamInterface<int32_t>
{
protected:
    void beforeRoom() override
    {
        cBs02HeldRoomTest::beforeRoom();
        cBossSwitches::setGameType(GetParam());
    }
};

TEST_P(cEshBs02SplashTest, TheSplashPlaysTheMotionOfTheGameTypeAndOnlyTheRealOneHits)
{
    const float x = mPlayer->getPos().x;
    IceWeakLink<cEshBs02> dummy =
        cEshBs02::createSplash(IceVector3(x, kFloorTop, 0.0f), boss()->getPlacement(), 0.0f, cEshBs02::kSplashDummy, 0);
    ASSERT_NE(dummy.get(), nullptr);
    EXPECT_EQ(dummy.get()->getSeq()->getCurrentHash(), cBs02Names::hashOf(cBs02Names::kWaveM));
    step(2);
    // Two frames on, the dummy's hit is still off, though it stands at the player's x, and it has
    // played its sound once.
    EXPECT_FALSE(dummy.get()->isHitActive());
    EXPECT_EQ(mJournal.frames("sound", "0xf98afbfc").size(), 1u);
    IceWeakLink<cEshBs02> splash =
        cEshBs02::createSplash(IceVector3(x, kFloorTop, 0.0f), boss()->getPlacement(), 0.0f, cEshBs02::kSplash, 0);
    // Game type 0 gives the real splash wave M and type 1 gives wave L; unlike the dummy, its hit
    // turns on, with parameter 174.
    EXPECT_EQ(splash.get()->getSeq()->getCurrentHash(),
              cBs02Names::hashOf(GetParam() == 0 ? cBs02Names::kWaveM : cBs02Names::kWaveL));
    step(2);
    EXPECT_TRUE(splash.get()->isHitActive());
    EXPECT_EQ(splash.get()->getHitParams().paramId, 174);
    // Each ends with its motion (30 or 40 frames).
    ASSERT_TRUE(runUntil([&] { return gone(splash) && gone(dummy); }, 40));
}

INSTANTIATE_TEST_SUITE_P(Types, cEshBs02SplashTest, testing::Values(0, 1));

TEST_F(cBs02HeldRoomTest, AStoneThrowsFortyEightPixelsOverItsDropAndEndsInASplash)
{
    struct cCase
    {
        int32_t direction;
        float param;
        float across;
    };
    // Direction 0 with param 0 lands 48 pixels right, direction 1 with param 1 lands 48 left, and
    // param 2 lands straight below; only param 1 plays the second falling-stone motion.
    for (const cCase& c : {cCase{0, 0.0f, 48.0f}, cCase{1, 1.0f, -48.0f}, cCase{1, 2.0f, 0.0f}})
    {
        SCOPED_TRACE(c.param);
        IceWeakLink<cEshBs02> stone = shoot(cEshBs02::kDebris, IceVector3(480.0f, kScreenMaxY, 0.0f), c.direction, c.param);
        EXPECT_EQ(stone.get()->getSeq()->getCurrentHash(),
                  cBs02Names::hashOf(c.param == 1.0f ? cBs02Names::kFallStone2 : cBs02Names::kFallStone1));
        // The splash dummy a stone leaves when it lands marks its landing point, and it must
        // appear within 60 frames.
        ASSERT_TRUE(runUntil([&] { return !shots(cEshBs02::kSplashDummy).empty(); }, 60));
        // The whole 208 pixel drop takes the whole throw, give or take the frames' steps (1.12 pixels a frame).
        const IceVector3 at = shots(cEshBs02::kSplashDummy).front()->getPos();
        EXPECT_LE(at.y, kScreenMinY + 32.0f);
        EXPECT_NEAR(at.x - 480.0f, c.across, 2.3f);
        ASSERT_TRUE(runUntil([&] { return gone(stone); }, 65));
        // Each stone ends with a two-piece burst.
        EXPECT_EQ(bursts().back(), 2u);
        // 45 frames let the last splash end before the next case, so shots() then finds only that
        // case's dummy.
        step(45);
    }
}

TEST_F(cBs02HeldRoomTest, ShockWavesComeInAChainOfThreeTwoFramesAndSixteenPixelsApart)
{
    std::vector<std::pair<int32_t, float>> made;
    // Each frame, records every shock wave at an x not seen before, together with the frame it
    // first showed up; waves are told apart by x alone, which works because each one stands 16
    // pixels from the last.
    afterEachFrame([&] {
        for (cEshBs02* w : shots(cEshBs02::kShock))
        {
            bool known = false;
            for (const auto& m : made)
            {
                known = known || m.second == w->getPos().x;
            }
            if (!known)
            {
                made.emplace_back(frame(), w->getPos().x);
            }
        }
    });
    (void)shoot(cEshBs02::kShock, IceVector3(480.0f, kFloorTop, 0.0f), 1, 0.0f);
    // 40 frames are enough for all three waves to appear and end, as the empty list checked last
    // requires.
    step(40);
    ASSERT_EQ(made.size(), 3u);
    // Facing left, each next wave stands 16 pixels further left.
    EXPECT_FLOAT_EQ(made[1].second, 480.0f - 16.0f);
    EXPECT_FLOAT_EQ(made[2].second, 480.0f - 32.0f);
    EXPECT_EQ(made[1].first - made[0].first, 2);
    EXPECT_EQ(made[2].first - made[1].first, 2);
    EXPECT_TRUE(shots(cEshBs02::kShock).empty());
}

TEST_F(cBs02HeldRoomTest, RondoShellsCircleThenSpreadAndVanishSilentlyBeyondTheirRadius)
{
    cBs02* b = boss();
    // Shell i starts at angle i*45 around the centre 480,120, so shell 2, at 90°, sits at x 480
    // and y 184 on the ring of 64.
    b->setRondoCenter(IceVector3(480.0f, 120.0f, 0.0f));
    std::vector<IceWeakLink<cEshBs02>> ring;
    for (int32_t i = 0; i < 8; ++i)
    {
        ring.emplace_back(shoot(cEshBs02::kRondo, IceVector3(), 1, static_cast<float>(i * 45)));
    }
    EXPECT_NEAR(ring[2].get()->getPos().x, 480.0f, 0.01f);
    EXPECT_NEAR(ring[2].get()->getPos().y, 120.0f + 64.0f, 0.01f);
    step(40);
    // With no boss flag set, the ring holds still through 40 frames.
    EXPECT_NEAR(ring[2].get()->getPos().y, 120.0f + 64.0f, 0.01f);
    // Charging switches every shell's motion to the second water shell.
    b->actFlags().set(cBs02Flags::kRondoCharging);
    step(2);
    EXPECT_EQ(ring[0].get()->getSeq()->getCurrentHash(), cBs02Names::hashOf(cBs02Names::kWaterShell2));
    // Moving turns the ring; after 10 frames shell 0, which began at 0°, is past 10° and still on
    // radius 64.
    b->actFlags().set(cBs02Flags::kRondoMoving);
    step(10);
    // Turning counter-clockwise at 2° a frame on the ring of 64.
    EXPECT_NEAR(ring[0].get()->getRondoRadius(), 64.0f, 0.01f);
    EXPECT_GT(ring[0].get()->getRondoAngle(), 10.0f);
    // The finish flag releases the ring outward, and the shells vanish with neither the end motion
    // nor the end sound that a shell meeting a wall plays.
    b->setRondoFinishShot(true);
    const int32_t released = frame();
    ASSERT_TRUE(runUntil([&] { return gone(ring[0]); }, 200));
    // 64 + 3 a frame passes 420 after 119 frames.
    EXPECT_GE(frame() - released, 118);
    EXPECT_LE(frame() - released, 122);
    EXPECT_TRUE(mJournal.frames("motion", "water_shellend").empty());
    EXPECT_TRUE(mJournal.frames("sound", kEshBs02ShellEndA).empty());
}

TEST_F(cBs02HeldRoomTest, ARondoShellWhoseBossGoesEndsSilently)
{
    boss()->setRondoCenter(IceVector3(480.0f, 120.0f, 0.0f));
    IceWeakLink<cEshBs02> shell = shoot(cEshBs02::kRondo, IceVector3(), 0, 90.0f);
    step(5);
    // The boss goes 5 frames after the shell is made, and the shell must follow within 20 frames,
    // again with no end motion.
    boss()->requestEnd();
    ASSERT_TRUE(runUntil([&] { return gone(shell); }, 20));
    EXPECT_TRUE(mJournal.frames("motion", "water_shellend").empty());
}

TEST_F(cBs02HeldRoomTest, TheHalfBodyBleedsUntilTheScreensEdgeWhereItBursts)
{
    IceWeakLink<cEshBs02> half = shoot(cEshBs02::kHafeBody, IceVector3(600.0f, 120.0f, 0.0f), 0, 0.0f);
    // The half body starts with its hit off.
    EXPECT_EQ(half.get()->getHitFlags() & cHitWork::kHitActive, 0u);
    // 16 pixels a frame at 340° in slow motion (0.1): it reaches the screen's edge short of the column.
    ASSERT_TRUE(runUntil([&] { return gone(half); }, 120));
    // It leaves at least one made object, exactly one blood shot and one burst of six pieces.
    EXPECT_GE(mJournal.texts("made").size(), 1u);
    EXPECT_EQ(shots(cEshBs02::kBlood).size(), 1u);
    EXPECT_EQ(bursts(), (std::vector<size_t>{6}));
}

TEST_F(cBs02HeldRoomTest, ADyingBossEndsItsShellsIciclesStonesAndRondoShellsButNotItsSplashes)
{
    cBs02* b = boss();
    b->setRondoCenter(IceVector3(480.0f, 120.0f, 0.0f));
    std::vector<IceWeakLink<cEshBs02>> ending;
    ending.emplace_back(shoot(cEshBs02::kLaser, IceVector3(400.0f, 120.0f, 0.0f), 1, std::numbers::pi_v<float> / 2));
    ending.emplace_back(shoot(cEshBs02::kIcicle, IceVector3(400.0f, kCeiling - 13.0f, 0.0f)));
    ending.emplace_back(shoot(cEshBs02::kDebris, IceVector3(400.0f, kScreenMaxY, 0.0f), 0, 2.0f));
    ending.emplace_back(shoot(cEshBs02::kRondo, IceVector3(), 0, 0.0f));
    // The splash is kept out of the ending set to show that it outlives the dying flag.
    IceWeakLink<cEshBs02> splash = shoot(cEshBs02::kSplash, IceVector3(400.0f, kFloorTop, 0.0f));
    // Setting the dying flag alone, with the boss still present, must end all four shots within 20
    // frames.
    b->actFlags().set(cBs02Flags::kDying);
    ASSERT_TRUE(runUntil([&] {
        for (const auto& s : ending)
        {
            if (!gone(s))
            {
                return false;
            }
        }
        return true;
    }, 20));
    EXPECT_FALSE(gone(splash));
}

TEST_F(cBs02HeldRoomTest, ShotsRefuseRemovalWhileTheStageRunsAndGoWithItsRemoval)
{
    IceWeakLink<cEshBs02> icicle = shoot(cEshBs02::kIcicle, IceVector3(400.0f, kCeiling - 13.0f, 0.0f));
    cTaskCamera* camera = scene()->getCamera();
    camera->clearOnAreaChange = true;
    // While the camera clears on area change, a removal request is refused, and once that is off
    // it is accepted; with the flag back on, the stage's remove-all still ends the icicle within
    // two frames.
    EXPECT_FALSE(icicle.get()->acceptsRemoveRequest());
    camera->clearOnAreaChange = false;
    EXPECT_TRUE(icicle.get()->acceptsRemoveRequest());
    camera->clearOnAreaChange = true;
    stageEvent()->setAllRemove();
    step(2);
    EXPECT_TRUE(gone(icicle));
}

TEST_F(cBs02HeldRoomTest, AShotOfAnUnknownKindEndsAtOnce)
{
    // Kind 11 has no row, yet the shot is still made; it ends within two frames, and row() gives
    // null for 11 and for -1.
    IceWeakLink<cEshBs02> odd = shoot(11, IceVector3(400.0f, 120.0f, 0.0f));
    ASSERT_NE(odd.get(), nullptr);
    step(2);
    EXPECT_TRUE(gone(odd));
    EXPECT_EQ(cEshBs02::row(11), nullptr);
    EXPECT_EQ(cEshBs02::row(-1), nullptr);
}

TEST_F(cBs02HeldRoomTest, EachBurstTypeThrowsItsPieces)
{
    struct cCase
    {
        int32_t type;
        size_t pieces;
    };
    // Burst types 0, 1, 2, 3 and 7 give 3, 2, 12, 6 and 6 pieces, from the same origin, placement,
    // offset and 16.
    for (const cCase& c : {cCase{0, 3}, cCase{1, 2}, cCase{2, 12}, cCase{3, 6}, cCase{7, 6}})
    {
        SCOPED_TRACE(c.type);
        cEffBrokenPiece* burst = cEffBs02BrokenPiece::create(IceVector3(480.0f, 120.0f, 0.0f), boss()->getPlacement(),
                                                             c.type, IceVector3(-16.0f, 16.0f, 0.0f), 16.0f);
        ASSERT_NE(burst, nullptr);
        EXPECT_EQ(burst->getPieces().size(), c.pieces);
    }
    // thrown() for type 2 with zero vectors yields jitter of 64 by 32, a downward gravity, and
    // motion slot 11 holding entry 52 of the boss's motion table.
    const cEffBrokenPiece::Desc body =
        cEffBrokenPiece::descOf(cEffBs02BrokenPiece::thrown(IceVector3(), 2, IceVector3(), 0.0f));
    EXPECT_FLOAT_EQ(body.jitterX, 64.0f);
    EXPECT_FLOAT_EQ(body.jitterY, 32.0f);
    EXPECT_FLOAT_EQ(body.gravity.y, -0.22675738f);
    EXPECT_EQ(body.motions[11], cBs02Names::kMotions[52]);
}
TEST_F(cBs02HeldRoomTest, APlayerAttackBreaksShellsAndStonesButNotIcicles)
{
    // The laser is fired at angle π, the stone drops straight down and the icicle hangs; each
    // takes player hit 23 after two frames.
    IceWeakLink<cEshBs02> shell = shoot(cEshBs02::kLaser, IceVector3(400.0f, 120.0f, 0.0f), 0, std::numbers::pi_v<float>);
    IceWeakLink<cEshBs02> stone = shoot(cEshBs02::kDebris, IceVector3(480.0f, kScreenMaxY, 0.0f), 0, 2.0f);
    IceWeakLink<cEshBs02> icicle = shoot(cEshBs02::kIcicle, IceVector3(440.0f, kCeiling - 13.0f, 0.0f));
    step(2);
    for (const auto* s : {&shell, &stone, &icicle})
    {
        playerHit(*s->get(), 23);
    }
    step(1);
    // Only one water_shellend follows the three hits; shell and stone are gone within 16 frames,
    // while the icicle stays.
    EXPECT_EQ(mJournal.frames("motion", "water_shellend").size(), 1u);
    ASSERT_TRUE(runUntil([&] { return gone(shell) && gone(stone); }, 16));
    EXPECT_FALSE(gone(icicle));
}

TEST_F(cBs02HeldRoomTest, ARondoShellTouchesAllButThePlayerWithoutHurting)
{
    boss()->setRondoCenter(IceVector3(480.0f, 120.0f, 0.0f));
    cEshBs02* shell = shoot(cEshBs02::kRondo, IceVector3(), 0, 0.0f);
    // isAlwaysHit, built from a record of the shell and a partner of each kind, is true for player
    // shots and enemies and false for the player.
    for (uint32_t kind : {cWork::kKindPlayer, cWork::kKindPlayerShot, cWork::kKindEnemy})
    {
        SCOPED_TRACE(kind);
        IceTSharedPointer<cScriptedAttacker> partner(new cScriptedAttacker(23));
        partner->setType(kind);
        EXPECT_EQ(shell->isAlwaysHit(cScriptedAttacker::makeRecord(*shell, *partner, true)),
                  kind != cWork::kKindPlayer);
    }
    // A hit it lands spends it: its end motion, then gone.
    IceWeakLink<cEshBs02> link = shell;
    step(2);
    // consumeOnHit(true) reports the shell spent; it then plays its end motion once and is gone
    // within 16 frames.
    EXPECT_TRUE(shell->consumeOnHit(true));
    ASSERT_TRUE(runUntil([&] { return gone(link); }, 16));
    EXPECT_EQ(mJournal.frames("motion", "water_shellend").size(), 1u);
}
} // namespace
