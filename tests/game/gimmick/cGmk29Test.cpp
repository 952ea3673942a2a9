// The book rooms' switch blocks and boss 7's blocks: where a block made mid-cycle starts, the cycle's turns
// on the book timer (also off whole steps), blocks keeping step with each other and with a held timer, a
// player on them, and boss 7's blocks breaking or vanishing as their owner says.

#include "game/gimmick/cGmk29.h"
#include "game/gimmick/cGmkBs07.h"

#include "engine/core/IceFrameClock.h"
#include "game/boss/cBsStatusBits.h"
#include "game/framework/cScene.h"
#include "tests/game/gimmick/cGmkPlayerRoomFixture.h"
#include "tests/game/support/cTestActor.h"
#include "tests/game/support/cTestPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// The sync timer that every block in this file reads; setTimer writes it through the scene and
// timer() reads it back through cWork, both by this one id.
constexpr uint32_t kGmk29Timer = cGmkWork::kSyncCtrlBoonBookTimer;

// Player room with both block sprite sets loaded, the test player factory set and the room already
// opened, so each test starts in a live scene.
class cGmk29Test : public cGmkPlayerRoomTest
{
protected:
    std::vector<const char*> moreSpriteSets() const override
    {
        // Loading cGmkBs07's set as well lets the boss-block fixture below reuse this one;
        // cGmk29BareTest leaves out both sets to test blocks without motions.
        return {cGmk29::kSpriteSet, cGmkBs07::kSpriteSet};
    }

    void SetUp() override
    {
        cGmkPlayerRoomTest::SetUp();
        // Set before openRoom, because the players the tests add are cast to cTestPlayer and
        // checked against null.
        cEventBase::setPlayerFactory(&cTestPlayer::create);
        ASSERT_TRUE(openRoom());
    }

    void TearDown() override
    {
        // Puts the frame clock's step back to 1 so that a changed step cannot carry into the next
        // test.
        IceFrameClock::get().setTimeStep(1.0f);
        cGmkPlayerRoomTest::TearDown();
    }

    void setTimer(float t) { scene()->setSyncTimer(kGmk29Timer, t); }
    float timer() const { return cWork::getSyncTimer(kGmk29Timer); }

    // The colour goes in as the block's flags: 0 is red and 1 is blue, and
    // FlagsAboveOneMakeABlueBlock shows 5 also gives blue.
    cGmk29* block(float x, float y, uint8_t colour) { return place<cGmk29>({x, y, 0.0f}, colour); }

    // Reads how far the block's current motion has played; with no motion player it returns -1, so
    // a missing motion fails the time checks instead of dereferencing null.
    static float motionTime(cGmk29& b)
    {
        const IceObjSeq::IcePlayer* player = b.getObjSeq().getPlayer();
        return player != nullptr ? player->getPlayTime() : -1.0f;
    }
};

// Each case makes a block with the timer already mid-cycle and checks the phase, motion, motion
// time and body it starts with, all read right after it is placed.
TEST_F(cGmk29Test, ABlockMadeMidCycleStartsWhereTheTimerSays)
{
    using L = cGmkBlockLook::Motion;
    // t is the timer before the block is made and at is the expected play time into its first
    // motion; blue's cases sit 225 later than red's, so red 200 and blue 425 both start solid 15
    // in.
    struct cCase
    {
        uint8_t colour;
        float t;
        int32_t phase;
        L motion;
        float at;
        bool solid;
    };
    // Blue runs 225 frames behind red.
    for (const cCase& c : {cCase{0, 200, cGmk29::kSolid, cGmkBlockLook::kOnRed, 15, true},
                           cCase{0, 400, cGmk29::kVanished, cGmkBlockLook::kOffRed, 15, false},
                           cCase{0, 365, cGmk29::kVanished, cGmkBlockLook::kOffRed, 10, false},
                           cCase{0, 130, cGmk29::kSolid, cGmkBlockLook::kOnRed, 10, true},
                           cCase{0, 350, cGmk29::kSolid, cGmkBlockLook::kOnRed, 5, true},
                           cCase{0, 560, cGmk29::kVanished, cGmkBlockLook::kOffRed, 5, false},
                           cCase{0, 650, cGmk29::kSolid, cGmkBlockLook::kOnRed, 15, true},
                           cCase{0, 60, cGmk29::kWaiting, cGmkBlockLook::kSetRed, 0, true},
                           cCase{1, 425, cGmk29::kSolid, cGmkBlockLook::kOnBlue, 15, true},
                           cCase{1, 625, cGmk29::kVanished, cGmkBlockLook::kOffBlue, 15, false},
                           cCase{1, 590, cGmk29::kVanished, cGmkBlockLook::kOffBlue, 10, false},
                           cCase{1, 200, cGmk29::kWaiting, cGmkBlockLook::kSetBlue, 0, true}})
    {
        // The timer must be set before the block exists, because the block picks its starting
        // phase and motion time from it when it is made.
        setTimer(c.t);
        // The shared pointer keeps the block readable and alive across requestEnd and the step
        // that ends it.
        IceTSharedPointer<cGmk29> b(block(200.0f, 64.0f, c.colour));
        EXPECT_EQ(b->getPhase(), c.phase) << c.t;
        EXPECT_EQ(motionOf(*b), cGmkBlockLook::kMotions[c.motion]) << c.t;
        EXPECT_FLOAT_EQ(motionTime(*b), c.at) << c.t;
        // A waiting block's solidity is not checked, so the solid column is ignored in the
        // kWaiting cases.
        if (c.phase != cGmk29::kWaiting)
        {
            EXPECT_EQ(b->isSolid(), c.solid) << c.t;
        }
        // Ending each block and stepping once clears it before the next case, so cases never share
        // blocks.
        b->requestEnd();
        step(1);
    }
}

// Starting at 500, the folded value runs 520, 526 and 570, then wraps to 121, and each threshold
// must show its phase in the frame it is reached.
TEST_F(cGmk29Test, TheRedCycleWarnsTurnsSolidAndVanishesOnItsThresholds)
{
    setTimer(500.0f);
    cGmk29* red = block(200.0f, 64.0f, cGmk29::kRed);
    struct cSeen
    {
        int32_t frame;
        float folded;
        int32_t phase;
        bool solid;
    };
    std::vector<cSeen> seen;
    // Records the frame, folded timer, phase and solidity after every frame, so a threshold's
    // frame can be matched against the frames of motion plays and sounds.
    afterEachFrame([&] { seen.push_back({frame(), red->getFolded(), red->getPhase(), red->isSolid()}); });
    step(140);
    // Finds the first record whose folded value equals the given one exactly; exact float equality
    // holds only because the timer moves in whole steps at time step 1.
    auto at = [&](float folded, size_t from = 0) -> const cSeen*
    {
        for (size_t i = from; i < seen.size(); ++i)
        {
            if (seen[i].folded == folded)
            {
                return &seen[i];
            }
        }
        return nullptr;
    };
    const cSeen* s520 = at(520.0f);
    ASSERT_NE(s520, nullptr);
    EXPECT_EQ(s520->phase, cGmk29::kVanished);
    EXPECT_FALSE(s520->solid);
    const cSeen* s526 = at(526.0f);
    ASSERT_NE(s526, nullptr);
    EXPECT_EQ(s526->phase, cGmk29::kWarnAgain);
    const std::vector<int32_t> warnings = playsOf(cGmkBlockLook::kMotions[cGmkBlockLook::kOnOmenRed]);
    // Comparing whole vectors demands one warning motion and one warning sound, both in s526's
    // frame; a repeated warning would fail.
    EXPECT_EQ(warnings, std::vector<int32_t>{s526->frame});
    EXPECT_EQ(soundsOf(cGmkBlockLook::kSoundWarning), std::vector<int32_t>{s526->frame});
    const cSeen* s570 = at(570.0f);
    ASSERT_NE(s570, nullptr);
    EXPECT_EQ(s570->phase, cGmk29::kTurnSolid);
    // At 570 the block is turning solid but its body is still off; it becomes solid only one frame
    // later.
    EXPECT_FALSE(s570->solid);
    // 571 folds to 121: solid, with its motion and both sounds in that frame.
    const cSeen* s121 = at(121.0f);
    ASSERT_NE(s121, nullptr);
    EXPECT_EQ(s121->phase, cGmk29::kSolid);
    EXPECT_TRUE(s121->solid);
    EXPECT_EQ(playsOf(cGmkBlockLook::kMotions[cGmkBlockLook::kOnRed]), std::vector<int32_t>{s121->frame});
    EXPECT_EQ(soundsOf(cGmkBlockLook::kSoundSolidA), std::vector<int32_t>{s121->frame});
    EXPECT_EQ(soundsOf(cGmkBlockLook::kSoundSolidB), std::vector<int32_t>{s121->frame});
}

TEST_F(cGmk29Test, BlocksMadeApartSwitchInOneFrameAndHoldWithTheTimer)
{
    // The first pair is made at timer 0 and the second pair 90 frames later, so the two pairs
    // start from different points of the cycle.
    setTimer(0.0f);
    cGmk29* first = block(160.0f, 64.0f, cGmk29::kRed);
    cGmk29* firstBlue = block(240.0f, 64.0f, cGmk29::kBlue);
    step(90);
    cGmk29* second = block(200.0f, 96.0f, cGmk29::kRed);
    cGmk29* secondBlue = block(280.0f, 96.0f, cGmk29::kBlue);
    int32_t changes = 0;
    // Over 700 frames both reds and both blues must match every frame; a block that ran off its
    // own count since it was made would drift by the 90 frames.
    for (int32_t i = 0; i < 700; ++i)
    {
        const bool was = first->isSolid();
        step(1);
        EXPECT_EQ(first->isSolid(), second->isSolid()) << timer();
        EXPECT_EQ(firstBlue->isSolid(), secondBlue->isSolid()) << timer();
        EXPECT_EQ(first->getPhase(), second->getPhase()) << timer();
        // Counts red's switches between solid and not; at least three means the run covered a
        // whole solid, vanished, solid turn.
        changes += first->isSolid() != was ? 1 : 0;
    }
    EXPECT_GE(changes, 3) << "solid, vanished, solid again";

    // A held timer (as an area change or a menu holds it) holds every block.
    cScene::cSyncTimer* held = scene()->findSyncTimer(kGmk29Timer);
    ASSERT_NE(held, nullptr);
    held->paused = true;
    const int32_t phase = first->getPhase();
    const int32_t bluePhase = firstBlue->getPhase();
    const bool solid = first->isSolid();
    // 300 held frames would cross several thresholds if the blocks ran on, so an unchanged phase
    // and body show they follow the held timer.
    step(300);
    EXPECT_EQ(first->getPhase(), phase);
    EXPECT_EQ(firstBlue->getPhase(), bluePhase);
    EXPECT_EQ(first->isSolid(), solid);
}

TEST_F(cGmk29Test, EveryCycleKeepsItsSolidWindowOffWholeSteps)
{
    // The timer as the scene runs it, at steps whose sums skip the bound (0.7, 1.3) or land on it (0.75).
    for (const float stepSize : {0.75f, 0.7f, 1.3f})
    {
        for (const uint8_t colour : {cGmk29::kRed, cGmk29::kBlue})
        {
            // The block's own tick is fed a hand-summed timer, so the steps land off whole numbers
            // in a way the scene's clock does not set up.
            setTimer(0.0f);
            IceTSharedPointer<cGmk29> b(block(200.0f, 64.0f, colour));
            // colour() gives the block's cycle table, whose solid and bodyGone thresholds bound
            // the expected window.
            const cGmk29::cColour& c = b->colour();
            float t = 0.0f;
            // Stays -1 until the first rise to solid, so an opening drop that has no measured
            // start is not counted as a window.
            float solidSince = -1.0f;
            std::vector<float> windows;
            // Stops after 20 windows, or after 30 cycles if the block never switches, which then
            // fails the size check below.
            while (windows.size() < 20 && t < 30.0f * cGmk29::kCycle)
            {
                t += stepSize;
                const bool was = b->isSolid();
                b->tick(t);
                // A rise to solid starts a window and a fall ends it; the width is in timer units,
                // not ticks.
                if (!was && b->isSolid())
                {
                    solidSince = t;
                }
                else if (was && !b->isSolid() && solidSince >= 0.0f)
                {
                    windows.push_back(t - solidSince);
                }
            }
            // Tolerance example: at step 1.3 each window may be off by up to 2.6 from bodyGone
            // minus solid.
            ASSERT_EQ(windows.size(), 20u) << stepSize << " colour " << int(colour);
            for (const float w : windows)
            {
                // Solid from the first tick past `solid` to the first at `bodyGone`: 255 frames, give or take
                // a step at each end.
                EXPECT_NEAR(w, c.bodyGone - c.solid, 2.0f * stepSize)
                    << stepSize << " colour " << int(colour);
            }
            // Ends the block and steps once so the next colour and step size start with a fresh
            // block.
            b->requestEnd();
            step(1);
        }
    }
}

TEST_F(cGmk29Test, APlayerStandsOnASolidBlockAndFallsThroughAVanishedOne)
{
    // Timer 200 starts red solid (as in the first test's table) and 400 starts it vanished, which
    // this test switches between.
    setTimer(200.0f);
    cGmk29* red = block(200.0f, 64.0f, cGmk29::kRed);
    auto* player = dynamic_cast<cTestPlayer*>(addPlayer(0, 120.0f, kFloorY));
    ASSERT_NE(player, nullptr);
    // Two frames let the added player settle on the floor before he is moved.
    step(2);
    // Dropped from over the block.
    player->setPos({200.0f, 120.0f, 0.0f});
    step(40);
    ASSERT_TRUE(red->isSolid());
    // Placed at y 64, the block's top stands 16 over it, at 80.
    EXPECT_NEAR(player->getPos().y, 80.0f, 0.5f) << "on the block's top";
    // Jumping the timer to 400 puts red in its vanished phase without running through the cycle.
    setTimer(400.0f);
    step(40);
    EXPECT_FALSE(red->isSolid());
    EXPECT_NEAR(player->getPos().y, kFloorY, 0.5f) << "through it onto the floor";
}

TEST_F(cGmk29Test, ABlockOverTheHeadIsNoCeilingAJumpPassesUpThroughItAndLandsOnIt)
{
    setTimer(200.0f);
    // Its body (8 high, its top 16 over the block's position) holds the standing head's top corners.
    cGmk29* red = block(200.0f, kFloorY + 12.0f, cGmk29::kRed);
    const float top = kFloorY + 28.0f;
    auto* player = dynamic_cast<cTestPlayer*>(addPlayer(0, 200.0f, kFloorY));
    ASSERT_NE(player, nullptr);
    step(2);
    ASSERT_TRUE(red->isSolid());
    ASSERT_TRUE(player->isOnGround());
    // Crouched under it, he stands up again.
    hold(kDown);
    step(3);
    ASSERT_TRUE(player->isCrouching());
    release(kDown);
    step(3);
    EXPECT_FALSE(player->isCrouching());
    // The jump rises through the body and comes down onto its top.
    press(kJump);
    step(2);
    EXPECT_NE(player->jumping, 0);
    // Fails if he is not on the ground within 60 frames of the jump.
    ASSERT_TRUE(runUntil([&] { return player->isOnGround(); }, 60));
    EXPECT_FLOAT_EQ(player->getPos().y, top);
    step(10);
    // Ten more frames on top check he is held there and does not sink through.
    EXPECT_FLOAT_EQ(player->getPos().y, top) << "he stays on it";
}

TEST_F(cGmk29Test, FlagsAboveOneMakeABlueBlock)
{
    setTimer(0.0f);
    cGmk29* odd = block(200.0f, 64.0f, 5);
    // Compared by address, so flags 5 must give the very same blue cycle table, not a copy.
    EXPECT_EQ(&odd->colour(), &cGmk29::kBlueCycle);
    EXPECT_EQ(motionOf(*odd), cGmkBlockLook::kMotions[cGmkBlockLook::kSetBlue]);
}

/// The player's room with no sprite set of the blocks loaded.
class cGmk29BareTest : public cGmkPlayerRoomTest
{
protected:
    // Unlike cGmk29Test it adds no sprite sets and sets no player factory.
    void SetUp() override
    {
        cGmkPlayerRoomTest::SetUp();
        ASSERT_TRUE(openRoom());
    }
};

TEST_F(cGmk29BareTest, WithoutItsSpriteSetABlockStillSwitchesItsBody)
{
    // From 100 the block first turns solid within 30 frames, then vanishes within 300 more.
    scene()->setSyncTimer(kGmk29Timer, 100.0f);
    auto* red = place<cGmk29>({200.0f, 64.0f, 0.0f}, cGmk29::kRed);
    // No sprite set means no sequence behind the block's player.
    EXPECT_EQ(red->getObjSeq().getObjSeq(), nullptr);
    ASSERT_TRUE(stepUntil([&] { return red->isSolid(); }, 30));
    ASSERT_TRUE(stepUntil([&] { return !red->isSolid(); }, 300));
    // Ties the vanish to the timer reaching at least 375, not to a missing motion ending at once.
    EXPECT_GE(cWork::getSyncTimer(kGmk29Timer), 375.0f);
}

/// A boss standing in for boss 7: a test actor as its work, and the status and safe index a test writes.
struct cGmk29BossOwner : iGmkBs07Owner
{
    explicit cGmk29BossOwner(cWork* w) : work(w) {}
    cWork* getBlockOwnerWork() override { return work; }
    // Hands the block the raw status byte; the blocks decode it themselves.
    uint8_t getBlockStatus() const override { return status.raw(); }
    uint8_t getSafeIndex() const override { return safe; }
    cWork* work;
    // Starts at 0 so freshly made blocks are not told to break.
    cBs07Status::A status{0};
    uint8_t safe = 0;
};

class cGmkBs07Test : public cGmk29Test
{
protected:
    void SetUp() override
    {
        cGmk29Test::SetUp();
        // A plain test actor on layer 6 plays the boss; ending it is how
        // BlocksWhoseBossIsGoneVanishWithoutPapers removes the owner.
        mBoss = new cTestActor();
        mBoss->setPos({300.0f, kFloorY, 0.0f});
        mBoss->attachToLayer(6, nullptr, true);
        // The owner lives as long as the fixture, and each block gets only its raw pointer.
        mOwner = std::make_unique<cGmk29BossOwner>(mBoss);
    }

    /// Four blocks in a row, made and attached as the boss does, warned and solid.
    std::vector<IceWeakLink<cGmkBs07>> raise()
    {
        // Four blocks 48 apart from x 100, indices 0 to 3; the index is what getSafeIndex is
        // matched against, and weak links turn null once a block is gone.
        std::vector<IceWeakLink<cGmkBs07>> blocks;
        for (uint32_t i = 0; i < 4; ++i)
        {
            cGmkBs07* b =
                cGmkBs07::create({100.0f + 48.0f * static_cast<float>(i), 64.0f, 0.0f}, i, mOwner.get());
            b->attachToLayer(cGmkWork::kLayer, nullptr, true);
            blocks.emplace_back(b);
        }
        return blocks;
    }

    int32_t papers()
    {
        int32_t n = 0;
        // Counts the pieces of every cBrokenPiece burst on layer 8; each broken block adds one
        // burst.
        for (const auto& child : context().getLayer(8)->getChildren())
        {
            if (auto* burst = dynamic_cast<cGmkBs07::cBrokenPiece*>(child.get()))
            {
                n += static_cast<int32_t>(burst->getPieces().size());
            }
        }
        return n;
    }

    cTestActor* mBoss = nullptr;
    std::unique_ptr<cGmk29BossOwner> mOwner;
};

TEST_F(cGmkBs07Test, ABlockWarnsThenTurnsSolid)
{
    std::vector<IceWeakLink<cGmkBs07>> blocks = raise();
    // The frame the blocks were made, against which the warning's length is measured.
    const int32_t made = frame();
    step(1);
    EXPECT_FALSE(blocks[0]->isSolid());
    // One warning sound per block, all within the first frame.
    EXPECT_EQ(soundsOf(cGmkBlockLook::kSoundWarning).size(), 4u);
    ASSERT_TRUE(stepUntil([&] { return blocks[0]->isSolid(); }, 60));
    // The warning lasts its 44 frames.
    EXPECT_NEAR(frame() - made, 45, 1);
    EXPECT_EQ(playsOf(cGmkBlockLook::kMotions[cGmkBlockLook::kOnBlue]).size(), 4u);
    EXPECT_EQ(soundsOf(cGmkBlockLook::kSoundSolidA).size(), 4u);
    ASSERT_NE(blocks[0]->getObjAdjust(), nullptr);
    EXPECT_EQ(blocks[0]->getObjAdjust()->getAttribute(), cGmkBs07::kBodyAttribute);
    // Solid blocks carry the body attribute and attack group 0.
    EXPECT_EQ(blocks[0]->getHitParams().attackGroup, 0);
    step(100);
    for (const auto& b : blocks)
    {
        EXPECT_TRUE(b->isSolid());
    }
}

// A status of break-active with safe index 2 breaks every block but index 2, impact breaks all
// four, and a status of the break-phase mask plus another bit breaks none.
TEST_F(cGmkBs07Test, TheBossBreaksAllButTheSafeBlockOrAll)
{
    struct cCase
    {
        uint8_t status;
        uint8_t safe;
        std::vector<bool> broken;
    };
    for (const cCase& c :
         {cCase{cBs07Status::kBreakActive.mask, 2, {true, true, false, true}},
          cCase{cBs07Status::kImpact.mask, 2, {true, true, true, true}},
          cCase{static_cast<uint8_t>(cBs07Status::kBreakPhase.mask | 0x20), 0, {false, false, false, false}}})
    {
        // The status is cleared before raising, so a new block does not react to the previous
        // case's impact.
        mOwner->status = cBs07Status::A(0);
        std::vector<IceWeakLink<cGmkBs07>> blocks = raise();
        // 80 frames take the blocks well past their 45-frame warning, so they are solid when the
        // status changes.
        step(80);
        // Shared pointers keep broken blocks readable after they end.
        std::vector<IceTSharedPointer<cGmkBs07>> live;
        for (const auto& b : blocks)
        {
            ASSERT_NE(b.get(), nullptr);
            live.emplace_back(b.get());
        }
        mOwner->status = cBs07Status::A(c.status);
        mOwner->safe = c.safe;
        // One frame is all the blocks get to react to the new status.
        step(1);
        int32_t breaks = 0;
        for (size_t i = 0; i < live.size(); ++i)
        {
            EXPECT_EQ(live[i]->isEndRequested(), c.broken[i]) << int(c.status) << " block " << i;
            EXPECT_EQ(live[i]->isFinished(), c.broken[i]) << int(c.status) << " block " << i;
            breaks += c.broken[i] ? 1 : 0;
        }
        // Each broken block leaves a burst of four pieces; for example, the break-active case
        // breaks three blocks and expects 12 pieces.
        EXPECT_EQ(papers(), 4 * breaks) << int(c.status);
        step(40);
        // Impact breaks whatever survived, so the next case starts with no blocks left over.
        mOwner->status = cBs07Status::A(cBs07Status::kImpact.mask);
        step(2);
    }
}

TEST_F(cGmkBs07Test, BlocksWhoseBossIsGoneVanishWithoutPapers)
{
    std::vector<IceWeakLink<cGmkBs07>> blocks = raise();
    step(80);
    std::vector<IceTSharedPointer<cGmkBs07>> live;
    for (const auto& b : blocks)
    {
        live.emplace_back(b.get());
    }
    // Ending the boss actor takes away the work the owner reports.
    mBoss->requestEnd();
    step(1);
    for (const auto& b : live)
    {
        EXPECT_TRUE(b->isEndRequested());
        EXPECT_TRUE(b->isFinished());
        EXPECT_FALSE(b->isSolid());
    }
    // Blocks that lose their owner leave no burst at all, unlike blocks the owner breaks.
    EXPECT_EQ(papers(), 0);
}
} // namespace

namespace
{
TEST_F(cGmk29BareTest, WithoutItsSpriteSetABossBlockStandsAtOnceAndStillBreaks)
{
    auto* boss = new cTestActor();
    boss->attachToLayer(6, nullptr, true);
    // The owner lives on the stack, so it outlives the block only within this test's scope.
    cGmk29BossOwner owner(boss);
    IceTSharedPointer<cGmkBs07> block(cGmkBs07::create({200.0f, 64.0f, 0.0f}, 1, &owner));
    block->attachToLayer(cGmkWork::kLayer, nullptr, true);
    // Its motions are missing: each counts as over at once.
    ASSERT_TRUE(stepUntil([&] { return block->isSolid(); }, 3));
    step(2);
    // Impact still ends a block that never played a motion.
    owner.status = cBs07Status::A(cBs07Status::kImpact.mask);
    step(1);
    EXPECT_TRUE(block->isEndRequested());
    EXPECT_TRUE(block->isFinished());
}
} // namespace
