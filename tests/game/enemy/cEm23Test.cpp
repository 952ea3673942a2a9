// Enemy 23, the ring sleeper, over a flat floor with the view pinned: its trigger boxes and opening, the
// ring's swell, turn and end, a destroyed shot, freezing, its removal, bad flags and a missing sprite set.

#include "game/enemy/cEm23.h"

#include "game/enemy/shot/cEsh23.h"
#include "tests/game/enemy/cEmRoomFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// The player's feet height for bodyPlayer in these tests; the body is 32 px tall, so its middle
// sits 16 px above this.
constexpr float kEm23Ground = 16.0f;
// Enemy origin shared by most tests; the case offsets, ring positions and mirrored placements are
// all measured from it.
constexpr float kEm23X = 320.0f;
constexpr float kEm23Y = 80.0f;
/// The freezing hit of the scripted attackers.
constexpr int32_t kEm23FreezingHit = 19;

// Builds a 40-column room of 11 empty rows over one solid row, registers only cEm23's type row and
// preload, and pins the view at (320, 112).
class cEm23Test : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        const std::vector<IceSetObjInfo> rows = {cEm23::typeRow()};
        cRoom room;
        room.rows.assign(11, std::string(40, '.'));
        room.rows.push_back(std::string(40, '#'));
        setUpFamily(rows, {cEm23::kPreload}, room, 320.0f, 112.0f);
    }

    // Places one sleeper with the given placement flags; the defaults put it at the shared origin,
    // so the case offsets stay relative to it.
    cEm23* sleeper(uint8_t flags, float x = kEm23X, float y = kEm23Y)
    {
        auto* e = makeEnemy<cEm23>(x, y, flags, 0, 0, 0, 0x23);
        return e;
    }

    // Counts the cEsh23 shots of every sleeper on the shot layer, so two open sleepers give 16.
    std::vector<cEsh23*> liveShots()
    {
        return live<cEsh23>(cEshWork::kLayer);
    }

    /// A player near enough to open it; steps until its first ring is out (its entry frame).
    bool untilRing(cEm23* e, int32_t limit = 80)
    {
        // Entering kAtack marks the frame a new ring is sent out, so a test that stops here starts
        // at ring frame 0.
        return stepUntil([&] { return motionOf(e) == cEm23Names::kAtack; }, limit);
    }
};

// Each case first settles a closed sleeper with the player out of reach, then moves the player's
// body middle to the case offset and checks whether it opens within two frames.
TEST_F(cEm23Test, ItIsHittableClosedOpensOnlyInsideTheBoxOfItsFlagsAndNeverCloses)
{
    struct Case
    {
        uint8_t flags;
        /// The player's body middle against the enemy's origin.
        float dx;
        float dy;
        bool opens;
    };
    // Flags 0 opens between 140 and 150 px sideways and still at 230 px up; flags 1 reaches 390 px
    // but stops between 70 and 90 px vertically; flags 3 covers 70 px below but not 90.
    const Case cases[] = {
        {0, 140.0f, 0.0f, true},  {0, -140.0f, 0.0f, true}, {0, 150.0f, 0.0f, false},
        {0, 0.0f, 230.0f, true},  {1, 390.0f, 0.0f, true},  {1, -390.0f, 70.0f, true},
        {1, 0.0f, 90.0f, false},  {2, 140.0f, 0.0f, true},  {3, 200.0f, -70.0f, true},
        {3, 200.0f, -90.0f, false},
    };
    for (const Case& c : cases)
    {
        // Placing the player 600 px away first keeps the sleeper closed while it becomes visible
        // and hittable.
        bodyPlayer(kEm23X + 600.0f, kEm23Ground);
        cEm23* e = sleeper(c.flags);
        step(3);
        ASSERT_TRUE(e->isVisible());
        ASSERT_NE(e->getHitFlags() & cHitWork::kHitActive, 0u);
        ASSERT_EQ(motionOf(e), cEm23Names::kStay0);
        // Subtracting 16 turns a body-middle offset into a feet position: with dy 0 the feet sit
        // at 64 and the middle at 80, the origin.
        bodyPlayer(kEm23X + c.dx, kEm23Y + c.dy - 16.0f);
        step(2);
        EXPECT_EQ(motionOf(e) == cEm23Names::kStart, c.opens) << int(c.flags) << " " << c.dx << " " << c.dy;
        e->requestEnd();
        step(1);
    }
    // Opened, it stays open and keeps attacking with the player gone far away.
    const int32_t opened = soundRequests(cEm23::kSoundOpen.hash);
    cTestActor* p = bodyPlayer(kEm23X + 60.0f, kEm23Ground);
    cEm23* e = sleeper(0);
    // The opening runs kStart, 6 frames later kStay1, 6 more to kOpen, and isOpened turns true
    // within 14 frames after that.
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == cEm23Names::kStart; }, 3));
    step(6);
    EXPECT_EQ(motionOf(e), cEm23Names::kStay1);
    step(6);
    EXPECT_EQ(motionOf(e), cEm23Names::kOpen);
    EXPECT_FALSE(e->isOpened());
    ASSERT_TRUE(stepUntil([&] { return e->isOpened(); }, 14));
    EXPECT_EQ(soundRequests(cEm23::kSoundOpen.hash), opened + 1);
    // Moving the player 1000 px away shows the sleeper never falls back to kStay0.
    p->setPos(IceVector3(kEm23X + 1000.0f, kEm23Ground, 0.0f));
    int32_t rings = 0;
    for (int32_t f = 0; f < 400; ++f)
    {
        step(1);
        ASSERT_NE(motionOf(e), cEm23Names::kStay0);
        // A radius under 2 with an angle under 0.2 only matches the first frames of a ring, so
        // this counts rings started.
        rings += motionOf(e) == cEm23Names::kAtack && e->getRingRadius() < 2.0f && e->getRingAngle() < 0.2f;
    }
    EXPECT_GE(rings, 2);
}

TEST_F(cEm23Test, TheRingSwellsToFortyEightAtFrameSixtyTurnsOnceASecondAndVanishesSilentlyAtOneTwenty)
{
    bodyPlayer(kEm23X + 60.0f, kEm23Ground);
    cEm23* e = sleeper(0);
    // The second sleeper sits 100 px higher with flags 2, in the same reach of the player, so both
    // open and start their rings together.
    cEm23* mirror = sleeper(2, kEm23X, kEm23Y + 100.0f);
    ASSERT_TRUE(untilRing(e));
    ASSERT_EQ(motionOf(mirror), cEm23Names::kAtack);
    ASSERT_EQ(liveShots().size(), 16u);
    // Two requests of each sound: one from each sleeper's ring.
    EXPECT_EQ(soundRequests(cEm23::kSoundRing.hash), 2);
    EXPECT_EQ(soundRequests(cEm23::kSoundRingWhirl.hash), 2);
    // untilRing stopped at ring frame 0, so 59 more steps reach frame 59, where the radius should
    // peak at 48.
    step(59);
    EXPECT_NEAR(e->getRingRadius(), 48.0f, 0.01f);
    // Shot i sits at ringAngle + (i + 1) π/4, counter-clockwise; flags 2 mirrors it about the origin's x.
    const std::vector<cEsh23*> ring = e->ringShots();
    const std::vector<cEsh23*> other = mirror->ringShots();
    ASSERT_EQ(ring.size(), 8u);
    ASSERT_EQ(other.size(), 8u);
    for (size_t i = 0; i < ring.size(); ++i)
    {
        const float a = e->getRingAngle() + static_cast<float>(i + 1) * std::numbers::pi_v<float> / 4.0f;
        EXPECT_NEAR(ring[i]->getPos().x, kEm23X + 48.0f * std::cos(a), 0.05f) << i;
        EXPECT_NEAR(ring[i]->getPos().y, kEm23Y + 48.0f * std::sin(a), 0.05f) << i;
        EXPECT_NEAR(other[i]->getPos().x, kEm23X - 48.0f * std::cos(a), 0.05f) << i;
        EXPECT_NEAR(other[i]->getPos().y, kEm23Y + 100.0f + 48.0f * std::sin(a), 0.05f) << i;
    }
    // The angle grows by kRingTurn every frame, so after 60 frames of turning it is 60 times that
    // step.
    EXPECT_NEAR(e->getRingAngle(), 60.0f * cEm23::kRingTurn, 0.01f);
    // The sprite of flags 2 is not mirrored.
    EXPECT_GT(mirror->getMotion().getValue(IceObjMotion::kScaleX), 0.0f);
    // At frame 120 the shots still live with radius back to 0; one frame later all are gone and
    // none burst.
    step(60);
    EXPECT_EQ(liveShots().size(), 16u);
    EXPECT_NEAR(e->getRingRadius(), 0.0f, 0.01f);
    step(1);
    EXPECT_TRUE(liveShots().empty());
    EXPECT_EQ(soundRequests(cEsh23::kSoundBurst), 0);
    // Then the pause of 15 frames before the next ring.
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == cEm23Names::kStay2; }, 2));
    // The pause is timed from the kStay2 entry to the next ring's kAtack entry.
    const int32_t paused = frame();
    ASSERT_TRUE(untilRing(e, 20));
    EXPECT_NEAR(frame() - paused, 15, 1);
}

TEST_F(cEm23Test, ADestroyedShotBurstsWhereItIsWhileTheOthersCircleOn)
{
    bodyPlayer(kEm23X + 60.0f, kEm23Ground);
    cEm23* e = sleeper(0);
    ASSERT_TRUE(untilRing(e));
    step(30);
    cEsh23* hit = e->ringShots()[3];
    // The shared pointer keeps the burst shot readable after the ring releases it.
    IceTSharedPointer<cEsh23> keep(hit);
    cEsh23* other = e->ringShots()[4];
    cHitWork::HitResult result;
    EXPECT_TRUE(hit->reactToDamage(cHitWork::IceHitRecord(), true, result));
    const IceVector3 at = hit->getPos();
    const IceVector3 otherAt = other->getPos();
    step(5);
    EXPECT_TRUE(hit->isReleased());
    EXPECT_EQ(hit->getHitFlags() & cHitWork::kHitActive, 0u);
    EXPECT_FLOAT_EQ(hit->getPos().x, at.x);
    EXPECT_FLOAT_EQ(hit->getPos().y, at.y);
    // The neighbouring shot keeps circling while the destroyed one stays put.
    EXPECT_NE(other->getPos().x, otherAt.x);
    EXPECT_EQ(soundRequests(cEsh23::kSoundBurst), 1);
    // A second blow on a burst shot bursts nothing more; it ends after "shell_end".
    EXPECT_TRUE(hit->reactToDamage(cHitWork::IceHitRecord(), true, result));
    EXPECT_TRUE(stepUntil([&] { return hit->isEndRequested(); }, 12));
    EXPECT_EQ(soundRequests(cEsh23::kSoundBurst), 1);
    // Of 8 shots, only the destroyed one has ended.
    EXPECT_EQ(liveShots().size(), 7u);
}

TEST_F(cEm23Test, FreezingBurstsTheWholeRingAndTheThawedEnemyAttacksAgainAfterItsPause)
{
    bodyPlayer(kEm23X + 60.0f, kEm23Ground);
    cEm23* e = sleeper(0);
    ASSERT_TRUE(untilRing(e));
    step(20);
    // A scripted attacker 10 px from the origin delivers the freezing hit value 19 straight to the
    // sleeper.
    auto* attacker = new cScriptedAttacker(kEm23FreezingHit);
    attacker->setPos(IceVector3(kEm23X + 10.0f, kEm23Y, 0.0f));
    attacker->attachToLayer(7, nullptr, true);
    step(1);
    cScriptedAttacker::deliver(*e, *attacker, true);
    step(1);
    ASSERT_TRUE(e->isFrozen());
    EXPECT_TRUE(e->ringShots().empty());
    // Freezing bursts all 8 ring shots, one burst sound each.
    EXPECT_EQ(soundRequests(cEsh23::kSoundBurst), 8);
    step(20);
    EXPECT_TRUE(liveShots().empty());
    // No ring while frozen; after the thaw a pause of 15 frames, then the next.
    ASSERT_TRUE(stepUntil([&] { return !e->isFrozen(); }, 800));
    EXPECT_TRUE(liveShots().empty());
    // After thawing it starts in the kStay2 pause, not at a fresh opening.
    EXPECT_EQ(motionOf(e), cEm23Names::kStay2);
    ASSERT_TRUE(untilRing(e, 20));
    EXPECT_EQ(liveShots().size(), 8u);
}

TEST_F(cEm23Test, ItsRemovalTakesTheRingWithItSilently)
{
    bodyPlayer(kEm23X + 60.0f, kEm23Ground);
    IceTSharedPointer<cEm23> e(sleeper(0));
    ASSERT_TRUE(untilRing(e.get()));
    step(10);
    // Holding shared pointers to the shots lets the test inspect them after the sleeper is gone.
    std::vector<IceTSharedPointer<cEsh23>> ring;
    for (cEsh23* s : e->ringShots())
    {
        ring.emplace_back(s);
    }
    e->requestEnd();
    // Dropping the last test reference lets the sleeper be removed during the next steps.
    e = nullptr;
    step(2);
    for (const auto& s : ring)
    {
        EXPECT_TRUE(s->isEndRequested());
        EXPECT_TRUE(s->isReleased());
    }
    EXPECT_EQ(soundRequests(cEsh23::kSoundBurst), 0);
}

TEST_F(cEm23Test, FlagsPastTheTablesLogOnceAndTakeRowZero)
{
    testing::internal::CaptureStderr();
    // Flags 5 has no table row; two sleepers check that the message is written only once.
    cEm23* a = sleeper(5);
    cEm23* b = sleeper(5, kEm23X + 40.0f);
    step(1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(a->getDirection(), 0);
    // Row 0's box, 144 by 240 half sizes, is what the flags 0 cases above probe from both sides.
    EXPECT_EQ(b->getFlagsRow().halfWidth, 144.0f);
    EXPECT_EQ(b->getFlagsRow().halfHeight, 240.0f);
    EXPECT_NE(log.find("cEm23"), std::string::npos);
    // The first and last match coincide, so the class name appears exactly once in the log.
    EXPECT_EQ(log.find("cEm23"), log.rfind("cEm23"));
}

TEST_F(cEm23Test, WithoutItsSpriteSetItLogsOnceAndLeavesUndefeated)
{
    mSprites.clear();
    // Stepping before capture keeps output from the cleared sprite sets out of the checked log.
    step(1);
    testing::internal::CaptureStderr();
    IceTSharedPointer<cEm23> a(sleeper(0));
    IceTSharedPointer<cEm23> b(sleeper(1, kEm23X + 40.0f));
    step(2);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(a->isEndRequested());
    // It ends without being finished, so no defeat handling runs.
    EXPECT_FALSE(a->isFinished());
    EXPECT_NE(log.find("Em_23.osb"), std::string::npos);
    EXPECT_EQ(log.find("Em_23.osb"), log.rfind("Em_23.osb"));
}
} // namespace
