// The shell sentries in a flat room: whom they see, how their shell guards, freezes and carries, their
// attack cycle and rest, their fall, and the shooter's shell.

#include "game/enemy/cEm13.h"

#include "engine/core/IceNameHash.h"
#include "game/actor/cEffVfxBase.h"
#include "game/enemy/shot/cEshEm13b.h"
#include "game/gimmick/cGmkChips.h"
#include "engine/world/IceScroll.h"
#include "tests/game/enemy/cEmRoomFixture.h"
#include "tests/game/support/cBossTestKit.h"
#include "tests/game/support/cTestActor.h"
#include "tests/game/support/cTestEnemy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr float kEm13Ground = 16.0f;
constexpr float kEm13X = 320.0f;
/// The wall's left face, and the ledge of columns 10-11 (chip row 4 from the bottom) the sentry can stand on.
constexpr float kEm13WallLeft = 448.0f;
constexpr float kEm13LedgeX = 176.0f;
constexpr float kEm13LedgeTop = 80.0f;
constexpr int32_t kEm13LedgeRow = 4;

class cEm13Test : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        const std::vector<IceSetObjInfo> rows = {cEm13a::typeRow(), cEm13b::typeRow(), cTestEnemy::typeRow()};
        cRoom room;
        room.rows.assign(12, std::string(40, '.'));
        // A ledge at columns 10-11 (top 80), a wall at column 28 (x 448-464), the floor.
        room.rows[7] = std::string(10, '.') + "##" + std::string(28, '.');
        room.rows[9] = std::string(28, '.') + "#" + std::string(11, '.');
        room.rows[10] = room.rows[9];
        room.rows[11] = std::string(40, '#');
        setUpFamily(rows, {cEm13a::kSpriteSet, cEm13b::kSpriteSet, "EffCmm.osb", cTestEnemy::kSpriteFile},
                    room, kEm13X, 112.0f);
    }

    /// The stand-in player with its feet at (x, y), a body 16 × 32 centred over them, facing `direction`.
    cTestActor* player(float x, float y = kEm13Ground, int32_t direction = 0)
    {
        cTestActor* p = bodyPlayer(x, y);
        p->setDirection(direction);
        return p;
    }

    template <class T> T* sentry(float x, float y, uint8_t flags)
    {
        auto* e = makeEnemy<T>(x, y, flags, 0, 0, 0, 0x13);
        step(2);
        return e;
    }

    /// Whether `e` sees the player as it stands now.
    static bool sees(cEm13& e)
    {
        cEmPlayerView::cView view;
        return cEmPlayerView::look(view) && e.detectPlayer(view);
    }

    /// A blow of hit parameter `paramId` (attack flags `flags` unless negative) from an attacker at `at`
    /// that meets the sentry's guard box and its body box together, as a blade meets a shell.
    static void strike(cHitWork& victim, int32_t paramId, const IceVector3& at, int64_t flags = -1)
    {
        IceTSharedPointer<cScriptedAttacker> attacker(new cScriptedAttacker(paramId));
        attacker->setPos(at);
        if (flags >= 0)
        {
            attacker->getHitParams().attackFlags = static_cast<uint32_t>(flags);
        }
        cHitWork::HitMap records;
        auto& list = records[1];
        list.push_back(cScriptedAttacker::makeRecord(victim, *attacker, true, true));
        list.push_back(cScriptedAttacker::makeRecord(victim, *attacker, true, false));
        victim.updateHits(records);
    }

    std::vector<cEffVfxBase*> guardSparks()
    {
        std::vector<cEffVfxBase*> out;
        for (const auto& child : context().getLayer(8)->getChildren())
        {
            auto* effect = dynamic_cast<cEffVfxBase*>(child.get());
            if (effect != nullptr && !effect->isEndRequested() && effect->getSeq() != nullptr &&
                effect->getSeq()->getCurrentHash() == IceNameHash("guardeff"))
            {
                out.push_back(effect);
            }
        }
        return out;
    }

    std::vector<cEshEm13b*> shells()
    {
        return live<cEshEm13b>(cEshWork::kLayer);
    }
};

TEST_F(cEm13Test, BothKindsSeeOnlyAPlayerAboveTheFeetBelowSixtyFourOrBelowThemAboveFortyEight)
{
    player(kEm13X + 400.0f);
    auto* a = sentry<cEm13a>(kEm13X, kEm13Ground, 2);
    // Apart: the shooter's shut shell is a platform the biter would stand on.
    auto* b = sentry<cEm13b>(kEm13X - 100.0f, kEm13Ground, 3);
    ASSERT_EQ(a->getDirection(), 0);
    ASSERT_EQ(b->getDirection(), 0);
    ASSERT_FLOAT_EQ(a->getPos().y, kEm13Ground);
    ASSERT_FLOAT_EQ(b->getPos().y, kEm13Ground);
    for (const auto& [dy, seen] : std::vector<std::pair<float, bool>>{{0.0f, false},
                                                                      {1.0f, true},
                                                                      {63.0f, true},
                                                                      {64.0f, false},
                                                                      {-1.0f, true},
                                                                      {-47.0f, true},
                                                                      {-48.0f, false}})
    {
        // The player's body centre 40 in front of each, dy over the feet.
        cEmPlayerView::cView view;
        view.bodyCenter = IceVector3(kEm13X + 40.0f, kEm13Ground + dy, 0.0f);
        EXPECT_EQ(a->detectPlayer(view), seen) << dy;
        view.bodyCenter.x -= 100.0f;
        EXPECT_EQ(b->detectPlayer(view), seen) << dy;
    }
}

TEST_F(cEm13Test, TheBiterSeesNinetySixPixelsAheadOfItsCentreAndNeverBehind)
{
    cTestActor* p = player(kEm13X);
    struct cCase
    {
        uint8_t flags;
        float dx;
        bool seen;
    };
    for (const cCase& c : std::vector<cCase>{{2, 0.0f, true},
                                             {2, 96.0f, true},
                                             {2, 97.0f, false},
                                             {2, -1.0f, false},
                                             {2, -40.0f, false},
                                             {1, -96.0f, true},
                                             {1, -97.0f, false},
                                             {1, -0.5f, true},
                                             {1, 0.0f, false},
                                             {1, 40.0f, false}})
    {
        auto* e = sentry<cEm13a>(kEm13X, kEm13Ground, c.flags);
        ASSERT_EQ(e->getDirection(), c.flags == 1 ? 1 : 0);
        p->setPos(IceVector3(kEm13X + c.dx, kEm13Ground, 0.0f));
        EXPECT_EQ(sees(*e), c.seen) << int(c.flags) << " " << c.dx;
        e->requestEnd();
        step(1);
    }
}

TEST_F(cEm13Test, TheShooterMeasuresFromItsRearEdgeAndSomeFlagsWantTheBackTurned)
{
    // Facing right its rear edge lies 15.5 left of its x.
    constexpr float kRear = kEm13X - 15.5f;
    cTestActor* p = player(kEm13X + 60.0f);
    struct cCase
    {
        uint8_t flags;
        float fromRear;
        int32_t playerDirection;
        bool seen;
    };
    std::vector<cCase> cases;
    for (uint8_t flags : {1, 5})
    {
        cases.push_back({flags, 160.0f, 0, true});
        cases.push_back({flags, 160.5f, 0, false});
        cases.push_back({flags, 100.0f, 1, false});
    }
    for (uint8_t flags : {0, 3})
    {
        cases.push_back({flags, 128.0f, 0, true});
        cases.push_back({flags, 128.0f, 1, true});
        cases.push_back({flags, 128.5f, 0, false});
        cases.push_back({flags, 140.0f, 1, false});
    }
    // Behind its rear edge it sees nothing.
    cases.push_back({3, -1.0f, 0, false});
    for (const cCase& c : cases)
    {
        p->setPos(IceVector3(kRear + c.fromRear, kEm13Ground, 0.0f));
        p->setDirection(c.playerDirection);
        auto* e = sentry<cEm13b>(kEm13X, kEm13Ground, c.flags);
        ASSERT_EQ(e->getDirection(), 0) << int(c.flags);
        EXPECT_EQ(sees(*e), c.seen) << int(c.flags) << " " << c.fromRear << " " << c.playerDirection;
        e->requestEnd();
        step(1);
    }
    // Flags 4 face left: the rear edge is 15.5 right of its x, and the player must face left too.
    p->setPos(IceVector3(kEm13X + 15.5f - 160.0f, kEm13Ground, 0.0f));
    p->setDirection(1);
    auto* e = sentry<cEm13b>(kEm13X, kEm13Ground, 4);
    ASSERT_EQ(e->getDirection(), 1);
    EXPECT_TRUE(sees(*e));
    p->setDirection(0);
    EXPECT_FALSE(sees(*e));
}

TEST_F(cEm13Test, FlagsPastTheTableFaceThePlayer)
{
    testing::internal::CaptureStderr();
    player(kEm13X - 100.0f);
    auto* a = sentry<cEm13a>(kEm13X, kEm13Ground, 9);
    auto* b = sentry<cEm13b>(kEm13X + 32.0f, kEm13Ground, 9);
    EXPECT_EQ(a->getDirection(), 1);
    EXPECT_EQ(b->getDirection(), 1);
    EXPECT_FALSE(b->flagsRow().backTurned);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("placement flags 9"), std::string::npos) << log;
}

TEST_F(cEm13Test, OffScreenItNeverOpensAndOnScreenItOpensAtOnce)
{
    // Facing left at x 560, beyond the screen's right edge (520); the player 40 px in front of it.
    player(520.0f);
    auto* e = sentry<cEm13a>(560.0f, kEm13Ground, 1);
    step(60);
    EXPECT_TRUE(e->isShellClosed());
    EXPECT_EQ(soundRequests(cEm13a::kSoundOpen), 0);
    lookAt(400.0f, 112.0f);
    ASSERT_TRUE(stepUntil([&] { return !e->isShellClosed(); }, 3));
    EXPECT_EQ(motionOf(*e), cEm13aNames::kMotions[cEm13a::kMotionAtackStart]);
    EXPECT_EQ(soundRequests(cEm13a::kSoundOpen), 1);
}

TEST_F(cEm13Test, OnlyHitParametersEightAndFifteenPassTheGuardShutOrOpen)
{
    player(kEm13X + 400.0f);
    auto* e = sentry<cEm13a>(kEm13X, kEm13Ground, 2);
    for (const bool open : {false, true})
    {
        if (open)
        {
            player(kEm13X + 40.0f);
            ASSERT_TRUE(stepUntil([&] { return !e->isShellClosed(); }, 3));
        }
        for (const int32_t id : {2, 6, 8, 9, 12, 15, 17, 20})
        {
            for (const int64_t flags : {int64_t{0}, int64_t{cHitParams::kAttackGuardBreak}})
            {
                IceTSharedPointer<cScriptedAttacker> attacker(new cScriptedAttacker(id));
                attacker->setPos(e->getPos() + IceVector3(20.0f, 0.0f, 0.0f));
                attacker->getHitParams().attackFlags = static_cast<uint32_t>(flags);
                const auto record = cScriptedAttacker::makeRecord(*e, *attacker, true, true);
                EXPECT_EQ(e->isGuardEffective(record), id != 8 && id != 15)
                    << open << " " << id << " " << flags;
            }
        }
    }
}

TEST_F(cEm13Test, AShutShellTurnsABladeAsideWithASparkOnItsEdgeAndTakesTheHeavyBlow)
{
    player(kEm13X + 400.0f);
    auto* e = sentry<cEm13a>(kEm13X, kEm13Ground, 2);
    const int32_t vital = e->getVital();
    ASSERT_EQ(vital, 9);
    const IceVector3 centre = e->getCenterPos();
    // A blade (id 6) from the right: stopped, the spark on the right edge at the blade's height.
    strike(*e, 6, centre + IceVector3(30.0f, -4.0f, 0.0f), cHitParams::kAttackGuardBreak);
    EXPECT_EQ(e->getVital(), vital);
    auto sparks = guardSparks();
    ASSERT_EQ(sparks.size(), 1u);
    EXPECT_FLOAT_EQ(sparks[0]->getPos().x, centre.x + 15.5f);
    // Another attack (id 9) from the left: stopped, the spark at the attacker's centre.
    step(1);
    strike(*e, 9, centre + IceVector3(-30.0f, -4.0f, 0.0f));
    EXPECT_EQ(e->getVital(), vital);
    sparks = guardSparks();
    ASSERT_EQ(sparks.size(), 2u);
    EXPECT_LT(sparks[1]->getPos().x, centre.x - 20.0f);
    // The heavy blow (id 8, 12 points) goes through.
    step(1);
    strike(*e, 8, centre + IceVector3(30.0f, -4.0f, 0.0f));
    EXPECT_TRUE(e->getVital() <= 0 || e->isEndRequested());
}

TEST_F(cEm13Test, ShutItCannotFreezeOpenItCanAndTheShootersPlatformFollowsItsShell)
{
    player(kEm13X + 400.0f);
    auto* e = sentry<cEm13b>(kEm13X, kEm13Ground, 3);
    ASSERT_NE(e->getObjAdjust(), nullptr);
    EXPECT_EQ(e->getObjAdjust()->getShape().width, 32.0f);
    EXPECT_FALSE(e->isFreezable());
    cHitInjector::hit(*e, 2, cHitParams::kAttackFreezes);
    step(2);
    EXPECT_FALSE(e->isFrozen());
    // Open (once the hit's wince is over), its platform narrows and a freeze takes.
    player(kEm13X + 60.0f);
    ASSERT_TRUE(stepUntil([&] { return !e->isShellClosed(); }, 40));
    EXPECT_TRUE(e->isFreezable());
    ASSERT_NE(e->getObjAdjust(), nullptr);
    EXPECT_EQ(e->getObjAdjust()->getShape().width, 24.0f);
    e->setVital(50);
    cHitInjector::hit(*e, 2, cHitParams::kAttackFreezes);
    step(2);
    ASSERT_TRUE(e->isFrozen());
    EXPECT_EQ(motionOf(*e), cEm13bNames::kMotions[cEm13b::kMotionFrozen2]);
    // The ice runs its course quickly; after it the open shell's platform is back, linked.
    e->setTimeScale(40.0f);
    ASSERT_TRUE(stepUntil([&] { return !e->isFrozen(); }, 40));
    e->setTimeScale(1.0f);
    EXPECT_FALSE(e->isShellClosed());
    const IceObjAdjust* body = e->getObjAdjust();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getShape().width, 24.0f);
    EXPECT_EQ(body->getAttribute(), 0x08000010u);
    EXPECT_NE(body->getNext(), body) << "linked";
    // It goes on and shuts: the wide platform comes back.
    player(kEm13X + 400.0f);
    ASSERT_TRUE(stepUntil([&] { return e->isShellClosed(); }, 300));
    step(1);
    ASSERT_NE(e->getObjAdjust(), nullptr);
    EXPECT_EQ(e->getObjAdjust()->getShape().width, 32.0f);
}

TEST_F(cEm13Test, AfterItsAttackItRestsShutEvenWithThePlayerInRange)
{
    struct cCase
    {
        bool shooter;
        int32_t open;
        int32_t rest;
    };
    // Open: each wait n lasts n + 1 frames, and the attack starts the frame after the opening wait.
    for (const cCase& c : {cCase{false, 6 + 1 + 1 + 70 + 1 + 6 + 1 + 10 + 1 + 12 + 1, 90 + 1},
                           cCase{true, 30 + 1 + 1 + 6 + 1 + 6 + 1 + 120 + 1 + 12 + 1, 120 + 1}})
    {
        SCOPED_TRACE(c.shooter);
        player(kEm13X + 60.0f);
        cEm13* e = c.shooter ? static_cast<cEm13*>(sentry<cEm13b>(kEm13X, kEm13Ground, 3))
                             : static_cast<cEm13*>(sentry<cEm13a>(kEm13X, kEm13Ground, 2));
        ASSERT_TRUE(stepUntil([&] { return !e->isShellClosed(); }, 3));
        int32_t open = 1;
        while (!e->isShellClosed() && open < 400)
        {
            step(1);
            ++open;
        }
        int32_t shut = 0;
        while (e->isShellClosed() && shut < 400)
        {
            step(1);
            ++shut;
        }
        EXPECT_EQ(open, c.open);
        EXPECT_EQ(shut, c.rest) << "it sees the player the frame its rest ends";
        e->requestEnd();
        for (cEshEm13b* s : shells())
        {
            s->requestEnd();
        }
        step(1);
    }
}

TEST_F(cEm13Test, WithItsFloorGoneItFallsAndWatchesAgainAtOnce)
{
    player(kEm13LedgeX + 400.0f);
    auto* e = sentry<cEm13a>(kEm13LedgeX, kEm13LedgeTop + 8.0f, 2);
    EXPECT_FLOAT_EQ(e->getPos().y, kEm13LedgeTop) << "it stands on the ledge";
    // The ledge goes (the chip of an empty cell written over it).
    IceScroll& map = *cGmkChips::currentMap();
    const uint16_t empty = map.getChipIndex(0, 0, 6);
    for (const int32_t column : {10, 11})
    {
        ASSERT_TRUE(map.setChipIndex(0, column, kEm13LedgeRow, empty));
    }
    player(kEm13LedgeX + 40.0f);
    ASSERT_TRUE(stepUntil([&] { return e->getPos().y < kEm13LedgeTop - 1.0f; }, 5));
    EXPECT_TRUE(e->isShellClosed()) << "the player is not at its height while it falls";
    ASSERT_TRUE(stepUntil([&] { return e->getPos().y == kEm13Ground; }, 40));
    // Landed, with the player in range: it opens at once, no rest first.
    ASSERT_TRUE(stepUntil([&] { return !e->isShellClosed(); }, 3));
}

TEST_F(cEm13Test, TheShooterFiresOneShellFromItsMuzzleThatSlidesLevelIntoTheWall)
{
    player(kEm13X + 60.0f);
    auto* e = sentry<cEm13b>(kEm13X, kEm13Ground, 3);
    ASSERT_TRUE(stepUntil([&] { return !shells().empty(); }, 60));
    EXPECT_EQ(soundRequests(cEm13b::kSoundShot), 1);
    cEshEm13b* s = shells()[0];
    IceWeakLink<cWork> link = s;
    // From "Shell_pos": 20 ahead of the feet and 10 up.
    EXPECT_NEAR(s->getPos().x, kEm13X + 20.0f, 1.5f);
    EXPECT_FLOAT_EQ(s->getPos().y, kEm13Ground + 10.0f);
    EXPECT_EQ(s->getHitParams().paramId, cEshEm13b::kHitParamId);
    EXPECT_EQ(s->getHitParams().attackValue, 2);
    const float x0 = s->getPos().x;
    step(30);
    EXPECT_NEAR(s->getPos().x, x0 + 30.0f * 80.0f / 60.0f, 0.01f);
    EXPECT_FLOAT_EQ(s->getPos().y, kEm13Ground + 10.0f);
    // It ends on the wall: its end plays, its hits are off, and it goes.
    ASSERT_TRUE(stepUntil([&] { return s->isEnding(); }, 120));
    EXPECT_LE(s->getPos().x, kEm13WallLeft - 8.0f + 0.01f);
    EXPECT_EQ(s->getHitFlags() & cHitWork::kHitActive, 0u);
    EXPECT_TRUE(s->isFinished());
    EXPECT_EQ(s->getObjSeq().getObjSeq()->getCurrentHash(), cEshEm13b::kMotionShellEnd);
    step(1);
    EXPECT_EQ(soundRequests(cEshEm13b::kSoundEnd), 1);
    ASSERT_TRUE(stepUntil([&] { return link.get() == nullptr || link->isEndRequested(); }, 20));
    EXPECT_EQ(shells().size(), 0u);
    EXPECT_FALSE(e->isEndRequested());
}

TEST_F(cEm13Test, AShellStartedInAWallOrFiredLeftEndsOrFliesAsItShould)
{
    cEshEm13b::cCreateParam param;
    param.position = IceVector3(kEm13WallLeft + 8.0f, kEm13Ground + 4.0f, 0.0f);
    cEshEm13b* inWall = cEshEm13b::create(param);
    ASSERT_NE(inWall, nullptr);
    param.position = IceVector3(kEm13X, kEm13Ground + 40.0f, 0.0f);
    param.direction = 1;
    cEshEm13b* left = cEshEm13b::create(param);
    step(2);
    EXPECT_TRUE(inWall->isEnding());
    EXPECT_FALSE(left->isEnding());
    EXPECT_LT(left->getObjSeq().getObjSeq() != nullptr ? left->getMotion().getValue(IceObjMotion::kScaleX)
                                                       : 0.0f,
              0.0f);
    const float x0 = left->getPos().x;
    step(15);
    EXPECT_NEAR(left->getPos().x, x0 - 15.0f * 80.0f / 60.0f, 0.01f);
    EXPECT_FLOAT_EQ(left->getPos().y, kEm13Ground + 40.0f);
}

TEST_F(cEm13Test, AShellMeetsOnlyThePlayerSideAndIsNeverFrozen)
{
    cEshEm13b::cCreateParam param;
    param.position = IceVector3(kEm13X, kEm13Ground + 40.0f, 0.0f);
    cEshEm13b* s = cEshEm13b::create(param);
    step(1);
    // An enemy and an enemy shot neither hit it nor are hit by it.
    cTestEnemy* enemy = new cTestEnemy({kEm13X, kEm13Ground + 40.0f, 0.0f}, 0, 0, 0, 0, 0);
    enemy->attachToLayer(6, nullptr, true);
    step(1);
    const int32_t enemyVital = enemy->getVital();
    cHitInjector::touch(*s, *enemy);
    cHitInjector::touch(*enemy, *s);
    EXPECT_FALSE(s->isEnding());
    EXPECT_EQ(enemy->getVital(), enemyVital);
    cEshEm13b::cCreateParam other = param;
    cEshEm13b* s2 = cEshEm13b::create(other);
    step(1);
    cHitInjector::touch(*s, *s2);
    EXPECT_FALSE(s->isEnding());
    // A freezing player attack does not freeze it: it ends.
    IceTSharedPointer<cTestActor> playerShot(new cTestActor(cWork::kKindPlayerShot, 0));
    playerShot->setParamId(2);
    playerShot->getHitParams().attackFlags = cHitParams::kAttackFreezes;
    cHitInjector::touch(*s2, *playerShot);
    step(1);
    EXPECT_FALSE(s2->isFrozen());
    EXPECT_TRUE(s2->isEnding());
    s2->startFrozen();
    EXPECT_FALSE(s2->isFrozen());
    // The player touching it ends it at once, used up by the hit that landed: its hits go.
    cTestActor* p = player(kEm13X, kEm13Ground + 40.0f);
    const int32_t vital = p->getVital();
    cHitInjector::touch(*p, *s);
    EXPECT_TRUE(s->isEnding());
    EXPECT_EQ(p->getVital(), vital - 2);
    EXPECT_EQ(s->getHitFlags() & cHitWork::kHitActive, 0u);
}

TEST_F(cEm13Test, WithoutItsMuzzleTheShooterFiresFromItsCentreAndSaysSoOnce)
{
    // A shooter whose sprite set lacks "Shell_pos" (the biter's set has no such node).
    struct cNoMuzzle : cEm13b
    {
        cNoMuzzle() : cEm13b(IceVector3(kEm13X, kEm13Ground, 0.0f), 3, 0, 0, 0, 0) {}
        const char* getSpriteFile() override { return cEm13a::kSpriteSet; }
    };
    testing::internal::CaptureStderr();
    player(kEm13X + 60.0f);
    IceTSharedPointer<cNoMuzzle> e(new cNoMuzzle);
    e->attachToLayer(cEm13::kLayer, nullptr, true);
    ASSERT_TRUE(stepUntil([&] { return !shells().empty(); }, 80));
    const IceVector3 centre = e->getCenterPos();
    EXPECT_FLOAT_EQ(shells()[0]->getPos().x, centre.x);
    EXPECT_FLOAT_EQ(shells()[0]->getPos().y, centre.y);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("cEm13b: the sprite has no node"), std::string::npos) << log;
}

TEST_F(cEm13Test, WithoutItsSpriteSetItLeavesAtOnceUnreported)
{
    struct cBare : cEm13a
    {
        cBare() : cEm13a(IceVector3(kEm13X, kEm13Ground, 0.0f), 2, 0, 0, 0, 0) {}
        const char* getSpriteFile() override { return "Em_13_missing.osb"; }
    };
    testing::internal::CaptureStderr();
    player(kEm13X + 40.0f);
    IceTSharedPointer<cBare> e(new cBare);
    e->attachToLayer(cEm13::kLayer, nullptr, true);
    step(2);
    EXPECT_TRUE(e->isEndRequested());
    EXPECT_FALSE(e->isFinished());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Em_13_missing.osb is not loaded"), std::string::npos) << log;
}
} // namespace
