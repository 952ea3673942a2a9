// The falling box in a room with a stand-in character: its flags table, the zones that trigger it, the delay
// counted in frames, the fall that breaks it where it lands, the enemy it releases through that enemy's row,
// and the hits that break it (every damaging one, in every state) or only flash a spark.

#include "game/gimmick/cGmk20.h"

#include "engine/world/IceSSetEng.h"
#include "game/actor/cEffVfxCmm.h"
#include "game/framework/cMissingData.h"
#include "tests/game/gimmick/cGmkPlayerRoomFixture.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace
{
/// Hit-parameter records: an ordinary attack (1 damage), one of no damage, the freezing one (no damage).
constexpr int32_t kOrdinary = 2;
constexpr int32_t kNoDamage = 5;
constexpr int32_t kFreezing = 19;
/// The placement tag the tests' boxes carry.
constexpr uint32_t kTag = 0x5E7A;
constexpr float kBoxX = 240.0f;
/// High enough that the player walks under it: its zones reach up to 24 above it.
constexpr float kBoxY = 96.0f;

/// What the released enemy's row was asked to make.
struct cMade
{
    IceVector3 position;
    uint32_t id = 0;
    uint8_t flags = 0;
    uint32_t p1 = 0;
    uint32_t p2 = 0;
    uint32_t p3 = 0;
    uint32_t tag = 0;
};
std::vector<cMade>& made()
{
    static std::vector<cMade> list;
    return list;
}

/// The released enemy: a work that stands where it was made.
class cReleased : public cWork
{
public:
    cReleased() : cWork(0, 0, 0, 0) { setType(kKindEnemy); }
    static IceWorkBase* make(const IceVector3& position, uint32_t id, uint8_t flags, uint32_t p1, uint32_t p2,
                             uint32_t p3, uint32_t tag)
    {
        made().push_back({position, id, flags, p1, p2, p3, tag});
        auto* enemy = new cReleased;
        enemy->setPlacement(tag);
        enemy->getLocalMatrix().setRow(3, position.x, position.y, 0.0f, 1.0f);
        return enemy;
    }
};
const IceSetObjInfo kEnemyRows[] = {{cGmk20::kEnemyA, 6, "", &cReleased::make, 32.0f},
                                    {cGmk20::kEnemyB, 6, "", &cReleased::make, 32.0f}};
/// The released enemies' rows as a data set without their factories would have them.
const IceSetObjInfo kEnemyRowsWithoutFactory[] = {{cGmk20::kEnemyA, 6, "", nullptr, 32.0f},
                                                  {cGmk20::kEnemyB, 6, "", nullptr, 32.0f}};

class cGmk20Test : public cGmkPlayerRoomTest
{
protected:
    void SetUp() override
    {
        cMissingData::forget();
        made().clear();
        cGmkPlayerRoomTest::SetUp();
    }

    std::vector<const char*> moreSpriteSets() const override
    {
        return {cGmk20::kSpriteSet, "Em_16_a.osb", "Em_16_b.osb", cEffVfxCmm::kSpriteSet};
    }

    /// The room, with the released enemies' rows registered first when asked.
    void open(bool enemyRows = true)
    {
        // The game's own table has the walkers' rows; without them the rows stay, factories gone.
        registerTypes(enemyRows ? std::span<const IceSetObjInfo>(kEnemyRows)
                                : std::span<const IceSetObjInfo>(kEnemyRowsWithoutFactory));
        ASSERT_TRUE(openRoom());
    }

    /// A box of `flags` and delay `p1` made through its row and attached as a set layer would, held.
    IceTSharedPointer<cGmk20> box(uint8_t flags, uint32_t p1 = 0, float x = kBoxX, float y = kBoxY)
    {
        IceTSharedPointer<cGmk20> b(
            static_cast<cGmk20*>(cGmk20::typeRow().create({x, y, 0.0f}, cGmk20::kType, flags, p1, 0, 0, kTag)));
        b->attachToLayer(cGmk20::kLayer, nullptr, true);
        return b;
    }

    /// The character standing with its body's centre at x (its feet on the floor).
    cHitWork* standAt(float x)
    {
        if (mPlayer == nullptr)
        {
            mPlayer = dynamic_cast<cHitWork*>(addPlayer(0, x, kFloorY));
        }
        mPlayer->setPos({x, kFloorY, 0.0f});
        return mPlayer;
    }

    /// Frames on which the box's motion `index` started.
    std::vector<int32_t> motionFrames(int32_t index) const
    {
        return playsOf(cGmk20::kMotions[static_cast<size_t>(index)]);
    }

    /// The pieces alive under the effect layer.
    std::vector<cGmk20::cGmk20BorkenPiece*> pieces()
    {
        std::vector<cGmk20::cGmk20BorkenPiece*> out;
        for (const auto& child : context().getLayer(8)->getChildren())
        {
            if (auto* p = dynamic_cast<cGmk20::cGmk20BorkenPiece*>(child.get()); p != nullptr)
            {
                out.push_back(p);
            }
        }
        return out;
    }

    size_t sparks() const { return playsOf(IceNameHash("hiteff_spark")).size(); }

    cHitWork* mPlayer = nullptr;
};

TEST_F(cGmk20Test, EveryFlagsValueHasItsBehaviourFacingAndEnemyAndFlagsPastTheTableActAsAPlainBox)
{
    struct cCase
    {
        uint8_t flags;
        cGmk20::cBehaviour behaviour;
        int32_t direction;
        uint32_t enemy;
        int32_t motion;
    };
    using B = cGmk20::cBehaviour;
    const cCase cases[] = {
        {0, B::kBreakable, 0, 0, cGmk20::kMotionSet},
        {1, B::kFall, 0, 0, cGmk20::kMotionFall},
        {2, B::kThrowBehind, 0, cGmk20::kEnemyA, cGmk20::kMotionFall},
        {3, B::kThrowBehind, 0, cGmk20::kEnemyB, cGmk20::kMotionFall},
        {4, B::kThrowInFront, 0, cGmk20::kEnemyA, cGmk20::kMotionFall},
        {5, B::kThrowInFront, 0, cGmk20::kEnemyB, cGmk20::kMotionFall},
        {6, B::kThrowBehind, 1, cGmk20::kEnemyA, cGmk20::kMotionFall},
        {7, B::kThrowBehind, 1, cGmk20::kEnemyB, cGmk20::kMotionFall},
        {8, B::kThrowInFront, 1, cGmk20::kEnemyA, cGmk20::kMotionFall},
        {9, B::kThrowInFront, 1, cGmk20::kEnemyB, cGmk20::kMotionFall},
        {10, B::kBreakable, 0, 0, cGmk20::kMotionFall},
        {255, B::kBreakable, 0, 0, cGmk20::kMotionFall},
    };
    open();
    testing::internal::CaptureStderr();
    std::vector<IceTSharedPointer<cGmk20>> boxes;
    for (const cCase& c : cases)
    {
        boxes.push_back(box(c.flags, 0, 20.0f + 30.0f * static_cast<float>(boxes.size()), kBoxY));
    }
    const std::string log = testing::internal::GetCapturedStderr();
    step(2);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const cCase& c = cases[i];
        SCOPED_TRACE(static_cast<int>(c.flags));
        const cGmk20::cRow& row = cGmk20::rowOf(c.flags);
        EXPECT_EQ(row.behaviour, c.behaviour);
        EXPECT_EQ(row.enemy, c.enemy);
        EXPECT_EQ(boxes[i]->getDirection(), c.direction);
        EXPECT_EQ(boxes[i]->isThrowType(), c.enemy != 0);
        EXPECT_FALSE(boxes[i]->isEndRequested()) << "no player: nothing triggers";
        ASSERT_NE(boxes[i]->getObjSeq().getObjSeq(), nullptr);
        EXPECT_EQ(boxes[i]->getObjSeq().getObjSeq()->getCurrentHash(),
                  cGmk20::kMotions[static_cast<size_t>(c.motion)]);
    }
    EXPECT_NE(log.find("cGmk20: flags 10 "), std::string::npos) << log;
    EXPECT_NE(log.find("cGmk20: flags 255 "), std::string::npos) << log;
}

TEST_F(cGmk20Test, TheZonesLieUnderTheBoxBehindItWideAndInFrontOfItNarrowMirroredFacingLeft)
{
    open();
    struct cCase
    {
        uint8_t flags;
        float dx;
        bool in;
    };
    const cCase cases[] = {
        // Under the box, 13 px to either side.
        {1, 0.0f, true}, {1, 13.0f, true}, {1, -13.0f, true}, {1, 14.0f, false}, {1, -14.0f, false},
        // Facing right: 12 to 124 px behind (left), 60 to 86 in front (right).
        {2, -12.0f, true}, {2, -124.0f, true}, {2, -11.0f, false}, {2, -125.0f, false}, {2, 60.0f, false},
        {3, -70.0f, true},
        {4, 60.0f, true}, {4, 86.0f, true}, {4, 59.0f, false}, {4, 87.0f, false}, {4, -70.0f, false},
        {5, 70.0f, true},
        // Facing left, mirrored.
        {6, 12.0f, true}, {6, 124.0f, true}, {6, 11.0f, false}, {6, 125.0f, false}, {6, -70.0f, false},
        {7, 70.0f, true},
        {8, -60.0f, true}, {8, -86.0f, true}, {8, -59.0f, false}, {8, -87.0f, false}, {8, 70.0f, false},
        {9, -70.0f, true},
        // A plain box watches nothing.
        {0, 0.0f, false}, {0, -70.0f, false},
    };
    IceTSharedPointer<cGmk20> high = box(0);
    EXPECT_FALSE(high->isPlayerInFallZone()) << "no player";
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "flags " << static_cast<int>(c.flags) << " dx " << c.dx);
        IceTSharedPointer<cGmk20> b = box(c.flags);
        standAt(kBoxX + c.dx);
        const bool in = c.flags == 1 ? b->isPlayerInFallZone() : b->isPlayerInThrowZone();
        EXPECT_EQ(in, c.in);
        b->requestEnd();
    }
    // The zones reach up to 24 px above the box's feet: a box lower than that misses the body's centre.
    standAt(kBoxX);
    IceTSharedPointer<cGmk20> low = box(1, 0, kBoxX, 0.0f);
    EXPECT_FALSE(low->isPlayerInFallZone());
    IceTSharedPointer<cGmk20> level = box(1, 0, kBoxX, 4.0f);
    EXPECT_TRUE(level->isPlayerInFallZone());
}

TEST_F(cGmk20Test, TheDelayIsCountedInFramesAndTheBoxFallsOnAPlayerWhoLeftTheZoneMeanwhile)
{
    open();
    standAt(kBoxX - 100.0f);
    struct cCase
    {
        uint32_t p1;
        bool leaves;
    };
    for (const cCase c : {cCase{0, false}, cCase{1, false}, cCase{5, true}})
    {
        SCOPED_TRACE(testing::Message() << "p1 " << c.p1);
        IceTSharedPointer<cGmk20> b = box(1, c.p1);
        step(3);
        const size_t before = motionFrames(cGmk20::kMotionFallAttack).size();
        // Stepped under between frames: the next frame's main sees the trigger.
        standAt(kBoxX);
        const int32_t trigger = frame() + 1;
        step(1);
        if (c.leaves)
        {
            standAt(kBoxX - 100.0f);
        }
        ASSERT_TRUE(stepUntil([&] { return motionFrames(cGmk20::kMotionFallAttack).size() > before; },
                              static_cast<int32_t>(c.p1) + 5));
        EXPECT_EQ(motionFrames(cGmk20::kMotionFallAttack).back(), trigger + static_cast<int32_t>(c.p1) + 1);
        ASSERT_TRUE(stepUntil([&] { return b->isEndRequested(); }, 120)) << "it lands and breaks";
        EXPECT_TRUE(b->isFinished());
        standAt(kBoxX - 100.0f);
        step(2);
    }
}

TEST_F(cGmk20Test, ALandedFallBreaksIntoSixPiecesFromTheirPlacesAndReportsThePlacementUsedUp)
{
    open();
    standAt(kBoxX);
    IceTSharedPointer<cGmk20> b = box(1);
    ASSERT_TRUE(stepUntil([&] { return b->isEndRequested(); }, 120));
    EXPECT_TRUE(b->isFinished());
    EXPECT_NEAR(b->getPos().y, kFloorY, 1.0f) << "it lands on the floor";
    const auto bursts = pieces();
    ASSERT_EQ(bursts.size(), 6u);
    for (size_t i = 0; i < bursts.size(); ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_EQ(bursts[i]->getPieces().size(), 1u);
        const IceVector3 home = bursts[i]->getHome();
        EXPECT_FLOAT_EQ(home.x, b->getPos().x - cGmk20::cGmk20BorkenPiece::kOffsets[i][0]);
        EXPECT_FLOAT_EQ(home.y, b->getPos().y + cGmk20::cGmk20BorkenPiece::kOffsets[i][1]);
        EXPECT_EQ(bursts[i]->getPlacement(), kTag);
    }
    EXPECT_FLOAT_EQ(bursts[0]->getHome().x, b->getPos().x - 8.0f) << "piece 0 starts left of the middle";
}

TEST_F(cGmk20Test, AFreezingHitLeavesTheBoxAloneAHarmlessOneFlashesASparkAndADamagingOneBreaksItInEveryState)
{
    open();
    auto* freezer = new cScriptedAttacker(kFreezing);
    auto* tapper = new cScriptedAttacker(kNoDamage);
    auto* hitter = new cScriptedAttacker(kOrdinary);
    for (cScriptedAttacker* a : {freezer, tapper, hitter})
    {
        a->attachToLayer(cRoomRunner::kPlayerLayer, nullptr, true);
    }
    standAt(kBoxX - 300.0f);
    {
        SCOPED_TRACE("freezing and harmless hits");
        IceTSharedPointer<cGmk20> b = box(0);
        step(2);
        cScriptedAttacker::deliver(*b, *freezer, true);
        EXPECT_FALSE(b->isStruck());
        step(2);
        EXPECT_EQ(sparks(), 0u);
        cScriptedAttacker::deliver(*b, *tapper, true);
        EXPECT_TRUE(b->isStruck());
        step(2);
        EXPECT_EQ(sparks(), 1u);
        EXPECT_FALSE(b->isEndRequested());
        b->requestEnd();
    }
    // Waiting, delaying (a long delay after the trigger), falling, and open having released its enemy.
    struct cCase
    {
        const char* state;
        uint8_t flags;
        uint32_t p1;
        float playerX;
        int32_t frames;
    };
    for (const cCase c : {cCase{"waiting", 0, 0, kBoxX - 300.0f, 2}, cCase{"delaying", 1, 60, kBoxX, 5},
                          cCase{"falling", 1, 0, kBoxX, 4}, cCase{"open", 2, 0, kBoxX - 50.0f, 4}})
    {
        SCOPED_TRACE(c.state);
        made().clear();
        standAt(c.playerX);
        IceTSharedPointer<cGmk20> b = box(c.flags, c.p1);
        step(c.frames);
        ASSERT_FALSE(b->isEndRequested());
        const size_t before = pieces().size();
        cScriptedAttacker::deliver(*b, *hitter, true);
        EXPECT_TRUE(b->isEndRequested());
        EXPECT_TRUE(b->isFinished());
        EXPECT_EQ(pieces().size(), before + 6);
        if (c.flags == 2)
        {
            ASSERT_EQ(made().size(), 1u);
            step(2);
            bool alive = false;
            for (const auto& child : context().getLayer(6)->getChildren())
            {
                const auto* enemy = dynamic_cast<cReleased*>(child.get());
                alive = alive || (enemy != nullptr && !enemy->isEndRequested());
            }
            EXPECT_TRUE(alive) << "the released enemy outlives the box";
        }
        step(2);
    }
}

TEST_F(cGmk20Test, TheReleasedEnemyComesThroughItsRowWithFlagsSixItsIdTheBoxsTagAndTwelveBelow)
{
    open();
    standAt(kBoxX + 300.0f);
    IceTSharedPointer<cGmk20> a = box(3, 0, kBoxX, kBoxY);
    // Facing left, it watches 60 to 86 px to its left: the player below stands in both zones.
    IceTSharedPointer<cGmk20> b = box(8, 0, kBoxX + 33.0f, kBoxY);
    step(2);
    EXPECT_TRUE(made().empty());
    standAt(kBoxX - 40.0f);
    step(3);
    ASSERT_EQ(made().size(), 2u);
    for (const cMade& m : made())
    {
        const bool fromA = m.position.x == kBoxX;
        SCOPED_TRACE(fromA ? "flags 3" : "flags 8");
        EXPECT_EQ(m.id, fromA ? 41u : 40u);
        EXPECT_EQ(m.flags, 6);
        EXPECT_EQ(m.p1 | m.p2 | m.p3, 0u);
        EXPECT_EQ(m.tag, kTag);
        EXPECT_FLOAT_EQ(m.position.y, kBoxY - 12.0f);
    }
    EXPECT_EQ(motionFrames(cGmk20::kMotionOpen).size(), 2u);
    step(30);
    EXPECT_EQ(made().size(), 2u) << "one enemy a box";
    EXPECT_FALSE(a->isEndRequested()) << "the open box stays";
}

TEST_F(cGmk20Test, WithoutTheEnemysRowTheBoxOpensEmptyAndSaysSoOnce)
{
    open(false);
    standAt(kBoxX + 300.0f);
    IceTSharedPointer<cGmk20> a = box(2, 0, kBoxX, kBoxY);
    IceTSharedPointer<cGmk20> b = box(2, 0, kBoxX + 30.0f, kBoxY);
    step(2);
    testing::internal::CaptureStderr();
    standAt(kBoxX - 30.0f);
    step(4);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(motionFrames(cGmk20::kMotionOpen).size(), 2u);
    EXPECT_FALSE(a->isEndRequested());
    EXPECT_FALSE(b->isEndRequested());
    size_t lines = 0;
    for (size_t at = log.find("0x10028"); at != std::string::npos; at = log.find("0x10028", at + 1))
    {
        ++lines;
    }
    EXPECT_EQ(lines, 1u) << log;
}

TEST_F(cGmk20Test, WithoutItsSpriteSetTheBoxSaysSoAndEndsUnreported)
{
    open();
    mSprites.clear();
    step(1);
    ASSERT_FALSE(cWork::isResourceLoaded(cGmk20::kSpriteSet));
    testing::internal::CaptureStderr();
    IceTSharedPointer<cGmk20> b = box(1);
    standAt(kBoxX);
    step(2);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(b->isEndRequested());
    EXPECT_FALSE(b->isFinished());
    EXPECT_NE(log.find(cGmk20::kSpriteSet), std::string::npos) << log;
}

} // namespace
