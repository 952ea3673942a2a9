// The shell throwers and their shells in a flat room with a gap, a low block and a wall: when they wake
// and throw, their shell slots and rest, their debris and defeat; how each type of shell flies, lands,
// rests, burns and is destroyed; and a whole fight with the real Torhaven.

#include "game/enemy/cEm04.h"

#include "engine/core/IceNameHash.h"
#include "engine/core/IceRand.h"
#include "game/enemy/cEmTypes.h"
#include "game/enemy/shot/cEsh01.h"
#include "game/framework/sApplication.h"
#include "game/framework/sGameManager.h"
#include "game/player/cPlTorhaven.h"
#include "tests/game/enemy/cEmRoomFixture.h"
#include "tests/game/player/cTorhavenRoomTest.h"
#include "tests/game/support/cBossTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr float kEm04Ground = 16.0f;
/// The wall two chips high over x 224-240 and the gap over x 144-176.
constexpr float kEm04BlockLeft = 224.0f;
// The fire test lets flames left of the wall reach down to this less 8, x 168; with flames 8 apart
// from a landing at 200 that is the fourth one out.
constexpr float kEm04GapRight = 176.0f;
// Float pi for the debris angles, which step by pi/8 for 04a and pi/10 for 04b around straight up.
constexpr float kEm04Pi = std::numbers::pi_v<float>;

/// What a thrower's death draws from `roll`: the debris' count (none for a frozen kill), two draws a piece,
/// then the drop of table 63 (nothing for 76 in 100, item 3 for 12, item 8 for 12). `pieces` is set.
int32_t em04PredictDrop(IceRand roll, bool debris, int32_t& pieces)
{
    // The low bit of the first draw picks 3 or 4 pieces; a frozen kill draws nothing here.
    pieces = debris ? 3 + static_cast<int32_t>(roll.random(0) & 1u) : 0;
    // Each piece's two draws are skipped only to keep the sequence in step with the real death, so
    // the drop roll below reads the same value.
    for (int32_t i = 0; i < 2 * pieces; ++i)
    {
        (void)roll.random(0);
    }
    const uint32_t r = roll.random(100);
    // r runs 0-99: 0-75 drop nothing (-1), 76-87 give item 3, 88-99 give item 8; for example r 80
    // gives 3.
    return r < 76 ? -1 : r < 88 ? 3 : 8;
}

// A 40 by 12 chip room with the three thrower types registered, plus helpers that throw, list and
// keep shells and gather the bursts' debris.
class cEm04Test : public cEmFamilyRoom
{
protected:
    void SetUp() override
    {
        cEmFamilyRoom::SetUp();
        const std::vector<IceSetObjInfo> rows = {cEm04a::typeRow(), cEm04b::typeRow(), cEm04c::typeRow()};
        cRoom room;
        // Nine open rows on top; the next two rows put one solid chip at column 14 (the wall, x
        // 224-240), and the ground row leaves columns 9 and 10 open (the gap, x 144-176).
        room.rows.assign(9, std::string(40, '.'));
        room.rows.push_back(std::string(14, '.') + "#" + std::string(25, '.'));
        room.rows.push_back(std::string(14, '.') + "#" + std::string(25, '.'));
        room.rows.push_back(std::string(9, '#') + ".." + std::string(29, '#'));
        // Em_01.osb is loaded too, so one test can give a thrower a sprite set that is present but
        // holds none of the throwers' motions.
        setUpFamily(rows,
                    {cEm04a::kSpriteSet, cEm04b::kSpriteSet, cEm04c::kSpriteSet, "EffCmm.osb", "Em_01.osb"},
                    room, 320.0f, 112.0f);
    }

    /// The stand-in player, its feet at (x, y), a body 16 wide and 32 high over them.
    cTestActor* player(float x, float y = kEm04Ground) { return bodyPlayer(x, y); }

    template <class T> T* thrower(float x, float y = kEm04Ground)
    {
        // Flags and parameters are all zero; the placement value is the one shell() throws with.
        auto* e = makeEnemy<T>(x, y, 0, 0, 0, 0, 0x44);
        return e;
    }

    void TearDown() override
    {
        // The kept shells are released before the room is torn down, so no test reference outlives
        // the layers it pointed into.
        mKept.clear();
        cEmFamilyRoom::TearDown();
    }

    /// A shell thrown as its thrower would; the test keeps it, so it may be read after it is gone.
    cEsh01* shell(uint8_t type, float x, float y, int32_t direction = 0)
    {
        // Built through the throwers' own entry point, with the hit parameter from the type's row,
        // so it matches a real throw.
        cEsh01* s =
            cEsh01::throwShell(type, IceVector3(x, y, 0.0f), direction, 0x44, cEsh01::row(type).hitParamId);
        // The shared reference keeps the object readable after it has requested its end and left
        // the layer.
        mKept.emplace_back(s);
        return s;
    }

    /// The live shells under the shot layer, of `type` (any with -1).
    std::vector<cEsh01*> shells(int32_t type = -1)
    {
        std::vector<cEsh01*> out;
        for (const auto& child : context().getLayer(cEshWork::kLayer)->getChildren())
        {
            auto* s = dynamic_cast<cEsh01*>(child.get());
            // A shell that has requested its end counts as gone from that frame, which is what the
            // slot tests count against.
            if (s != nullptr && !s->isEndRequested() && (type < 0 || s->getShellType() == type))
            {
                out.push_back(s);
            }
        }
        return out;
    }

    /// The debris pieces of the throwers' bursts (the ice's shards are not among them).
    std::vector<const cEffBrokenPiece::Piece*> debris()
    {
        std::vector<const cEffBrokenPiece::Piece*> out;
        // Bursts are searched on layer 8; within each, only pieces whose sequence currently shows
        // one of 04a's debris motions are kept, so other pieces on the layer are ignored.
        for (const auto& child : context().getLayer(8)->getChildren())
        {
            if (auto* burst = dynamic_cast<cEffBrokenPiece*>(child.get()))
            {
                for (const cEffBrokenPiece::Piece& piece : burst->getPieces())
                {
                    const uint32_t hash = piece.seq != nullptr ? piece.seq->getCurrentHash() : 0;
                    if (std::find(cEm04aNames::kDebris.begin(), cEm04aNames::kDebris.end(), hash) !=
                        cEm04aNames::kDebris.end())
                    {
                        out.push_back(&piece);
                    }
                }
            }
        }
        return out;
    }

    std::vector<IceTSharedPointer<cEsh01>> mKept;

    // Reads 0 when the shell has no sequence.
    static uint32_t motionOf(cEsh01* s) { return s->getSeq() != nullptr ? s->getSeq()->getCurrentHash() : 0; }
};

TEST_F(cEm04Test, RowsAndStartUp)
{
    struct cRowCase
    {
        IceSetObjInfo row;
        uint32_t type;
        const char* preload;
    };
    // Each type's row must carry its type, layer 6, its own preload file and a 32 px spawn margin,
    // and must also be listed by cEmTypes with the same create function.
    for (const cRowCase& r : {cRowCase{cEm04a::typeRow(), 0x10004u, "Em_04_a.osb"},
                              cRowCase{cEm04b::typeRow(), 0x10005u, "Em_04_b.osb"},
                              cRowCase{cEm04c::typeRow(), 0x10006u, "Em_04_c.osb"}})
    {
        EXPECT_EQ(r.row.type, r.type);
        EXPECT_EQ(r.row.layer, 6);
        EXPECT_STREQ(r.row.preload, r.preload);
        EXPECT_FLOAT_EQ(r.row.spawnMargin, 32.0f);
        const auto listed = cEmTypes::typeRows();
        EXPECT_TRUE(std::any_of(listed.begin(), listed.end(),
                                [&](const IceSetObjInfo& row)
                                { return row.type == r.type && row.create == r.row.create; }))
            << std::hex << r.type;
    }
    // The player stands left of all three throwers, so each one has to turn to face it.
    player(100.0f);
    auto* a = thrower<cEm04a>(300.0f);
    auto* b = thrower<cEm04b>(340.0f);
    auto* c = thrower<cEm04c>(380.0f);
    step(1);
    struct cCase
    {
        cEm04Base* e;
        int32_t index;
        int32_t hitParam;
    };
    for (const cCase& k : {cCase{a, 4, 26}, cCase{b, 5, 28}, cCase{c, 6, 30}})
    {
        EXPECT_EQ(k.e->getTypeIndex(), k.index);
        EXPECT_EQ(k.e->getHitParams().paramId, k.hitParam);
        EXPECT_EQ(k.e->getVital(), 1);
        // Direction 1 goes with a negative x scale: the sprite is mirrored to face left.
        EXPECT_EQ(k.e->getDirection(), 1) << "it faces the player";
        EXPECT_LT(k.e->getMotion().getValue(IceObjMotion::kScaleX), 0.0f);
        // The centre sits 8 above the feet, which is the middle of the throw strip in the next
        // tests.
        EXPECT_EQ(k.e->getCenterPos(), IceVector3(k.e->getPos().x, kEm04Ground + 8.0f, 0.0f));
        EXPECT_EQ(k.e->getState(), cEm04Base::kStateWait);
        EXPECT_EQ(k.e->getHitEffectKind(), cActWork::kEffectSpark);
        ASSERT_NE(k.e->getObjAdjust(), nullptr);
        // An adjust that links to itself has nothing standing on it.
        EXPECT_EQ(k.e->getObjAdjust()->getNext(), k.e->getObjAdjust()) << "nothing stands on it";
    }
    EXPECT_EQ(a->variant().range, 128.0f);
    EXPECT_EQ(b->variant().range, 208.0f);
    // The two variants look up different standby names, so both spellings are checked exactly as
    // the motion data holds them.
    EXPECT_EQ(c->variant().standbyMotion, IceNameHash("attack_standby"));
    EXPECT_EQ(b->variant().standbyMotion, IceNameHash("attack_stanby"));
}

TEST_F(cEm04Test, ItWakesStrictlyInsideItsRangeAndNeverWithoutAPlayer)
{
    auto* a = thrower<cEm04a>(300.0f);
    auto* b = thrower<cEm04b>(300.0f);
    step(1);
    // With no player in the room, neither the range nor the strip test holds.
    EXPECT_FALSE(a->isPlayerAwake());
    EXPECT_FALSE(a->isPlayerInStrip());
    struct cCase
    {
        float dx;
        bool a;
        bool b;
    };
    cTestActor* p = player(300.0f);
    // Range is horizontal and strict: 04a wakes at 127.9 px but not at 128, and 04b reaches 207.9
    // but not 208. The player is raised 50 px so only distance decides.
    for (const cCase& c :
         {cCase{127.9f, true, true}, cCase{-127.9f, true, true}, cCase{128.0f, false, true},
          cCase{130.0f, false, true}, cCase{207.9f, false, true}, cCase{-208.0f, false, false}})
    {
        p->setPos(IceVector3(300.0f + c.dx, kEm04Ground + 50.0f, 0.0f));
        EXPECT_EQ(a->isPlayerAwake(), c.a) << c.dx;
        EXPECT_EQ(b->isPlayerAwake(), c.b) << c.dx;
    }
    // Only 04a is left, so every shell counted below is its own.
    b->requestEnd();
    // 130 px off at its height, the straight thrower stays as it is.
    p->setPos(IceVector3(430.0f, kEm04Ground, 0.0f));
    step(60);
    EXPECT_EQ(a->getState(), cEm04Base::kStateWait);
    EXPECT_EQ(a->getMotionName(), cEm04aNames::kStay);
    EXPECT_TRUE(shells().empty());
    // 127.9 px off it wakes and throws toward the player.
    p->setPos(IceVector3(427.9f, kEm04Ground, 0.0f));
    ASSERT_TRUE(stepUntil([&] { return !shells().empty(); }, 10));
    EXPECT_EQ(shells()[0]->getDirection(), 0);
    // Position less distance travelled gives the throw point: 308, i.e. 8 px ahead of the thrower
    // at 300 in direction 0, toward +x.
    EXPECT_FLOAT_EQ(shells()[0]->getPos().x - shells()[0]->getDistance(), 308.0f);
    // One throw, one throw sound.
    EXPECT_EQ(soundRequests(0x91FA3F1Du), 1);
}

TEST_F(cEm04Test, StandingAboveTheStripKeepsItReadyWithoutThrowing)
{
    auto* a = thrower<cEm04a>(300.0f);
    // Its centre is 8 over its feet and the strip 16 high around it: feet 9 over the centre miss it.
    cTestActor* p = player(200.0f, kEm04Ground + 8.0f + 9.0f);
    step(60);
    // A player in range but outside the strip keeps it in the standby motion, turned toward the
    // player, without throwing.
    EXPECT_EQ(a->getMotionName(), cEm04aNames::kAttackStandby);
    EXPECT_EQ(a->getDirection(), 1);
    EXPECT_TRUE(shells().empty());
    // The player leaving the range sends it back to waiting.
    p->setPos(IceVector3(500.0f, kEm04Ground + 100.0f, 0.0f));
    step(2);
    EXPECT_EQ(a->getState(), cEm04Base::kStateWait);
    EXPECT_EQ(a->getMotionName(), cEm04aNames::kStay);
    // Feet 7 over the centre stand in it.
    p->setPos(IceVector3(200.0f, kEm04Ground + 8.0f + 7.0f, 0.0f));
    ASSERT_TRUE(stepUntil([&] { return !shells().empty(); }, 10));
    EXPECT_EQ(shells()[0]->getDirection(), 1);
    // Thrown toward a player on the left: 300 less 8 gives 292, so direction 1 runs toward -x.
    EXPECT_FLOAT_EQ(shells()[0]->getPos().x - shells()[0]->getDistance(), 292.0f);
}

TEST_F(cEm04Test, AtMostItsShellsAliveASlotFreeTheFrameAfterItsShellEnds)
{
    // The player is 200 px from 04a and 300 px from 04b, both beyond their reach, so only the
    // fire() calls below throw.
    player(500.0f, 200.0f);
    auto* a = thrower<cEm04a>(300.0f);
    auto* b = thrower<cEm04b>(200.0f);
    step(1);
    // Four calls each: 04a fills its three slots and 04b its one; the refused calls play no sound
    // either.
    for (int32_t i = 0; i < 4; ++i)
    {
        a->fire();
        b->fire();
    }
    EXPECT_EQ(a->liveShells(), 3);
    EXPECT_EQ(b->liveShells(), 1);
    EXPECT_EQ(shells(cEsh01::kTypeStraight).size(), 3u);
    EXPECT_EQ(shells(cEsh01::kTypeResting).size(), 1u);
    EXPECT_EQ(soundRequests(0x91FA3F1Du), 3);
    EXPECT_EQ(soundRequests(0xAED53D36u), 1);
    step(1);
    // A shell that is defeated frees its slot on the next frame.
    cEsh01* first = shells(cEsh01::kTypeStraight)[0];
    // A finished shell still holds its slot on the frame it finishes, so the next fire() adds
    // nothing until a frame has passed.
    first->setFinished();
    a->fire();
    EXPECT_EQ(shells(cEsh01::kTypeStraight).size(), 3u);
    step(1);
    EXPECT_EQ(a->liveShells(), 2);
    a->fire();
    EXPECT_EQ(a->liveShells(), 3);
    // So does one that is removed.
    shells(cEsh01::kTypeResting)[0]->requestEnd();
    step(1);
    EXPECT_EQ(b->liveShells(), 0);
    b->fire();
    EXPECT_EQ(b->liveShells(), 1);
}

TEST_F(cEm04Test, AfterEveryThrowItRestsOneHundredAndEightyFrames)
{
    // 80 px from 04b, well inside its 208 px reach, so it throws straight away.
    player(380.0f, 100.0f);
    auto* b = thrower<cEm04b>(300.0f);
    ASSERT_TRUE(stepUntil([&] { return b->getState() == cEm04Base::kStateAtkWait; }, 60));
    EXPECT_EQ(b->getMotionName(), cEm04aNames::kStay);
    // The rest is exactly 180 frames: still resting after 180 steps, waiting on the 181st.
    step(180);
    EXPECT_EQ(b->getState(), cEm04Base::kStateAtkWait);
    step(1);
    EXPECT_EQ(b->getState(), cEm04Base::kStateWait);
    // Its shell was lobbed from 26 over its feet, facing the player, before the throw sound.
    EXPECT_EQ(soundRequests(0xAED53D36u), 1);
    // The player never left, so it goes back to its standby motion within a few frames.
    ASSERT_TRUE(stepUntil([&] { return b->getMotionName() == cEm04bNames::kAttackStanby; }, 5));
}

TEST_F(cEm04Test, DebrisFliesAwayFromTheHitAndAFrozenKillShattersInstead)
{
    player(500.0f, 200.0f);
    // The attacker, with hit parameter 23, stands beside the thrower so its side decides which way
    // the debris flies.
    auto* attacker = new cScriptedAttacker(23);
    attacker->attachToLayer(7, nullptr, true);
    sApplication* app = sApplication::instance();
    struct cCase
    {
        float attackerDx;
        int32_t variant; // 0 a, 1 b
        bool frozen;
        uint32_t seed;
    };
    // Attacker right of 04a, left of 04a, right of 04b, and a frozen 04a whose seed 2 is known to
    // roll item 3.
    for (const cCase& c : {cCase{10.0f, 0, false, 1}, cCase{-10.0f, 0, false, 2}, cCase{10.0f, 1, false, 3},
                           cCase{0.0f, 0, true, 2}})
    {
        SCOPED_TRACE(std::to_string(c.attackerDx) + " " + std::to_string(c.variant) + " " +
                     std::to_string(c.frozen));
        cEm04Base* e = c.variant == 0 ? static_cast<cEm04Base*>(thrower<cEm04a>(300.0f))
                                      : static_cast<cEm04Base*>(thrower<cEm04b>(300.0f));
        step(1);
        if (c.frozen)
        {
            // Enough vital to live through the freezing hit.
            e->setVital(50);
            // The freezing hit needs the vital of 50 to leave it alive; vital is dropped back to 1
            // afterwards so the next blow kills.
            cHitInjector::hit(*e, 23, cHitParams::kAttackFreezes);
            step(2);
            ASSERT_TRUE(e->isFrozen());
            EXPECT_FALSE(e->isFinished());
            e->setVital(1);
        }
        attacker->setPos(e->getPos() + IceVector3(c.attackerDx, 0.0f, 0.0f));
        const uint32_t score = sGameManager::instance()->getScore();
        const size_t items = context().getLayer(cActWork::kItemLayer)->getChildren().size();
        cScriptedAttacker::deliver(*e, *attacker, true);
        // The kill scores at once: 200 for 04a, 250 for 04b.
        EXPECT_EQ(sGameManager::instance()->getScore(), score + (c.variant == 0 ? 200u : 250u));
        EXPECT_EQ(e->getState(), cEm04Base::kStateDead);
        EXPECT_EQ(e->isNoDebris(), c.frozen);
        EXPECT_FALSE(e->isFinished()) << "the death state has not run yet";
        // The generator is seeded after the killing blow but before the death state runs, so the
        // debris and drop of the next frame come from this seed.
        app->getRand().seed(c.seed);
        int32_t pieces = 0;
        const int32_t expected = em04PredictDrop(predictDraws(), !c.frozen, pieces);
        if (c.frozen)
        {
            ASSERT_EQ(expected, 3) << "the frozen kill's seed drops an item";
        }
        const size_t before = debris().size();
        step(1);
        EXPECT_TRUE(e->isFinished());
        EXPECT_TRUE(e->isEndRequested());
        // The burst adds exactly the predicted 3 or 4 pieces, and none for the frozen kill.
        ASSERT_EQ(debris().size(), before + static_cast<size_t>(pieces));
        if (pieces > 0)
        {
            const float step = c.variant == 0 ? kEm04Pi / 8.0f : kEm04Pi / 10.0f;
            // Straight up plus one step toward the attacker's side; for 04a hit from the right
            // that is 5pi/8, about 1.963 rad, at speed 12·sin(5pi/8), about 11.09.
            const float angle = kEm04Pi / 2.0f + (c.attackerDx > 0.0f ? step : -step);
            const cEffBrokenPiece::Piece* piece = debris().back();
            EXPECT_NEAR(std::atan2(piece->velocity.y, piece->velocity.x), angle, 1e-3f);
            EXPECT_NEAR(piece->velocity.length(), 12.0f * std::sin(angle), 1e-3f);
        }
        const auto& children = context().getLayer(cActWork::kItemLayer)->getChildren();
        // An item appears only when the prediction rolled one; it is then ended so the next case
        // starts with the same count.
        ASSERT_EQ(children.size(), items + (expected < 0 ? 0u : 1u)) << "seed " << c.seed;
        if (expected >= 0)
        {
            auto* item = dynamic_cast<cWork*>(children.back().get());
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->getTypeIndex(), expected);
            item->requestEnd();
        }
        // Two frames let the dead thrower and its burst leave before the next case.
        step(2);
    }
}

TEST_F(cEm04Test, KeysHeldAtItsSpawnChangeNothing)
{
    player(600.0f, 200.0f);
    // Z, X and C of the keyboard, by their engine key indexes.
    for (const int32_t key : {26, 24, 3})
    {
        // Pressed on the frame the thrower first runs; it must neither act on them nor end.
        scriptCode(frame() + 1, key, cAction::kPress);
    }
    auto* a = thrower<cEm04a>(300.0f);
    step(20);
    EXPECT_EQ(a->getState(), cEm04Base::kStateWait);
    EXPECT_FALSE(a->isFinished());
    EXPECT_FALSE(a->isEndRequested());
    // Its adjust is still linked to itself.
    EXPECT_EQ(a->getObjAdjust()->getNext(), a->getObjAdjust());
}

TEST_F(cEm04Test, WithoutItsSpriteSetItEndsUnreportedAndLogsOnce)
{
    // A thrower whose variant is set by the test, throwing resting shells with 04b's range, so
    // only the sprite set changes between instances.
    struct cBare : cEm04Base
    {
        explicit cBare(const char* set) : cEm04Base(0, 0, 0, 0, 0)
        {
            mVariant.spriteSet = set;
            mVariant.range = 208.0f;
            mVariant.standbyMotion = cEm04aNames::kAttackStandby;
            mVariant.shellType = cEsh01::kTypeResting;
            // setup runs in the constructor, before the object is attached to any layer.
            setup(IceVector3(300.0f, kEm04Ground, 0.0f));
        }
        const Variant& variant() const override { return mVariant; }
        // No debris, so nothing draws from the generator when one of these dies.
        void spawnDebris() override {}
        Variant mVariant;
    };
    player(340.0f, 100.0f);
    testing::internal::CaptureStderr();
    // Two throwers share the one absent set: both must end, and the log must name the set once.
    IceTSharedPointer<cBare> first(new cBare("Em_04_missing.osb"));
    IceTSharedPointer<cBare> second(new cBare("Em_04_missing.osb"));
    first->attachToLayer(cEm04Base::kLayer, nullptr, true);
    second->attachToLayer(cEm04Base::kLayer, nullptr, true);
    step(2);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(first->isEndRequested());
    // It only requests its end; it is not finished, so it was never defeated.
    EXPECT_FALSE(first->isFinished());
    EXPECT_FALSE(second->isFinished());
    size_t lines = 0;
    for (size_t at = log.find("Em_04_missing.osb"); at != std::string::npos;
         at = log.find("Em_04_missing.osb", at + 1))
    {
        ++lines;
    }
    EXPECT_EQ(lines, 1u);
    // A sprite set without the throwers' motions: every motion it lacks counts as ended, so the throw
    // runs through in its pauses alone.
    IceTSharedPointer<cBare> bare(new cBare("Em_01.osb"));
    // With the motions absent, each motion counts as ended at once, so the throw reaches its rest
    // within 20 frames.
    bare->attachToLayer(cEm04Base::kLayer, nullptr, true);
    ASSERT_TRUE(stepUntil([&] { return bare->getState() == cEm04Base::kStateAtkWait; }, 20));
    EXPECT_EQ(shells(cEsh01::kTypeResting).size(), 1u);
}

// ---- The shells ----

TEST_F(cEm04Test, EachTypeTakesItsRowSetsAndFacing)
{
    player(200.0f);
    struct cCase
    {
        uint8_t type;
        int32_t direction; // as thrown
        int32_t facing;    // as it turns out
        int32_t hitParam;
        uint32_t motion;
        float raise;
    };
    for (const cCase& c :
         {cCase{0, 0, 0, 27, cEsh01Names::kShell, 8.0f}, cCase{1, 0, 1, 29, cEsh01Names::kShell, 5.0f},
          cCase{2, 0, 1, 29, cEsh01Names::kShell, 8.0f}, cCase{4, 1, 1, 31, cEsh01Names::kShell2, 8.0f},
          cCase{3, 1, 1, 27, cEsh01Names::kShell, 8.0f}})
    {
        // Built directly rather than thrown, so the shell is checked before it is on any layer.
        auto* s = new cEsh01(c.type, IceVector3(320.0f, 100.0f, 0.0f), c.direction, 0x44);
        EXPECT_EQ(s->getHitParams().paramId, c.hitParam) << int(c.type);
        EXPECT_EQ(s->getDirection(), c.facing) << int(c.type);
        EXPECT_EQ(motionOf(s), c.motion) << int(c.type);
        // Every type starts 8 below the given point.
        EXPECT_EQ(s->getPos(), IceVector3(320.0f, 92.0f, 0.0f));
        // The sprite is raised inside its sequence: 8 px for most types, 5 for type 1.
        EXPECT_EQ(s->getSeq()->getLocalMatrix().getTranslation().y, c.raise) << int(c.type);
        EXPECT_EQ(s->getPlacement(), 0x44u);
        EXPECT_FLOAT_EQ(s->getViewMarginX(), 32.0f);
        // Attached and then ended at once; the final step clears them all.
        ASSERT_TRUE(cEshWork::attachToShotLayer(s));
        s->requestEnd();
    }
    step(1);
}

TEST_F(cEm04Test, AStraightShellEndsAfterThreeHundredAndTwentyPixelsReallyMoved)
{
    player(100.0f, 200.0f);
    // The view is moved so the shell stays on screen along its whole 320 px run.
    lookAt(400.0f, 112.0f);
    // Free: it slides 100 px a second and bursts once 320 px lie behind it.
    cEsh01* s = shell(cEsh01::kTypeStraight, 248.0f, kEm04Ground + 8.0f);
    ASSERT_TRUE(stepUntil([&] { return motionOf(s) == cEsh01Names::kShellEnd; }, 200));
    EXPECT_GE(s->getPos().x - 248.0f, 320.0f);
    // At 100 px a second it moves about 1.67 px a frame, so it stops less than 2 px past 320.
    EXPECT_LT(s->getPos().x - 248.0f, 322.0f);
    EXPECT_EQ(soundRequests(cEsh01::kSoundBurst), 1);
    const float at = s->getPos().x;
    step(3);
    EXPECT_NEAR(s->getPos().x - at, 3.0f, 1e-3f) << "60 px a second while it bursts";
    ASSERT_TRUE(stepUntil([&] { return s->isEndRequested(); }, 40));
    EXPECT_TRUE(s->isFinished());
    // Against the block: it moves no further and never bursts.
    cEsh01* held = shell(cEsh01::kTypeStraight, 280.0f, kEm04Ground + 8.0f, 1);
    step(300);
    EXPECT_FALSE(held->isEndRequested());
    EXPECT_EQ(motionOf(held), cEsh01Names::kShell);
    EXPECT_NEAR(held->getPos().x, kEm04BlockLeft + 16.0f + 8.0f, 0.5f);
    // Distance is the signed displacement actually made, here about -32, so a held shell never
    // reaches 320 and never bursts.
    EXPECT_NEAR(held->getDistance(), held->getPos().x - 280.0f, 1e-3f);
}

TEST_F(cEm04Test, FallingShellsLandAndTheLobbedOneRestsSixtyFrames)
{
    player(100.0f, 200.0f);
    // Both dropped from y 120, so they must fall to the ground before they act.
    cEsh01* lobbed = shell(cEsh01::kTypeResting, 300.0f, 120.0f);
    cEsh01* fire = shell(cEsh01::kTypeFire, 400.0f, 120.0f);
    ASSERT_TRUE(stepUntil([&] { return lobbed->isOnGroundFlag() != 0; }, 120));
    // It lands with its feet on the ground top, 16.
    EXPECT_FLOAT_EQ(lobbed->getPos().y, kEm04Ground);
    // It sees the ground on the next frame and sleeps 60 frames there.
    step(61);
    EXPECT_EQ(motionOf(lobbed), cEsh01Names::kShell);
    step(1);
    EXPECT_EQ(motionOf(lobbed), cEsh01Names::kShellEnd);
    EXPECT_EQ(soundRequests(cEsh01::kSoundBurst), 1);
    ASSERT_TRUE(stepUntil([&] { return fire->isEndRequested(); }, 120));
    // The fire shell ends on the ground, and lights with one fire sound.
    EXPECT_NEAR(fire->getPos().y, kEm04Ground, 0.01f);
    EXPECT_EQ(soundRequests(cEsh01::kSoundFire), 1);
}

TEST_F(cEm04Test, AFireShellLightsAtMostSixFlamesASideStoppedByABlockOrAGap)
{
    player(600.0f, 200.0f);
    struct cCase
    {
        float x;
        int32_t left;
        int32_t right;
    };
    // Open floor: six a side. Left of the wall: 208 and 216 burn, 224 is inside it; on the left the flame
    // at 160 stands wholly over the gap and goes out, and the chain with it.
    for (const cCase& c : {cCase{320.0f, 6, 6}, cCase{200.0f, 4, 2}})
    {
        // Dropped from y 60 so it lands first and then lights its flames.
        cEsh01* s = shell(cEsh01::kTypeFire, c.x, 60.0f);
        std::vector<float> seen;
        // Runs until the fire shell itself ends; the flames it lit live on after it.
        for (int32_t i = 0; i < 200 && !s->isEndRequested(); ++i)
        {
            step(1);
        }
        // Each distinct flame x is recorded once, and only while the flame is visible.
        for (int32_t i = 0; i < 200; ++i)
        {
            for (cEsh01* f : shells(cEsh01::kTypeFlame))
            {
                if (f->getOwnVisible() && std::find(seen.begin(), seen.end(), f->getPos().x) == seen.end())
                {
                    seen.push_back(f->getPos().x);
                    EXPECT_LE(f->getGeneration(), 6);
                    EXPECT_FLOAT_EQ(f->getPos().y, kEm04Ground);
                }
            }
            step(1);
        }
        const auto left = std::count_if(seen.begin(), seen.end(), [&](float x) { return x < c.x; });
        const auto right = std::count_if(seen.begin(), seen.end(), [&](float x) { return x > c.x; });
        EXPECT_EQ(left, c.left) << c.x;
        EXPECT_EQ(right, c.right) << c.x;
        for (float x : seen)
        {
            // Six flames 8 px apart keep each within 48 px of the landing point.
            EXPECT_GE(x, c.x - 48.0f) << x;
            EXPECT_LE(x, c.x + 48.0f) << x;
            // From 200 the chain stays left of the wall and no further left than 168.
            EXPECT_TRUE(c.x > kEm04BlockLeft || (x < kEm04BlockLeft && x >= kEm04GapRight - 8.0f)) << x;
        }
        // Every flame goes out within the 200 frames watched.
        EXPECT_TRUE(shells().empty());
    }
}

TEST_F(cEm04Test, AFlameStaysAfterHittingAndAnAttackDestroysAnyShell)
{
    cTestActor* p = player(600.0f, 200.0f);
    // Touching the player: a shell is spent, a flame burns on.
    for (const uint8_t type : {cEsh01::kTypeStraight, cEsh01::kTypeFlame})
    {
        cEsh01* s = shell(type, 300.0f, kEm04Ground + 8.0f);
        step(1);
        // Touching the player spends any shell but a flame: onAttackHit returns true and the shell
        // starts to disappear.
        EXPECT_EQ(s->onAttackHit(cScriptedAttacker::makeRecord(*p, *s, true), true),
                  type != cEsh01::kTypeFlame);
        EXPECT_EQ(s->isDisappearing(), type != cEsh01::kTypeFlame);
        s->requestEnd();
        step(1);
    }
    // Struck by an attack, every type bursts with its sound, once.
    auto* attacker = new cScriptedAttacker(23);
    attacker->attachToLayer(7, nullptr, true);
    for (const uint8_t type :
         {cEsh01::kTypeStraight, cEsh01::kTypeResting, cEsh01::kTypeFire, cEsh01::kTypeFlame})
    {
        cEsh01* s = shell(type, 300.0f, kEm04Ground + 8.0f);
        step(1);
        const int32_t bursts = soundRequests(cEsh01::kSoundBurst);
        attacker->setPos(s->getPos());
        // Delivered twice, to check that a second blow adds no second burst.
        cScriptedAttacker::deliver(*s, *attacker, true);
        cScriptedAttacker::deliver(*s, *attacker, false);
        EXPECT_TRUE(s->isDisappearing()) << int(type);
        // A struck shell leaves the hit pass at once.
        EXPECT_EQ(s->getHitFlags() & cHitWork::kHitActive, 0u);
        step(1);
        EXPECT_EQ(soundRequests(cEsh01::kSoundBurst), bursts + 1) << int(type);
        EXPECT_EQ(motionOf(s), cEsh01Names::kShellEnd);
        // After its end motion it finishes and requests its end within 20 frames.
        ASSERT_TRUE(stepUntil([&] { return s->isEndRequested(); }, 20)) << int(type);
        EXPECT_TRUE(s->isFinished());
        step(1);
    }
}
} // namespace

// ---- The real Torhaven ----

namespace
{
// A room with the real player, to which only 04a is added; its sprite set is loaded between frames
// before any test runs.
class cEm04TorhavenTest : public cTorhavenRoomTest
{
protected:
    void SetUp() override
    {
        cTorhavenRoomTest::SetUp();
        const std::vector<IceSetObjInfo> rows = {cEm04a::typeRow()};
        registerTypes(rows);
        betweenFrames([&] { mThrowerSprites = new IceResUpdaterLoadOSB(cEm04a::kSpriteSet, false); });
        ASSERT_EQ(mThrowerSprites->failed(), 0);
    }
    void TearDown() override
    {
        // The sprite set is released before the room is torn down.
        mThrowerSprites.reset();
        cTorhavenRoomTest::TearDown();
    }
    IceResUpdaterLoadOSB::SPtr mThrowerSprites;
};

/// A seed whose death of a thrower drops item 3.
uint32_t em04ItemThreeSeed()
{
    // Counts up from seed 1 to the first seed whose debris-and-drop prediction gives item 3.
    for (uint32_t seed = 1;; ++seed)
    {
        IceRand roll;
        roll.seed(seed);
        int32_t pieces = 0;
        if (em04PredictDrop(roll, true, pieces) == 3)
        {
            return seed;
        }
    }
}

TEST_F(cEm04TorhavenTest, TorhavenTakesAShellThenSlashesTheThrowerForTwoHundredAndTheSeededDrop)
{
    cPlTorhaven* player = torhavenInFlatRoom(100.0f);
    ASSERT_NE(player, nullptr);
    const int32_t vital = player->getVital();
    cEm04a* e = nullptr;
    betweenFrames(
        [&]
        {
            e = static_cast<cEm04a*>(
                cEm04a::create(IceVector3(200.0f, kFloorY, 0.0f), cEm04a::kType, 0, 0, 0, 0, 0));
            e->attachToLayer(cEm04Base::kLayer, nullptr, true);
        });
    // The frame limits: the measured run (55 frames to the shell's hit, 108 to walk up, 7 to the slash's
    // kill) with a margin.
    ASSERT_TRUE(runUntil([&] { return player->getVital() < vital; }, 70));
    // A straight shell costs him 2 vital.
    EXPECT_EQ(player->getVital(), vital - 2);
    // The straight shell that hit him is spent.
    const std::vector<cEsh01*> thrown = live<cEsh01>(cEshWork::kLayer);
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_TRUE(thrown[0]->isDisappearing());
    // He walks up to it and slashes.
    hold(kRight);
    // He stops 30 px short of the thrower, close enough for the slash.
    ASSERT_TRUE(runUntil([&] { return player->getPos().x >= 170.0f; }, 130));
    release(kRight);
    step(2);
    const uint32_t score = sGameManager::instance()->getScore();
    const size_t items = context().getLayer(cActWork::kItemLayer)->getChildren().size();
    press(kAttack);
    ASSERT_TRUE(runUntil([&] { return e->getState() == cEm04Base::kStateDead; }, 15));
    EXPECT_EQ(sGameManager::instance()->getScore(), score + 200u);
    // The seed that rolls item 3 from table 63.
    sApplication::instance()->getRand().seed(em04ItemThreeSeed());
    step(1);
    EXPECT_TRUE(e->isFinished());
    const auto& children = context().getLayer(cActWork::kItemLayer)->getChildren();
    ASSERT_EQ(children.size(), items + 1);
    auto* item = dynamic_cast<cWork*>(children.back().get());
    ASSERT_NE(item, nullptr);
    // The seeded roll lands on item 3.
    EXPECT_EQ(item->getTypeIndex(), 3);
}
} // namespace

// ---- Stage 2 ----

namespace
{
class cEm04StageTest : public cEmFamilyRoom
{
protected:
    // The first of type T on the enemy layer that has not requested its end, or null if there is
    // none.
    template <class T> T* onEnemyLayer()
    {
        for (const auto& child : context().getLayer(cEm04Base::kLayer)->getChildren())
        {
            if (auto* e = dynamic_cast<T*>(child.get()); e != nullptr && !e->isEndRequested())
            {
                return e;
            }
        }
        return nullptr;
    }
};

TEST_F(cEm04StageTest, StageTwoPlacesTheThrowersOnTheirGroundAndTheFireShellBurnsBetweenTheWalls)
{
    registerTypes({});
    // The player on the corridor floor west of the ledge, within the lobbers' reach, beyond 04a's.
    (void)standInPlayer(2150.0f, 272.0f);
    lookAt(2350.0f, 360.0f);
    ASSERT_TRUE(loadRoom("Patch:map02.stb", "map02.scb"));
    cEm04a* a = nullptr;
    cEm04b* b = nullptr;
    cEm04c* c = nullptr;
    // The stage spawns its enemies as the view reaches them; within 60 frames all three must be
    // live.
    ASSERT_TRUE(runUntil(
        [&]
        {
            a = onEnemyLayer<cEm04a>();
            b = onEnemyLayer<cEm04b>();
            c = onEnemyLayer<cEm04c>();
            return a != nullptr && b != nullptr && c != nullptr;
        },
        60));
    EXPECT_EQ(b->getPos(), IceVector3(2208.0f, 288.0f, 0.0f)) << "on its ledge";
    EXPECT_EQ(c->getPos(), IceVector3(2320.0f, 272.0f, 0.0f)) << "between its walls";
    EXPECT_EQ(a->getPos(), IceVector3(2456.0f, 272.0f, 0.0f));
    for (cEm04Base* e : {static_cast<cEm04Base*>(a), static_cast<cEm04Base*>(b), static_cast<cEm04Base*>(c)})
    {
        EXPECT_EQ(e->getDirection(), 1) << "facing the player";
        EXPECT_NE(e->getObjSeq().getObjSeq(), nullptr) << "its sprite set is loaded";
    }
    // The fire shell lands between the walls and lights a flame on each side of it there.
    std::vector<float> flames;
    ASSERT_TRUE(runUntil(
        [&]
        {
            for (const auto& child : context().getLayer(cEshWork::kLayer)->getChildren())
            {
                auto* f = dynamic_cast<cEsh01*>(child.get());
                if (f != nullptr && f->getShellType() == cEsh01::kTypeFlame &&
                    std::find(flames.begin(), flames.end(), f->getPos().x) == flames.end())
                {
                    flames.push_back(f->getPos().x);
                }
            }
            return flames.size() >= 2;
        },
        90));
    std::sort(flames.begin(), flames.end());
    // The two flames lie 16 px apart, both within the walls.
    EXPECT_EQ(flames, (std::vector<float>{2312.0f, 2328.0f}));
    EXPECT_EQ(a->getState(), cEm04Base::kStateWait) << "the player is beyond its reach";
}
} // namespace
