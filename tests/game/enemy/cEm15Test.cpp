// The stationary shooters in a flat room: their windows and range modes, the volleys and rests, the turn of
// placement flags 3, the thaw that cancels a volley, the down shots, the guarding shooter, and their shells.

#include "game/enemy/cEm15.h"

#include "engine/core/IceNameHash.h"
#include "game/actor/cEffVfxBase.h"
#include "game/enemy/shot/cEshEm15.h"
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
// The floor top: the bottom chip row (row 11 of the top-first rows) is solid, so feet resting on
// it stand at y 16.
constexpr float kEm15Ground = 16.0f;
// The shooters' usual x on the floor, right of the ledge (which ends at x 192), so a player ahead
// of them is on open floor.
constexpr float kEm15X = 240.0f;
/// The ledge of columns 10-11 (chip row 7 from the bottom) a shooter can stand on over the floor.
constexpr float kEm15LedgeX = 176.0f;
// Top of chip row 7 counted from the bottom: (7 + 1) × 16 = 128.
constexpr float kEm15LedgeTop = 128.0f;
// The row index that setChipIndex takes, counted from the bottom; it is row 4 in the top-first
// strings of SetUp.
constexpr int32_t kEm15LedgeRow = 7;

class cEm15Test : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        // Only types with a row here can be created in the room; cTestEnemy is needed by the shell
        // test, which checks that shells ignore enemies.
        const std::vector<IceSetObjInfo> rows = {cEm15a::typeRow(), cEm15b::typeRow(), cEm15c::typeRow(),
                                                 cTestEnemy::typeRow()};
        cRoom room;
        // Twelve rows of 40 chips, listed top first, so rows[4] is chip row 7 from the bottom and
        // rows[11] is the floor.
        room.rows.assign(12, std::string(40, '.'));
        room.rows[4] = std::string(10, '.') + "##" + std::string(28, '.');
        room.rows[11] = std::string(40, '#');
        setUpFamily(rows, {cEm15a::kSpriteSet, cEm15b::kSpriteSet, "EffCmm.osb", cTestEnemy::kSpriteFile},
                    room, 320.0f, 112.0f);
    }

    /// The stand-in player with its feet at (x, y), a body 16 × 32 centred over them.
    cTestActor* player(float x, float y = kEm15Ground) { return bodyPlayer(x, y); }

    // Steps one frame after creation so that the shooter's first update, and any snap to the
    // ground, has run before the caller inspects it; p1 is the range mode checked in the first
    // test.
    template <class T> T* shooter(float x, float y, uint8_t flags, uint32_t p1 = 0)
    {
        auto* e = makeEnemy<T>(x, y, flags, p1, 0, 0, 0x15);
        step(1);
        return e;
    }

    std::vector<cEshEm15*> shells()
    {
        // Holds the live shells on the shot layer, in the layer's order.
        return live<cEshEm15>(cEshWork::kLayer);
    }

    void clearShells()
    {
        // Ends every shell now on the layer, so that checks made afterwards concern only shells
        // fired later.
        for (cEshEm15* s : shells())
        {
            s->requestEnd();
        }
    }

    /// Steps until `e` has fired `count` more shells than now; the new shells, in order (empty on time-out).
    std::vector<cEshEm15*> untilShells(int32_t count, int32_t limit = 200)
    {
        // Shells are told apart by creation serial rather than by pointer, because a new shell can
        // be allocated at the address of one that has already ended.
        std::vector<uint64_t> before;
        for (const cEshEm15* s : shells())
        {
            before.push_back(s->getCreationSerial());
        }
        std::vector<cEshEm15*> fresh;
        // Stops at `limit` frames or once enough shells have been seen; several shells that appear
        // in the same frame are all taken.
        for (int32_t i = 0; i < limit && static_cast<int32_t>(fresh.size()) < count; ++i)
        {
            step(1);
            for (cEshEm15* s : shells())
            {
                if (std::find(before.begin(), before.end(), s->getCreationSerial()) == before.end())
                {
                    // Recording the serial ensures a shell is counted only once, in the first
                    // frame it is seen.
                    before.push_back(s->getCreationSerial());
                    fresh.push_back(s);
                }
            }
        }
        // On time-out the result is empty, so a caller's size assertion fails. The result can hold
        // more than `count` shells: untilShells(1) returns two if two appear in the same frame.
        return static_cast<int32_t>(fresh.size()) >= count ? fresh : std::vector<cEshEm15*>{};
    }

    std::vector<cEffVfxBase*> sparks()
    {
        std::vector<cEffVfxBase*> out;
        // Sparks are looked for on layer 8 only. An effect counts if it is not ending and its
        // sequence is at "deadeff_spark".
        for (const auto& child : context().getLayer(8)->getChildren())
        {
            auto* effect = dynamic_cast<cEffVfxBase*>(child.get());
            // An effect that has no sequence yet is skipped rather than dereferenced.
            if (effect != nullptr && !effect->isEndRequested() && effect->getSeq() != nullptr &&
                effect->getSeq()->getCurrentHash() == IceNameHash("deadeff_spark"))
            {
                out.push_back(effect);
            }
        }
        return out;
    }
};

TEST_F(cEm15Test, RangeModeOneReachesThreeEightyFourAndEveryOtherOneSeventyEight)
{
    // Each case places the player relative to the shooter's feet. dx is the distance ahead; dy is
    // the height of the player's body centre above the shooter's feet.
    cTestActor* p = player(0.0f);
    struct cCase
    {
        uint32_t p1;
        float dx;
        float dy; // body centre over the feet
        bool seen;
    };
    const std::vector<cCase> cases = {
        {1, 384.0f, 16.0f, true},  {1, 384.5f, 16.0f, false}, {0, 178.0f, 16.0f, true},
        {0, 178.5f, 16.0f, false}, {2, 178.0f, 16.0f, true},  {2, 179.0f, 16.0f, false},
        {0, 0.0f, 16.0f, true},    {0, -1.0f, 16.0f, false},  {0, 50.0f, -48.0f, true},
        {0, 50.0f, -48.5f, false}, {0, 50.0f, 80.0f, true},   {0, 50.0f, 80.5f, false},
    };
    // The cases pin each edge of the window. Range mode 1 reaches x 384 and the others reach 178,
    // with nothing behind the shooter (dx -1). Vertically, dy runs from -48 to 80 inclusive.
    for (const cCase& c : cases)
    {
        // Parks the player 400 ahead, beyond even the 384 reach, so that the shooter is created
        // and takes its first step without seeing anyone.
        p->setPos(IceVector3(kEm15X + 400.0f, kEm15Ground, 0.0f));
        auto* e = shooter<cEm15a>(kEm15X, kEm15Ground, 0, c.p1);
        // Only p1 1 selects range mode 1; p1 0 and 2 both give mode 0.
        EXPECT_EQ(e->getRangeMode(), c.p1 == 1 ? 1 : 0);
        // The body centre is 16 above the feet, so the feet go to ground + dy - 16. For example,
        // dy 80 puts the feet at y 80.
        p->setPos(IceVector3(kEm15X + c.dx, kEm15Ground + c.dy - 16.0f, 0.0f));
        EXPECT_EQ(e->chkShotRange(), c.seen) << c.p1 << " " << c.dx << " " << c.dy;
        // Each case's shooter is ended and given a frame to go, so the next case's shooter is
        // alone.
        e->requestEnd();
        step(1);
    }
}

TEST_F(cEm15Test, AVolleyIsThreeShellsStaggeredBelowAboveBelowThenNinetyFramesOfRest)
{
    // 120 ahead is inside the 178 window, so the first volley starts at once.
    player(kEm15X + 120.0f);
    auto* e = shooter<cEm15a>(kEm15X, kEm15Ground, 0);
    const std::vector<cEshEm15*> volley = untilShells(3, 60);
    ASSERT_EQ(volley.size(), 3u);
    // One shot sound is requested for each shell.
    EXPECT_EQ(soundRequests(cEm15::kSoundShot), 3);
    // "Shell_pos" stands 16 ahead of the feet and 20 up; the shells leave 12 behind it, 4 below or above.
    const float expectedY[] = {kEm15Ground + 16.0f, kEm15Ground + 24.0f, kEm15Ground + 16.0f};
    for (size_t i = 0; i < volley.size(); ++i)
    {
        EXPECT_EQ(volley[i]->getHitParams().paramId, cEm15::kShellParamId) << i;
        EXPECT_EQ(volley[i]->getHitParams().attackValue, 2) << i;
        // A speed of 4.5 per frame along +x: the shell flies toward the player on the right.
        EXPECT_EQ(volley[i]->getMotionVelocity(IceObjMotion::kPosX), 4.5f) << i;
        EXPECT_FLOAT_EQ(volley[i]->getPos().y, expectedY[i]) << i;
    }
    // The first shell has flown on since it left.
    EXPECT_GT(volley[0]->getPos().x, volley[2]->getPos().x);
    // The volley counter stands at the number of shells just fired.
    EXPECT_EQ(e->getVolleyCount(), 3);
    // Ninety frames of rest in the shot motion, then Stay, which starts the next volley at once.
    clearShells();
    // Counts the frames the shooter stays in the shot motion after its third shell.
    int32_t rest = 0;
    while (e->getCurrentAction() == cEm15::kActionShot && rest < 200)
    {
        step(1);
        ++rest;
    }
    // 90 to 92 frames, allowing for the frames the third shell's tail took.
    EXPECT_GE(rest, 90);
    EXPECT_LE(rest, 92);
    // The player is still in the window, so Stay starts the next volley within three frames.
    ASSERT_TRUE(stepUntil([&] { return e->getCurrentAction() == cEm15::kActionShot; }, 3));
}

TEST_F(cEm15Test, FlagsThreeTurnsToAPlayerCrossingBehindAndWaitsTenFrames)
{
    // The player starts 300 behind and out of reach, so the flags-3 shooter first faces left
    // (direction 1).
    cTestActor* p = player(kEm15X - 300.0f);
    auto* e = shooter<cEm15a>(kEm15X, kEm15Ground, 3);
    ASSERT_TRUE(stepUntil([&] { return e->getCurrentAction() == cEm15::kActionStay; }, 3));
    EXPECT_EQ(e->getDirection(), 1);
    // The player crosses behind it into the window on its right.
    p->setPos(IceVector3(kEm15X + 60.0f, kEm15Ground, 0.0f));
    // A single frame is enough for the turn to direction 0, facing right.
    step(1);
    EXPECT_EQ(e->getDirection(), 0);
    int32_t frames = 0;
    while (e->getCurrentAction() != cEm15::kActionShot && frames < 30)
    {
        step(1);
        ++frames;
    }
    // Nine further frames after the turning frame make the ten-frame wait.
    EXPECT_EQ(frames, 9) << "ten frames from the turn's";
    // Flags 2 faced the player once and keeps its side.
    p->setPos(IceVector3(kEm15X - 300.0f, kEm15Ground, 0.0f));
    auto* fixed = shooter<cEm15a>(kEm15X + 100.0f, kEm15Ground, 2);
    step(2);
    EXPECT_EQ(fixed->getDirection(), 1);
    // A player 200 to its right, behind it, does not turn the flags-2 shooter.
    p->setPos(IceVector3(kEm15X + 200.0f, kEm15Ground, 0.0f));
    step(5);
    EXPECT_EQ(fixed->getDirection(), 1);
}

TEST_F(cEm15Test, AThawMidVolleyReturnsToStay)
{
    player(kEm15X + 120.0f);
    auto* e = shooter<cEm15a>(kEm15X, kEm15Ground, 0);
    // Freezing is applied once the volley has begun, after the first shell.
    ASSERT_EQ(untilShells(1, 40).size(), 1u);
    // Raises the vital so that the hit of 2 freezes the shooter without killing it.
    e->setVital(50);
    cHitInjector::hit(*e, 2, cHitParams::kAttackFreezes);
    step(1);
    ASSERT_TRUE(e->isFrozen());
    EXPECT_EQ(e->getObjSeq().getObjSeq()->getCurrentHash(), cEm15aNames::kMotions[cEm15::kMotionFrozen0]);
    const size_t fired = shells().size();
    // Speeds the shooter up 60 times so that the freeze runs out within the 40-frame limit.
    e->setTimeScale(60.0f);
    ASSERT_TRUE(stepUntil([&] { return !e->isFrozen(); }, 40));
    e->setTimeScale(1.0f);
    // The shell count taken while frozen is unchanged: the rest of the volley is dropped, not
    // fired after the thaw.
    EXPECT_EQ(shells().size(), fired) << "nothing fired while frozen";
    ASSERT_TRUE(stepUntil([&] { return e->getCurrentAction() == cEm15::kActionStay; }, 3));
    // Once it is back in Stay, the thawed state has been cleared.
    EXPECT_FALSE(e->isThawed());
}

TEST_F(cEm15Test, TheShooterOverADropFiresAheadBeforeDownAndDownAtAPlayerBelow)
{
    // Ahead and below at once: ahead.
    cTestActor* p = player(kEm15LedgeX + 50.0f, kEm15LedgeTop - 20.0f);
    // The shooter over the drop stands on the ledge, 50 behind the player. The player's feet are
    // 20 below the ledge top, inside both the ahead window and the below check.
    auto* e = shooter<cEm15c>(kEm15LedgeX, kEm15LedgeTop, 0);
    ASSERT_FLOAT_EQ(e->getPos().y, kEm15LedgeTop);
    const std::vector<cEshEm15*> ahead = untilShells(1, 40);
    ASSERT_EQ(ahead.size(), 1u);
    EXPECT_EQ(e->getCurrentAction(), cEm15::kActionShot);
    EXPECT_EQ(ahead[0]->getHitParams().paramId, cEm15c::kShellParamId);
    // A positive x speed means the shell flies ahead, to the right, so the ahead shot wins over
    // the down shot.
    EXPECT_GT(ahead[0]->getMotionVelocity(IceObjMotion::kPosX), 0.0f);
    // The first shooter and its shell go before the second part, so untilShells sees only the new
    // shooter's fire.
    e->requestEnd();
    clearShells();
    step(1);
    // Only below: three shells straight down, 4 left, right, left of the node (4 ahead of the feet).
    p->setPos(IceVector3(kEm15LedgeX - 40.0f, kEm15Ground, 0.0f));
    e = shooter<cEm15c>(kEm15LedgeX, kEm15LedgeTop, 0);
    const std::vector<cEshEm15*> down = untilShells(3, 60);
    ASSERT_EQ(down.size(), 3u);
    EXPECT_EQ(e->getCurrentAction(), cEm15::kActionDownShot);
    // The node is 4 ahead of the feet, at x 180; the shells leave 4 left, right and left of it,
    // giving 176, 184 and 176.
    const float expectedX[] = {kEm15LedgeX, kEm15LedgeX + 8.0f, kEm15LedgeX};
    for (size_t i = 0; i < down.size(); ++i)
    {
        EXPECT_FLOAT_EQ(down[i]->getPos().x, expectedX[i]) << i;
        // The shells fall straight down at 4.5 per frame with no sideways speed.
        EXPECT_EQ(down[i]->getMotionVelocity(IceObjMotion::kPosY), -4.5f) << i;
        EXPECT_EQ(down[i]->getMotionVelocity(IceObjMotion::kPosX), 0.0f) << i;
        // -1 means no end has been requested: the shells are still live.
        EXPECT_EQ(down[i]->getEndRequest(), -1) << i;
    }
    EXPECT_EQ(down[0]->getObjSeq().getObjSeq()->getCurrentHash(), cEshEm15::kMotionShellDown);
}

TEST_F(cEm15Test, TheGuardingShooterFiresWithoutPauseWhileThePlayerStays)
{
    cTestActor* p = player(kEm15X + 100.0f);
    auto* e = shooter<cEm15b>(kEm15X, kEm15Ground, 0);
    // Five shells within 60 frames: the guarding shooter rests only when the player leaves its
    // window.
    const std::vector<cEshEm15*> first = untilShells(5, 60);
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(e->getCurrentAction(), cEm15::kActionShot);
    EXPECT_EQ(first[0]->getHitParams().paramId, cEm15b::kShellParamId);
    // Its shells hit harder, at 5 against the plain shooter's 2.
    EXPECT_EQ(first[0]->getHitParams().attackValue, 5);
    // The player leaves the window: back to Stay, and no more shells.
    p->setPos(IceVector3(kEm15X - 100.0f, kEm15Ground, 0.0f));
    ASSERT_TRUE(stepUntil([&] { return e->getCurrentAction() == cEm15::kActionStay; }, 10));
    clearShells();
    step(30);
    // Thirty frames pass with no new shell.
    EXPECT_TRUE(shells().empty());
}

TEST_F(cEm15Test, TheGuardingShooterLetsOnlyTheRayThroughItsGuard)
{
    player(kEm15X - 300.0f);
    auto* e = shooter<cEm15b>(kEm15X, kEm15Ground, 0);
    // 2, 9 and 21 carry no guard break (6 and 19 do, and pass any guard).
    for (const int32_t id : {2, 9, 20, 21})
    {
        // Param 20 is the one expected to get through (the shooter's ray id). Every other id is
        // expected to meet the guard.
        IceTSharedPointer<cScriptedAttacker> attacker(new cScriptedAttacker(id));
        // In front of it (it faces right), coming its way.
        attacker->setPos(e->getPos() + IceVector3(12.0f, 0.0f, 0.0f));
        attacker->setPrevPos(e->getPos() + IceVector3(30.0f, 0.0f, 0.0f));
        const auto record = cScriptedAttacker::makeRecord(*e, *attacker, true, true);
        EXPECT_EQ(e->isGuardEffective(record), id != cEm15b::kRayParamId) << id;
    }
}

TEST_F(cEm15Test, OffTheGroundItStopsActing)
{
    player(kEm15LedgeX + 300.0f);
    // Placed 4 above the ledge; the check on the next line shows it snapped down onto the ledge
    // top.
    auto* e = shooter<cEm15a>(kEm15LedgeX, kEm15LedgeTop + 4.0f, 0);
    ASSERT_FLOAT_EQ(e->getPos().y, kEm15LedgeTop);
    ASSERT_TRUE(stepUntil([&] { return e->getCurrentAction() == cEm15::kActionStay; }, 3));
    // The ledge goes (the chip of an empty cell written over it).
    IceScroll& map = *cGmkChips::currentMap();
    // The chip at column 0, row 9 from the bottom, a cell the room leaves empty.
    const uint16_t empty = map.getChipIndex(0, 0, 9);
    for (const int32_t column : {10, 11})
    {
        // Blanks both ledge columns, leaving the shooter standing on nothing.
        ASSERT_TRUE(map.setChipIndex(0, column, kEm15LedgeRow, empty));
    }
    step(3);
    // The player now stands 60 ahead at the ledge's height, well inside the window, yet the
    // shooter neither acts nor fires.
    player(kEm15LedgeX + 60.0f, kEm15LedgeTop);
    step(30);
    EXPECT_EQ(e->getCurrentAction(), cEm15::kActionStay);
    EXPECT_TRUE(shells().empty());
}

TEST_F(cEm15Test, AShellBurstsWithASparkAfterOneEightyFramesAndMeetsOnlyThePlayerSide)
{
    cEshEm15::cCreateParam param;
    param.hitParamId = cEm15::kShellParamId;
    param.position = IceVector3(kEm15X, 60.0f, 0.0f);
    // With no shooter, the shell takes the first sprite set, as the next assertion shows.
    auto* s = new cEshEm15(nullptr, param);
    ASSERT_TRUE(cEshWork::attachToShotLayer(s));
    IceWeakLink<cWork> link = s;
    step(1);
    ASSERT_NE(s->getObjSeq().getObjSeq(), nullptr) << "without a shooter it plays the first set";
    EXPECT_EQ(s->getObjSeq().getObjSeq()->getCurrentHash(), cEshEm15::kMotionShell);
    // Enemies and other enemy shots are refused; freezing does nothing.
    cTestEnemy* enemy = new cTestEnemy({kEm15X, 60.0f, 0.0f}, 0, 0, 0, 0, 0);
    enemy->attachToLayer(6, nullptr, true);
    step(1);
    const int32_t enemyVital = enemy->getVital();
    // Touching in both directions leaves the enemy's vital unchanged and the shell live.
    cHitInjector::touch(*enemy, *s);
    cHitInjector::touch(*s, *enemy);
    EXPECT_EQ(enemy->getVital(), enemyVital);
    EXPECT_EQ(s->getEndRequest(), -1);
    // Asking the shell to freeze has no effect.
    s->startFrozen();
    EXPECT_FALSE(s->isFrozen());
    // Together with the two earlier frames this makes 177 frames. The burst is due at 180, so
    // stepUntil's five frames must reach it.
    step(175);
    EXPECT_EQ(sparks().size(), 0u);
    ASSERT_TRUE(stepUntil([&] { return link.get() == nullptr || link->isEndRequested(); }, 5));
    EXPECT_EQ(sparks().size(), 1u);
    // End request 1 marks the burst at the end of its time; 0 marks one ended by a hit, as below.
    EXPECT_EQ(s->getEndRequest(), 1);
    // A player shot kills one: it bursts at once, finished.
    param.position = IceVector3(kEm15X + 40.0f, 60.0f, 0.0f);
    auto* hit = new cEshEm15(nullptr, param);
    ASSERT_TRUE(cEshWork::attachToShotLayer(hit));
    step(1);
    IceTSharedPointer<cTestActor> playerShot(new cTestActor(cWork::kKindPlayerShot, 0));
    playerShot->setParamId(2);
    // A player shot ends the shell in the same call, without waiting for a frame.
    cHitInjector::touch(*hit, *playerShot);
    EXPECT_EQ(hit->getEndRequest(), 0);
    EXPECT_TRUE(hit->isFinished());
    step(2);
    // The first burst's spark is still playing, so the hit shell's spark makes two.
    EXPECT_EQ(sparks().size(), 2u);
}

TEST_F(cEm15Test, EachShellTakesItsShootersSpriteSet)
{
    player(kEm15X + 100.0f);
    shooter<cEm15b>(kEm15X, kEm15Ground, 0);
    const std::vector<cEshEm15*> fired = untilShells(1, 40);
    ASSERT_EQ(fired.size(), 1u);
    const IceObjSeq* seq = fired[0]->getObjSeq().getObjSeq();
    ASSERT_NE(seq, nullptr);
    // A non-zero hash shows that the shell's sequence was loaded from the guarding shooter's set.
    EXPECT_NE(seq->getCurrentHash(), 0u);
    EXPECT_EQ(fired[0]->getObjSeq().getObjSeq()->getCurrentHash(), cEshEm15::kMotionShell);
}

TEST_F(cEm15Test, WithoutItsMuzzleItFiresFromItsCentreAndWithoutItsSpritesItLeaves)
{
    // A shooter drawn from a set with no "Shell_pos" (the sentry's: its motions are missing too, and a
    // missing motion counts as ended).
    struct cNoMuzzle : cEm15a
    {
        cNoMuzzle() : cEm15a(IceVector3(kEm15X, kEm15Ground, 0.0f), 0, 0, 0, 0, 0) {}
        const char* getSpriteFile() override { return "Em_13_a.osb"; }
    };
    struct cBare : cEm15c
    {
        cBare() : cEm15c(IceVector3(kEm15X, kEm15Ground, 0.0f), 0, 0, 0, 0, 0) {}
        const char* getSpriteFile() override { return "Em_15_missing.osb"; }
    };
    // Loads the set the no-muzzle shooter draws from, so that only "Shell_pos" is absent, not the
    // whole set.
    betweenFrames([&] { mSprites.push_back(new IceResUpdaterLoadOSB("Em_13_a.osb", false)); });
    ASSERT_EQ(mSprites.back()->failed(), 0);
    // Stderr is captured from here on to count the log lines about the missing set and the missing
    // node.
    testing::internal::CaptureStderr();
    player(kEm15X + 100.0f);
    IceTSharedPointer<cBare> bare(new cBare);
    bare->attachToLayer(cEm15::kLayer, nullptr, true);
    IceTSharedPointer<cNoMuzzle> e(new cNoMuzzle);
    e->attachToLayer(cEm15::kLayer, nullptr, true);
    const std::vector<cEshEm15*> fired = untilShells(2, 40);
    // A shooter with no sprites asks to end but is not marked finished, so it leaves rather than
    // being defeated.
    EXPECT_TRUE(bare->isEndRequested());
    EXPECT_FALSE(bare->isFinished());
    ASSERT_EQ(fired.size(), 2u);
    // From the centre (16 over the feet), 4 below and then above.
    const IceVector3 centre = e->getCenterPos();
    // Without the node, the first shell leaves 4 below the body centre and the second 4 above it.
    EXPECT_FLOAT_EQ(fired[0]->getPos().y, centre.y - 4.0f);
    EXPECT_FLOAT_EQ(fired[1]->getPos().y, centre.y + 4.0f);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Em_15_missing.osb is not loaded"), std::string::npos) << log;
    size_t lines = 0;
    for (size_t at = log.find("cEm15: the sprite has no node"); at != std::string::npos;
         at = log.find("cEm15: the sprite has no node", at + 1))
    {
        ++lines;
    }
    // The missing node is logged once, even though two shells were fired.
    EXPECT_EQ(lines, 1u) << log;
}
} // namespace
