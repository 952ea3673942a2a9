/*
 * Tests how an actor freezes, thaws, winces and shatters its ice, frame by frame through the
 * cActWorkTest fixture. Freeze and wince both set the shared paused-groups state bit, which stops
 * the actor's sequence, velocity, attacks and action counter until every state holding it has
 * ended. Sound plays are caught through the sound engine's play observer into sFreezeSounds. The
 * body tests use a separate probe actor to ask which adjust attribute lies at a point, showing
 * that an ice block stands in for a missing or unlinked body and that an existing body is kept.
 */
#include "game/actor/cActWork.h"

#include "engine/core/IceNameHash.h"
#include "game/actor/cEffBrokenPiece.h"
#include "tests/game/actor/cActWorkTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<uint32_t> sFreezeSounds;
// Play observer that keeps only the played hash, in order, so a test can compare the whole list of
// sounds.
void recordFreezeSound(uint32_t /*channel*/, uint32_t hash, bool /*started*/)
{
    sFreezeSounds.push_back(hash);
}

const uint32_t kIdle = IceNameHash("bomb_S");
const uint32_t kFreeze = IceNameHash("fire");
const uint32_t kThaw = IceNameHash("fire_end");

// State-bit masks, compared with getStateBits() as whole values so that any extra bit also fails a
// test.
constexpr uint32_t kPausedBit = 1u << cActWork::kStateGroupsPaused;
constexpr uint32_t kWinceBit = 1u << cActWork::kStateWincing;
constexpr uint32_t kFrozenBit = 1u << cActWork::kStateFrozen;

/// An actor with a sequence of its own, whose freeze and wince drive it.
class cActWorkFreezeTest : public cActWorkTest
{
protected:
    cTestActor* actorWithSeq()
    {
        // Each call makes a new actor and replaces mSeq with its sequence, so mSeq always belongs
        // to the most recent actor.
        cTestActor* actor = placeAt(new cTestActor, IceVector3(40.0f, 0.0f, 0.0f));
        mSeq = actor->createObjSeq(cEffVfxCmm::kSpriteSet);
        (void)mSeq->play(kIdle, IceObjSeq::defaultLabel(), 0.0f);
        actor->describeFreeze = true;
        actor->freezeRequest.seq = mSeq;
        actor->freezeRequest.label = IceObjSeq::defaultLabel();
        actor->freezeRequest.freezeMotion = kFreeze;
        actor->freezeRequest.thawMotion = kThaw;
        actor->winceRequest.seq = mSeq;
        actor->winceRequest.label = IceObjSeq::defaultLabel();
        // A non-zero velocity, so a test can see it zeroed while the groups are paused and the
        // same value restored after.
        actor->setVelocity(IceVector3(3.0f, 1.0f, 0.0f));
        return actor;
    }

    IceObjSeq* mSeq = nullptr;
};
} // namespace

TEST_F(cActWorkFreezeTest, AFreezeHoldsFourHundredTwentyFramesThenThawsForOneHundredEighty)
{
    cTestActor* actor = actorWithSeq();
    // Five frames give the idle motion some play time, which must be resumed after the thaw.
    runFrames(5);
    const float idleTime = mSeq->getPlayer()->getPlayTime();
    sFreezeSounds.clear();
    IceSSoundEng::setPlayObserver(&recordFreezeSound);
    actor->startFrozen();
    runFrames(1);
    IceSSoundEng::setPlayObserver(nullptr);
    // Exactly one sound for the freeze, played during the first frozen frame.
    EXPECT_EQ(sFreezeSounds, std::vector<uint32_t>{0x0EA1286Du});
    EXPECT_TRUE(actor->isFrozen());
    EXPECT_EQ(mSeq->getCurrentHash(), kFreeze);
    EXPECT_EQ(actor->getVelocity(), IceVector3());
    EXPECT_EQ(actor->getHitParams().attackActive, 0);
    // Freezing stops the velocity and attack and sets the frozen bit together with the shared
    // paused bit.
    EXPECT_EQ(actor->getStateBits(), kFrozenBit | kPausedBit);
    const int32_t acting = actor->actionFrames;
    // Timeline: the freeze motion still plays 420 frames after the start; on frame 421 the thaw
    // motion begins; the actor stays frozen through frame 600 and is free on frame 601.
    runFrames(419);
    EXPECT_EQ(mSeq->getCurrentHash(), kFreeze);
    runFrames(1);
    EXPECT_EQ(mSeq->getCurrentHash(), kThaw);
    EXPECT_TRUE(actor->isFrozen());
    runFrames(179);
    EXPECT_TRUE(actor->isFrozen());
    // The action counter has not moved in all 600 frozen frames.
    EXPECT_EQ(actor->actionFrames, acting);
    runFrames(1);
    EXPECT_FALSE(actor->isFrozen());
    EXPECT_EQ(actor->getStateBits(), 0u);
    EXPECT_EQ(mSeq->getCurrentHash(), kIdle);
    // Within one frame of the earlier play time, so the idle motion resumes where it stopped
    // instead of restarting.
    EXPECT_NEAR(mSeq->getPlayer()->getPlayTime(), idleTime, 1.0f);
    EXPECT_EQ(actor->getVelocity(), IceVector3(3.0f, 1.0f, 0.0f));
    EXPECT_EQ(actor->getHitParams().attackActive, 1);
    runFrames(2);
    EXPECT_GT(actor->actionFrames, acting);
}

TEST_F(cActWorkFreezeTest, AThawLongerThanTheFreezeLeavesNoFrozenPhase)
{
    cTestActor* actor = actorWithSeq();
    // A thaw of 700 frames is longer than the whole frozen span, so the thaw motion shows from the
    // first frame and the freeze motion never plays.
    actor->thawTime = 700.0f;
    actor->startFrozen();
    runFrames(1);
    EXPECT_TRUE(actor->isFrozen());
    EXPECT_EQ(mSeq->getCurrentHash(), kThaw);
    runFrames(699);
    EXPECT_TRUE(actor->isFrozen());
    runFrames(1);
    EXPECT_FALSE(actor->isFrozen());
}

TEST_F(cActWorkFreezeTest, FreezingAWincingActorEndsTheWinceFirst)
{
    cTestActor* actor = actorWithSeq();
    actor->setWinceLevel(2);
    actor->startWince();
    runFrames(2);
    EXPECT_TRUE(actor->isWincing());
    // A wince stops the sequence and velocity in the same way as a freeze, through the same paused
    // bit.
    EXPECT_FALSE(mSeq->isPlaying());
    EXPECT_EQ(actor->getVelocity(), IceVector3());
    EXPECT_EQ(actor->getStateBits(), kWinceBit | kPausedBit);

    // Called with no frame between, so the wince's clean-up must run inside startFrozen itself.
    actor->startFrozen();
    // The wince's clean-up ran as the freeze stopped its group.
    EXPECT_FALSE(actor->isWincing());
    EXPECT_TRUE(mSeq->isPlaying());
    EXPECT_EQ(actor->getVelocity(), IceVector3(3.0f, 1.0f, 0.0f));
    EXPECT_EQ(actor->getStateBits(), 0u);
    runFrames(1);
    EXPECT_TRUE(actor->isFrozen());
    EXPECT_EQ(actor->getStateBits(), kFrozenBit | kPausedBit);

    // After the freeze the actor can wince again.
    actor->frozenTime = 10.0f;
    actor->thawTime = 5.0f;
    actor->startFrozen();
    runFrames(12);
    ASSERT_FALSE(actor->isFrozen());
    actor->startWince();
    runFrames(1);
    EXPECT_TRUE(actor->isWincing());
}

TEST_F(cActWorkFreezeTest, AWinceEndsAfterItsLevelsDuration)
{
    // Level 1 holds for 10 frames and level 2 for 30, and each ends on the frame after; every pass
    // uses a fresh actor.
    for (const auto& [level, frames] : {std::pair{1, 10}, std::pair{2, 30}})
    {
        cTestActor* actor = actorWithSeq();
        actor->setWinceLevel(level);
        actor->startWince();
        runFrames(frames);
        EXPECT_TRUE(actor->isWincing()) << level;
        runFrames(1);
        EXPECT_FALSE(actor->isWincing()) << level;
        EXPECT_EQ(actor->getStateBits(), 0u);
        EXPECT_TRUE(mSeq->isPlaying());
        EXPECT_EQ(actor->getVelocity(), IceVector3(3.0f, 1.0f, 0.0f));
    }
}

TEST_F(cActWorkFreezeTest, AWinceWhileFrozenPausesTheGroupsOnceAndTheyResumeWhenBothEnd)
{
    cTestActor* actor = actorWithSeq();
    actor->frozenTime = 60.0f;
    actor->thawTime = 20.0f;
    actor->setWinceLevel(1);
    actor->startFrozen();
    runFrames(1);
    const int32_t acting = actor->actionFrames;
    actor->startWince();
    runFrames(1);
    // Both states hold at once, yet only one paused bit is set.
    EXPECT_EQ(actor->getStateBits(), kWinceBit | kFrozenBit | kPausedBit);
    runFrames(11);
    // The level-1 wince ends while the freeze still holds, so the paused bit stays and the action
    // counter does not move.
    EXPECT_FALSE(actor->isWincing());
    EXPECT_EQ(actor->getStateBits(), kFrozenBit | kPausedBit);
    EXPECT_EQ(actor->actionFrames, acting);
    // 63 frames after startFrozen the freeze of 60 has ended; only then do the bits clear and
    // actions resume.
    runFrames(50);
    EXPECT_FALSE(actor->isFrozen());
    EXPECT_EQ(actor->getStateBits(), 0u);
    runFrames(1);
    EXPECT_GT(actor->actionFrames, acting);
}

TEST_F(cActWorkFreezeTest, ShatteringTheIceMakesPiecesByTheBlocksArea)
{
    cTestActor* actor = placeAt(new cTestActor, IceVector3(100.0f, 20.0f, 0.0f));
    actor->setDirection(1);
    const uint32_t before = effectCount();
    sFreezeSounds.clear();
    IceSSoundEng::setPlayObserver(&recordFreezeSound);
    // The shape fields are offset x, offset y, width and height. With direction 1 the burst lands
    // at 100 - 4 = 96 and 20 + 9 = 29.
    actor->shatterIce(IceObjAdjust::Shape{4.0f, 9.0f, 32.0f, 32.0f});
    IceSSoundEng::setPlayObserver(nullptr);
    EXPECT_EQ(sFreezeSounds, std::vector<uint32_t>{0x5FF668F0u});
    ASSERT_EQ(effectCount(), before + 1);
    const auto& children = mScene->getContext().getLayer(cEffWork::kLayer)->getChildren();
    // The burst is the newest child of the effect layer, the one effect that the shatter added.
    auto* burst = dynamic_cast<cEffBrokenPiece*>(children.back().get());
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->getPieces().size(), 7u);
    EXPECT_EQ(burst->getPos(), IceVector3(96.0f, 29.0f, 0.0f));
    // Not frozen: nothing to shatter.
    EXPECT_FALSE(actor->shatterIceIfFrozen());
}

TEST_F(cActWorkFreezeTest, AFrozenActorIsAnIceBlockAndAnExistingBodyIsKeptAndRestored)
{
    cTestActor* actor = placeAt(new cTestActor, IceVector3(100.0f, 20.0f, 0.0f));
    // Not placed in the scene; it only asks what attribute a point in the scene has.
    IceTSharedPointer<cTestActor> probe(new cTestActor);
    actor->setObjAdjust(IceObjAdjust::Shape{0.0f, 4.0f, 16.0f, 8.0f}, 0x10u);
    ASSERT_NE(actor->getObjAdjust(), nullptr);
    // Updating the body makes it answer the probe before the freeze begins.
    actor->getObjAdjust()->update();
    actor->describeFreeze = true;
    actor->frozenTime = 6.0f;
    actor->thawTime = 2.0f;
    actor->startFrozen();
    runFrames(1);
    EXPECT_TRUE(actor->isFrozen());
    EXPECT_EQ(actor->getObjAdjust()->getAttribute(), 0x10u);
    // While frozen, the actor's own body and attribute stay in place instead of an ice block.
    EXPECT_EQ(probe->getAdjustAttrAt(IceVector3(100.0f, 24.0f, 0.0f)), 0x10u);
    runFrames(7);
    EXPECT_FALSE(actor->isFrozen());
    EXPECT_EQ(actor->getObjAdjust()->getAttribute(), 0x10u);

    // Without a body the actor becomes an ice block others can stand on, and is one no longer after.
    cTestActor* bare = placeAt(new cTestActor, IceVector3(200.0f, 20.0f, 0.0f));
    bare->frozenTime = 6.0f;
    bare->thawTime = 2.0f;
    bare->startFrozen();
    runFrames(2);
    ASSERT_NE(bare->getObjAdjust(), nullptr);
    // With no body of its own, a frozen actor gets one with the ice-block attribute, found 10
    // above its position.
    EXPECT_EQ(probe->getAdjustAttrAt(IceVector3(200.0f, 30.0f, 0.0f)), cActWork::kIceBlockAttribute);
    EXPECT_TRUE(bare->shatterIceIfFrozen());
    runFrames(6);
    EXPECT_FALSE(bare->isFrozen());
    // After the thaw the ice block is gone, and the point answers 0.
    EXPECT_EQ(probe->getAdjustAttrAt(IceVector3(200.0f, 30.0f, 0.0f)), 0u);
}

TEST_F(cActWorkFreezeTest, AnUnlinkedBodyIsAnIceBlockWhileFrozenAndComesBackUnlinkedWithItsShape)
{
    // A work that keeps its body unlinked for a while (a lump waiting to land, an arm drawn in) is frozen:
    // it stands as an ice block, and afterwards the body it links is its own, not the block's 16 x 14.
    // Whether or not the family describes its freeze, the body is the work's.
    const IceObjAdjust::Shape own = {0.0f, 4.0f, 40.0f, 8.0f};
    constexpr uint32_t kOwnAttribute = 0x10u;
    IceTSharedPointer<cTestActor> probe(new cTestActor);
    for (const bool described : {false, true})
    {
        SCOPED_TRACE(described ? "described" : "not described");
        // The two actors stand 200 apart, so one pass's body cannot answer the other pass's probe.
        const float x = described ? 300.0f : 100.0f;
        cTestActor* actor = placeAt(new cTestActor, IceVector3(x, 20.0f, 0.0f));
        actor->describeFreeze = described;
        actor->setObjAdjust(own, kOwnAttribute);
        // The body exists but is unlinked, so before the freeze it does not answer the probe.
        actor->enableObjAdjust(false);
        actor->frozenTime = 6.0f;
        actor->thawTime = 2.0f;
        actor->startFrozen();
        runFrames(2);
        ASSERT_TRUE(actor->isFrozen());
        EXPECT_EQ(probe->getAdjustAttrAt(IceVector3(x, 30.0f, 0.0f)), cActWork::kIceBlockAttribute);
        runFrames(7);
        ASSERT_FALSE(actor->isFrozen());
        // After the thaw the body is unlinked again, as it was before the freeze.
        EXPECT_EQ(probe->getAdjustAttrAt(IceVector3(x, 30.0f, 0.0f)), 0u) << "unlinked as before";

        actor->enableObjAdjust(true);
        // Relinked, the body must have the actor's own attribute and 40 by 8 shape, not the ice
        // block's.
        actor->getObjAdjust()->update();
        EXPECT_EQ(actor->getObjAdjust()->getAttribute(), kOwnAttribute);
        EXPECT_EQ(actor->getObjAdjust()->getShape().width, own.width);
        EXPECT_EQ(actor->getObjAdjust()->getShape().height, own.height);
        EXPECT_EQ(probe->getAdjustAttrAt(IceVector3(x + 18.0f, 24.0f, 0.0f)), kOwnAttribute)
            << "the own body reaches 20 to the right; the ice block only 8";
    }
}
