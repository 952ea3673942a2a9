// The enemy-shot base in a running scene: what a shot is from its construction, the answer to a hit that
// lands, the move body it keeps, its parameter record and where it is attached.

#include "game/enemy/shot/cEshWork.h"

#include "tests/game/actor/cActWorkTestFixture.h"
#include "tests/game/support/cTestActor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/// A shot that counts its deaths.
class cCountingShot : public cEshWork
{
public:
    cCountingShot(uint32_t flags, uint32_t spawnParam, uint8_t knockAwayOff)
        : cEshWork(flags, spawnParam, knockAwayOff)
    {
    }
    void onKilled(const LastHit& /*lastHit*/) override { ++kills; }
    void answer(uint8_t on) { setVanishOnHit(on); }
    int32_t kills = 0;
};

class cEshWorkTest : public cActWorkTest
{
protected:
    cCountingShot* shot(uint8_t vanish = 1)
    {
        auto* s = placeAt(new cCountingShot(5, 0x1234, 1), IceVector3(), cEshWork::kLayer);
        s->answer(vanish);
        return s;
    }
};

TEST_F(cEshWorkTest, AShotIsAnEnemyShotInTheHitPassWithNoAttackUntilItSetsOne)
{
    cCountingShot* s = shot();
    EXPECT_EQ(s->getType(), cWork::kKindEnemyShot);
    EXPECT_EQ(s->getFlags(), 5u);
    EXPECT_EQ(s->getPlacement(), 0x1234u);
    EXPECT_EQ(s->getKnockAwayOff(), 1);
    EXPECT_EQ(s->getVanishOnHit(), 1);
    EXPECT_EQ(s->getHitParams().attackGroup, 1);
    EXPECT_EQ(s->getHitParams().bodyGroup, 1);
    EXPECT_NE(s->getHitFlags() & cHitWork::kHitActive, 0u);
    EXPECT_EQ(s->getHitParams().paramId, 4);
    EXPECT_EQ(s->getHitParams().attackValue, 0);
    // Attached under the shot layer, following a transform.
    bool underShotLayer = false;
    for (const auto& child : mScene->getContext().getLayer(cEshWork::kLayer)->getChildren())
    {
        underShotLayer = underShotLayer || child.get() == s;
    }
    EXPECT_TRUE(underShotLayer);
    EXPECT_NE(s->getTransformParent(), nullptr);
}

TEST_F(cEshWorkTest, AHitThatLandsUsesTheShotUpExactlyWhenItsVanishByteIsSet)
{
    struct Case
    {
        uint8_t vanish;
        bool newContact;
        int32_t kills;
    };
    // The answer is the byte with or without a new contact; the hit pass applies a touch that goes on only
    // once, so only a new contact reaches the damage computation.
    const std::vector<Case> cases = {{1, true, 1}, {1, false, 0}, {0, true, 0}, {0, false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "vanish " << int(c.vanish) << " new contact " << c.newContact);
        cTestActor* victim = placeAt(new cTestActor(cWork::kKindPlayer, 0), IceVector3(), 4);
        victim->setVital(12);
        cCountingShot* s = shot(c.vanish);
        EXPECT_EQ(s->onAttackHit(cHitWork::IceHitRecord(), c.newContact), c.vanish != 0);
        cScriptedAttacker::deliver(*victim, *s, c.newContact);
        EXPECT_EQ(s->kills, c.kills);
        s->requestEnd();
        victim->requestEnd();
        runFrames(1);
    }
}

TEST_F(cEshWorkTest, TheMoveBodyAlwaysCarriesTheShotBitAndKeepsEveryOtherWord)
{
    cCountingShot* s = shot();
    for (uint32_t mask : {0x0u, 0x28020010u, 0x08000000u, 0x28020010u | 0x08000000u})
    {
        SCOPED_TRACE(mask);
        s->setMoveBody({16.0f, 12.0f, 2, 3, mask});
        const cHitWork::MoveBody& body = s->cHitWork::getMoveBody();
        EXPECT_EQ(body.ignoreMask, mask | 0x08000000u);
        EXPECT_FLOAT_EQ(body.width, 16.0f);
        EXPECT_FLOAT_EQ(body.height, 12.0f);
        EXPECT_EQ(body.horizontalSamples, 2);
        EXPECT_EQ(body.verticalSamples, 3);
    }
}

TEST_F(cEshWorkTest, ParameterRecordsOfKindFourLeaveVitalOneWhetherOrNotTheyExist)
{
    cCountingShot* s = shot();
    for (int32_t index : {0, 1, 2, 17})
    {
        SCOPED_TRACE(index);
        s->setVital(9);
        s->setTypeIndex(index);
        EXPECT_EQ(s->getTypeIndex(), index);
        EXPECT_EQ(s->getVital(), 1);
        EXPECT_EQ(s->getMaxVital(), 1);
        EXPECT_FLOAT_EQ(s->getHitParams().resistances[0], 1.0f);
    }
}

TEST_F(cEshWorkTest, WithoutACurrentSceneAShotIsFreedAndNotAttached)
{
    IceWorkBase::IceLayerHost* host = IceWorkBase::getLayerHost();
    IceWorkBase::setLayerHost(nullptr);
    auto* s = new cCountingShot(0, 0, 1);
    IceWeakLink<cCountingShot> link(s);
    const bool attached = cEshWork::attachToShotLayer(s);
    IceWorkBase::setLayerHost(host);
    EXPECT_FALSE(attached);
    EXPECT_EQ(link.get(), nullptr);
    EXPECT_FALSE(cEshWork::attachToShotLayer(nullptr));
}
} // namespace
