// Enemy 22's neck in a flat room: how it stays folded, rises and moves its head, how its parts take hits and
// freeze, how it dies, and its aimed shot.

#include "game/enemy/cEm22.h"

#include "game/actor/cEffVfxBase.h"
#include "game/enemy/shot/cEsh22.h"
#include "game/framework/sGameManager.h"
#include "tests/game/enemy/cEmRoomFixture.h"
#include "tests/game/support/cBossTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr float kEm22GroundTop = 16.0f;
/// The items asked of the item factory since the fixture began.
std::vector<cActWork::ItemRequest> gEm22Items;

cWork* recordEm22Item(const cActWork::ItemRequest& request)
{
    gEm22Items.push_back(request);
    return nullptr;
}

class cEm22Test : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        gEm22Items.clear();
        mItemFactory = cActWork::getItemFactory();
        cActWork::setItemFactory(&recordEm22Item);
        cEmFamilyRoom::SetUp();
        const std::vector<IceSetObjInfo> rows = {cEm22::typeRow()};
        cRoom room;
        room.rows.assign(11, std::string(40, '.'));
        room.rows.push_back(std::string(40, '#'));
        setUpFamily(rows, {cEm22::kSpriteSet, "EffCmm.osb"}, room, 320.0f, 112.0f);
    }

    void TearDown() override
    {
        cEmFamilyRoom::TearDown();
        cActWork::setItemFactory(mItemFactory);
    }

    cEm22* neck(float x, float y, uint8_t flags)
    {
        auto* e = makeEnemy<cEm22>(x, y, flags, 0, 0, 0, 0x22);
        return e;
    }

    /// The stand-in player, its body 16 × 32 over its feet at (x, y).
    cTestActor* player(float x, float y = kEm22GroundTop) { return bodyPlayer(x, y); }

    /// Steps until the neck has fully risen; false when it does not within `limit` frames.
    bool untilRisen(cEm22* e, int32_t limit = 120)
    {
        return stepUntil([&] { return e->getRise() >= 1.0f; }, limit);
    }

    std::vector<cEsh22*> shots()
    {
        return live<cEsh22>(cEshWork::kLayer);
    }

    int32_t liveEffects()
    {
        int32_t n = 0;
        for (const auto& child : context().getLayer(8)->getChildren())
        {
            auto* effect = dynamic_cast<cEffVfxBase*>(child.get());
            n += effect != nullptr && !effect->isEndRequested() ? 1 : 0;
        }
        return n;
    }

    static bool isLinked(const IceObjAdjust* body) { return body != nullptr && body->getNext() != body; }

    cActWork::ItemFactory mItemFactory = nullptr;
};

TEST_F(cEm22Test, OffScreenItStaysFoldedThenRisesOverFramesThirtyToNinetyAndNeverFoldsAgain)
{
    cEm22* e = neck(800.0f, 100.0f, 0);
    step(100);
    EXPECT_FALSE(e->isActivated());
    EXPECT_EQ(e->getRise(), 0.0f);
    for (int32_t i = 0; i < cEm22::kPartCount; ++i)
    {
        // Folded, every part gathers 8 px in front of the origin, level with it.
        EXPECT_NEAR(e->getPart(i)->getPos().x, 808.0f, 0.01f) << i;
        EXPECT_FLOAT_EQ(e->getPart(i)->getPos().y, 100.0f) << i;
    }
    // Brought on screen, it activates.
    e->setPos(IceVector3(400.0f, 100.0f, 0.0f));
    ASSERT_TRUE(stepUntil([&] { return e->isActivated(); }, 2));
    step(29);
    EXPECT_EQ(e->getRise(), 0.0f);
    step(30);
    EXPECT_NEAR(e->getRise(), 0.5f, 0.02f);
    step(29);
    EXPECT_LT(e->getRise(), 1.0f);
    step(1);
    EXPECT_EQ(e->getRise(), 1.0f);
    // Off screen again it stays risen, its head 72 px out.
    e->setPos(IceVector3(900.0f, 100.0f, 0.0f));
    step(120);
    EXPECT_EQ(e->getRise(), 1.0f);
    EXPECT_NEAR(e->getPart(0)->getPos().x, 972.0f, 0.5f);
}

TEST_F(cEm22Test, ItStartsAtARandomRowAndMovesItsHeadOnlyOnceRisenWithAnActivePlayer)
{
    for (const bool withPlayer : {true, false})
    {
        if (withPlayer)
        {
            player(500.0f)->setVital(12);
        }
        else
        {
            player(500.0f)->setVital(0);
        }
        IceRand draws = predictDraws();
        const int32_t row = static_cast<int32_t>(draws.random() & 3u);
        cEm22* e = neck(320.0f, 100.0f, 0);
        EXPECT_EQ(e->getPatternRow(), row);
        step(1);
        EXPECT_EQ(e->getPatternStep(), 0);
        while (e->getRise() < 1.0f && frame() < 1000)
        {
            EXPECT_EQ(e->getHeadLift(), 0.0f);
            EXPECT_EQ(e->getNeckSpread(), 1.0f);
            step(1);
        }
        step(2);
        const bool moved = e->getHeadLift() != 0.0f || e->getNeckSpread() != 1.0f;
        EXPECT_EQ(moved, withPlayer);
        step(200);
        EXPECT_EQ(e->getHeadLift() != 0.0f, withPlayer);
        e->requestEnd();
        step(2);
    }
}

TEST_F(cEm22Test, FlagsPlaceTheChainInFrontAndFlagsTwoAndThreeHangItTheOtherWay)
{
    // Without a player the head stays lowered once risen; both necks sway in step.
    cEm22* low = neck(200.0f, 100.0f, 0);
    cEm22* high = neck(200.0f, 100.0f, 2);
    cEm22* left = neck(440.0f, 100.0f, 1);
    cEm22* mirror = neck(440.0f, 100.0f, 3);
    step(200);
    for (cEm22* e : {low, high, left, mirror})
    {
        ASSERT_EQ(e->getRise(), 1.0f);
        ASSERT_EQ(e->getHeadLift(), 0.0f);
        ASSERT_EQ(e->getWaveAmp(), 1.0f);
    }
    EXPECT_EQ(left->getDirection(), 1);
    EXPECT_EQ(mirror->getDirection(), 1);
    const std::vector<float> reach = {72.0f, 56.0f, 40.0f, 24.0f, 8.0f};
    // Each part's offset is scaled down with its reach: 48 × weight × reach / 64.
    const std::vector<float> drop = {48.0f, 40.5f, 24.0f, 9.0f, 0.0f};
    for (int32_t i = 0; i < cEm22::kPartCount; ++i)
    {
        EXPECT_NEAR(low->getPart(i)->getPos().x, 200.0f + reach[i], 0.5f) << i;
        EXPECT_NEAR(left->getPart(i)->getPos().x, 440.0f - reach[i], 0.5f) << i;
        // The sway is the same for both; the lowered chain hangs below the origin, mirrored above it.
        EXPECT_NEAR(high->getPart(i)->getPos().y - low->getPart(i)->getPos().y, 2.0f * drop[i], 0.5f) << i;
        EXPECT_NEAR(mirror->getPart(i)->getPos().y - left->getPart(i)->getPos().y, 2.0f * drop[i], 0.5f) << i;
        EXPECT_LE(std::fabs(low->getPart(i)->getPos().y - (100.0f - drop[i])), 8.5f) << i;
    }
}

TEST_F(cEm22Test, PartsHandTheirHitsToTheControllerOncePerFrameAndBodiesTakeOnlyFreezingOnes)
{
    cEm22* e = neck(320.0f, 100.0f, 0);
    step(2);
    ASSERT_EQ(e->getVital(), 25);
    iEm22Parts* head = e->getPart(0);
    // An ordinary hit passes through a body segment.
    cHitInjector::hit(*e->getPart(2), 32);
    EXPECT_EQ(e->getVital(), 25);
    step(1);
    // The head and a body segment hit in one frame: only the first part's hit counts, the freeze is dropped.
    cHitInjector::hit(*head, 32);
    cHitInjector::hit(*e->getPart(1), 32, cHitParams::kAttackFreezes);
    EXPECT_EQ(e->getVital(), 23);
    step(40);
    EXPECT_FALSE(e->isFrozen());
    // A freezing hit on a body segment freezes all six works; every part is an ice block of its own.
    cHitInjector::hit(*e->getPart(3), 32, cHitParams::kAttackFreezes);
    EXPECT_EQ(e->getVital(), 21);
    step(2);
    EXPECT_TRUE(e->isFrozen());
    for (int32_t i = 0; i < cEm22::kPartCount; ++i)
    {
        iEm22Parts* part = e->getPart(i);
        EXPECT_TRUE(part->isFrozen()) << i;
        ASSERT_TRUE(isLinked(part->getObjAdjust())) << i;
        EXPECT_EQ(part->getObjAdjust()->getShape().width, i == 0 ? 22.0f : 14.0f) << i;
        EXPECT_EQ(motionOf(part), i == 0 ? cEm22Names::kFrozen0 : cEm22Names::kFrozen2) << i;
    }
    // Frozen, the parts stay where they are.
    const IceVector3 at = head->getPos();
    step(30);
    EXPECT_EQ(head->getPos().x, at.x);
    // The parts' own vitals never change.
    EXPECT_EQ(head->getVital(), 25);
    // A frozen body segment takes any hit, and the frozen enemy breaks: its parts shatter and drop.
    cHitInjector::hit(*e->getPart(2), 32);
    EXPECT_TRUE(e->isFinished());
    EXPECT_EQ(gEm22Items.size(), 10u);
    for (int32_t i = 0; i < cEm22::kPartCount; ++i)
    {
        EXPECT_TRUE(e->getPart(i)->isEndRequested()) << i;
        EXPECT_FALSE(isLinked(e->getPart(i)->getObjAdjust())) << i;
    }
}

TEST_F(cEm22Test, ItsDeathBurstsEveryPartWithTwoItemsOfOneKindAndScoresForEach)
{
    const uint32_t score = sGameManager::instance()->getScore();
    cEm22* e = neck(320.0f, 100.0f, 0);
    IceWeakLink<cEm22> link(e);
    step(2);
    const int32_t effects = liveEffects();
    cHitInjector::hit(*e->getPart(0), 15);
    EXPECT_TRUE(e->isFinished());
    EXPECT_EQ(liveEffects() - effects, 5);
    ASSERT_EQ(gEm22Items.size(), 10u);
    for (size_t i = 0; i < gEm22Items.size(); ++i)
    {
        EXPECT_EQ(gEm22Items[i].id, cEm22::kDefaultDropKind);
        EXPECT_EQ(gEm22Items[i].spawnMode, cActWork::kItemSpawnDropped);
        EXPECT_EQ(gEm22Items[i].owner, 0x22u);
    }
    // The second item of a part lies 8 px in front of the first (the neck faces right).
    EXPECT_FLOAT_EQ(gEm22Items[1].position.x - gEm22Items[0].position.x, 8.0f);
    EXPECT_EQ(sGameManager::instance()->getScore(), score + 2500u);
    // A second death request changes nothing.
    e->onKilled({});
    EXPECT_EQ(gEm22Items.size(), 10u);
    EXPECT_EQ(sGameManager::instance()->getScore(), score + 2500u);
    for (int32_t i = 0; i < cEm22::kPartCount; ++i)
    {
        EXPECT_TRUE(e->getPart(i)->isEndRequested()) << i;
        EXPECT_FALSE(e->getPart(i)->getOwnVisible()) << i;
    }
    EXPECT_FALSE(e->isEndRequested());
    step(3);
    EXPECT_EQ(link.get(), nullptr);
}

TEST_F(cEm22Test, TheHeadsShotLeavesSixtyFramesIntoItsSequenceEightPixelsUnderTheNode)
{
    player(600.0f);
    cEm22* e = neck(200.0f, 100.0f, 0);
    ASSERT_TRUE(untilRisen(e));
    iEm22Parts* head = e->getPart(0);
    for (cEsh22* s : shots())
    {
        s->requestEnd();
    }
    step(1);
    head->partCommand(cEm22Head::kCommandShoot);
    int32_t frames = 0;
    while (shots().empty() && frames < 100)
    {
        step(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 60, 1);
    ASSERT_EQ(shots().size(), 1u);
    cEsh22* s = shots().front();
    EXPECT_EQ(motionOf(head), cEm22Names::kShot);
    // The node stands 12 px ahead of the head's middle and 8 up; the shot has flown one step at most.
    EXPECT_NEAR(s->getPrevPos().x, head->getPos().x + 12.0f, 3.5f);
    EXPECT_NEAR(s->getPrevPos().y, head->getPos().y, 3.5f);
    EXPECT_EQ(s->getDirection(), 0);
    EXPECT_EQ(soundRequests(cEm22Head::kSoundCharge), 1);
    EXPECT_EQ(soundRequests(cEm22Head::kSoundShot), 1);
    step(29);
    EXPECT_EQ(motionOf(head), cEm22Names::kShot);
    step(1);
    EXPECT_EQ(motionOf(head), cEm22Names::kHead);
}

TEST_F(cEm22Test, ShotsAimNoSteeperThanSeventyFiveDegreesAndNeverBackwards)
{
    const float c = std::cos(75.0f * 3.14159265f / 180.0f);
    const float s = std::sin(75.0f * 3.14159265f / 180.0f);
    struct cCase
    {
        IceVector3 target;
        int32_t direction;
        IceVector3 expected;
    };
    const std::vector<cCase> cases = {
        {{100.0f, 0.0f, 0.0f}, 0, {1.0f, 0.0f, 0.0f}},   {{0.0f, 100.0f, 0.0f}, 0, {c, s, 0.0f}},
        {{0.0f, 100.0f, 0.0f}, 1, {-c, s, 0.0f}},        {{0.0f, -50.0f, 0.0f}, 1, {-c, -s, 0.0f}},
        {{-30.0f, 40.0f, 0.0f}, 0, {0.6f, 0.8f, 0.0f}},  {{30.0f, -40.0f, 0.0f}, 1, {-0.6f, -0.8f, 0.0f}},
        {{-10.0f, 100.0f, 0.0f}, 1, {-c, s, 0.0f}},
    };
    for (const cCase& k : cases)
    {
        IceVector3 d;
        ASSERT_TRUE(cEsh22::aimDirection(IceVector3(), k.target, k.direction, d));
        EXPECT_NEAR(d.x, k.expected.x, 1e-4f) << k.target.x << " " << k.target.y << " facing " << k.direction;
        EXPECT_NEAR(d.y, k.expected.y, 1e-4f) << k.target.x << " " << k.target.y << " facing " << k.direction;
    }
    IceVector3 d;
    EXPECT_FALSE(cEsh22::aimDirection(IceVector3(5.0f, 5.0f, 0.0f), IceVector3(5.0f, 5.0f, 0.0f), 0, d));
}

TEST_F(cEm22Test, AShotLeadsARunnerAimsAtAJumperAndBurstsOnce)
{
    // The player's body centre 100 px right of the shot and 40 below; he moved 2 px right in his last frame.
    cTestActor* p = player(300.0f, kEm22GroundTop);
    for (const bool onGround : {true, false})
    {
        p->setPos(IceVector3(300.0f, kEm22GroundTop, 0.0f));
        p->setPrevPos(IceVector3(298.0f, kEm22GroundTop, 0.0f));
        p->setOnGroundFlag(onGround ? 1 : 0);
        auto* shot = new cEsh22(IceVector3(200.0f, 72.0f, 0.0f), 0, 0x22);
        ASSERT_TRUE(cEshWork::attachToShotLayer(shot));
        IceWeakLink<cEsh22> link(shot);
        step(1);
        ASSERT_NE(link.get(), nullptr);
        // On the ground he is led by half his step times the frames the shot needs to reach him.
        const float distance = std::sqrt(100.0f * 100.0f + 40.0f * 40.0f);
        const float lead = onGround ? 2.0f * (distance / 2.5f) * 0.5f : 0.0f;
        const float ax = 100.0f + lead;
        const float length = std::sqrt(ax * ax + 40.0f * 40.0f);
        EXPECT_NEAR(shot->getMotionVelocity(IceObjMotion::kPosX), 2.5f * ax / length, 1e-3f) << onGround;
        EXPECT_NEAR(shot->getMotionVelocity(IceObjMotion::kPosY), -2.5f * 40.0f / length, 1e-3f) << onGround;
        EXPECT_TRUE(shot->getOwnVisible());
        EXPECT_NE(shot->getHitFlags() & cHitWork::kHitActive, 0u);
        shot->requestEnd();
        step(1);
    }
    // A contact bursts it once, however often it touches.
    auto* shot = new cEsh22(IceVector3(200.0f, 60.0f, 0.0f), 0, 0x22);
    ASSERT_TRUE(cEshWork::attachToShotLayer(shot));
    IceWeakLink<cEsh22> link(shot);
    step(1);
    cHitWork::HitMap none;
    for (int32_t i = 0; i < 3 && link.get() != nullptr; ++i)
    {
        link.get()->updateHits(none);
        step(1);
    }
    ASSERT_NE(link.get(), nullptr);
    EXPECT_TRUE(shot->isDisappearing());
    EXPECT_EQ(shot->getSeq()->getCurrentHash(), cEshBurstShell::kShellEnd);
    EXPECT_EQ(soundRequests(cEsh22::kSoundBurst), 1);
    EXPECT_TRUE(stepUntil([&] { return link.get() == nullptr || link.get()->isEndRequested(); }, 20));
}

TEST_F(cEm22Test, WithoutAPlayerAShotBurstsAtTheMuzzleAndOffScreenItLeavesSilently)
{
    auto* shot = new cEsh22(IceVector3(200.0f, 60.0f, 0.0f), 1, 0x22);
    ASSERT_TRUE(cEshWork::attachToShotLayer(shot));
    step(2);
    EXPECT_TRUE(shot->isDisappearing());
    EXPECT_EQ(shot->getPos().x, 200.0f);
    EXPECT_EQ(soundRequests(cEsh22::kSoundBurst), 1);
    // Flying away from the screen's edge: it leaves without a burst.
    player(600.0f, kEm22GroundTop);
    auto* away = new cEsh22(IceVector3(510.0f, 60.0f, 0.0f), 0, 0x22);
    ASSERT_TRUE(cEshWork::attachToShotLayer(away));
    IceWeakLink<cEsh22> link(away);
    EXPECT_TRUE(stepUntil([&] { return link.get() == nullptr || link.get()->isEndRequested(); }, 30));
    EXPECT_EQ(soundRequests(cEsh22::kSoundBurst), 1);
}

TEST_F(cEm22Test, FlagsPastTheTablesLogOnceAndActAsFlagsZero)
{
    testing::internal::CaptureStderr();
    cEm22* a = neck(300.0f, 100.0f, 7);
    cEm22* b = neck(340.0f, 100.0f, 7);
    const std::string log = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    for (size_t at = log.find("placement flags 7"); at != std::string::npos; at = log.find("placement flags 7", at + 1))
    {
        ++lines;
    }
    EXPECT_EQ(lines, 1u);
    for (cEm22* e : {a, b})
    {
        EXPECT_EQ(e->getDirection(), 0);
        EXPECT_EQ(e->getChain().base, cEm22::kChains[0].base);
        EXPECT_EQ(e->getChain().lift, cEm22::kChains[0].lift);
    }
}

TEST_F(cEm22Test, HitsAPartForwardsAfterItsControllerIsGoneAreDropped)
{
    cEm22* e = neck(320.0f, 100.0f, 0);
    IceWeakLink<cEm22> link(e);
    IceTSharedPointer<iEm22Parts> head(e->getPart(0));
    step(2);
    e->requestEnd();
    ASSERT_TRUE(stepUntil([&] { return link.get() == nullptr; }, 5));
    EXPECT_TRUE(head->isEndRequested());
    EXPECT_EQ(head->getOwner(), nullptr);
    cHitInjector::hit(*head, 15);
    EXPECT_EQ(head->getVital(), 25);
    EXPECT_FALSE(head->isFinished());
    EXPECT_TRUE(gEm22Items.empty());
}
} // namespace
