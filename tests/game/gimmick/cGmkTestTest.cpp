// The test gimmick in a room: its size by flags, a player standing on it, and hits that leave it untouched.

#include "game/gimmick/cGmkTest.h"

#include "game/actor/cEffVfxCmm.h"
#include "game/actor/cEffWork.h"
#include "game/event/cEventBase.h"
#include "game/player/cPlBase.h"
#include "tests/game/gimmick/cGmkRoomFixture.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

namespace
{
/// A hit parameter that deals damage with the hit effects on.
constexpr int32_t kTestPlainHit = 2;

// Adds the common effect sprite set to the gimmick room, so that a hit showing no effect cannot be
// put down to a set that was never loaded.
class cGmkTestTest : public cGmkRoomTest
{
protected:
    void SetUp() override
    {
        cGmkRoomTest::SetUp();
        // The hit and guard effects need their sprite set to appear.
        betweenFrames([&] { mEffects = new IceResUpdaterLoadOSB(cEffVfxCmm::kSpriteSet, false); });
        ASSERT_EQ(mEffects->failed(), 0);
    }
    void TearDown() override
    {
        // Released before the base teardown, in the same order the base fixture uses for its own
        // sprite handles.
        mEffects.reset();
        cGmkRoomTest::TearDown();
    }

    // Counts every child of the effect layer at the moment of the call, so effects left over from
    // earlier frames count as well.
    uint32_t effectCount() { return context().getLayer(cEffWork::kLayer)->getChildCount(); }

    IceResUpdaterLoadOSB::SPtr mEffects;
};

TEST_F(cGmkTestTest, FlagsOneMakesTheTallBodyEveryOtherValueTheShortOne)
{
    struct cCase
    {
        uint8_t flags;
        float height;
    };
    // Flags 3 has its lowest bit set yet expects the short body, so only the exact value 1 gives
    // the 48 high body.
    for (const cCase& c :
         {cCase{0, 32.0f}, cCase{1, 48.0f}, cCase{2, 32.0f}, cCase{3, 32.0f}, cCase{255, 32.0f}})
    {
        cGmkTest* g = gimmick(IceVector3(200.0f, 100.0f, 0.0f), c.flags);
        step(1);
        const IceObjAdjust* body = g->getObjAdjust();
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(body->getShape().offsetX, 0.0f);
        EXPECT_FLOAT_EQ(body->getShape().offsetY, 0.0f);
        EXPECT_FLOAT_EQ(body->getShape().width, 32.0f);
        EXPECT_FLOAT_EQ(body->getShape().height, c.height) << int(c.flags);
        EXPECT_EQ(body->getAttribute(), cGmkTest::kBodyAttribute);
        // The figure stands on the body's bottom edge.
        ASSERT_NE(g->getObjSeq().getObjSeq(), nullptr);
        // For the tall body this is -24, half of 48, so the figure's origin sits on the bottom
        // edge of a box centred on the position.
        EXPECT_FLOAT_EQ(g->getObjSeq().getObjSeq()->getLocalMatrix().getTranslation().y, -c.height / 2.0f);
        EXPECT_EQ(g->getObjSeq().getObjSeq()->getCurrentHash(), IceNameHash("stay"));
        EXPECT_EQ(g->getPos(), IceVector3(200.0f, 100.0f, 0.0f));
        // Each case ends its gimmick and steps once, so the next case starts with the layer as it
        // was.
        g->requestEnd();
        step(1);
    }
}

TEST_F(cGmkTestTest, ItIsAGimmickOfIndexZeroOnThePlayersSideOfTheHitPass)
{
    cGmkTest* g = gimmick(IceVector3(200.0f, 100.0f, 0.0f), 1);
    EXPECT_EQ(g->getType(), cWork::kKindGimmick);
    EXPECT_EQ(g->getTypeIndex(), 0);
    EXPECT_EQ(g->getVital(), 1);
    EXPECT_EQ(g->getHitParams().attackGroup, 0);
    EXPECT_EQ(g->getHitParams().bodyGroup, 0);
    EXPECT_NE(g->getHitFlags() & cHitWork::kHitActive, 0u);
    step(30);
    // Nothing moves it; its figure's body box is its own.
    EXPECT_EQ(g->getPos(), IceVector3(200.0f, 100.0f, 0.0f));
    EXPECT_FALSE(g->getHitParams().bodyBoxSets.empty());
}

TEST_F(cGmkTestTest, AMoveStartedOnItsAnimatorMovesItWithoutMapCollision)
{
    cGmkTest* g = gimmick(IceVector3(200.0f, 40.0f, 0.0f));
    step(1);
    // Down through the floor at 2 px a frame for 20 frames: the gimmick does not collide with the map.
    g->setMotionChannelEntry(IceObjMotion::kPosY, -2.0f, 20.0f);
    // From y 40, 20 frames at 2 px a frame reach 0, below the floor top at 16; the extra frames
    // let the move finish, and the tolerance allows about one frame's step either way.
    step(25);
    EXPECT_NEAR(g->getPos().y, 0.0f, 2.5f);
    EXPECT_FLOAT_EQ(g->getPos().x, 200.0f);
}

TEST_F(cGmkTestTest, APlayerDroppedOnItLandsAndStandsOnItsTop)
{
    startNewGame();
    struct cCase
    {
        float x;
        uint8_t flags;
        float top;
    };
    // Both bodies are centred 40 above the ground: the tall one reaches 64, the short one 56.
    const cCase cases[] = {{200.0f, 1, 64.0f}, {300.0f, 0, 56.0f}};
    for (const cCase& c : cases)
    {
        gimmick(IceVector3(c.x, 40.0f, 0.0f), c.flags);
    }
    step(1);
    // The player starts on the floor at x 100, left of both gimmicks.
    auto* player = dynamic_cast<cPlBase*>(addPlayer(0, 100.0f, 16.0f));
    ASSERT_NE(player, nullptr);
    step(1);
    for (const cCase& c : cases)
    {
        player->setPos(IceVector3(c.x, 120.0f, 0.0f));
        // One frame after the drop from y 120, so that the wait below does not see ground the
        // player stood on before the move.
        step(1);
        ASSERT_TRUE(runUntil([&] { return player->isOnGround(); }, 120));
        EXPECT_FLOAT_EQ(player->getPos().y, c.top) << int(c.flags);
        // Sixty more frames at the same height show the player rests on the body instead of slowly
        // sinking through it.
        step(60);
        EXPECT_FLOAT_EQ(player->getPos().y, c.top) << int(c.flags);
        EXPECT_TRUE(player->isOnGround());
    }
}

TEST_F(cGmkTestTest, TenHitsBringNoDamageReactionNoEffectAndNoGuardEffect)
{
    cGmkTest* g = gimmick(IceVector3(200.0f, 40.0f, 0.0f), 1);
    auto* attacker = new cScriptedAttacker(kTestPlainHit);
    attacker->setPos(IceVector3(210.0f, 40.0f, 0.0f));
    attacker->attachToLayer(7, nullptr, true);
    step(1);
    for (int32_t i = 0; i < 10; ++i)
    {
        // Odd blows pass true as the last argument and even ones false, so each variant lands five
        // times.
        cScriptedAttacker::deliver(*g, *attacker, true, i % 2 == 1);
        step(1);
    }
    // A few extra frames give any late effect time to appear before the count.
    step(5);
    EXPECT_EQ(effectCount(), 0u);
    EXPECT_FALSE(g->isEndRequested());
    EXPECT_FALSE(g->isFinished());
    EXPECT_EQ(g->getPos(), IceVector3(200.0f, 40.0f, 0.0f));
    EXPECT_NE(g->getHitFlags() & cHitWork::kHitActive, 0u);

    // The same blows on an ordinary actor do show their effects.
    auto* actor = new cTestActor;
    actor->setPos(IceVector3(260.0f, 40.0f, 0.0f));
    actor->attachToLayer(6, nullptr, true);
    step(1);
    // The same two variants on a plain actor must raise the count, which shows the zero above
    // comes from the gimmick and not from the effect set.
    cScriptedAttacker::deliver(*actor, *attacker, true, false);
    cScriptedAttacker::deliver(*actor, *attacker, true, true);
    step(1);
    EXPECT_GT(effectCount(), 0u);
}

TEST_F(cGmkTestTest, TheCreateFunctionIgnoresTheTypeIdentifierAndAttachesNothing)
{
    const IceVector3 at(120.0f, 72.0f, 0.0f);
    // Its own type, another gimmick's type, all ones and zero each still make a cGmkTest.
    for (const uint32_t type : {cGmkTest::kType, 0x00060017u, 0xFFFFFFFFu, 0u})
    {
        // Flags 1 already gives the 48 high body straight from create, before any attach or frame.
        IceWorkBase* made = cGmkTest::create(at, type, 1, 11, 22, 33, 0x1234u);
        auto* g = dynamic_cast<cGmkTest*>(made);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->getParent(), nullptr);
        EXPECT_EQ(g->getTypeIndex(), 0);
        EXPECT_EQ(g->getType(), cWork::kKindGimmick);
        EXPECT_EQ(g->getFlags(), 1u);
        EXPECT_EQ(g->getP1(), 11u);
        EXPECT_EQ(g->getP2(), 22u);
        EXPECT_EQ(g->getP3(), 33u);
        EXPECT_EQ(g->getPlacement(), 0x1234u);
        EXPECT_EQ(g->getPos(), at);
        EXPECT_FLOAT_EQ(g->getObjAdjust()->getShape().height, 48.0f);
        // Attached and then ended, so the next step reclaims each made work.
        g->attachToLayer(cGmkTest::kLayer, nullptr, true);
        g->requestEnd();
    }
    step(1);
}

TEST_F(cGmkTestTest, WithoutItsSpriteSetItDrawsNothingAndKeepsItsBody)
{
    // Dropping the fixture's handle and stepping once unloads the set before the gimmick exists.
    mGmkSprites.reset();
    step(1);
    ASSERT_FALSE(cWork::isResourceLoaded(cGmkTest::kSpriteSet));
    cGmkTest* g = gimmick(IceVector3(200.0f, 40.0f, 0.0f), 1);
    step(30);
    // No sequence is made without the set, yet the body keeps its flags-1 height and the gimmick
    // does not end itself.
    EXPECT_EQ(g->getObjSeq().getObjSeq(), nullptr);
    ASSERT_NE(g->getObjAdjust(), nullptr);
    EXPECT_FLOAT_EQ(g->getObjAdjust()->getShape().height, 48.0f);
    EXPECT_FALSE(g->isEndRequested());
}
} // namespace
