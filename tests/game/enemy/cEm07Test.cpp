// The hidden flyer in a flat room: when it comes out, how it chases, pauses, is knocked back and swells, and
// how it dies and explodes.

#include "game/enemy/cEm07.h"

#include "engine/core/IceNameHash.h"
#include "game/actor/cEffVfxBase.h"
#include "game/framework/cTaskCamera.h"
#include "game/framework/sApplication.h"
#include "game/framework/sGameManager.h"
#include "tests/game/enemy/cBrokenPieceCount.h"
#include "tests/game/enemy/cEmRoomFixture.h"
#include "tests/game/support/cBossTestKit.h"
#include "tests/game/support/cTestSeams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr float kFlyerGroundTop = 16.0f;
/// The chase's top speed per frame at a time step of 1.
constexpr float kTopSpeed = 78.0f / 60.0f;

struct cShake
{
    int32_t axis;
    float amplitude;
    float duration;
};
std::vector<cShake> gShakes;

class cEm07Test : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        gShakes.clear();
        cTestSeams::setShakeObserver(
            [](int32_t axis, float amplitude, float duration) {
                gShakes.push_back({axis, amplitude, duration});
            });
        cEmFamilyRoom::SetUp();
        const std::vector<IceSetObjInfo> rows = {cEm07::typeRow()};
        cRoom room;
        room.rows.assign(11, std::string(40, '.'));
        room.rows.push_back(std::string(40, '#'));
        editRoom(room);
        setUpFamily(rows, {cEm07::kSpriteSet, "EffCmm.osb"}, room, 320.0f, 112.0f);
    }
    virtual void editRoom(cRoom& /*room*/) {}

    void TearDown() override
    {
        cTestSeams::setShakeObserver(nullptr);
        cEmFamilyRoom::TearDown();
    }

    /// The stand-in player, its feet at (x, y), a body 16 wide and `height` high centred over them.
    cTestActor* player(float x, float y = kFlyerGroundTop, float height = 32.0f)
    {
        return bodyPlayer(x, y, -1, height);
    }

    cEm07* flyer(float x, float y, uint8_t mode)
    {
        auto* e =
            static_cast<cEm07*>(cEm07::create(IceVector3(x, y, 0.0f), cEm07::kType, mode, 0, 0, 0, 0x77));
        e->attachToLayer(cEm07::kLayer, nullptr, true);
        return e;
    }

    static bool shown(cEm07* e)
    {
        return e->getOwnVisible() && (e->getHitFlags() & cHitWork::kHitActive) != 0;
    }
    static bool hidden(cEm07* e)
    {
        return !e->getOwnVisible() && (e->getHitFlags() & cHitWork::kHitActive) == 0;
    }
    static uint32_t motion(int32_t index) { return cEm07Names::kMotions[static_cast<size_t>(index)]; }

    /// Steps until the flyer's chase has run its first frame; false when it does not within `limit`.
    bool untilChase(cEm07* e, int32_t limit = 120)
    {
        return stepUntil([&] { return motionOf(e) == motion(cEm07::kMotionStay0); }, limit);
    }

    /// The common effects under the effect layer playing `name`.
    std::vector<cEffVfxBase*> effects(const char* name)
    {
        std::vector<cEffVfxBase*> out;
        for (const auto& child : context().getLayer(8)->getChildren())
        {
            auto* effect = dynamic_cast<cEffVfxBase*>(child.get());
            if (effect != nullptr && !effect->isEndRequested() && effect->getSeq() != nullptr &&
                effect->getSeq()->getCurrentHash() == IceNameHash(name))
            {
                out.push_back(effect);
            }
        }
        return out;
    }

    /// Knocks a thin flyer back and waits until it has swollen and chases again.
    bool fatten(cEm07* e)
    {
        cHitInjector::hit(*e, cEm07::kHitParamId);
        return stepUntil([&] { return e->isFat() && motionOf(e) == motion(cEm07::kMotionStay1); }, 120);
    }
};

TEST_F(cEm07Test, ComesOutOnlyForAnActivePlayerInTheZoneOfItsMode)
{
    struct cCase
    {
        uint8_t mode;
        float dx; // the player's body centre less the flyer's x
        bool out;
    };
    const std::vector<cCase> cases = {
        {0, -88.0f, true},   {0, -88.01f, false},  {0, 0.0f, true},     {0, 0.01f, false}, {1, 0.0f, true},
        {1, 88.0f, true},    {1, 88.01f, false},   {1, -0.01f, false},  {2, 72.0f, true},  {2, 176.0f, true},
        {2, 71.99f, false},  {2, 176.01f, false},  {2, -100.0f, false}, {3, -72.0f, true}, {3, -176.0f, true},
        {3, -71.99f, false}, {3, -176.01f, false}, {3, 100.0f, false},  {4, 300.0f, true}, {9, -300.0f, true},
    };
    constexpr float kX = 320.0f;
    cTestActor* p = player(kX);
    for (const cCase& c : cases)
    {
        p->setPos(IceVector3(kX + c.dx, kFlyerGroundTop, 0.0f));
        cEm07* e = flyer(kX, 80.0f, c.mode);
        step(3);
        EXPECT_EQ(shown(e), c.out) << "mode " << int(c.mode) << " dx " << c.dx;
        EXPECT_EQ(hidden(e), !c.out) << "mode " << int(c.mode) << " dx " << c.dx;
        e->requestEnd();
        step(1);
    }
    // A player at 0 vital is not active: no mode lets it out, and it stays out of the hit pass.
    p->setPos(IceVector3(kX - 40.0f, kFlyerGroundTop, 0.0f));
    p->setVital(0);
    cEm07* e = flyer(kX, 80.0f, 4);
    step(5);
    EXPECT_TRUE(hidden(e));
    EXPECT_FALSE(cEm07::isPlayerInAppearRange(*e));
}

TEST_F(cEm07Test, WithoutAPlayerItStaysHidden)
{
    cEm07* e = flyer(320.0f, 80.0f, 4);
    step(10);
    EXPECT_TRUE(hidden(e));
    EXPECT_FALSE(e->isEndRequested());
}

TEST_F(cEm07Test, ModeTwoComesOutFacingLeftAndTurnsOnItsFirstChaseFrame)
{
    player(420.0f);
    cEm07* e = flyer(320.0f, 80.0f, 2);
    ASSERT_TRUE(stepUntil([&] { return shown(e); }, 5));
    EXPECT_EQ(soundRequests(cEm07::kSoundAppear), 1);
    // The player is right of it, but it comes out facing left and keeps that through the appearance.
    EXPECT_EQ(e->getDirection(), 1);
    EXPECT_LT(e->getMotion().getValue(IceObjMotion::kScaleX), 0.0f);
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == motion(cEm07::kMotionAppear); }, 40));
    EXPECT_EQ(e->getDirection(), 1);
    ASSERT_TRUE(untilChase(e, 30));
    EXPECT_EQ(e->getDirection(), 0);
    EXPECT_GT(e->getMotion().getValue(IceObjMotion::kScaleX), 0.0f);
}

TEST_F(cEm07Test, HorizontalRampsReachTopSpeedAfterSixtyFramesThenReverseOverThirty)
{
    cTestActor* p = player(520.0f);
    cEm07* e = flyer(320.0f, 38.0f, 4);
    ASSERT_TRUE(untilChase(e));
    // The chase's first frame made the first decision: from rest towards the player.
    step(58);
    EXPECT_LT(e->getMotionVelocity(IceObjMotion::kPosX), kTopSpeed - 0.01f);
    step(1);
    EXPECT_NEAR(e->getMotionVelocity(IceObjMotion::kPosX), kTopSpeed, 1e-4f);
    // The next decision, 60 frames after the first, finds the player behind it: a 30-frame reversal.
    p->setPos(IceVector3(e->getPos().x - 100.0f, kFlyerGroundTop, 0.0f));
    step(15);
    EXPECT_NEAR(e->getMotionVelocity(IceObjMotion::kPosX), 0.0f, 1e-4f);
    step(14);
    EXPECT_GT(e->getMotionVelocity(IceObjMotion::kPosX), -kTopSpeed + 0.01f);
    step(1);
    EXPECT_NEAR(e->getMotionVelocity(IceObjMotion::kPosX), -kTopSpeed, 1e-4f);
    // Keeping the direction holds the speed.
    step(30);
    EXPECT_NEAR(e->getMotionVelocity(IceObjMotion::kPosX), -kTopSpeed, 1e-4f);
}

TEST_F(cEm07Test, ItHoversThirtyFramesBeforeEachVerticalReversalAndOtherwiseFollowsTheTargetHeight)
{
    cTestActor* p = player(330.0f);
    cEm07* e = flyer(320.0f, 98.0f, 4);
    ASSERT_TRUE(untilChase(e));
    // The first decision of a chase starts at once: down, 30 px/s towards the feet + 22.
    EXPECT_NEAR(e->getMotionVelocity(IceObjMotion::kPosY), -0.5f, 1e-5f);
    const float y0 = e->getPos().y;
    step(20);
    EXPECT_NEAR(e->getPos().y, y0 - 10.0f, 0.6f);
    // The player leaps above it: it hovers 30 frames, then rises.
    p->setPos(IceVector3(330.0f, 160.0f, 0.0f));
    step(1);
    EXPECT_EQ(e->getMotionVelocity(IceObjMotion::kPosY), 0.0f);
    step(29);
    EXPECT_EQ(e->getMotionVelocity(IceObjMotion::kPosY), 0.0f);
    step(1);
    EXPECT_NEAR(e->getMotionVelocity(IceObjMotion::kPosY), 0.5f, 1e-5f);
}

TEST_F(cEm07Test, ItHomesAboveTheFeetOrOnTheCentreOfALowBody)
{
    cEm07* e = flyer(320.0f, 98.0f, 4);
    struct cCase
    {
        float height;
        float target;
    };
    for (const cCase& c :
         {cCase{32.0f, 60.0f}, cCase{22.0f, 60.0f}, cCase{21.0f, 48.5f}, cCase{16.0f, 46.0f}})
    {
        player(300.0f, 38.0f, c.height);
        EXPECT_FLOAT_EQ(e->getChaseTargetY(), c.target) << c.height;
    }
}

TEST_F(cEm07Test, ALandedAttackPausesItSixtyFramesButNotWhileItIsKnockedBack)
{
    cTestActor* p = player(600.0f);
    cEm07* e = flyer(320.0f, 38.0f, 4);
    ASSERT_TRUE(untilChase(e));
    step(10);
    cHitInjector::touch(*p, *e);
    step(1);
    const float x = e->getPos().x;
    step(59);
    EXPECT_FLOAT_EQ(e->getPos().x, x) << "it stays";
    step(3);
    EXPECT_GT(e->getPos().x, x) << "and chases again";
    // Knocked back (once the hit's wince is over), a landed attack does not stop it.
    cHitInjector::hit(*e, cEm07::kHitParamId);
    ASSERT_TRUE(stepUntil([&] { return e->getMotionVelocity(IceObjMotion::kPosX) < 0.0f; }, 30));
    step(6);
    const float back = e->getPos().x;
    cHitInjector::touch(*p, *e);
    step(3);
    EXPECT_LT(e->getPos().x, back);
    EXPECT_TRUE(e->isBending());
}

TEST_F(cEm07Test, AKnockBackCarriesItAwayAndUpThenItSwellsAndIsNeverKnockedBackAgain)
{
    player(400.0f);
    cEm07* e = flyer(320.0f, 60.0f, 4);
    ASSERT_TRUE(untilChase(e));
    e->setVital(50);
    const IceVector3 from = e->getPos();
    const int32_t fatSounds = soundRequests(cEm07::kSoundFat);
    cHitInjector::hit(*e, cEm07::kHitParamId);
    EXPECT_TRUE(e->isBending());
    EXPECT_EQ(motionOf(e), motion(cEm07::kMotionHit));
    // The attacker's box centre, 8 above its feet (it stands where the flyer stands).
    EXPECT_EQ(e->getLastHitPos(), IceVector3(from.x, from.y + 8.0f, 0.0f));
    // Out of the hit pass for the first frames of the knock-back (the hit's wince may hold it longer), back
    // in before the knock-back ends.
    for (int32_t i = 0; i < 5; ++i)
    {
        step(1);
        EXPECT_EQ(e->getHitFlags() & cHitWork::kHitActive, 0u) << i;
    }
    ASSERT_TRUE(stepUntil([&] { return (e->getHitFlags() & cHitWork::kHitActive) != 0; }, 20));
    EXPECT_TRUE(e->isBending());
    EXPECT_NE(motionOf(e), motion(cEm07::kMotionFat));
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == motion(cEm07::kMotionFat); }, 40));
    // 56 px away from the player (it stood left of it) and 32 up.
    EXPECT_NEAR(e->getPos().x, from.x - 56.0f, 2.0f);
    EXPECT_NEAR(e->getPos().y, from.y + 32.0f, 2.0f);
    EXPECT_EQ(soundRequests(cEm07::kSoundFat), fatSounds + 1);
    EXPECT_TRUE(e->isFat());
    ASSERT_TRUE(stepUntil([&] { return motionOf(e) == motion(cEm07::kMotionStay1); }, 40));
    EXPECT_FALSE(e->isBending());
    step(1);
    EXPECT_FALSE(e->getHitParams().bodyBoxSets.empty()) << "fat, it takes part in the hit pass";
    EXPECT_FALSE(e->getHitParams().attackBoxSets.empty());
    EXPECT_TRUE(e->isHitActive());
    // Fat, a damaging hit only hurts.
    const IceVector3 at = e->getPos();
    cHitInjector::hit(*e, cEm07::kHitParamId);
    EXPECT_FALSE(e->isBending());
    EXPECT_NE(motionOf(e), motion(cEm07::kMotionHit));
    EXPECT_EQ(e->getVital(), 44);
    EXPECT_EQ(e->getLastHitPos(), IceVector3(at.x, at.y + 8.0f, 0.0f));
}

TEST_F(cEm07Test, AFreezingHitNeverKnocksItBackButMovesTheLastHitPoint)
{
    player(400.0f);
    cEm07* e = flyer(320.0f, 60.0f, 4);
    ASSERT_TRUE(untilChase(e));
    e->setVital(50);
    const IceVector3 at = e->getPos();
    cHitInjector::hit(*e, cEm07::kHitParamId, cHitParams::kAttackFreezes);
    EXPECT_FALSE(e->isBending());
    EXPECT_EQ(e->getLastHitPos(), IceVector3(at.x, at.y + 8.0f, 0.0f));
    step(10);
    EXPECT_FALSE(e->isBending());
    EXPECT_FALSE(e->isFat());
}

TEST_F(cEm07Test, DeathWaitsSixtyFramesThenBlastsShakesAndThrowsPiecesByItsForm)
{
    struct cCase
    {
        bool fat;
        bool hitFirst; // killed by a hit, or with no damaging hit ever landed
        float timeScale;
    };
    for (const cCase& c : {cCase{false, true, 1.0f}, cCase{false, false, 0.5f}, cCase{true, true, 1.0f},
                           cCase{true, false, 1.0f}})
    {
        SCOPED_TRACE(std::to_string(c.fat) + " " + std::to_string(c.hitFirst));
        player(600.0f);
        cEm07* e = flyer(320.0f, 60.0f, 4);
        ASSERT_TRUE(untilChase(e));
        if (c.fat)
        {
            ASSERT_TRUE(fatten(e));
        }
        e->setTimeScale(c.timeScale);
        gShakes.clear();
        const size_t blood = effects("hiteff_blood").size();
        const int32_t deathSounds = soundRequests(cEm07::kSoundFatDeath);
        const IceVector3 at = e->getPos();
        // A fat flyer was struck once already: its last hit point is that strike's.
        const IceVector3 struck = e->getLastHitPos();
        if (c.hitFirst)
        {
            e->setVital(1);
            cHitInjector::hit(*e, cEm07::kHitParamId);
        }
        else
        {
            e->setVital(0);
            e->onKilled({});
        }
        ASSERT_TRUE(e->isDead());
        // The hit effect stands where it was struck (the attacker's box centre), or at its centre.
        const auto marks = effects("hiteff_blood");
        ASSERT_EQ(marks.size(), blood + 1);
        const IceVector3 mark = c.hitFirst ? IceVector3(at.x, at.y + 8.0f, 0.0f)
                                : c.fat    ? struck
                                           : e->getCenterPos();
        EXPECT_EQ(marks.back()->getPos(), mark);
        step(1);
        EXPECT_EQ(motionOf(e), motion(c.fat ? cEm07::kMotionDead1 : cEm07::kMotionDead0));
        EXPECT_EQ(soundRequests(cEm07::kSoundFatDeath), deathSounds + (c.fat ? 1 : 0));
        // A hit while it dies changes nothing.
        step(19);
        const bool bending = e->isBending();
        cHitInjector::hit(*e, cEm07::kHitParamId);
        step(1);
        EXPECT_EQ(motionOf(e), motion(c.fat ? cEm07::kMotionDead1 : cEm07::kMotionDead0));
        EXPECT_EQ(e->isBending(), bending);
        // The blast comes after 60 frames of its death, whatever the time step.
        const uint32_t score = sGameManager::instance()->getScore();
        step(39);
        EXPECT_FALSE(e->isEndRequested());
        EXPECT_TRUE(effects(c.fat ? "bomb_L" : "bomb_M").empty());
        EXPECT_EQ(brokenPiecesIn(context()), 0);
        step(1);
        EXPECT_TRUE(e->isEndRequested());
        EXPECT_TRUE(e->isFinished());
        EXPECT_EQ(sGameManager::instance()->getScore(), score + 200u);
        const auto blasts = effects(c.fat ? "bomb_L" : "bomb_M");
        ASSERT_EQ(blasts.size(), 1u);
        // The blast is an enemy attack with the flyer's hit parameters, its boxes from its animation.
        EXPECT_EQ(blasts[0]->getType(), cWork::kKindEnemy);
        EXPECT_EQ(blasts[0]->getHitParams().paramId, cEm07::kHitParamId);
        EXPECT_EQ(blasts[0]->getHitParams().attackValue, 3);
        EXPECT_EQ(blasts[0]->getHitParams().attackGroup, cActWork::kEnemySideHitGroup);
        EXPECT_NE(blasts[0]->getHitFlags() & cHitWork::kHitActive, 0u);
        ASSERT_EQ(gShakes.size(), 1u);
        EXPECT_EQ(gShakes[0].amplitude, c.fat ? 8.0f : 4.0f);
        EXPECT_EQ(gShakes[0].duration, c.fat ? 16.0f : 8.0f);
        EXPECT_EQ(brokenPiecesIn(context()), c.fat ? 5 : 3);
        step(1);
        EXPECT_FALSE(blasts[0]->getHitParams().attackBoxSets.empty());
        step(240);
    }
}

TEST_F(cEm07Test, DefeatPaysTwoHundredAndRollsDropTableSixtyThree)
{
    player(600.0f);
    sApplication* app = sApplication::instance();
    // Table 63 gives nothing for 76 in 100, item 3 for 12 and item 8 for 12. A frozen flyer is defeated
    // within the killing hit, so the roll is the next draw.
    std::vector<int32_t> rolled;
    for (uint32_t seed = 1; seed <= 8; ++seed)
    {
        cEm07* e = flyer(320.0f, 60.0f, 4);
        ASSERT_TRUE(untilChase(e));
        cHitInjector::hit(*e, cEm07::kHitParamId, cHitParams::kAttackFreezes);
        step(2);
        ASSERT_TRUE(e->isFrozen());
        app->getRand().seed(seed);
        IceRand roll = predictDraws();
        const uint32_t r = roll.random(100);
        const int32_t expected = r < 76 ? -1 : r < 88 ? 3 : 8;
        rolled.push_back(expected);
        const uint32_t score = sGameManager::instance()->getScore();
        const size_t items = context().getLayer(cActWork::kItemLayer)->getChildren().size();
        cHitInjector::hit(*e, cEm07::kHitParamId);
        EXPECT_TRUE(e->isEndRequested());
        EXPECT_EQ(sGameManager::instance()->getScore(), score + 200u);
        const auto& children = context().getLayer(cActWork::kItemLayer)->getChildren();
        ASSERT_EQ(children.size(), items + (expected < 0 ? 0u : 1u)) << seed;
        if (expected >= 0)
        {
            auto* item = dynamic_cast<cWork*>(children.back().get());
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->getTypeIndex(), expected);
            item->requestEnd();
        }
        step(2);
    }
    EXPECT_NE(std::find(rolled.begin(), rolled.end(), -1), rolled.end());
    EXPECT_NE(std::find(rolled.begin(), rolled.end(), 3), rolled.end());
}

/// The flat room with a wall from the floor to the top, its faces at x 400 and 416.
class cEm07WallTest : public cEm07Test
{
protected:
    static constexpr float kWallLeft = 400.0f;
    static constexpr float kWallRight = 416.0f;
    void editRoom(cRoom& room) override
    {
        for (std::string& row : room.rows)
        {
            row[25] = '#';
        }
    }
};

TEST_F(cEm07WallTest, ItChasesThePlayerThroughAWallAsItsMaskPassesFullBlocks)
{
    // It flies through the air after the player: its move body passes the full blocks of a wall between
    // them, so it neither stops at the wall's face nor leaves it behind.
    player(520.0f);
    cEm07* e = flyer(320.0f, 38.0f, 4);
    ASSERT_TRUE(untilChase(e));
    float inWall = 0.0f;
    ASSERT_TRUE(stepUntil(
        [&]
        {
            const float x = e->getPos().x;
            inWall = x > kWallLeft && x < kWallRight ? x : inWall;
            return x > kWallRight + 16.0f;
        },
        240));
    EXPECT_GT(inWall, kWallLeft) << "it crossed the wall's chips";
    EXPECT_EQ(e->isWallRight(), 0);
}

TEST_F(cEm07Test, WithoutItsSpriteSetItLeavesAtOnceUnreported)
{
    // A flyer whose sprite set the data lacks.
    struct cBare : cEm07
    {
        cBare() : cEm07(IceVector3(320.0f, 60.0f, 0.0f), 4, 0, 0, 0, 0) {}
        const char* getSpriteFile() override { return "Em_07_missing.osb"; }
    };
    player(320.0f);
    IceTSharedPointer<cBare> e(new cBare);
    e->attachToLayer(cEm07::kLayer, nullptr, true);
    step(2);
    EXPECT_TRUE(e->isEndRequested());
    EXPECT_FALSE(e->isFinished());
}
} // namespace
