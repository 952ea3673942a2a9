#include "game/actor/cHitWork.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceSSetEng.h"
#include "engine/world/IceScroll.h"
#include "game/actor/cCellMove.h"
#include "tests/game/support/cRoomPlatform.h"
#include "tests/game/support/cRoomRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr float kOut = 1.0f / 256.0f;
constexpr float kChip = cRoomRunner::kChip;

/// A box 16 × 16 with two samples on each side.
const cHitWork::MoveBody kBox = {16.0f, 16.0f, 2, 2, 0};

/// A work that moves by a fixed vector every frame through one of the two resolvers, in task group 256 as
/// the families move.
class cMover final : public cHitWork
{
public:
    enum class cResolver
    {
        kPoint,
        kCell,
    };

    cMover(const IceVector3& at, const IceVector3& step, cResolver resolver, bool stand)
        : cHitWork(0, 0, 0, 0), mStep(step), mResolver(resolver), mStand(stand)
    {
        setPos(at);
        setMoveBody(kBox);
        launchCoroutine(&cMover::move, new IceCoArgs, kGroupTablePostProc);
    }

    bool move(IceContext& ctx, IceContext::Stack& st)
    {
        struct IceCoLocalImpl : IceCoLocal
        {
        };
        ICE_CO_BEGIN(ctx, st, IceCoArgs);
        for (;;)
        {
            stepOnce();
            ICE_CO_YIELD();
        }
        ICE_CO_FINISH();
    }

    void stepOnce()
    {
        if (mResolver == cResolver::kPoint)
        {
            movePosWithParams(mStep, kBox, mStand, true);
        }
        else
        {
            moveWithCellCollision(mStep, kBox.width, kBox.height, kBox.horizontalSamples,
                                  kBox.verticalSamples, kBox.ignoreMask, isOnGroundFlag() != 0, true);
        }
    }

    IceVector3 mStep;
    cResolver mResolver;
    bool mStand;
};

class cHitWorkMoveTest : public cRoomRunner
{
protected:
    /// Builds the room and looks at its lower left part.
    void room(std::vector<std::string> rows)
    {
        lookAt(200.0f, 120.0f);
        cRoom r;
        r.rows = std::move(rows);
        ASSERT_TRUE(buildRoom(r));
    }

    /// A mover under layer 6 that does not move by itself (a zero step) unless given one.
    cMover* mover(const IceVector3& at, const IceVector3& step = {},
                  cMover::cResolver resolver = cMover::cResolver::kPoint, bool stand = false)
    {
        auto* m = new cMover(at, step, resolver, stand);
        m->attachToLayer(6, nullptr, true);
        return m;
    }
};

using cResolver = cMover::cResolver;

TEST_F(cHitWorkMoveTest, ABoxStopsFlushAgainstAChipColumnWithEitherResolver)
{
    // Walls at columns 2 and 10 standing on the floor.
    room({
        "................",
        "..#.......#.....",
        "..#.......#.....",
        "################",
    });
    struct Case
    {
        cResolver resolver;
        float step;
        float expectedEdge;
    };
    const Case cases[] = {
        {cResolver::kPoint, 3.0f, 10 * kChip - kOut},
        {cResolver::kPoint, -3.0f, 2 * kChip + kChip},
        {cResolver::kCell, 3.0f, 10 * kChip - kOut},
        {cResolver::kCell, -3.0f, 2 * kChip + kChip},
    };
    for (const Case& c : cases)
    {
        cMover* m = mover({100.0f, kChip, 0.0f}, {c.step, 0.0f, 0.0f}, c.resolver);
        for (int32_t i = 0; i < 40; ++i)
        {
            m->stepOnce();
        }
        const float edge = m->getPos().x + (c.step > 0.0f ? 8.0f : -8.0f);
        EXPECT_FLOAT_EQ(edge, c.expectedEdge)
            << "step " << c.step << " resolver " << static_cast<int>(c.resolver);
        EXPECT_EQ(c.step > 0.0f ? m->isWallRight() : m->isWallLeft(), 1);
        EXPECT_FLOAT_EQ(m->getPos().y, kChip);
        m->requestEnd();
    }
}

TEST_F(cHitWorkMoveTest, OneWayChipsAndBodiesCatchFromAboveOnlyAndAreNeverWalls)
{
    // A one-way chip at column 4 and a one-way body at column 8, both in map row 3 (y 48 to 64).
    room({
        "................",
        "................",
        "....-...~.......",
        "................",
        "................",
        "################",
    });
    for (const cResolver resolver : {cResolver::kPoint, cResolver::kCell})
    {
        for (const float column : {4.0f, 8.0f})
        {
            const float x = column * kChip + 8.0f;
            const std::string what = (column == 4.0f ? "chip" : "body") +
                                     std::string(resolver == cResolver::kPoint ? " point" : " cell");
            // Falling from above lands on the top (y 64).
            cMover* falling = mover({x, 70.5f, 0.0f}, {0.0f, -2.0f, 0.0f}, resolver);
            for (int32_t i = 0; i < 10; ++i)
            {
                falling->stepOnce();
            }
            EXPECT_FLOAT_EQ(falling->getPos().y, 64.0f) << what;
            // Rising from below passes through, head and feet.
            cMover* rising = mover({x, 16.0f, 0.0f}, {0.0f, 4.0f, 0.0f}, resolver);
            for (int32_t i = 0; i < 15; ++i)
            {
                rising->stepOnce();
            }
            EXPECT_FLOAT_EQ(rising->getPos().y, 76.0f) << what;
            // Walking sideways through the row never meets a wall.
            cMover* walking = mover({x - 24.0f, 50.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, resolver);
            for (int32_t i = 0; i < 24; ++i)
            {
                walking->stepOnce();
                EXPECT_EQ(walking->isWallRight(), 0) << what << " step " << i;
            }
            EXPECT_FLOAT_EQ(walking->getPos().x, x + 24.0f) << what;
            for (cMover* m : {falling, rising, walking})
            {
                m->requestEnd();
            }
        }
    }
}

TEST_F(cHitWorkMoveTest, ADescendingSlopeIsFollowedOnlyWithTheStandSwitch)
{
    // A block two chips high ends at column 3 in a slope falling to the right (top 32 − in-chip x).
    room({
        "........",
        "........",
        "###\\....",
        "########",
    });
    for (const bool stand : {true, false})
    {
        cMover* m = mover({40.0f, 32.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, cResolver::kPoint, stand);
        for (int32_t i = 0; i < 10; ++i)
        {
            m->stepOnce();
        }
        ASSERT_FLOAT_EQ(m->getPos().x, 60.0f);
        if (stand)
        {
            EXPECT_FLOAT_EQ(m->getPos().y, 32.0f - 12.0f);
            EXPECT_EQ(m->isOnGroundFlag(), 1);
        }
        else
        {
            EXPECT_FLOAT_EQ(m->getPos().y, 32.0f);
            EXPECT_EQ(m->isOnGroundFlag(), 0);
        }
        m->requestEnd();
    }
}

TEST_F(cHitWorkMoveTest, TheCellResolversPointClimbsAndFollowsSlopesThatAreNoWallsToItsBox)
{
    // A hill of 45° slopes two chips high on the floor: up from column 3, its top at column 5, down to
    // column 7, blocks under its slopes.
    room({
        "................",
        "................",
        "..../#\\.........",
        ".../###\\........",
        "################",
    });
    const IceScroll* scroll = cCellMove::currentScroll();
    ASSERT_NE(scroll, nullptr);
    // Pressed onto the ground a pixel a frame, as gravity would, the box walks right over the hill and back.
    // Its point stands on the surface every step: free itself, the pixel under it solid.
    for (const float step : {2.0f, -2.0f})
    {
        const float from = step > 0.0f ? 24.0f : 136.0f;
        cMover* m = mover({from, kChip, 0.0f}, {step, -1.0f, 0.0f}, cResolver::kCell);
        float highest = 0.0f;
        for (int32_t i = 0; i < 56; ++i)
        {
            m->stepOnce();
            const IceVector3 p = m->getPos();
            const std::string at = "step " + std::to_string(step) + " at " + std::to_string(p.x);
            ASSERT_FLOAT_EQ(p.x, from + step * static_cast<float>(i + 1)) << at;
            EXPECT_EQ(m->isWallLeft() | m->isWallRight(), 0) << at;
            EXPECT_EQ(m->isOnGroundFlag(), 1) << at;
            EXPECT_EQ(cCellMove::shapeOf(scroll->getChipAttr(p)), 0u) << at << ", " << p.y;
            EXPECT_NE(cCellMove::shapeOf(scroll->getChipAttr({p.x, p.y - 1.0f, 0.0f})), 0u)
                << at << ", " << p.y;
            highest = std::max(highest, p.y);
        }
        EXPECT_FLOAT_EQ(highest, 3.0f * kChip) << "over the top";
        EXPECT_FLOAT_EQ(m->getPos().y, kChip) << "down on the floor again";
        m->requestEnd();
    }
}

TEST_F(cHitWorkMoveTest, APlatformAtFourTenthsOfAPixelCarriesItsRiderByWholePixels)
{
    room({
        "....................",
        "....................",
        "....................",
        "....................",
        "....................",
        "####################",
    });
    // Still for 20 frames while the rider settles, then 0.4 pixels a frame to the right.
    cRoomPlatform* platform =
        cRoomPlatform::spawn({100.0f, 40.0f, 0.0f}, {0.0f, 0.0f, 48.0f, 16.0f}, 0x10u,
                             {{20, {0.0f, 0.0f, 0.0f}}, {20, {0.4f, 0.0f, 0.0f}}}, false);
    cMover* rider = mover({100.0f, 52.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    std::vector<float> xs;
    while (platform->getFramesMoved() < 24)
    {
        step(1);
        if (platform->getFramesMoved() >= 20)
        {
            xs.push_back(rider->getPos().x);
        }
    }
    // The rider landed on the top (48) and stayed there.
    EXPECT_FLOAT_EQ(rider->getPos().y, 48.0f);
    ASSERT_GE(xs.size(), 4u);
    EXPECT_FLOAT_EQ(xs[0], 100.0f);
    EXPECT_FLOAT_EQ(xs[1] - xs[0], 0.0f);
    EXPECT_FLOAT_EQ(xs[2] - xs[1], 0.0f);
    EXPECT_FLOAT_EQ(xs[3] - xs[2], 1.0f);
    EXPECT_TRUE(rider->isRidingPlatform());
}

TEST_F(cHitWorkMoveTest, ARideEndsWhenThePlatformBodyIsUnlinkedOrThePlatformLeaves)
{
    room({
        "..........",
        "..........",
        "..........",
        "##########",
    });
    cRoomPlatform* platform =
        cRoomPlatform::spawn({80.0f, 24.0f, 0.0f}, {0.0f, 0.0f, 48.0f, 16.0f}, 0x10u, {{600, {}}}, false);
    cMover* rider = mover({80.0f, 40.0f, 0.0f}, {0.0f, -1.0f, 0.0f});
    step(10);
    ASSERT_FLOAT_EQ(rider->getPos().y, 32.0f);
    EXPECT_TRUE(rider->isRidingPlatform());
    ASSERT_NE(rider->getRiderLink(), nullptr);
    EXPECT_EQ(rider->getRiderLink()->ridden, platform);
    // Landing again and again leaves one ride handler on the platform, not one per landing.
    const size_t handlers = platform->getHandlers().size();
    for (int32_t i = 0; i < 3; ++i)
    {
        platform->enableObjAdjust(false);
        rider->followRiddenPlatform();
        ASSERT_FALSE(rider->isRidingPlatform());
        platform->enableObjAdjust(true);
        rider->setPos({80.0f, 36.0f, 0.0f});
        step(6);
        ASSERT_TRUE(rider->isRidingPlatform());
    }
    EXPECT_EQ(platform->getHandlers().size(), handlers);

    // An unlinked body ends the ride at the next follow, and with it the skipped platform owner.
    rider->setSkippedPlatformOwner(platform);
    platform->enableObjAdjust(false);
    rider->followRiddenPlatform();
    EXPECT_FALSE(rider->isRidingPlatform());
    EXPECT_EQ(rider->getSkippedPlatformOwner(), nullptr);

    // Back on it, the ride ends when the platform leaves the tree; the rider falls to the floor.
    rider->setPos({80.0f, 34.0f, 0.0f});
    platform->enableObjAdjust(true);
    step(4);
    ASSERT_TRUE(rider->isRidingPlatform());
    platform->requestEnd();
    step(20);
    EXPECT_FALSE(rider->isRidingPlatform());
    EXPECT_FLOAT_EQ(rider->getPos().y, kChip);
}

TEST_F(cHitWorkMoveTest, TheCellResolverRidesARisingPlatformOnItsTop)
{
    room({
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "##########",
    });
    // Still for 10 frames, then up one pixel a frame and half a pixel to the right.
    cRoomPlatform* platform = cRoomPlatform::spawn({80.0f, 24.0f, 0.0f}, {0.0f, 0.0f, 48.0f, 16.0f}, 0x10u,
                                                   {{10, {}}, {30, {0.5f, 1.0f, 0.0f}}}, false);
    cMover* rider = mover({80.0f, 36.0f, 0.0f}, {0.0f, -2.0f, 0.0f}, cResolver::kCell);
    step(10);
    ASSERT_FLOAT_EQ(rider->getPos().y, 32.0f);
    step(20);
    const IceObjAdjust* body = platform->getObjAdjust();
    EXPECT_FLOAT_EQ(rider->getPos().y, body->getRect().top);
    EXPECT_EQ(rider->getRiddenBody(), body);
    EXPECT_EQ(rider->isOnGroundFlag(), 1);
    // Carried by whole pixels: 20 frames at half a pixel.
    EXPECT_FLOAT_EQ(rider->getPos().x, 90.0f);
}

TEST_F(cHitWorkMoveTest, WallScansReachTwentyFiveChipsAndGroundScansFifteen)
{
    // Row 1 (y 16 to 32): a block at column 1. Row 2: only column 0. The scans start at column 26.
    std::vector<std::string> rows(20, std::string(30, '.'));
    rows[rows.size() - 2] = "##" + std::string(28, '.');
    rows[rows.size() - 3] = "#" + std::string(29, '.');
    rows[rows.size() - 1] = std::string(30, '.');
    // Column 28 has a block 15 chips below row 17, column 29 one 16 chips below.
    rows[rows.size() - 3][28] = '#';
    rows[rows.size() - 2][29] = '#';
    room(rows);
    cMover* m = mover({0.0f, 0.0f, 0.0f});
    bool found = false;

    const float x26 = 26 * kChip + 8.0f;
    EXPECT_FLOAT_EQ(m->findWallLeft({x26, 24.0f, 0.0f}, 0, found), 2 * kChip);
    EXPECT_TRUE(found);
    EXPECT_FLOAT_EQ(m->findWallLeft({x26, 40.0f, 0.0f}, 0, found), x26);
    EXPECT_FALSE(found);
    EXPECT_FLOAT_EQ(m->findWallLeft({8.0f, 24.0f, 0.0f}, 0, found), 8.0f) << "from inside a block";
    EXPECT_FALSE(found);
    EXPECT_FLOAT_EQ(m->findWallRight({40.0f, 24.0f, 0.0f}, 0, found), 40.0f) << "nothing to the right";
    EXPECT_FLOAT_EQ(m->findWallRight({8.0f + 26 * kChip, 40.0f, 0.0f}, 0, found), 28 * kChip);
    EXPECT_TRUE(found);

    // Row 17 is 15 chips above row 2 and 16 above row 1.
    const float y17 = 17 * kChip + 8.0f;
    EXPECT_FLOAT_EQ(m->findGround({28 * kChip + 8.0f, y17, 0.0f}, 0, found), 3 * kChip);
    EXPECT_TRUE(found);
    EXPECT_FLOAT_EQ(m->findGround({29 * kChip + 8.0f, y17, 0.0f}, 0, found), y17);
    EXPECT_FALSE(found);
    // From inside a block the ground is the top of its column.
    EXPECT_FLOAT_EQ(m->findGround({8.0f, 20.0f, 0.0f}, 0, found), 3 * kChip);
    EXPECT_TRUE(found);

    // Ceilings: just under the block above, or from inside a block just under the free chip below it.
    EXPECT_FLOAT_EQ(m->findCeiling({8.0f, 8.0f, 0.0f}, 0, 0, 2, found), kChip - kOut);
    EXPECT_TRUE(found);
    EXPECT_FLOAT_EQ(m->findCeiling({8.0f, 20.0f, 0.0f}, 0, 3, 0, found), kChip - kOut);
    EXPECT_TRUE(found);
    EXPECT_FLOAT_EQ(m->findCeiling({8.0f, 8.0f, 0.0f}, 0, 3, 0, found), 8.0f);
    EXPECT_FALSE(found);
}

TEST_F(cHitWorkMoveTest, AttributeProbesAroundTheBoxReportFullBlocksAlongTheirSides)
{
    // Column 2 a block, column 3 a slope rising to the right, on the floor; a one-way body at column 6.
    room({
        "........",
        "..#/..~.",
        "########",
    });
    cMover* m = mover({0.0f, 0.0f, 0.0f});
    const cHitWork::MoveBody none = {16.0f, 16.0f, 0, 0, 0};
    // The top only looks at its sampled row and finds full blocks there, never slopes.
    EXPECT_EQ(m->getMapAttrTop({40.0f, 0.0f, 0.0f}, kBox), 16u);
    EXPECT_EQ(m->getMapAttrTop({56.0f, 0.0f, 0.0f}, kBox), 0u);
    // The point just outside a side answers any solid chip, slopes too; the samples only full blocks.
    EXPECT_EQ(m->getMapAttrLeft({56.0f, kChip, 0.0f}, kBox), 1u);
    EXPECT_EQ(m->getMapAttrRight({24.0f, kChip, 0.0f}, kBox), 16u);
    EXPECT_EQ(m->getMapAttrRight({24.0f, kChip, 0.0f}, none), 0u);
    EXPECT_EQ(m->getMapAttrBottom({56.0f, 20.0f, 0.0f}, kBox), 1u);
    EXPECT_EQ(m->getMapAttrInBox({40.0f, kChip, 0.0f}, kBox), 17u);
    EXPECT_EQ(m->getMapAttrInBox({40.0f, kChip, 0.0f}, none), 0u);
    const cHitWork::MoveBody masked = {16.0f, 16.0f, 2, 2, 0x10};
    EXPECT_EQ(m->getMapAttrRight({24.0f, kChip, 0.0f}, masked), 0u);
    // Bodies answer the same way.
    EXPECT_EQ(m->getPlatformAttrBottom({104.0f, 32.0f, 0.0f}, kBox), cRoomRunner::kOneWayBodyAttr);
    EXPECT_EQ(m->getPlatformAttrRight({88.0f, kChip, 0.0f}, kBox), cRoomRunner::kOneWayBodyAttr);
    EXPECT_EQ(m->getPlatformAttrLeft({88.0f, kChip, 0.0f}, kBox), 0u);
}

TEST_F(cHitWorkMoveTest, AHangingBoxWalksUnderTheCeilingAndStopsAtWallsHangingFromIt)
{
    // A ceiling (its underside at y 80) with walls hanging from it at columns 2 and 10.
    room({
        "################",
        "..#.......#.....",
        "................",
        "................",
        "................",
        "################",
    });
    // A body 16 wide hanging 15 down from its position, which lies on the ceiling's underside.
    const cHitWork::MoveBody hanging = {16.0f, -15.0f, 2, 2, 0};
    const float underside = 5 * kChip;
    struct Case
    {
        float step;
        float expectedEdge;
    };
    for (const Case& c : {Case{3.0f, 10 * kChip - kOut}, Case{-3.0f, 3 * kChip}})
    {
        for (const float y : {underside, underside - kOut})
        {
            SCOPED_TRACE(testing::Message() << "step " << c.step << " y " << y);
            cMover* m = mover({100.0f, y, 0.0f});
            for (int32_t i = 0; i < 40; ++i)
            {
                m->movePosWithParams({c.step, 0.0f, 0.0f}, hanging, false, true);
            }
            // It neither climbs into the ceiling nor counts it as a wall.
            EXPECT_FLOAT_EQ(m->getPos().y, y);
            EXPECT_FLOAT_EQ(m->getPos().x + (c.step > 0.0f ? 8.0f : -8.0f), c.expectedEdge);
            EXPECT_EQ(c.step > 0.0f ? m->isWallRight() : m->isWallLeft(), 1);
            m->requestEnd();
        }
    }
}

TEST_F(cHitWorkMoveTest, OutOfViewAtTheMarginAndAtTheTypesSpawnMarginAfterTheScreenOutCheck)
{
    constexpr uint32_t kKind = cWork::kKindEnemyShot;
    constexpr int32_t kIndex = 0x7F0;
    const std::array<IceSetObjInfo, 1> types = {{{kKind << 16 | kIndex, 7, "", nullptr, 2048.0f}}};
    registerTypes(types);
    room({"....", "####"});
    // The view centred on the origin, 200 × 120 either side.
    lookAt(0.0f, 0.0f);
    cMover* m = mover({-200.0f - 63.9f, 0.0f, 0.0f});
    EXPECT_FALSE(m->isOutOfView());
    m->setPos({-200.0f - 64.0f, 0.0f, 0.0f});
    EXPECT_TRUE(m->isOutOfView());
    m->setPos({0.0f, 120.0f + 64.0f, 0.0f});
    EXPECT_TRUE(m->isOutOfView());

    m->setType(kKind);
    m->setTypeIndex(kIndex);
    m->setPos({0.0f, 0.0f, 0.0f});
    m->startChkDieScreenOut();
    step(1);
    EXPECT_FLOAT_EQ(m->getViewMarginX(), 2080.0f);
    EXPECT_FLOAT_EQ(m->getViewMarginY(), 2080.0f);
    m->setPos({200.0f + 2079.0f, 0.0f, 0.0f});
    step(1);
    EXPECT_FALSE(m->isEndRequested());
    m->setPos({200.0f + 2080.0f, 0.0f, 0.0f});
    step(1);
    EXPECT_TRUE(m->isEndRequested());
    // A margin the work widened itself before the check began is kept.
    cMover* wide = mover({0.0f, 0.0f, 0.0f});
    wide->setType(kKind);
    wide->setTypeIndex(kIndex);
    wide->setViewMargins(3000.0f, 64.0f);
    wide->startChkDieScreenOut();
    step(1);
    EXPECT_FLOAT_EQ(wide->getViewMarginX(), 3000.0f);
    EXPECT_FLOAT_EQ(wide->getViewMarginY(), 2080.0f);
}

TEST_F(cHitWorkMoveTest, ABodyPushOutOfMoreThanEightPixelsIsIgnored)
{
    room({"........................", "........................"});
    // A solid body 32 × 32 whose left side is at x 200, its bottom at 0.
    cRoomPlatform* wall =
        cRoomPlatform::spawn({216.0f, 0.0f, 0.0f}, {0.0f, 16.0f, 32.0f, 32.0f}, 0x10u, {}, false);
    step(2);
    ASSERT_FLOAT_EQ(wall->getObjAdjust()->getRect().left, 200.0f);
    struct Case
    {
        float gap;
        float expectedX;
    };
    // Moving 12 pixels: a box 2 pixels short of the body would sink 10 pixels in and is let in; one 6 pixels
    // short sinks 6 and is pushed back out.
    const Case cases[] = {{2.0f, 192.0f - 2.0f + 12.0f}, {6.0f, 200.0f - 8.0f - kOut}};
    for (const Case& c : cases)
    {
        cMover* m = mover({200.0f - 8.0f - c.gap, 8.0f, 0.0f});
        m->moveWithCellCollision({12.0f, 0.0f, 0.0f}, 16.0f, 16.0f, 1, 1, 0, false, true);
        EXPECT_FLOAT_EQ(m->getPos().x, c.expectedX) << "gap " << c.gap;
        m->requestEnd();
    }
}

TEST(cCellMove, TheOneWaySegmentTestAllowsItsToleranceAtBothEnds)
{
    struct Case
    {
        float feet;
        float dy;
        float top;
        bool crosses;
    };
    const Case cases[] = {
        {20.0f, -4.0f, 18.0f, true},     {20.0f, -4.0f, 20.0f, true},    {20.0f, -4.0f, 16.0f, true},
        {20.0f, -4.0f, 20.0001f, false}, {20.0f, -4.0f, 15.999f, false}, {20.0f, 0.0f, 20.0f, false},
        {20.0f, 4.0f, 22.0f, false},     {20.0f, -1e6f, 19.0f, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(cCellMove::crossesTopEdge(c.feet, c.dy, c.top), c.crosses)
            << c.feet << " " << c.dy << " " << c.top;
    }
}
} // namespace
