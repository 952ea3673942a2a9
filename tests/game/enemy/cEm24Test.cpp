// Enemy 24, the arena guardian, with the real Torhaven in a flat room: asleep and waking, its sweeps and swoops,
// its hits and the seizure, the knock-back, its defeat and its variants.

#include "game/enemy/cEm24.h"
#include "game/gimmick/cEm24Door.h"

#include "tests/game/enemy/cEm24ArenaFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
/// Torhaven's place when the guardian should not reach him: right of every sweep and swoop.
constexpr float kEm24SafeX = 560.0f;

class cEm24Test : public cEm24ArenaFixture
{
protected:
    /// Steps until the guardian's swoop begins (armed); false past `limit` frames.
    bool untilSwoop(cEm24* enemy, int32_t limit)
    {
        return stepUntil([&] { return enemy->isArmed(); }, limit);
    }

    /// A hit record whose attacker carries `flags`.
    struct cFakeHit
    {
        explicit cFakeHit(uint32_t flags) : params(nullptr)
        {
            params.attackFlags = flags;
            params.attackValue = 1;
            record.other.params = &params;
        }
        cHitParams params;
        cHitWork::IceHitRecord record;
    };
};

TEST_F(cEm24Test, AsleepItShowsStay0TakesNoHitsAndHoldsUntilTheDirectorsWordThenWakesAndRises)
{
    torhaven(kEm24SafeX);
    cEm24* enemy = guardian();
    ASSERT_NE(enemy, nullptr);
    step(300);
    EXPECT_EQ(motionOf(enemy->getObjSeq()), cEm24Names::kStay0);
    EXPECT_EQ(enemy->getHitFlags() & cHitWork::kHitActive, 0u);
    EXPECT_FLOAT_EQ(enemy->getPos().x, kHomeX);
    EXPECT_FLOAT_EQ(enemy->getPos().y, kHomeY);
    EXPECT_FALSE(enemy->isActive());

    const int32_t cries = sounds(cEm24::kSoundWake.hash);
    enemy->requestStart();
    // 60 frames, the shake, 60, "start", 30, "stay1", 30: then it may be hit.
    ASSERT_TRUE(stepUntil([&] { return motionOf(enemy->getObjSeq()) == cEm24Names::kStart; }, 200));
    EXPECT_EQ(enemy->getHitFlags() & cHitWork::kHitActive, 0u);
    ASSERT_TRUE(stepUntil([&] { return (enemy->getHitFlags() & cHitWork::kHitActive) != 0; }, 100));
    EXPECT_EQ(motionOf(enemy->getObjSeq()), cEm24Names::kStay1);
    EXPECT_EQ(sounds(cEm24::kSoundWake.hash) - cries, 2);
    EXPECT_FLOAT_EQ(enemy->getPos().y, kHomeY);
    // It rises 32 px to the top of its curve, then is active.
    ASSERT_TRUE(stepUntil([&] { return enemy->isActive(); }, 200));
    EXPECT_NEAR(enemy->getPos().y, kHomeY + 32.0f, 0.5f);
    EXPECT_FLOAT_EQ(enemy->getPos().x, kHomeX);
}

TEST_F(cEm24Test, SweepsLast405Then360FramesTrailTheCurveAndSwoopsCross320PxTowardHome)
{
    torhaven(kEm24SafeX);
    cEm24* enemy = guardian();
    ASSERT_TRUE(wake(enemy));
    int32_t frames = 0;
    float fastest = 0.0f;
    float nearest = 1e9f;
    IceVector3 before = enemy->getPos();
    while (!enemy->isArmed() && frames < 700)
    {
        step(1);
        ++frames;
        // It starts on the curve's top; from then on the ramp keeps it behind while the curve moves on.
        if (enemy->getMoveMode() == cEm24::kModeSweep && enemy->getSweepFramesLeft() < 400.0f &&
            enemy->getSweepFramesLeft() > 0.0f)
        {
            fastest = std::max({fastest, std::fabs(enemy->getPos().x - before.x),
                                std::fabs(enemy->getPos().y - before.y)});
            const IceVector3 target = enemy->sweepTarget(enemy->getSweepAngle());
            nearest = std::min(nearest, std::hypot(target.x - enemy->getPos().x, target.y - enemy->getPos().y));
        }
        before = enemy->getPos();
        if (enemy->getSweepFramesLeft() > 0.0f)
        {
            EXPECT_LT(enemy->getSpeedRamp(), 1.0f);
        }
    }
    ASSERT_TRUE(enemy->isArmed());
    // The first sweep is 2¼ turns: it leaves its target at home x − 160; the wind-up takes 180 frames.
    EXPECT_NEAR(frames, 405 + 180, 3);
    EXPECT_LE(fastest, 8.0f + 1e-3f);
    // The ramp makes it trail its target all through its first sweep.
    EXPECT_GT(nearest, 0.5f);
    // From left of home the swoop goes right, 320 px, to the other end of the curve.
    EXPECT_LT(enemy->getPos().x, kHomeX);
    EXPECT_NEAR(enemy->sweepTarget(enemy->getSweepAngle()).x, kHomeX + 160.0f, 0.01f);
    const float start = enemy->getPos().x;
    ASSERT_TRUE(stepUntil([&] { return !enemy->isArmed(); }, 80));
    step(1);
    EXPECT_NEAR(enemy->getPos().x - start, 320.0f, 0.5f);

    // The later sweeps are two whole turns.
    ASSERT_TRUE(stepUntil([&] { return enemy->getMoveMode() == cEm24::kModeSweep; }, 60));
    int32_t sweep = 0;
    while (enemy->getSweepFramesLeft() > 0.0f && sweep < 500)
    {
        step(1);
        ++sweep;
    }
    EXPECT_NEAR(sweep, 360, 1);
    EXPECT_NEAR(enemy->sweepTarget(enemy->getSweepAngle()).x, kHomeX + 160.0f, 0.5f);
    ASSERT_TRUE(untilSwoop(enemy, 200));
    // From the right of home it swoops left.
    EXPECT_GT(enemy->getPos().x, kHomeX);
    EXPECT_NEAR(enemy->sweepTarget(enemy->getSweepAngle()).x, kHomeX - 160.0f, 0.01f);
    const float right = enemy->getPos().x;
    ASSERT_TRUE(stepUntil([&] { return !enemy->isArmed(); }, 80));
    step(1);
    EXPECT_NEAR(enemy->getPos().x - right, -320.0f, 0.5f);
}

TEST_F(cEm24Test, OutsideASwoopItHitsForThreeAnythingAndNeverSeizesArmedItHitsOnlyThePlayer)
{
    cPlTorhaven* player = torhaven(kEm24SafeX);
    cEm24* enemy = guardian();
    cTestEnemy* other = enemyAt(100.0f);
    ASSERT_TRUE(wake(enemy));
    EXPECT_EQ(enemy->getHitParams().paramId, cEm24::kHitParamId);
    EXPECT_EQ(enemy->getHitParams().attackValue, 3);
    const cHitWork::HitPartner entry;
    EXPECT_TRUE(enemy->canReceiveHit(other, entry));
    EXPECT_TRUE(enemy->canReceiveHit(player, entry));
    EXPECT_FALSE(enemy->consumeOnHit(true));
    step(2);
    EXPECT_TRUE(cPlWork::isVisible(cPlWork::getPlayerLink()));
    EXPECT_EQ(enemy->getMoveMode(), cEm24::kModeSweep);

    ASSERT_TRUE(untilSwoop(enemy, 800));
    EXPECT_EQ(enemy->getHitParams().paramId, cEm24::kArmedHitParamId);
    EXPECT_FALSE(enemy->canReceiveHit(other, entry));
    EXPECT_TRUE(enemy->canReceiveHit(player, entry));
    ASSERT_TRUE(stepUntil([&] { return !enemy->isArmed(); }, 80));
    EXPECT_EQ(enemy->getHitParams().paramId, cEm24::kHitParamId);
    EXPECT_EQ(playerDeadReports(), 0);
}

TEST_F(cEm24Test, ASwoopSeizesThePlayerWhateverItsVitalGlidesOnHomeKillsItAndLoopsItsDeath)
{
    // Torhaven stands under the bottom of the first swoop, at home x.
    cPlTorhaven* player = torhaven(kHomeX);
    cEm24* enemy = guardian();
    ASSERT_TRUE(wake(enemy));
    ASSERT_TRUE(untilSwoop(enemy, 800));
    const IceVector3 swoopStart = enemy->getPos();
    ASSERT_TRUE(stepUntil([&] { return enemy->getMoveMode() == cEm24::kModeGlide; }, 60));
    EXPECT_GT(player->getVital(), 0);
    EXPECT_FALSE(cPlWork::isVisible(cPlWork::getPlayerLink()));
    EXPECT_EQ(motionOf(enemy->getObjSeq()), cEm24Names::kAtackEnd0);
    EXPECT_EQ(enemy->getHitFlags() & cHitWork::kHitActive, 0u);
    // The glide starts from the swoop's whole displacement and keeps 0.9 of it a frame: about nine times it.
    const IceVector3 seized = enemy->getPrevPos();
    const IceVector3 swept = seized - swoopStart;
    ASSERT_GT(swept.x, 0.0f);
    ASSERT_TRUE(stepUntil([&] { return enemy->getMoveMode() != cEm24::kModeGlide; }, 130));
    const float glide = enemy->getPos().x - seized.x;
    EXPECT_GT(glide, 8.0f * swept.x);
    EXPECT_LT(glide, 10.0f * swept.x);
    EXPECT_EQ(playerDeadReports(), 0);
    // Home in 60 frames, 60 more, then the kill.
    ASSERT_TRUE(stepUntil([&] { return playerDeadReports() > 0; }, 200));
    EXPECT_NEAR(enemy->getPos().x, kHomeX, 0.5f);
    EXPECT_NEAR(enemy->getPos().y, kHomeY, 0.5f);
    EXPECT_EQ(motionOf(enemy->getObjSeq()), cEm24Names::kCharacterDeaths[0]);
    // The death loops over its last 16 frames with one beat a loop.
    const int32_t beats = sounds(cEm24::kSoundDeathLoop.hash);
    step(32 + 16 * 4);
    EXPECT_NEAR(sounds(cEm24::kSoundDeathLoop.hash) - beats, 5, 1);
    EXPECT_EQ(playerDeadReports(), 1);
}

TEST_F(cEm24Test, AFreezingHitInASwoopDoesNotKnockItBackAnyOtherDamagingHitDoesOnce)
{
    torhaven(kEm24SafeX);
    cEm24* enemy = guardian();
    ASSERT_TRUE(wake(enemy));
    ASSERT_TRUE(untilSwoop(enemy, 800));
    step(5);
    cFakeHit freezing(cHitParams::kAttackFreezes);
    cHitWork::HitResult result;
    (void)enemy->reactToDamage(freezing.record, true, result);
    EXPECT_TRUE(enemy->isArmed());
    step(1);
    EXPECT_EQ(motionOf(enemy->getObjSeq()), cEm24Names::kAtack);

    cFakeHit slash(0);
    (void)enemy->reactToDamage(slash.record, true, result);
    EXPECT_FALSE(enemy->isArmed());
    EXPECT_EQ(enemy->getHitParams().paramId, cEm24::kHitParamId);
    step(1);
    // Torhaven is right of it: it spins away leftward, its attack boxes off, to the view's left edge + 40.
    EXPECT_EQ(motionOf(enemy->getObjSeq()), cEm24Names::kSpin0);
    EXPECT_EQ(enemy->getHitParams().attackActive, 0);
    EXPECT_NEAR(enemy->getSweepAngle(), cEm24::kPi, 1e-5f);
    ASSERT_TRUE(stepUntil([&] { return enemy->getHitParams().attackActive != 0; }, 120));
    // The channel ends on the frame past its time: within a frame's step of the aim.
    EXPECT_NEAR(enemy->getPos().x, kCameraX - 200.0f + 40.0f, 4.0f);
    // A second damaging hit is no knock-back: it is not armed any more.
    (void)enemy->reactToDamage(slash.record, true, result);
    step(1);
    EXPECT_EQ(motionOf(enemy->getObjSeq()), cEm24Names::kSpin0);
    // It climbs back and sweeps again.
    ASSERT_TRUE(stepUntil([&] { return enemy->getMoveMode() == cEm24::kModeSweep; }, 300));
    EXPECT_EQ(motionOf(enemy->getObjSeq()), cEm24Names::kStay1);
}

TEST_F(cEm24Test, DefeatedItPlaysDeadBeforeItGoesFrozenItGoesAtOnce)
{
    torhaven(kEm24SafeX);
    IceTSharedPointer<cEm24> plain(guardian());
    ASSERT_TRUE(wake(plain.get()));
    plain->setVital(0);
    plain->onKilled({});
    step(1);
    EXPECT_TRUE(plain->isFinished());
    EXPECT_TRUE(plain->IceObjParams::isVisible());
    EXPECT_EQ(motionOf(plain->getObjSeq()), cEm24Names::kDead);
    EXPECT_FALSE(plain->isEndRequested());
    ASSERT_TRUE(stepUntil([&] { return plain->isEndRequested(); }, 60));

    IceTSharedPointer<cEm24> frozen(guardian());
    ASSERT_TRUE(wake(frozen.get()));
    frozen->startFrozen();
    step(2);
    ASSERT_TRUE(frozen->isFrozen());
    frozen->setVital(0);
    frozen->onKilled({});
    EXPECT_TRUE(frozen->isEndRequested());
}

TEST_F(cEm24Test, FlagsPastTheVariantsPlayTheFirstWithOneLogLineAndItRefusesCategoryRemoval)
{
    struct cCase
    {
        uint32_t flags;
        bool logged;
    };
    for (const cCase& c : std::vector<cCase>{{0, false}, {2, false}, {5, true}})
    {
        cMissingData::forget();
        testing::internal::CaptureStderr();
        IceTSharedPointer<cEm24> a(guardian(c.flags));
        IceTSharedPointer<cEm24> b(guardian(c.flags));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.find("cEm24") != std::string::npos, c.logged) << c.flags << ": " << log;
        EXPECT_EQ(log.find("cEm24"), log.rfind("cEm24")) << log;
        EXPECT_NE(a->getObjSeq().getObjSeq(), nullptr);
        EXPECT_FALSE(a->acceptsRemoveRequest());
        a->requestEnd();
        b->requestEnd();
        step(1);
    }
}

class cEm24MissingSpritesTest : public cEm24ArenaFixture
{
protected:
    bool loadsArenaSprites() const override { return false; }
};

TEST_F(cEm24MissingSpritesTest, WithoutItsSpriteSetTheGuardianLogsOnceAndLeavesUndefeatedAndTheExitOpens)
{
    testing::internal::CaptureStderr();
    cEm24Controller* director = arena();
    ASSERT_NE(director, nullptr);
    step(2);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Em_24_a.osb"), std::string::npos) << log;
    EXPECT_EQ(director->getEnemy(), nullptr);
    cPlTorhaven* player = torhaven(kEntryX - 20.0f);
    ASSERT_NE(player, nullptr);
    // The doors stand unseen but work: in, then out once the player stands still.
    ASSERT_TRUE(stepUntil([&] { return director->getEntryDoor()->getDoorState() == cEm24Door::kStateEntered; }, 400));
    ASSERT_TRUE(stepUntil([&] { return director->getExitDoor()->getDoorState() == cEm24Door::kStateOpening; }, 10));
    ASSERT_TRUE(stepUntil([&] { return director->getExitDoor()->getDoorState() == cEm24Door::kStateIdle; }, 400));
    EXPECT_FALSE(isDemo());
    EXPECT_EQ(playerDeadReports(), 0);
}
} // namespace
