// Boss 5's shot in a room of its own beside the stand-in boss, frame by frame: the feather's flight, its
// thunder and its breaking; the thunders' and shock waves' timing; the tornado's run, wind and report to the
// boss; the afterimage chain; hits; and shots asked for what does not exist.

#include "game/boss/boss05/cEshBs05.h"

#include "engine/core/IceObjMotion.h"
#include "game/boss/boss05/cEffBs05.h"
#include "game/player/cPlBase.h"
#include "tests/game/boss/cBs05ShotRoomFixture.h"
#include "tests/game/support/cBossTestKit.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
class cEshBs05Test : public cBs05ShotRoomTest
{
protected:
    /// A hit of 1 from the player's side.
    static constexpr int32_t kSwordHit = 2;

    std::vector<cEshBs05*> shotsOfKind(int32_t layer, int32_t kind)
    {
        std::vector<cEshBs05*> out;
        for (cEshBs05* s : live<cEshBs05>(layer))
        {
            if (s->getShotKind() == static_cast<uint32_t>(kind))
            {
                out.push_back(s);
            }
        }
        return out;
    }
    std::vector<cEffBs05BrokenPiece*> bursts() { return live<cEffBs05BrokenPiece>(cEffWork::kLayer); }
};

TEST_F(cEshBs05Test, WithoutACurrentSceneNoShotIsMadeAndNothingIsLeft)
{
    const size_t shotsBefore = context().getLayer(cEshWork::kLayer)->getChildren().size();
    const size_t effectsBefore = context().getLayer(cEffWork::kLayer)->getChildren().size();
    IceWorkBase::IceLayerHost* host = IceWorkBase::getLayerHost();
    IceWorkBase::setLayerHost(nullptr);
    cEshBs05* tornado = shoot(cEshBs05::kTornadoFront, IceVector3(100.0f, kFloorTop, 0.0f));
    cEshBs05* trail = cEshBs05::createAfterimage(IceVector3(100.0f, kFloorTop, 0.0f), 0, 0, 0);
    cEffBs05BrokenPiece* burst = cEffBs05BrokenPiece::create(IceVector3(100.0f, 40.0f, 0.0f), 0);
    IceWorkBase::setLayerHost(host);
    EXPECT_EQ(tornado, nullptr);
    EXPECT_EQ(trail, nullptr);
    EXPECT_EQ(burst, nullptr);
    step(1);
    EXPECT_EQ(context().getLayer(cEshWork::kLayer)->getChildren().size(), shotsBefore);
    EXPECT_EQ(context().getLayer(cEffWork::kLayer)->getChildren().size(), effectsBefore);
}

TEST_F(cEshBs05Test, AFeatherRisesOffScreenHoversFallsLandsRaisesItsThunderOnGoAndBreaksOnItsEndRequest)
{
    IceWeakLink<cEshBs05> feather(shoot(cEshBs05::kFeather, IceVector3(100.0f, 48.0f, 0.0f)));
    ASSERT_NE(feather.get(), nullptr);
    EXPECT_EQ(feather->getHitParams().attackGroup, cEshBs05::kFeatherHitGroup);
    EXPECT_EQ(feather->getHitParams().bodyGroup, cEshBs05::kFeatherHitGroup);
    const int32_t first = frame() + 1;
    std::vector<float> ys;
    afterEachFrame(
        [&]
        {
            if (feather.get() != nullptr)
            {
                ys.push_back(feather->getPos().y);
            }
        });

    // Up, speeding up, until it is more than 152 above the camera's centre.
    ASSERT_TRUE(runUntil([&] { return ys.size() >= 2 && ys.back() > 100.0f && ys.back() == ys[ys.size() - 2]; }, 60));
    const size_t top = ys.size() - 2;
    // It turns on the first frame that finds it beyond the height (the animator's last step still lands).
    EXPECT_GT(ys[top - 1] - kCameraY, cEshBs05::kFeatherTurnHeight);
    EXPECT_LE(ys[top - 2] - kCameraY, cEshBs05::kFeatherTurnHeight);
    for (size_t i = 2; i < 6; ++i)
    {
        EXPECT_GT(ys[i] - ys[i - 1], ys[i - 1] - ys[i - 2]) << "frame " << i;
    }
    // It hovers there for 5 frames, then falls to the floor, where it sounds and lies.
    step(4);
    EXPECT_EQ(ys.back(), ys[top]);
    step(1);
    EXPECT_LT(ys.back(), ys[top]);
    ASSERT_TRUE(runUntil([&] { return !soundsSince(cEshBs05::kFeatherLandSound.hash, first).empty(); }, 120));
    EXPECT_FLOAT_EQ(feather->getPos().y, kFloorTop);
    EXPECT_EQ(shows(*feather.get()), "feather_graund");
    EXPECT_EQ(mJournal.frames("motion", "feather_fall").size(), 1u);

    // It waits for the go request, then raises its thunder 16 above itself.
    step(10);
    EXPECT_TRUE(shotsOfKind(cEshWork::kLayer, cEshBs05::kFeatherThunder).empty());
    betweenFrames([&] { feather->setGoRequest(); });
    step(1);
    EXPECT_EQ(shows(*feather.get()), "feather_spark");
    const auto thunders = shotsOfKind(cEshWork::kLayer, cEshBs05::kFeatherThunder);
    ASSERT_EQ(thunders.size(), 1u);
    IceWeakLink<cEshBs05> thunder(thunders.front());
    EXPECT_EQ(feather->getPartner(), thunder.get());
    EXPECT_FLOAT_EQ(thunder->getPos().y, kFloorTop + 16.0f);
    EXPECT_FLOAT_EQ(thunder->getPos().x, 100.0f);

    // The end request: it breaks with its sound and three fragments, and ends its thunder.
    step(5);
    const int32_t ended = frame() + 1;
    betweenFrames([&] { feather->setFeatherEndRequest(); });
    step(1);
    EXPECT_TRUE(gone(feather));
    EXPECT_EQ(soundsSince(cEshBs05::kFeatherBreakSound.hash, ended), std::vector<int32_t>{1});
    ASSERT_EQ(bursts().size(), 1u);
    EXPECT_EQ(bursts().front()->getPieces().size(), 3u);
    ASSERT_TRUE(runUntil([&] { return gone(thunder); }, 30));
    EXPECT_EQ(mJournal.frames("motion", "thnder_S_end").size(), 1u);
}

TEST_F(cEshBs05Test, AFeatherMadeBeyondTheTurnHeightStopsAtOnceAndOneEndedBeforeItLandsRaisesNoThunder)
{
    IceWeakLink<cEshBs05> high(shoot(cEshBs05::kFeather, IceVector3(100.0f, kCameraY + 160.0f, 0.0f)));
    IceWeakLink<cEshBs05> rising(shoot(cEshBs05::kFeather, IceVector3(200.0f, 48.0f, 0.0f)));
    // It hovers 5 frames, starts its fall in the sixth, and the animator's first step shows in the seventh.
    step(6);
    EXPECT_FLOAT_EQ(high->getPos().y, kCameraY + 160.0f);
    step(1);
    EXPECT_LT(high->getPos().y, kCameraY + 160.0f);
    ASSERT_FALSE(gone(rising));
    EXPECT_GT(rising->getPos().y, 48.0f);

    // Both ended while in the air; one of them given the go request as well.
    const int32_t ended = frame() + 1;
    betweenFrames(
        [&]
        {
            high->setGoRequest();
            high->setFeatherEndRequest();
            rising->setFeatherEndRequest();
        });
    step(1);
    EXPECT_TRUE(gone(high));
    EXPECT_TRUE(gone(rising));
    EXPECT_EQ(soundsSince(cEshBs05::kFeatherBreakSound.hash, ended), (std::vector<int32_t>{1, 1}));
    // The high one's burst is thrown beyond the screen's top, where its pieces go at once.
    EXPECT_EQ(bursts().size(), 1u);
    step(2);
    EXPECT_TRUE(shotsOfKind(cEshWork::kLayer, cEshBs05::kFeatherThunder).empty());
    EXPECT_TRUE(soundsSince(cEshBs05::kFeatherLandSound.hash, ended).empty());
}

TEST_F(cEshBs05Test, AFeatherLetsItsThunderAndTheTornadoThroughAndBreaksUnderAnyOtherHit)
{
    const IceVector3 at(100.0f, 200.0f, 0.0f);
    IceWeakLink<cEshBs05> thunder(shoot(cEshBs05::kFeatherThunder, IceVector3(300.0f, kFloorTop, 0.0f)));
    IceWeakLink<cEshBs05> tornado(shoot(cEshBs05::kTornadoFront, IceVector3(300.0f, kFloorTop, 0.0f)));
    IceWeakLink<cEshBs05> bolt(shoot(cEshBs05::kSmallThunder, IceVector3(340.0f, kFloorTop, 0.0f)));
    step(1);
    struct cCase
    {
        const char* what;
        cEshBs05* attacker;
        bool breaks;
    };
    const cCase cases[] = {{"the feather thunder", thunder.get(), false},
                           {"the tornado", tornado.get(), false},
                           {"a small thunderbolt", bolt.get(), true},
                           {"the player's sword", nullptr, true}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        IceWeakLink<cEshBs05> feather(shoot(cEshBs05::kFeather, at));
        step(1);
        if (c.attacker != nullptr)
        {
            cHitInjector::touch(*feather.get(), *c.attacker);
        }
        else
        {
            cHitInjector::hit(*feather.get(), kSwordHit);
        }
        step(1);
        EXPECT_EQ(gone(feather), c.breaks);
        if (!gone(feather))
        {
            betweenFrames([&] { feather->setFeatherEndRequest(); });
            step(1);
        }
    }
    EXPECT_FALSE(gone(thunder));
    EXPECT_FALSE(gone(tornado));
}

TEST_F(cEshBs05Test, TheThundersSoundOnTheirPeriodsUntilTheirEndRequestAndEndWithTheirEndMotion)
{
    struct cCase
    {
        int32_t kind;
        const char* endMotion;
        uint32_t tick;
        std::vector<int32_t> frames;
        /// A sound of the end only.
        uint32_t endSound;
    };
    const cCase cases[] = {
        {cEshBs05::kFeatherThunder, "thnder_S_end", 0x798C5264u, {1, 18, 35, 52}, 0},
        {cEshBs05::kBigThunder, "bigthunder_end", 0x30226128u, {1, 16, 31, 46}, 0x798BC93Fu},
        {cEshBs05::kSmallThunder, "thnder_S_end", 0xD50C141Fu, {1, 15, 29, 43}, 0},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.endMotion);
        IceWeakLink<cEshBs05> shot(shoot(c.kind, IceVector3(200.0f, kFloorTop, 0.0f)));
        const int32_t first = frame() + 1;
        step(c.frames.back() + 3);
        EXPECT_EQ(soundsSince(c.tick, first), c.frames);
        if (c.endSound != 0)
        {
            EXPECT_TRUE(soundsSince(c.endSound, first).empty());
        }
        const int32_t ended = frame() + 1;
        betweenFrames([&] { shot->setEndRequest(); });
        step(1);
        EXPECT_EQ(shows(*shot.get()), c.endMotion);
        if (c.endSound != 0)
        {
            EXPECT_EQ(soundsSince(c.endSound, ended), std::vector<int32_t>{1});
        }
        // The end motion is 12 frames long; then the shot goes.
        step(11);
        EXPECT_FALSE(gone(shot));
        step(2);
        EXPECT_TRUE(gone(shot));
    }
}

TEST_F(cEshBs05Test, ShockWavesStrikeAfterTheirDelaysAndGoWithTheirMotion)
{
    struct cCase
    {
        float delay;
    };
    const cCase cases[] = {{0.0f}, {5.0f}, {40.0f}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.delay);
        IceWeakLink<cEshBs05> wave(shoot(cEshBs05::kShockWave, IceVector3(200.0f, kFloorTop, 0.0f), 0, c.delay));
        EXPECT_FALSE(wave->isHitSwitchOn());
        EXPECT_EQ(wave->getHitFlags() & cHitWork::kHitActive, 0u);
        const int32_t first = frame() + 1;
        ASSERT_TRUE(runUntil([&] { return wave->isHitSwitchOn(); }, 60));
        EXPECT_EQ(frame() - first, static_cast<int32_t>(c.delay));
        EXPECT_NE(wave->getHitFlags() & cHitWork::kHitActive, 0u);
        // "shockwave" is 24 frames long.
        step(23);
        EXPECT_FALSE(gone(wave));
        step(2);
        EXPECT_TRUE(gone(wave));
    }
}

TEST_F(cEshBs05Test, TheTornadoRunsRightWithItsBackHalfReportsWhileOnScreenAndDiesAtTheWall)
{
    IceWeakLink<cEshBs05> front(shoot(cEshBs05::kTornadoFront, IceVector3(300.0f, kFloorTop, 0.0f), 1));
    ASSERT_NE(front.get(), nullptr);
    IceWeakLink<cEshBs05> back(front->getPartner());
    ASSERT_NE(back.get(), nullptr);
    EXPECT_EQ(back->getShotKind(), static_cast<uint32_t>(cEshBs05::kTornadoBack));
    EXPECT_EQ(back->getParent(), front.get());
    EXPECT_EQ(back->getTransformParent(), static_cast<IceObjParams*>(front.get()));
    mTornadoFrames.clear();
    // x at the start of each frame, from the first on.
    std::vector<std::pair<int32_t, float>> xs{{frame() + 1, 300.0f}};
    afterEachFrame(
        [&]
        {
            if (!gone(front))
            {
                xs.emplace_back(frame() + 1, front->getPos().x);
            }
        });
    step(10);
    EXPECT_FLOAT_EQ(xs.back().second - xs[xs.size() - 2].second, cEshBs05::kTornadoSpeed);
    EXPECT_FLOAT_EQ(back->getPos().x, 0.0f);
    ASSERT_TRUE(runUntil([&] { return gone(front); }, 100));
    const float lastX = xs.back().second;
    EXPECT_LE(lastX + 8.0f, kRightFace);
    EXPECT_GT(lastX + 8.0f + cEshBs05::kTornadoSpeed, kRightFace);
    // The byte in every frame that began with the tornado left of the screen's right edge, and in no other.
    std::vector<int32_t> expected;
    for (const auto& [f, x] : xs)
    {
        if (x < kScreenRight)
        {
            expected.push_back(f);
        }
    }
    EXPECT_GE(expected.size(), 25u);
    EXPECT_EQ(mTornadoFrames, expected);
    step(1);
    EXPECT_EQ(back.get(), nullptr);

    // Made against the wall: its first move (the animator's first step, in its second frame) is blocked, and
    // it goes in the next.
    IceWeakLink<cEshBs05> stuck(shoot(cEshBs05::kTornadoFront, IceVector3(kRightFace - 8.0f, kFloorTop, 0.0f)));
    step(2);
    EXPECT_FALSE(gone(stuck));
    step(1);
    EXPECT_TRUE(gone(stuck));
}

TEST_F(cEshBs05Test, TheTornadoPushesAPlayerWhoIsNotInvincibleByGameTypeAndEndsWithItsBoss)
{
    auto* player = dynamic_cast<cPlBase*>(addPlayer(0, 200.0f, kFloorTop));
    ASSERT_NE(player, nullptr);
    IceWeakLink<cEshBs05> tornado(shoot(cEshBs05::kTornadoFront, IceVector3(176.0f, kFloorTop, 0.0f)));
    IceWeakLink<cEshBs05> back(tornado->getPartner());
    step(1);
    struct cCase
    {
        int32_t gameType;
        bool invincible;
        float push;
    };
    // (A record holds no game type beyond 2: a new game of another type is made type 2.)
    const cCase cases[] = {{0, false, 4.0f}, {1, false, 5.0f}, {2, false, 5.0f}, {1, true, 0.0f}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "game type " << c.gameType << (c.invincible ? ", invincible" : ""));
        cBossSwitches::setGameType(c.gameType);
        player->invincibleTimer = c.invincible ? 100.0f : 0.0f;
        // As the hit pass asks it, from either side of the overlap; it never keeps the partner.
        for (const bool playerIsVictim : {true, false})
        {
            player->pushX = 0.0f;
            player->pushY = 1.0f;
            const auto record = playerIsVictim ? cScriptedAttacker::makeRecord(*player, *tornado.get(), true)
                                               : cScriptedAttacker::makeRecord(*tornado.get(), *player, true);
            EXPECT_FALSE(tornado->isAlwaysHit(record));
            EXPECT_FLOAT_EQ(player->pushX, c.push);
            EXPECT_FLOAT_EQ(player->pushY, c.invincible ? 1.0f : 0.0f);
        }
        // The back half has no wind.
        player->pushX = 0.0f;
        EXPECT_FALSE(back->isAlwaysHit(cScriptedAttacker::makeRecord(*player, *back.get(), true)));
        EXPECT_FLOAT_EQ(player->pushX, 0.0f);
    }
    cBossSwitches::setGameType(0);

    // The boss goes: its tornado with it, in the next frame.
    betweenFrames([&] { boss()->requestEnd(); });
    step(1);
    EXPECT_TRUE(gone(tornado));
}

TEST_F(cEshBs05Test, OneAfterimageMakesAChainOfThreeThatPassesItsPoseEveryThreeFrames)
{
    const IceVector3 at(100.0f, kFloorTop, 0.0f);
    IceWeakLink<cEshBs05> head(cEshBs05::createAfterimage(at, 0, 1, boss()->getSpawnParam()));
    ASSERT_NE(head.get(), nullptr);
    const auto trail = shotsOfKind(cEffWork::kLayer, cEshBs05::kAfterimage);
    ASSERT_EQ(trail.size(), 3u);
    IceWeakLink<cEshBs05> second(head->getNext());
    ASSERT_NE(second.get(), nullptr);
    IceWeakLink<cEshBs05> third(second->getNext());
    ASSERT_NE(third.get(), nullptr);
    EXPECT_EQ(third->getNext(), nullptr);
    EXPECT_EQ(head->getIndex(), 0);
    EXPECT_EQ(second->getIndex(), 1);
    EXPECT_EQ(third->getIndex(), 2);
    EXPECT_TRUE(shotsOfKind(cEshWork::kLayer, cEshBs05::kAfterimage).empty());

    struct cCase
    {
        const char* headShows;
        /// What the second and the third show after the head's pose went down the chain.
        const char* secondShows;
        const char* thirdShows;
    };
    const cCase cases[] = {
        {"dash_mirage1", "dash_mirage2", "dash_mirage3"},
        {"fly_mirage1", "fly_mirage2", "fly_mirage3"},
        {"kick_mirage1", "kick_mirage2", "kick_mirage3"},
        // Not the head's variant, or no mirage: nothing is passed on.
        {"back_mirage2", "kick_mirage2", "kick_mirage3"},
        {"feather_rise", "kick_mirage2", "kick_mirage3"},
    };
    float x = at.x;
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.headShows);
        x += 20.0f;
        betweenFrames(
            [&]
            {
                head->setPos(IceVector3(x, kFloorTop, 0.0f));
                head->setDirection(0);
                (void)head->playCreatorMotion(IceNameHash(c.headShows));
            });
        step(6);
        EXPECT_FLOAT_EQ(second->getPos().x, x);
        EXPECT_FLOAT_EQ(third->getPos().x, x);
        EXPECT_EQ(third->getDirection(), 0);
        EXPECT_EQ(shows(*second.get()), c.secondShows);
        EXPECT_EQ(shows(*third.get()), c.thirdShows);
    }

    // The hit switch goes down the chain the same way.
    betweenFrames([&] { head->setHitSwitch(false); });
    step(6);
    EXPECT_FALSE(second->isHitSwitchOn());
    EXPECT_FALSE(third->isHitSwitchOn());

    // The stop request runs down the chain: all three are gone 3 frames later.
    betweenFrames([&] { head->setStopRequest(); });
    step(3);
    EXPECT_TRUE(gone(head));
    EXPECT_TRUE(gone(second));
    EXPECT_TRUE(gone(third));
}

TEST_F(cEshBs05Test, AnAfterimageBrokenInTheMiddleTakesTheRestOfTheChainWithIt)
{
    IceWeakLink<cEshBs05> head(cEshBs05::createAfterimage(IceVector3(100.0f, kFloorTop, 0.0f), 0, 0, 0));
    IceWeakLink<cEshBs05> second(head->getNext());
    IceWeakLink<cEshBs05> third(second->getNext());
    step(1);
    cHitInjector::hit(*second.get(), kSwordHit);
    step(1);
    EXPECT_TRUE(gone(second));
    EXPECT_EQ(head->getNext(), nullptr);
    step(1);
    EXPECT_TRUE(gone(third));
    // The head goes on alone, passing its pose to no one, until its stop request.
    step(6);
    EXPECT_FALSE(gone(head));
    betweenFrames([&] { head->setStopRequest(); });
    step(1);
    EXPECT_TRUE(gone(head));
}

TEST_F(cEshBs05Test, AnyDamagingHitEndsEveryKindButTheFeathersExceptions)
{
    const int32_t kinds[] = {cEshBs05::kFeatherThunder, cEshBs05::kShockWave, cEshBs05::kTornadoFront,
                             cEshBs05::kTornadoBack,    cEshBs05::kBigThunder, cEshBs05::kSmallThunder};
    for (int32_t kind : kinds)
    {
        SCOPED_TRACE(kind);
        const int32_t madeKind = kind == cEshBs05::kTornadoBack ? cEshBs05::kTornadoFront : kind;
        IceWeakLink<cEshBs05> made(shoot(madeKind, IceVector3(200.0f, kFloorTop, 0.0f), 0, 30.0f));
        ASSERT_NE(made.get(), nullptr);
        step(2);
        cEshBs05* target = kind == cEshBs05::kTornadoBack ? made->getPartner() : made.get();
        ASSERT_NE(target, nullptr);
        IceWeakLink<cEshBs05> hit(target);
        cHitInjector::hit(*target, kSwordHit);
        step(1);
        EXPECT_TRUE(gone(hit));
        EXPECT_TRUE(hit.get() == nullptr || hit->isFinished());
        if (!gone(made))
        {
            betweenFrames([&] { made->endSelf(); });
        }
        step(2);
    }
}

TEST_F(cEshBs05Test, AKindOutsideTheEightEndsTheShotAtOnceWithALogLine)
{
    struct cCase
    {
        int32_t kind;
        const char* line;
    };
    const cCase cases[] = {{8, "boss 5 shot of kind 8"}, {-1, "boss 5 shot of kind 4294967295"}};
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.line);
        IceWeakLink<cEshBs05> shot(shoot(c.kind, IceVector3(200.0f, 40.0f, 0.0f)));
        ASSERT_NE(shot.get(), nullptr);
        testing::internal::CaptureStderr();
        step(1);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(gone(shot));
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
    }
}
} // namespace
