// The boss kit in a boss room: a test boss on the table-driven boss base runs the movers (the bob, the eased
// Bezier, the straight and Hermite point moves), the room-quake monitors and the can-hit test, frame by
// frame, with the random values it draws chosen by the test. The room is as wide as boss 5's.

#include "game/boss/cBsCommonBaseWork.h"
#include "game/boss/cBsKit.h"
#include "game/boss/cBsMove.h"
#include "game/boss/cBsQuake.h"

#include "engine/core/IceFrameClock.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/IceScroll.h"
#include "game/enemy/shot/cEshWork.h"
#include "game/event/cEventBase.h"
#include "game/framework/TitleUtil.h"
#include "game/framework/sApplication.h"
#include "tests/game/support/cBossRoom.h"
#include "tests/game/support/cRandomScript.h"
#include "tests/game/support/cTestActor.h"
#include "tests/game/support/cTestEnemy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
/// The test boss: the scripted boss with the kit's can-hit test and a base point of its own for the point
/// movers.
class cKitBoss : public cTestBoss
{
public:
    static constexpr uint32_t kType = kKindBoss << 16 | 0x7F02;

    cKitBoss(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t spawnParam)
        : cTestBoss(pos, flags, p1, p2, p3, spawnParam)
    {
    }
    static IceWorkBase* make(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                             uint32_t p3, uint32_t layerHash)
    {
        return new cKitBoss(pos, flags, p1, p2, p3, layerHash);
    }

    bool canHitTarget(cHitWork* attacker, const IceHitRecord& record) override
    {
        return canHitExceptEnemyShots(attacker, record);
    }

    IceVector3 basePos;
    float moveTime = 0.0f;
};

/// Sets the application's time step for a test and gives 1.0 back.
struct cTimeStep
{
    explicit cTimeStep(float step) { IceFrameClock::get().setTimeStep(step); }
    ~cTimeStep() { IceFrameClock::get().setTimeStep(IceFrameClock::kDefaultTimeStep); }
};

class cBsKitRoomTest : public cBossRoom
{
protected:
    /// Boss 5's room lies at world x 6400-7200: the room reaches past it.
    static constexpr float kCameraX = 6800.0f;
    static constexpr float kCameraY = 112.0f;
    static constexpr float kBossY = 120.0f;

    cBossSetup bossRoom() override
    {
        cBossSetup setup;
        setup.row = IceSetObjInfo{cKitBoss::kType, 6, cTestEnemy::kPreload, &cKitBoss::make, 32.0f};
        setup.placeX = kCameraX;
        setup.placeY = kBossY;
        setup.cameraX = kCameraX;
        setup.cameraY = kCameraY;
        setup.layout.width = 460;
        setup.layout.height = 15;
        setup.layout.floorRows = 1;
        setup.layout.leftWall = true;
        setup.layout.rightWall = true;
        setup.layout.breakables = {{0, 420, 3, 48}, {1, 424, 2, 58}};
        setup.layout.sequences = {{"Flash", '.', {{'#', 4}, {'.', 4}}}};
        return setup;
    }

    void SetUp() override
    {
        cBossRoom::SetUp();
        // The boss's main sets it up and starts its idle state on its first update, after the spawn frame.
        step(2);
    }

    cKitBoss* boss() { return findBoss<cKitBoss>(); }

    /// Starts `body` on the boss in its action group (its idle state goes), between frames; the block shows
    /// when it has ended.
    template <class A> IceTask::IceCoArgs::SPtr start(bool (cBsCommonBaseWork::*body)(IceTask::IceContext&,
                                                                                     IceTask::IceContext::Stack&),
                                                      A* args)
    {
        IceTask::IceCoArgs::SPtr block(args);
        betweenFrames(
            [&]
            {
                boss()->killTaskGroup(cWork::kGroupAction);
                boss()->launchCoroutine(body, block, cWork::kGroupAction);
            });
        return block;
    }

    /// Steps until `block` ends (at most `limit` frames), recording the boss's position after every frame.
    std::vector<IceVector3> trace(const IceTask::IceCoArgs::SPtr& block, int32_t limit)
    {
        std::vector<IceVector3> out;
        for (int32_t f = 0; f < limit && !block->isEnd; ++f)
        {
            step(1);
            out.push_back(boss()->getPos());
        }
        EXPECT_TRUE(block->isEnd) << "still running after " << limit << " frames";
        return out;
    }

    /// Frames of `positions` on which the position changed from the frame before (the first from `from`).
    static int32_t moves(const IceVector3& from, const std::vector<IceVector3>& positions)
    {
        int32_t n = 0;
        IceVector3 last = from;
        for (const IceVector3& p : positions)
        {
            n += (p.x != last.x || p.y != last.y || p.z != last.z) ? 1 : 0;
            last = p;
        }
        return n;
    }

    /// Places the boss between frames.
    void place(const IceVector3& p)
    {
        betweenFrames([&] { boss()->setPos(p); });
    }
};

TEST_F(cBsKitRoomTest, TheBobCountsItsDurationEverySecondFrameAndMovesOnEveryFrameButItsLast)
{
    struct cCase
    {
        float duration;
        int32_t frames;
        int32_t moves;
    };
    // The duration counts down on every second frame, and the counting frame that finds it below 0 ends the
    // bob without a move: 10 lasts 23 frames with 22 moves; 30, the bob boss 2 waits on between its attacks,
    // lasts about twice 30 frames.
    const cCase cases[] = {{10.0f, 23, 22}, {30.0f, 63, 62}, {0.0f, 3, 2}, {-1.0f, 1, 0}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.duration);
        const IceVector3 from(kCameraX, kBossY + 50.0f, 3.0f);
        place(from);
        auto block = start(&cBsCommonBaseWork::sinMove,
                           new cBsMove::IceCoArgssinMove(c.duration, kBossY, cBsMove::cBobPhase::kReset));
        const std::vector<IceVector3> path = trace(block, 100);
        EXPECT_EQ(static_cast<int32_t>(path.size()), c.frames);
        EXPECT_EQ(moves(from, path), c.moves);
        for (size_t k = 0; k < path.size() && static_cast<int32_t>(k) < c.moves; ++k)
        {
            EXPECT_NEAR(path[k].y, kBossY + 4.0f * std::sin(static_cast<float>(k) * 0.049087387f), 1e-4f) << k;
            EXPECT_EQ(path[k].x, from.x);
            EXPECT_EQ(path[k].z, from.z);
        }
    }
}

TEST_F(cBsKitRoomTest, TheBobKeepsOrResetsItsPhaseAndWrapsItBelowAFullTurn)
{
    struct cCase
    {
        cBsMove::cBobPhase phase;
        float before;
        float firstY;
    };
    const cCase cases[] = {{cBsMove::cBobPhase::kKeep, 1.0f, kBossY + 4.0f * std::sin(1.0f)},
                           {cBsMove::cBobPhase::kReset, 1.0f, kBossY}};
    for (const cCase& c : cases)
    {
        boss()->setSinPhase(c.before);
        auto block = start(&cBsCommonBaseWork::sinMove, new cBsMove::IceCoArgssinMove(1.0f, kBossY, c.phase));
        const std::vector<IceVector3> path = trace(block, 10);
        ASSERT_FALSE(path.empty());
        EXPECT_FLOAT_EQ(path.front().y, c.firstY);
    }
    // A phase that reaches a full turn loses exactly one (a duration of 0 moves twice).
    boss()->setSinPhase(6.25f);
    trace(start(&cBsCommonBaseWork::sinMove, new cBsMove::IceCoArgssinMove(0.0f, kBossY, cBsMove::cBobPhase::kKeep)),
          10);
    EXPECT_NEAR(boss()->getSinPhase(), 6.25f + 2.0f * 0.049087387f - 6.2831855f, 1e-5f);
    EXPECT_GE(boss()->getSinPhase(), 0.0f);
}

TEST_F(cBsKitRoomTest, TheEasedBezierRunsItsDurationInFrameTimeAndEndsOnItsLastPoint)
{
    struct cCase
    {
        float frameFactor;
        float bossTimeScale;
        int32_t frames;
    };
    // The boss's own time scale does not slow the curve; a factor that does not divide the duration would
    // overshoot the end without the progress clamped to 1.
    const cCase cases[] = {{1.0f, 1.0f, 200}, {0.5f, 1.0f, 400}, {0.7f, 1.0f, 286}, {1.0f, 0.5f, 200}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.frameFactor);
        const IceVector3 p0(kCameraX - 100.0f, kBossY, 0.0f);
        place(p0);
        betweenFrames([&] { boss()->setTimeScale(c.bossTimeScale); });
        auto* args = new cBsMove::IceCoArgsbezier3CurveC;
        args->p0 = p0;
        args->p1 = p0 + IceVector3(60.0f, 30.0f, 0.0f);
        args->p2 = p0 + IceVector3(140.0f, -30.0f, 0.0f);
        args->p3 = p0 + IceVector3(200.0f, 10.0f, 0.0f);
        args->duration = 200.0f;
        args->startSlope = 100.0f;
        args->endSlope = 20.0f;
        const IceVector3 end = args->p3;
        cTimeStep factor(c.frameFactor);
        auto block = start(&cBsCommonBaseWork::bezier3CurveC, args);
        const std::vector<IceVector3> path = trace(block, 500);
        ASSERT_EQ(static_cast<int32_t>(path.size()), c.frames + 1) << "moves, then the frame it ends in";
        EXPECT_EQ(moves(p0, path), c.frames);
        EXPECT_NEAR(path.back().x, end.x, 1e-3f);
        EXPECT_NEAR(path.back().y, end.y, 1e-3f);
        betweenFrames([&] { boss()->setTimeScale(1.0f); });
    }
}

TEST_F(cBsKitRoomTest, TheEasedBezierStartsAndEndsAtTheRatesItsSlopesGive)
{
    // A straight curve at an even pace moves 1/200 of the way a frame; slopes 100 and 20 over 200 frames
    // start at half that rate and end at a tenth of it.
    const IceVector3 p0(kCameraX - 100.0f, kBossY, 0.0f);
    place(p0);
    auto* args = new cBsMove::IceCoArgsbezier3CurveC;
    args->p0 = p0;
    args->p1 = p0 + IceVector3(200.0f / 3.0f, 0.0f, 0.0f);
    args->p2 = p0 + IceVector3(400.0f / 3.0f, 0.0f, 0.0f);
    args->p3 = p0 + IceVector3(200.0f, 0.0f, 0.0f);
    args->duration = 200.0f;
    args->startSlope = 100.0f;
    args->endSlope = 20.0f;
    const std::vector<IceVector3> path = trace(start(&cBsCommonBaseWork::bezier3CurveC, args), 300);
    ASSERT_EQ(path.size(), 201u);
    EXPECT_NEAR(path[0].x - p0.x, 0.5f, 0.03f);
    EXPECT_NEAR(path[199].x - path[198].x, 0.1f, 0.02f);
}

TEST_F(cBsKitRoomTest, PointMovesLandOnTheirEndPointAtAnyStep)
{
    struct cCase
    {
        bool eased;
        float step;
        bool onField;
    };
    const cCase cases[] = {{false, 1.0f, true}, {false, 0.7f, false}, {false, 0.35f, true},
                           {true, 1.0f, false}, {true, 0.7f, true},   {true, 0.35f, false}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.eased) + " " + std::to_string(c.step) + " " + std::to_string(c.onField));
        const IceVector3 from(kCameraX - 80.0f, kBossY, 5.0f);
        const IceVector3 to(kCameraX + 90.0f, kBossY + 40.0f, 9.0f);
        place(from);
        cKitBoss* b = boss();
        b->basePos = from;
        b->moveTime = 77.0f;
        const cBsMove::cPoint point = c.onField ? cBsMove::cPoint{&b->basePos, &b->moveTime} : cBsMove::cPoint{};
        cTimeStep factor(c.step);
        IceTask::IceCoArgs::SPtr block =
            c.eased ? start(&cBsCommonBaseWork::hermite, new cBsMove::IceCoArgshermite(point, from, 0.0f, to, 0.0f, 120.0f))
                    : start(&cBsCommonBaseWork::lerp, new cBsMove::IceCoArgslerp(point, from, to, 120.0f));
        int32_t updates = 0;
        float lastX = from.x;
        while (!block->isEnd && updates < 500)
        {
            step(1);
            ++updates;
            const IceVector3 p = c.onField ? b->basePos : b->getPos();
            EXPECT_GE(p.x, lastX) << "the move never turns back, frame " << updates;
            EXPECT_LE(p.x, to.x) << "nor passes its end, frame " << updates;
            if (!block->isEnd)
            {
                EXPECT_EQ(p.z, from.z) << "z stays until the end";
            }
            lastX = p.x;
        }
        ASSERT_TRUE(block->isEnd);
        // Every update computes, then waits while the elapsed time is below 120: ceil(120 / step) + 1.
        EXPECT_EQ(updates, static_cast<int32_t>(std::ceil(120.0f / c.step)) + 1);
        const IceVector3 p = c.onField ? b->basePos : b->getPos();
        EXPECT_EQ(p.x, to.x);
        EXPECT_EQ(p.y, to.y);
        EXPECT_EQ(p.z, to.z);
        if (c.onField)
        {
            EXPECT_EQ(b->getPos().x, from.x) << "a base-point move leaves the position alone";
            EXPECT_GE(b->moveTime, 120.0f) << "the shared elapsed time started over from 0";
        }
    }
}

TEST_F(cBsKitRoomTest, TheHermiteMoveEasesInAndOut)
{
    const IceVector3 from(kCameraX - 60.0f, kBossY, 0.0f);
    const IceVector3 to(kCameraX + 60.0f, kBossY, 0.0f);
    place(from);
    cKitBoss* b = boss();
    std::vector<float> xs;
    auto block = start(&cBsCommonBaseWork::hermite,
                       new cBsMove::IceCoArgshermite(cBsMove::cPoint{}, from, 0.0f, to, 0.0f, 120.0f));
    while (!block->isEnd && xs.size() < 200)
    {
        step(1);
        xs.push_back(b->getPos().x);
    }
    ASSERT_EQ(xs.size(), 121u);
    // Slow at both ends, fastest at the middle, through the midpoint at half time.
    EXPECT_LT(xs[1] - xs[0], 0.1f);
    EXPECT_GT(xs[61] - xs[60], 1.4f);
    EXPECT_LT(xs[120] - xs[119], 0.1f);
    EXPECT_FLOAT_EQ(xs[60], kCameraX);
}

/// The stone rain and the shake on the boss, with the points and frames they dropped stones and rumbled.
class cBsQuakeRoomTest : public cBsKitRoomTest
{
protected:
    struct cStone
    {
        int32_t frame;
        IceVector3 point;
    };

    void startRain(float spanLeft, float spanWidth)
    {
        auto* args = new cBsQuake::IceCoArgsstoneRain;
        args->holds = [this] { return stonesOn; };
        args->drop = [this](const IceVector3& p) { stones.push_back({frame(), p}); };
        args->spanLeft = spanLeft;
        args->spanWidth = spanWidth;
        betweenFrames([&] { boss()->launchCoroutine(&cBsWork::stoneRain, args, kRainGroup); });
    }
    void startShake()
    {
        auto* args = new cBsQuake::IceCoArgsquakeShake;
        args->holds = [this] { return shakeOn; };
        args->amplitude = 2.0f;
        args->frames = 30.0f;
        args->rumble = [this] { rumbles.push_back(frame()); };
        args->rumbleEvery = 31.0f;
        betweenFrames([&] { boss()->launchCoroutine(&cBsWork::quakeShake, args, kShakeGroup); });
    }

    /// Groups of the boss's own for the monitors.
    static constexpr uint32_t kRainGroup = 133;
    static constexpr uint32_t kShakeGroup = 129;
    static constexpr float kLeft = kCameraX - 200.0f;
    static constexpr float kTop = kCameraY + 120.0f;

    bool stonesOn = false;
    bool shakeOn = false;
    std::vector<cStone> stones;
    std::vector<int32_t> rumbles;
};

TEST_F(cBsQuakeRoomTest, AStoneFallsAfterTheWaitDrawnFirstAtTheXDrawnSecond)
{
    struct cCase
    {
        float wait;
        float x;
        float spanLeft;
        float spanWidth;
        int32_t frames;
        float stoneX;
    };
    // The wait is the first draw (× 30 frames), the x the second; a draw of exactly 1.0 reaches the span's
    // far end; a wait of 0 drops the stone in the frame the flag is seen.
    const cCase cases[] = {{0.5f, 0.25f, 0.0f, 400.0f, 15, kLeft + 100.0f},
                           {0.0f, 0.75f, 16.0f, 368.0f, 0, kLeft + 16.0f + 276.0f},
                           {1.0f, 1.0f, 16.0f, 368.0f, 30, kLeft + 384.0f}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.wait);
        stones.clear();
        betweenFrames([&] { boss()->killTaskGroup(kRainGroup); });
        startRain(c.spanLeft, c.spanWidth);
        step(1);
        cRandomScript script;
        script.unit({c.wait, c.x});
        stonesOn = true;
        const int32_t seen = frame() + 1;
        ASSERT_TRUE(runUntil([&] { return !stones.empty(); }, 40));
        stonesOn = false;
        EXPECT_EQ(stones[0].frame, seen + c.frames);
        EXPECT_FLOAT_EQ(stones[0].point.x, c.stoneX);
        EXPECT_FLOAT_EQ(stones[0].point.y, kTop + 16.0f);
        EXPECT_EQ(stones[0].point.z, 0.0f);
        EXPECT_EQ(script.pending(), 0u);
        step(40);
        EXPECT_EQ(stones.size(), 1u) << "none once the flag is clear";
    }
}

TEST_F(cBsQuakeRoomTest, StonesFallOneEveryOneToThirtyOneFramesInsideTheSpanOnlyWhileTheFlagHolds)
{
    startRain(16.0f, 368.0f);
    step(5);
    EXPECT_TRUE(stones.empty());
    {
        // Two waits of 0: one stone a frame, never two in one frame.
        cRandomScript script;
        script.unit({0.0f, 0.5f, 0.0f, 0.5f});
        stonesOn = true;
        step(2);
        ASSERT_EQ(stones.size(), 2u);
        EXPECT_EQ(stones[1].frame, stones[0].frame + 1);
    }
    step(600);
    stonesOn = false;
    const int32_t cleared = frame();
    ASSERT_GT(stones.size(), 20u);
    for (size_t i = 1; i < stones.size(); ++i)
    {
        const int32_t gap = stones[i].frame - stones[i - 1].frame;
        EXPECT_GE(gap, 1) << i;
        EXPECT_LE(gap, 31) << i;
        EXPECT_GE(stones[i].point.x, kLeft + 16.0f);
        EXPECT_LE(stones[i].point.x, kLeft + 384.0f);
    }
    step(40);
    for (const cStone& s : stones)
    {
        EXPECT_LE(s.frame, cleared + 31) << "only a begun wait ends after the flag clears";
    }
}

TEST_F(cBsQuakeRoomTest, ABegunWaitEndsWithItsStoneAfterTheFlagClears)
{
    startRain(0.0f, 400.0f);
    step(1);
    cRandomScript script;
    script.unit({1.0f, 0.5f});
    stonesOn = true;
    const int32_t seen = frame() + 1;
    step(5);
    stonesOn = false;
    step(60);
    ASSERT_EQ(stones.size(), 1u);
    EXPECT_EQ(stones[0].frame, seen + 30);
    EXPECT_FLOAT_EQ(stones[0].point.x, kLeft + 200.0f);
}

TEST_F(cBsQuakeRoomTest, TheCameraShakesEveryFrameWhileTheFlagHoldsAndRumblesEveryThirtyOneFrames)
{
    startShake();
    step(3);
    EXPECT_TRUE(mJournal.frames("shake", "v 2 30").empty());
    shakeOn = true;
    const int32_t first = frame() + 1;
    step(70);
    shakeOn = false;
    step(10);
    std::vector<int32_t> expected;
    for (int32_t f = first; f < first + 70; ++f)
    {
        expected.push_back(f);
    }
    EXPECT_EQ(mJournal.frames("shake", "v 2 30"), expected);
    EXPECT_EQ(rumbles, (std::vector<int32_t>{first + 30, first + 61}));
    // The count starts over when the flag clears.
    shakeOn = true;
    const int32_t again = frame() + 1;
    step(31);
    EXPECT_EQ(rumbles.back(), again + 30);
}

TEST_F(cBsKitRoomTest, TheCanHitTestRefusesEnemyShotsAndTakesSlashesAndPlayerShots)
{
    struct cCase
    {
        const char* name;
        uint32_t kind;
        bool visible;
        bool takes;
    };
    const cCase cases[] = {{"slash", cWork::kKindPlayer, true, true},
                           {"player shot", cWork::kKindPlayerShot, true, true},
                           {"enemy shot", cWork::kKindEnemyShot, true, false},
                           {"hidden slash", cWork::kKindPlayer, false, false}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cHitWork* attacker = nullptr;
        if (c.kind == cWork::kKindEnemyShot)
        {
            auto* shot = new cEshWork(0, 0, 0);
            shot->attachToLayer(cEshWork::kLayer, nullptr, true);
            attacker = shot;
        }
        else
        {
            auto* actor = new cTestActor(c.kind, 0);
            actor->attachToLayer(kPlayerLayer, nullptr, true);
            attacker = actor;
        }
        attacker->addHitFlags(cHitWork::kHitCanAttack);
        attacker->setVisible(c.visible);
        boss()->addHitFlags(cHitWork::kHitCanBeHit);
        EXPECT_EQ(boss()->canHitTarget(attacker, cHitWork::IceHitRecord()), c.takes);
        attacker->requestEnd();
    }
    EXPECT_FALSE(boss()->canHitTarget(nullptr, cHitWork::IceHitRecord()));
}

TEST_F(cBsKitRoomTest, TheRoomHoldsItsBreakablesAndPlaysItsNamedSequenceByItsHash)
{
    IceScroll* map = scrollMap();
    ASSERT_NE(map, nullptr);
    // Rows from the bottom; the floor row keeps its solid chips around the run.
    EXPECT_EQ(map->getChipIndex(0, 420, 0), 48);
    EXPECT_EQ(map->getChipIndex(0, 422, 0), 48);
    EXPECT_EQ(map->getChipIndex(0, 424, 1), 58);
    EXPECT_EQ(map->getChipIndex(0, 100, 5), kEmptyChip);
    EXPECT_NE(map->getChipIndex(0, 423, 0), 48);
    map->playSequence(IceNameHash("Flash"));
    map->playSequence(IceNameHash("Missing"));
    step(1);
    EXPECT_TRUE(map->isSequencePlaying(IceNameHash("Flash")));
    EXPECT_FALSE(map->isSequencePlaying(IceNameHash("Missing")));
}

TEST_F(cBsKitRoomTest, QueuedRandomValuesAreDrawnFirstInOrderThenTheGenerator)
{
    sApplication* app = sApplication::instance();
    IceRand copy = app->getRand();
    {
        cRandomScript script;
        script.raw({7u, 0x80000000u}).unit({1.0f, 0.375f});
        EXPECT_EQ(script.pending(), 4u);
        EXPECT_EQ(app->random(), 7u);
        EXPECT_EQ(app->random(10), 0x80000000u % 10u);
        EXPECT_EQ(app->randomFloat(), 1.0f);
        EXPECT_EQ(app->random(), cRandomScript::wordOf(0.375f));
        EXPECT_EQ(app->randomFloat(), copy.randomFloat()) << "the generator did not step for queued values";
        script.raw({1u, 2u});
    }
    EXPECT_EQ(app->queuedRandomCount(), 0u) << "the script empties the queue when it goes";
    EXPECT_EQ(app->random(), copy.random());
}

TEST_F(cBsKitRoomTest, AWaitOnTheBossStateEndsAtThatStateOrWithoutABattleButNotPastIt)
{
    cEventBase* event = stageEvent();
    ASSERT_NE(event, nullptr);
    struct cCase
    {
        int32_t now;
        bool reached;
    };
    const cCase cases[] = {
        {cStageEvent::kBossFight, true},
        {cStageEvent::kBossIntro, false},
        // A later state is not the one waited for.
        {cStageEvent::kBossDefeated, false},
        {cStageEvent::kBossNone, true},
    };
    for (const cCase& c : cases)
    {
        event->setBossState(c.now);
        EXPECT_EQ(cBsKit::bossStateReached(cStageEvent::kBossFight), c.reached) << "state " << c.now;
    }
}
} // namespace
