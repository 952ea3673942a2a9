// Boss 4's merged head in the held boss-4 room, its controller's words written by the test: the entrance
// from the left and the wait for the controller's pause before it can be hurt, the flame pillar kept at the
// mouth with the body's wave request on the way (by game type and pillar life), the pillar through a kill,
// a freeze and a thaw, and the death with its explosions and the neck's chain.

#include "tests/game/boss/cBs04HeadRoomFixture.h"

#include "game/actor/cEffVfxCmm.h"
#include "game/actor/cEffWork.h"
#include "tests/game/support/cBossTestKit.h"
#include "tests/game/support/cRandomScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace cBs04Flags;

class cBs04HeadConfTest : public cBs04HeadRoomTest
{
protected:
    // The entrance starts at kLeft − 96 and stops at kLeft + 128.
    static constexpr float kLeft = kScreenMinX;

    /// The merged head through its entrance to the controller's pause; true once it can attack.
    bool enterMerged(cBs04HeadConf* head)
    {
        partWord().set(kMergedCreated);
        partWord().set(kMergedPause);
        // Does not step at all when head is null. Otherwise it waits up to 600 frames for
        // kMergedReady, then up to 3 frames for the body to become hit-active, which the test
        // opened by setting kMergedPause.
        return head != nullptr && runUntil([&] { return partWord().has(kMergedReady); }, 600) &&
               runUntil([&] { return head->getHitParams().bodyActive != 0; }, 3);
    }
    cBs04HeadConf* readyMerged()
    {
        cBs04HeadConf* head = makeMerged();
        // EXPECT rather than ASSERT lets the helper return the head anyway. Each caller then
        // asserts the pointer itself.
        EXPECT_TRUE(enterMerged(head));
        return head;
    }
    /// The common effects under the effect layer not seen before; each is remembered as seen.
    int32_t newEffects()
    {
        int32_t count = 0;
        // Scans the effect layer's current children and keeps only the common vfx. A set insert
        // that returns true marks a serial never seen before. Effects that have already left the
        // layer are not counted again.
        for (const auto& child : context().getLayer(cEffWork::kLayer)->getChildren())
        {
            if (auto* e = dynamic_cast<cEffVfxCmm*>(child.get());
                e != nullptr && mSeenEffects.insert(e->getCreationSerial()).second)
            {
                ++count;
            }
        }
        return count;
    }
    static void kill(cBs04Head& head)
    {
        // Vital is dropped to 1 so that the single contact hit below is fatal.
        head.setVital(1);
        cHitInjector::hit(head, cBs04Head::kHitParamContact, 0, cWork::kKindPlayerShot);
    }
    // Refers to the shot log's static vanished list. The tests compare its size before and after
    // an action to count pillars that have ended.
    std::vector<IceWeakLink<cWork>>& mVanished = cBs04ShotLog::sVanished;
    /// By creation serial.
    std::set<uint64_t> mSeenEffects;
};

TEST_F(cBs04HeadConfTest, TheEntranceComesFromTheLeftRoarsAndTheHeadCannotBeHurtBeforeThePause)
{
    cBs04HeadConf* head = makeMerged();
    ASSERT_NE(head, nullptr);
    // Shake and stones are raised before the entrance. Both must be down once the head arrives.
    effectWord().set(kShake | kStones);
    step(3);
    EXPECT_FALSE(head->isVisible());
    EXPECT_EQ(head->getDirection(), 0);
    EXPECT_NEAR(head->getHeading().x, -0.992278f, 1e-5f);
    EXPECT_NEAR(head->getHeading().y, -0.124035f, 1e-5f);
    EXPECT_EQ(neckOf(*head).size(), 3u);
    partWord().set(kMergedCreated);
    step(1);
    const int32_t first = frame();
    EXPECT_TRUE(head->isVisible());
    // The head first shows 96 px left of the screen and 144 px above kBottom. Its 224 px travel to
    // kLeft + 128 takes exactly 120 frames.
    EXPECT_FLOAT_EQ(head->getBasePos().x, kLeft - 96.0f);
    EXPECT_FLOAT_EQ(head->getBasePos().y, kBottom + 144.0f);
    ASSERT_TRUE(runUntil([&] { return head->getBasePos().x == kLeft + 128.0f; }, 200));
    EXPECT_EQ(frame() - first, 120);
    EXPECT_FALSE(effectWord().has(kShake));
    EXPECT_FALSE(effectWord().has(kStones));
    ASSERT_TRUE(runUntil([&] { return !mJournal.frames("motion", "flame_head_C").empty(); }, 60));
    const int32_t roar = frame();
    // The roar comes 150 frames after the first visible frame, which is 30 frames after the head
    // arrives.
    EXPECT_EQ(roar - first, 150);
    EXPECT_TRUE(head->isBreathing());
    // Each of the three sounds and the shake appears in the journal only on the roar frame.
    for (const char* sound : {"0x0870fed2", "0x0870ff5f", "0x0872d155"})
    {
        EXPECT_EQ(mJournal.frames("sound", sound), std::vector<int32_t>{roar}) << sound;
    }
    EXPECT_EQ(mJournal.frames("shake", "v 8 120"), std::vector<int32_t>{roar});
    ASSERT_TRUE(runUntil([&] { return partWord().has(kMergedReady); }, 300));
    // kMergedReady rises 140 frames after the roar, give or take one frame.
    EXPECT_NEAR(frame() - roar, 120 + 20, 1);
    EXPECT_FALSE(head->isBreathing());

    // Roared and ready, but until the controller's pause its slash-proof.
    const int32_t vital = head->getVital();
    // A jump slash is started under the head before the pause. It must survive 20 frames without
    // changing the head's vital.
    cBoxAttacker* slash = jumpSlashUnder(*head);
    IceWeakLink<cBoxAttacker> link(slash);
    step(20);
    ASSERT_NE(link.get(), nullptr);
    EXPECT_EQ(head->getVital(), vital);
    EXPECT_EQ(head->getHitParams().bodyActive, 0);
    partWord().set(kMergedPause);
    step(3);
    // Within 3 frames of the pause, the body is hit-active and the same slash lands.
    EXPECT_EQ(head->getHitParams().bodyActive, 1);
    EXPECT_LT(head->getVital(), vital) << "a jump slash from the floor reaches the head at its height";
    // The slash is ended by hand only if it still exists.
    if (link.get() != nullptr)
    {
        link.get()->requestEnd();
    }
}

TEST_F(cBs04HeadConfTest, ThePillarBurnsAtTheMouthWhileTheHeadDriftsAndAsksForTheBodysWaveOnTheWay)
{
    cBs04HeadConf* head = readyMerged();
    ASSERT_NE(head, nullptr);
    // Each case fixes the game type, the value the scripted random unit draw returns, the expected
    // flame life, the frames from lighting to kRoadRequest, and how far below the base point the
    // aim drops.
    struct cCase
    {
        const char* name;
        int32_t type;
        float unit;
        float life;
        /// Frames from the pillar to the wave request; the aim's drop.
        int32_t toRequest;
        float aimLower;
    };
    // Type 1 aims 8 px lower than type 0. Type 2 has a shorter life of 150 and asks for the wave
    // after 10 frames. The last case, with unit 0.1 and life 132, asks for the wave in the
    // lighting frame itself.
    const cCase cases[] = {
        {"type 0", 0, 0.5f, 180.0f, 40, 0.0f},
        {"type 1 aims lower", 1, 0.5f, 180.0f, 40, 8.0f},
        {"type 2 aims lower", 2, 0.25f, 150.0f, 10, 8.0f},
        {"a life under the lead drifts only the second time", 0, 0.1f, 132.0f, 0, 0.0f},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The game type is set per case and reset to 0 after the loop, so later tests start from
        // type 0.
        cBossSwitches::setGameType(c.type);
        mShots.clear();
        const size_t vanished = mVanished.size();
        partWord().clear(kMergedAttackDone);
        // kRoadDone is set beforehand so the head can be seen clearing it when it raises
        // kRoadRequest.
        partWord().set(kRoadDone);
        const IceVector3 saved = head->getBasePos();
        // Scripts the random unit draws for this case only; a new script is made on each pass of
        // the loop.
        cRandomScript random;
        random.unit({c.unit});
        partWord().set(kMergedAttackRequest);
        step(1);
        EXPECT_FALSE(partWord().has(kMergedAttackRequest)) << "the request is taken";
        EXPECT_EQ(motionOf(*head), "flamecharge_head_C");
        ASSERT_TRUE(runUntil([&] { return !mShots.empty(); }, 200));
        const int32_t lit = frame();
        IceWeakLink<cHitWork> pillar(head->getPillar());
        ASSERT_NE(pillar.get(), nullptr);
        const cBs04ShotRequest shot = mShots.front();
        EXPECT_EQ(shot.kind, cBs04ShotRequest::kFlamePillar);
        EXPECT_EQ(shot.facing, 0);
        EXPECT_FLOAT_EQ(shot.flameLife, c.life);
        EXPECT_EQ(shot.owner.get(), ctrl());
        // The bob is taken out of the aim, so the mouth comes to the base point's height (less the drop).
        EXPECT_NEAR(shot.position.y, saved.y - c.aimLower, 1e-3f);
        EXPECT_EQ(motionOf(*head), "flame_head_C");
        EXPECT_TRUE(head->isBreathing());
        EXPECT_TRUE(head->isPillarOn());
        const float litX = head->getBasePos().x;
        int32_t requested = -1;
        // Steps until one more pillar vanishes, or 400 frames pass. Every frame, the pillar's
        // current and previous positions must equal the head's. The first frame with kRoadRequest
        // is recorded.
        while (mVanished.size() == vanished && frame() - lit < 400)
        {
            ASSERT_NE(pillar.get(), nullptr);
            EXPECT_EQ(pillar.get()->getPos(), head->getPos()) << frame() - lit;
            EXPECT_EQ(pillar.get()->getPrevPos(), head->getPos());
            if (requested < 0 && partWord().has(kRoadRequest))
            {
                requested = frame();
                EXPECT_FALSE(partWord().has(kRoadDone));
            }
            step(1);
        }
        ASSERT_EQ(mVanished.size(), vanished + 1);
        EXPECT_EQ(requested - lit, c.toRequest);
        // The second drift, L + 10 frames.
        EXPECT_EQ(frame() - requested, 150);
        // Over those 150 frames the head must have drifted left by more than 15 px (0.1 px a
        // frame).
        EXPECT_LT(head->getBasePos().x, litX - 0.1f * 150.0f);
        EXPECT_FALSE(head->isPillarOn());
        ASSERT_TRUE(runUntil([&] { return partWord().has(kMergedAttackDone); }, 100));
        // When the attack is done, the head is back on the base point it had before the case
        // started.
        EXPECT_NEAR(head->getBasePos().x, saved.x, 1e-3f);
        EXPECT_NEAR(head->getBasePos().y, saved.y, 1e-3f);
        EXPECT_TRUE(head->isWaveActive());
        EXPECT_FALSE(head->isBreathing());
        // The test clears kRoadRequest itself so that the next case's request is seen afresh.
        partWord().clear(kRoadRequest);
        step(1);
    }
    cBossSwitches::setGameType(0);
}

TEST_F(cBs04HeadConfTest, AKillDuringThePillarEndsItAndIsTheBossesDefeat)
{
    cBs04HeadConf* head = readyMerged();
    ASSERT_NE(head, nullptr);
    partWord().set(kMergedAttackRequest);
    ASSERT_TRUE(runUntil([&] { return head->getPillar() != nullptr; }, 200));
    kill(*head);
    // kMergedKilled is already up right after the hit, before any frame has run.
    EXPECT_TRUE(partWord().has(kMergedKilled));
    step(2);
    // Two frames later, state "7" and the defeat sound have each been logged once, and the pillar
    // has vanished.
    EXPECT_EQ(mJournal.frames("state", "7").size(), 1u);
    EXPECT_EQ(mJournal.frames("sound", "0xba673b21").size(), 1u) << "a defeat cue";
    EXPECT_EQ(mVanished.size(), 1u);
    EXPECT_FALSE(head->isBreathing());
    step(100);
    // After 100 more frames there is still only the one shot and no wave request. The head stays
    // visible, waiting for kFinalDeath.
    EXPECT_EQ(mShots.size(), 1u);
    EXPECT_TRUE(head->isVisible()) << "it waits for the final cue";
    EXPECT_FALSE(partWord().has(kRoadRequest)) << "the attack was broken off before the wave";
}

TEST_F(cBs04HeadConfTest, AFreezeEndsThePillarAndAThawRelightsALongOneThatTheAttackEnds)
{
    cBs04HeadConf* head = readyMerged();
    ASSERT_NE(head, nullptr);
    partWord().set(kMergedAttackRequest);
    ASSERT_TRUE(runUntil([&] { return head->getPillar() != nullptr; }, 200));
    step(5);
    head->startFrozen();
    step(2);
    ASSERT_TRUE(head->isFrozen());
    // Two frames into the freeze the pillar has vanished, yet isPillarOn stays true.
    EXPECT_EQ(mVanished.size(), 1u);
    EXPECT_TRUE(head->isPillarOn());
    step(20);
    EXPECT_EQ(mShots.size(), 1u) << "no pillar while frozen";
    // A hit shatters the ice: the head thaws with a long pillar at its mouth.
    cHitInjector::hit(*head, cBs04Head::kHitParamContact, 0, cWork::kKindPlayerShot);
    step(1);
    ASSERT_FALSE(head->isFrozen());
    ASSERT_EQ(mShots.size(), 2u);
    EXPECT_FLOAT_EQ(mShots.back().flameLife, 1200.0f);
    EXPECT_EQ(mShots.back().kind, cBs04ShotRequest::kFlamePillar);
    EXPECT_EQ(mJournal.frames("sound", "0xd027b88c").size(), 2u);
    ASSERT_NE(head->getPillar(), nullptr);
    step(1);
    // One frame later the relit pillar sits at the head's position.
    EXPECT_EQ(head->getPillar()->getPos(), head->getPos());
    ASSERT_TRUE(runUntil([&] { return partWord().has(kMergedAttackDone); }, 400));
    // The end of the attack also ends the relit pillar, which brings the vanished count to 2.
    EXPECT_EQ(mVanished.size(), 2u) << "the attack ends the relit pillar";
}

TEST_F(cBs04HeadConfTest, AHeadKilledWhileFrozenInItsPillarLightsNoPillarAgain)
{
    cBs04HeadConf* head = readyMerged();
    ASSERT_NE(head, nullptr);
    partWord().set(kMergedAttackRequest);
    ASSERT_TRUE(runUntil([&] { return head->getPillar() != nullptr; }, 200));
    head->startFrozen();
    step(2);
    ASSERT_TRUE(head->isFrozen());
    // The killed flag is up 5 frames after the hit. The head may then take up to 400 frames to
    // thaw.
    kill(*head);
    step(5);
    EXPECT_TRUE(partWord().has(kMergedKilled));
    ASSERT_TRUE(runUntil([&] { return !head->isFrozen(); }, 400));
    step(3);
    // After the thaw no second shot has been made, and any pillar still linked must have its end
    // requested.
    EXPECT_EQ(mShots.size(), 1u) << "shots";
    EXPECT_FALSE(head->isPillarOn());
    const cHitWork* pillar = head->getPillar();
    EXPECT_TRUE(pillar == nullptr || pillar->isEndRequested()) << "no pillar burns over the dead head";
}

TEST_F(cBs04HeadConfTest, TheDeathWaitsForTheFinalCueExplodesAndSetsOffTheNeckOneSegmentAfterAnother)
{
    cBs04HeadConf* head = readyMerged();
    ASSERT_NE(head, nullptr);
    IceWeakLink<cBs04HeadConf> link(head);
    kill(*head);
    // Sixty frames after the kill without kFinalDeath, no dead-reaction motion has played and the
    // head is still visible.
    step(60);
    EXPECT_TRUE(mJournal.frames("motion", "deadreaction_head_C").empty());
    EXPECT_TRUE(head->isVisible());
    (void)newEffects();

    partWord().set(kFinalDeath);
    step(1);
    const int32_t cue = frame();
    EXPECT_EQ(mJournal.frames("motion", "deadreaction_head_C"), std::vector<int32_t>{cue});
    // The dead-reaction motion and all four sounds are logged only on the cue frame.
    for (const char* sound : {"0xd58f3fa6", "0xd591110f", "0xd591119c", "0xd5903d02"})
    {
        EXPECT_EQ(mJournal.frames("sound", sound), std::vector<int32_t>{cue}) << sound;
    }
    std::vector<std::pair<int32_t, int32_t>> spawned;
    // The first entry is the cue frame itself. After that, each frame that adds effects gets an
    // entry, until PartWord bit 30 rises or 500 frames pass.
    spawned.emplace_back(frame(), newEffects());
    for (int32_t i = 0; i < 500 && !partWord().has(PartWord::bit(30)); ++i)
    {
        step(1);
        if (const int32_t n = newEffects(); n > 0)
        {
            spawned.emplace_back(frame(), n);
        }
    }
    ASSERT_TRUE(partWord().has(PartWord::bit(30)));
    EXPECT_FALSE(head->isVisible());
    // 4 medium bombs 30 frames apart, 12 large ones 20 apart, then seven large ones at once.
    ASSERT_EQ(spawned.size(), 17u);
    // Entries 0–3 fall at 0, 30, 60 and 90 frames after the cue. Entries 4–15 fall at 120 + 20·(i
    // − 4); for example, i = 5 gives 140 and i = 15 gives 340. Entry 16 holds seven bombs at 360.
    for (size_t i = 0; i < 16; ++i)
    {
        EXPECT_EQ(spawned[i].second, 1) << i;
        EXPECT_EQ(spawned[i].first - cue, i < 4 ? 30 * static_cast<int32_t>(i)
                                                : 120 + 20 * static_cast<int32_t>(i - 4))
            << i;
    }
    EXPECT_EQ(spawned[16].second, 7);
    EXPECT_EQ(spawned[16].first - cue, 120 + 240);
    // There are four shakes of one kind, one per medium bomb, and twelve of the other, one per
    // large bomb.
    EXPECT_EQ(mJournal.frames("shake", "v 4 8").size(), 4u);
    EXPECT_EQ(mJournal.frames("shake", "v 8 16").size(), 12u);

    // The neck goes off from the head outwards, each segment on the one before it.
    ASSERT_TRUE(runUntil([&] { return effectWord().has(kMergedGone); }, 200));
    // Each entry is the first frame its bit rose. The list must never go down from one entry to
    // the next.
    const std::vector<int32_t> order = {firstOf(rose(30)), firstOf(effectRose(2)), firstOf(rose(31)),
                                        firstOf(effectRose(3)), firstOf(effectRose(0)), firstOf(effectRose(4)),
                                        firstOf(effectRose(1)), firstOf(effectRose(5))};
    for (size_t i = 1; i < order.size(); ++i)
    {
        EXPECT_GE(order[i], order[i - 1]) << i;
    }
    // Effect bit 2 rises at least 20 frames after PartWord bit 30.
    EXPECT_GE(order[1] - order[0], 20);
    // The head reads a segment's mark in the update after the segment set it.
    EXPECT_LE(order[2] - order[1], 1);
    // The last two bits rise in the same frame.
    EXPECT_EQ(order[7], order[6]);
    step(5);
    // Five frames after kMergedGone, the head itself has not been freed.
    EXPECT_NE(link.get(), nullptr) << "the head itself stays";
}

TEST_F(cBs04HeadConfTest, TheUpperAndMergedHeadsVitalsAreRaisedOutsideGameTypeZero)
{
    struct cCase
    {
        int32_t type;
        int32_t upper;
        int32_t merged;
    };
    // Type 0 gives 50 and 80. Types 1 and 2 give 70 and 100. Current vital equals maximum, so both
    // heads start at full vital.
    for (const cCase& c : {cCase{0, 50, 80}, cCase{1, 70, 100}, cCase{2, 70, 100}})
    {
        SCOPED_TRACE(c.type);
        cBossSwitches::setGameType(c.type);
        cBs04HeadTop* upper = makeUpper();
        cBs04HeadConf* merged = makeMerged();
        ASSERT_NE(upper, nullptr);
        ASSERT_NE(merged, nullptr);
        step(3);
        EXPECT_EQ(upper->getVital(), c.upper);
        EXPECT_EQ(upper->getMaxVital(), c.upper);
        EXPECT_EQ(merged->getVital(), c.merged);
        EXPECT_EQ(merged->getMaxVital(), c.merged);
        // Both heads are ended and two frames pass, so the next case starts without them.
        upper->requestEnd();
        merged->requestEnd();
        step(2);
    }
    cBossSwitches::setGameType(0);
}
/// The heads without their sprite set: no motion of theirs can be played.
class cBs04HeadNoSpritesTest : public cBs04HeadConfTest
{
protected:
    cBossSetup bossRoom() override
    {
        cBossSetup setup = cBs04HeadConfTest::bossRoom();
        // Only the preload changes; the rest of the room setup comes from the base fixture.
        setup.row.preload = "Set33_04.osb";
        return setup;
    }
};

TEST_F(cBs04HeadNoSpritesTest, WithoutTheirMotionsTheHeadsStillFinishEveryTurnAndTheDeath)
{
    cBs04HeadTop* upper = makeUpper();
    ASSERT_NE(upper, nullptr);
    // Both flags are set in one call to start the upper head's entrance.
    partWord().set(kLowerInPlace | kHeadsCreated);
    ASSERT_TRUE(runUntil([&] { return partWord().has(kUpperReady); }, 600));
    ASSERT_EQ(motionOf(*upper), "") << "no motion plays";
    // Two attack turns must each reach kUpperAttackDone within 600 frames with no motion playing.
    for (int32_t turn = 0; turn < 2; ++turn)
    {
        SCOPED_TRACE(turn);
        partWord().clear(kUpperAttackDone);
        partWord().set(kUpperAttackRequest);
        EXPECT_TRUE(runUntil([&] { return partWord().has(kUpperAttackDone); }, 600));
    }
    kill(*upper);
    partWord().set(kLowerDown);
    // With kLowerDown also set, the upper head's exit is awaited through kUpperOut.
    EXPECT_TRUE(runUntil([&] { return partWord().has(kUpperOut); }, 600));

    // The merged head then enters in the same room, finishes one attack, is killed, and after
    // kFinalDeath must reach kMergedGone within 800 frames.
    cBs04HeadConf* merged = readyMerged();
    ASSERT_NE(merged, nullptr);
    partWord().set(kMergedAttackRequest);
    EXPECT_TRUE(runUntil([&] { return partWord().has(kMergedAttackDone); }, 600));
    kill(*merged);
    partWord().set(kFinalDeath);
    EXPECT_TRUE(runUntil([&] { return effectWord().has(kMergedGone); }, 800));
}
} // namespace
