// The drifters in a flat room: when they come out, the drift and its bounces at the screen's edges, the
// variants' motions and mirroring, the large drifter's charge and shots, its death and the boss-battle state,
// its shot's aim, burst and screen exit, and a missing sprite set.

#include "game/enemy/cEm25.h"

#include "game/enemy/shot/cEsh25c.h"
#include "tests/game/enemy/cEmRoomFixture.h"
#include "tests/game/support/cBossTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float kEm25Ground = 16.0f;
/// The camera's centre: the screen runs from x 120 to 520 and from y −8 to 232.
constexpr float kEm25CameraX = 320.0f;
constexpr float kEm25CameraY = 112.0f;
// 112 + 120 = 232, the screen's top edge that the drift test measures its turn against.
constexpr float kEm25ScreenTop = kEm25CameraY + 120.0f;
// 320 − 200 = 120, the left edge both the drift and the screen-exit tests cross.
constexpr float kEm25ScreenLeft = kEm25CameraX - 200.0f;

// Each test builds its drifters and shots in a 40-wide room of eleven empty rows over one solid
// row, with the camera fixed at the centre above.
class cEm25Test : public cEmFamilyRoom
{
protected:
    // The base room must be up before setUpFamily registers the three variants' type rows and
    // loads their sprite sets plus the common effect set.
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        cRoom room;
        room.rows.assign(11, std::string(40, '.'));
        room.rows.push_back(std::string(40, '#'));
        const std::vector<IceSetObjInfo> rows = {cEm25a::typeRow(), cEm25b::typeRow(), cEm25c::typeRow()};
        setUpFamily(rows, {cEm25a::kPreload, cEm25b::kPreload, cEm25c::kPreload, "EffCmm.osb"}, room,
                    kEm25CameraX, kEm25CameraY);
    }

    // The held drifters are released first, while the base room they were attached to still
    // exists.
    void TearDown() override
    {
        mKeep.clear();
        cEmFamilyRoom::TearDown();
    }

    /// The stand-in player, its body 16 × 32 standing on (x, y).
    cTestActor* player(float x, float y = kEm25Ground)
    {
        cTestActor* p = bodyPlayer(x, y, 100000);
        p->setPrevPos(p->getPos());
        return p;
    }

    // Every enemy is kept in mKeep, so a test can still read it after requestEnd or after it ends
    // itself.
    template <class T> T* make(uint8_t flags, float x, float y)
    {
        auto* e = makeEnemy<T>(x, y, flags, 0, 0, 0, 0x25);
        mKeep.emplace_back(e);
        return e;
    }

    // The qualified call reads IceObjParams' own visibility flag, bypassing any override further
    // down the hierarchy.
    static bool shown(cEm25Base* e) { return e->IceObjParams::isVisible(); }

    std::vector<cEsh25c*> shots()
    {
        return live<cEsh25c>(cEshWork::kLayer);
    }

    // Created between frames and held in mShots, so a shot that has burst or left the screen can
    // still be inspected.
    cEsh25c* shotAt(const IceVector3& position)
    {
        cEsh25c* shot = nullptr;
        betweenFrames([&] { shot = cEsh25c::create(position, 0x25); });
        mShots.emplace_back(shot);
        return shot;
    }

    std::vector<IceTSharedPointer<cEm25Base>> mKeep;
    std::vector<IceTSharedPointer<cEsh25c>> mShots;
};

TEST_F(cEm25Test, ItComesOutWithinItsFlagsRangeOnXAtAnyHeight)
{
    struct cCase
    {
        uint8_t flags;
        float dx;
        bool out;
    };
    // Flags past the table take 160 px (with a log line).
    const cCase cases[] = {{0, 160.0f, true},  {0, -161.0f, false}, {1, -400.0f, true},
                           {1, 401.0f, false}, {2, 160.0f, true},   {2, 200.0f, false}};
    // Captured over all cases: only the flags-2 case, past the range table, is expected to write
    // the "cEm25" line checked at the end.
    testing::internal::CaptureStderr();
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "flags " << int(c.flags) << " dx " << c.dx);
        // Centred on the camera each time, so dx alone decides whether the drifter is in range.
        player(kEm25CameraX);
        // High over the player: the height does not count.
        cEm25a* e = make<cEm25a>(c.flags, kEm25CameraX + c.dx, 220.0f);
        step(3);
        EXPECT_EQ(shown(e), c.out);
        EXPECT_EQ(e->currentMotion() == cEm25Names::kAppear, c.out);
        // Ended and stepped once so the next case starts with no drifter left over.
        e->requestEnd();
        step(1);
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("cEm25"), std::string::npos) << log;
}

TEST_F(cEm25Test, ItDriftsTowardTheCentreAndEachEdgeTurnsItTheTopOne32PxInside)
{
    struct cCase
    {
        bool small;
        uint32_t left;
        uint32_t right;
        bool mirrors;
    };
    const cCase cases[] = {{false, cEm25Names::kMove0, cEm25Names::kMove1, false},
                           {true, cEm25Names::kMove, cEm25Names::kMove, true}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.small ? "25b" : "25a");
        player(kEm25CameraX);
        // Right of the centre and under its height: it drifts left and up.
        cEm25Base* e = c.small ? static_cast<cEm25Base*>(make<cEm25b>(0, 360.0f, 100.0f))
                               : static_cast<cEm25Base*>(make<cEm25a>(0, 360.0f, 100.0f));
        ASSERT_TRUE(stepUntil([&] { return e->isMoving(); }, 40));
        EXPECT_NE(e->getHitFlags() & cHitWork::kHitActive, 0u);
        step(2);
        // Both variants drift 9° above horizontal toward the player's side: for a speed of 2, vx =
        // −2·cos 9° ≈ −1.975 and vy = 2·sin 9° ≈ 0.313.
        const float speed = e->getSpeed();
        EXPECT_NEAR(e->getMotion().getVelocity(IceObjMotion::kPosX), -speed * std::cos(9.0f * 3.14159265f / 180.0f),
                    1e-4f);
        EXPECT_NEAR(e->getMotion().getVelocity(IceObjMotion::kPosY), speed * std::sin(9.0f * 3.14159265f / 180.0f),
                    1e-4f);
        // The large variant has a motion per direction; the small one plays one motion and is
        // mirrored by a negative x scale instead.
        EXPECT_EQ(e->currentMotion(), c.left);
        EXPECT_EQ(e->getDirection(), 1);
        const float leftScale = e->getMotion().getValue(IceObjMotion::kScaleX);
        EXPECT_EQ(leftScale < 0.0f, c.mirrors);
        // The left edge turns it right, then the top (32 px inside) turns it down.
        const float h = e->getSize() * 0.5f;
        float minX = e->getPos().x;
        float maxY = e->getPos().y;
        ASSERT_TRUE(stepUntil(
            [&]
            {
                minX = std::min(minX, e->getPos().x);
                maxY = std::max(maxY, e->getPos().y);
                return e->getMotion().getVelocity(IceObjMotion::kPosY) < 0.0f;
            },
            400));
        // The box's left edge crossed 120 by less than one frame's travel, so the turn comes on
        // the frame the edge leaves the screen.
        EXPECT_LT(minX - h, kEm25ScreenLeft);
        EXPECT_GT(minX - h, kEm25ScreenLeft - speed);
        // Likewise at the top: the box turned within one step past 232 − 32 = 200.
        EXPECT_GT(maxY + h, kEm25ScreenTop - 32.0f);
        EXPECT_LT(maxY + h, kEm25ScreenTop - 32.0f + speed);
        EXPECT_GT(e->getMotion().getVelocity(IceObjMotion::kPosX), 0.0f);
        EXPECT_EQ(e->currentMotion(), c.right);
        EXPECT_EQ(e->getDirection(), 0);
        EXPECT_GT(e->getMotion().getValue(IceObjMotion::kScaleX), 0.0f);
        e->requestEnd();
        step(1);
    }
}

TEST_F(cEm25Test, TheLargeOneChargesAsItStartsDriftingThenEvery360FramesEachShotAfter60)
{
    player(kEm25CameraX);
    cEm25c* e = make<cEm25c>(0, 400.0f, 150.0f);
    ASSERT_TRUE(stepUntil([&] { return e->currentMotion() == cEm25Names::kStay; }, 40));
    EXPECT_FALSE(e->isMoving()) << "a second's wait after appearing";
    int32_t frames = 0;
    // The comma expression counts each frame checked; at least 59 of them must pass between "stay"
    // and the charge effect.
    ASSERT_TRUE(stepUntil([&] { return ++frames, e->isEffectShown(); }, 80));
    const int32_t chargeStart = frame();
    EXPECT_TRUE(e->isMoving());
    EXPECT_GE(frames, 59);
    const IceObjSeq* effect = e->getEffect().getObjSeq();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getCurrentHash(), cEm25Names::kChargeEff);
    // Two frames short of the 60-frame charge, no shot may exist yet; the next few frames must
    // bring it.
    step(58);
    EXPECT_TRUE(shots().empty());
    ASSERT_TRUE(stepUntil([&] { return !shots().empty(); }, 5));
    EXPECT_NEAR(frame() - chargeStart, 60, 1);
    EXPECT_EQ(effect->getCurrentHash(), cEm25Names::kShotEff);
    EXPECT_EQ(soundRequests(cEm25c::kSoundShot.hash), 1);
    ASSERT_TRUE(stepUntil([&] { return !e->isEffectShown(); }, 20));
    // The next charge starts 360 frames after the first.
    ASSERT_TRUE(stepUntil([&] { return e->isEffectShown(); }, 320));
    EXPECT_NEAR(frame() - chargeStart, 360, 1);
}

/// The large drifter under a stage event that answers the boss hand-shake.
class cEm25BossTest : public cEm25Test
{
protected:
    // The responder is installed before the room and removed after it, so it answers the boss
    // hand-shake for the room's whole life.
    void SetUp() override
    {
        cBossResponder::install();
        cEm25Test::SetUp();
    }
    void TearDown() override
    {
        cEm25Test::TearDown();
        cBossResponder::uninstall();
    }
};

TEST_F(cEm25BossTest, ADefeatMidChargeCancelsTheShotPlaysDeadAndWritesNineOnce)
{
    cBossResponder* event = cBossResponder::current();
    ASSERT_NE(event, nullptr);
    event->setBossState(cEventBase::kBossFight);
    player(kEm25CameraX);
    cEm25c* e = make<cEm25c>(0, 400.0f, 150.0f);
    ASSERT_TRUE(stepUntil([&] { return e->isEffectShown(); }, 120));
    // Thirty frames into the 60-frame charge, so the kill lands mid-charge.
    step(30);
    e->setVital(1);
    cHitInjector::hit(*e, 100);
    step(1);
    EXPECT_EQ(cWork::getBossState(), cEventBase::kBossDeathDemo);
    EXPECT_TRUE(e->isFinished());
    EXPECT_TRUE(shown(e)) << "its death shows";
    EXPECT_EQ(e->currentMotion(), cEm25Names::kDead);
    EXPECT_FALSE(e->isEffectShown());
    event->setBossState(cEventBase::kBossFight);
    ASSERT_TRUE(stepUntil([&] { return e->isEndRequested(); }, 40));
    EXPECT_TRUE(shots().empty()) << "the charged shot never came";
    EXPECT_EQ(cWork::getBossState(), cEventBase::kBossFight) << "nine is written once";
}

TEST_F(cEm25BossTest, KilledInTheIceItStillPlaysDeadToItsEndAndWritesNine)
{
    cBossResponder* event = cBossResponder::current();
    ASSERT_NE(event, nullptr);
    event->setBossState(cEventBase::kBossFight);
    player(kEm25CameraX);
    cEm25c* e = make<cEm25c>(0, 400.0f, 150.0f);
    ASSERT_TRUE(stepUntil([&] { return e->isMoving(); }, 120));
    e->setVital(50);
    // A freezing hit first; the plain hit with vital 1 then kills the drifter while it is frozen.
    cHitInjector::hit(*e, 100, cHitParams::kAttackFreezes);
    ASSERT_TRUE(stepUntil([&] { return e->isFrozen(); }, 5));
    e->setVital(1);
    cHitInjector::hit(*e, 100);
    step(2);
    EXPECT_EQ(cWork::getBossState(), cEventBase::kBossDeathDemo);
    EXPECT_EQ(e->currentMotion(), cEm25Names::kDead);
    ASSERT_TRUE(stepUntil([&] { return e->isEndRequested(); }, 40));
}

TEST_F(cEm25Test, TheShotFliesAtAnAirbornePlayerAndAheadOfARunningOne)
{
    const IceVector3 from(200.0f, 150.0f, 0.0f);
    struct cCase
    {
        const char* what;
        float playerY;
        float step;
    };
    // Standing on the floor (the stand-in's ground flag), running 2 px a frame; high in the air, moving too.
    const cCase cases[] = {{"running", kEm25Ground, 2.0f}, {"standing", kEm25Ground, 0.0f},
                           {"airborne", 90.0f, 2.0f}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        cTestActor* p = player(300.0f, c.playerY);
        p->setOnGroundFlag(c.playerY == kEm25Ground ? 1 : 0);
        p->setPrevPos(p->getPos() - IceVector3(c.step, 0.0f, 0.0f));
        // The body is 32 tall, so its middle is 16 above the feet.
        const IceVector3 centre = p->getPos() + IceVector3(0.0f, 16.0f, 0.0f);
        IceVector3 target = centre;
        if (c.playerY == kEm25Ground)
        {
            const IceVector3 gap = centre - from;
            // Only a grounded player is led: for the running case the gap is (100, −118), about
            // 154.7 px, so the lead is 2 × 154.7 × 0.25 ≈ 77.3 and the target x ≈ 377.3; standing
            // gives no lead.
            target.x += c.step * std::sqrt(gap.x * gap.x + gap.y * gap.y) * 0.25f;
        }
        IceVector3 aim;
        ASSERT_TRUE(cEsh25c::aimPoint(from, aim));
        EXPECT_NEAR(aim.x, target.x, 1e-3f);
        EXPECT_NEAR(aim.y, target.y, 1e-3f);
    }
    // A fired shot keeps its aim and flies at 2 px a frame.
    cTestActor* p = player(300.0f, 90.0f);
    // Airborne, so the fired shot aims at the body's middle with no lead.
    p->setOnGroundFlag(0);
    cEsh25c* s = shotAt(from);
    step(2);
    const IceVector3 d = (p->getPos() + IceVector3(0.0f, 16.0f, 0.0f)) - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    EXPECT_NEAR(s->getAim().x, d.x / length, 1e-4f);
    EXPECT_NEAR(s->getAim().y, d.y / length, 1e-4f);
    const IceVector3 before = s->getPos();
    step(10);
    // Ten frames at 2 px each: 20 px along the unit aim.
    EXPECT_NEAR((s->getPos() - before).x, 20.0f * d.x / length, 0.01f);
    EXPECT_EQ(motionOf(s), cEm25Names::kShell);
}

TEST_F(cEm25Test, TheShotBurstsOnceAtItsFirstContactOrAtOnceWithNothingToAimAt)
{
    // Fired at the player's middle itself: nothing to aim along.
    cTestActor* p = player(300.0f);
    p->setOnGroundFlag(0);
    // The gap to the body's middle is zero, so there is no direction to normalise and the shot
    // bursts at once.
    cEsh25c* still = shotAt(p->getPos() + IceVector3(0.0f, 16.0f, 0.0f));
    step(2);
    EXPECT_EQ(motionOf(still), cEm25Names::kShellend);
    EXPECT_TRUE(still->isDisappearing());
    ASSERT_TRUE(stepUntil([&] { return still->isEndRequested(); }, 20));
    EXPECT_TRUE(still->isFinished());

    const int32_t before = soundRequests(cEsh25c::kSoundBurst);
    cEsh25c* s = shotAt(IceVector3(200.0f, 150.0f, 0.0f));
    step(2);
    EXPECT_EQ(motionOf(s), cEm25Names::kShell);
    // Two hits in one frame and a third after the burst must still give one burst sound.
    cHitInjector::hit(*s, 2);
    cHitInjector::hit(*s, 2);
    step(1);
    EXPECT_EQ(motionOf(s), cEm25Names::kShellend);
    step(3);
    cHitInjector::hit(*s, 2);
    step(1);
    EXPECT_EQ(soundRequests(cEsh25c::kSoundBurst) - before, 1) << "it bursts once";
    // The burst motion plays out before the shot ends.
    EXPECT_FALSE(s->isEndRequested());
    ASSERT_TRUE(stepUntil([&] { return s->isEndRequested(); }, 20));
}

TEST_F(cEm25Test, AShotPartlyOnScreenKeepsFlyingUntilItsWholeBoxHasLeft)
{
    cTestActor* p = player(kEm25CameraX, 90.0f);
    p->setOnGroundFlag(0);
    // Aimed left along its height from just inside the left edge.
    p->setPos(IceVector3(kEm25ScreenLeft - 100.0f, 90.0f, 0.0f));
    cEsh25c* s = shotAt(IceVector3(kEm25ScreenLeft + 4.0f, 106.0f, 0.0f));
    ASSERT_TRUE(stepUntil([&] { return s->isEndRequested(); }, 40));
    // x + 16 is the right edge of the shot's box, which must have passed the screen's left edge.
    EXPECT_LT(s->getPos().x + 16.0f, kEm25ScreenLeft);
    // The test sees the position the frame's flight step has left, one step past the one it tested.
    EXPECT_GT(s->getPos().x + 16.0f, kEm25ScreenLeft - 4.5f);
    EXPECT_FALSE(s->isFinished()) << "leaving the screen is no burst";
}

TEST_F(cEm25Test, AMissingSpriteSetLogsOnceAndLeavesUndefeated)
{
    // A variant whose sprite set does not exist, to drive the loading failure.
    static const cEm25Base::Variant kMissing = {.variant = 1, .spriteSet = "Em_25_missing.osb", .paramIndex = 0x2b,
                                                 .hitParamId = 65, .size = 32.0f, .speed = 1.8f};
    testing::internal::CaptureStderr();
    player(kEm25CameraX);
    // Two drifters with the same missing set: the log must name it once, not once per drifter.
    for (int32_t i = 0; i < 2; ++i)
    {
        IceTSharedPointer<cEm25Base> e(new cEm25Base(IceVector3(300.0f, 150.0f, 0.0f), 0, 0, 0, 0, 0, kMissing));
        e->attachToLayer(cEm25Base::kLayer, nullptr, true);
        step(2);
        EXPECT_TRUE(e->isEndRequested());
        // Ended without being finished: leaving for a missing set counts as no defeat.
        EXPECT_FALSE(e->isFinished());
    }
    const std::string log = testing::internal::GetCapturedStderr();
    const size_t first = log.find("Em_25_missing.osb");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("Em_25_missing.osb", first + 1), std::string::npos) << log;
}
} // namespace
