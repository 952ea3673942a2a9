// Boss 7's effects in the stand-in boss's room, frame by frame: the markers' and the speed effect's sound
// periods, what ends them, the blood splash and its fragments, and kinds that do not exist.

#include "game/boss/boss07/cEffBs07.h"

#include "tests/game/boss/cBs07ShotRoomFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Adds only the spawn point that every case in this file shares to the room fixture for boss 7's
// shots.
class cEffBs07Test : public cBs07ShotRoomTest
{
protected:
    const IceVector3 kAt{200.0f, 40.0f, 0.0f};
};

TEST_F(cEffBs07Test, MarkersAndTheSpeedEffectSoundOnTheirOwnPeriods)
{
    struct cCase
    {
        int32_t kind;
        const char* sound;
        const char* motion;
        /// Frames after the first update, of the first three sounds.
        std::vector<int32_t> after;
    };
    // Each list holds offsets from the effect's first update, not absolute frames, and its last
    // value sets how far the case runs; the speed effect's list merges its two periods in time
    // order.
    const cCase cases[] = {
        {cEffBs07::kSmallMarker, "seEffectA", "marker_S", {13, 30, 47}},
        {cEffBs07::kLargeMarker, "seEffectA", "marker_L", {9, 22, 35}},
        // Two periods at once, 31 and 21 frames: A at 31, 62, B at 21, 42, 63.
        {cEffBs07::kSpeed, "seEffectB", "speedeff", {21, 31, 42, 62, 63}},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.motion);
        // Clears the boss's record of calls so that framesOf sees only this case's sounds, not
        // those of an effect from an earlier case.
        boss()->calls.clear();
        IceWeakLink<cEffBs07> e(effect(c.kind, kAt));
        ASSERT_NE(e.get(), nullptr);
        // The effect first updates in the frame after this one, so a sound in frame first + 13
        // reads as offset 13.
        const int32_t first = frame() + 1;
        // Runs one frame past the last expected sound. For the small marker that is 48 frames, so
        // its sound at offset 47 is inside the window.
        step(c.after.back() + 1);
        ASSERT_FALSE(gone(e));
        std::vector<int32_t> after;
        for (int32_t f : boss()->framesOf(c.sound))
        {
            after.push_back(f - first);
        }
        EXPECT_EQ(after, c.after);
        EXPECT_FALSE(mJournal.frames("motion", c.motion).empty());
        // Ends the effect between frames and steps once, so the next case starts with no marker of
        // this case still sounding.
        betweenFrames([&] { e->endSelf(); });
        step(1);
    }
}

TEST_F(cEffBs07Test, MarkersEndOnTheBreakBitTheSpeedEffectOnImpactOrBreakFinishedAndAllWithTheirBoss)
{
    enum class cCause
    {
        kBit,
        /// The boss asks to go: the effect reads the request at once, and the boss is gone in the next frame.
        kRemoveRequest,
    };
    struct cCase
    {
        int32_t kind;
        cCause cause;
        cBs07Status::A::Bit bit;
        /// A bit of the word that must not end it.
        cBs07Status::A::Bit other;
    };
    const cCase cases[] = {
        {cEffBs07::kSmallMarker, cCause::kBit, cBs07Status::kBreakPhase, cBs07Status::kImpact},
        {cEffBs07::kLargeMarker, cCause::kBit, cBs07Status::kBreakPhase, cBs07Status::kBreakFinished},
        {cEffBs07::kSpeed, cCause::kBit, cBs07Status::kImpact, cBs07Status::kBreakPhase},
        {cEffBs07::kSpeed, cCause::kBit, cBs07Status::kBreakFinished, cBs07Status::kEarthOver},
        // Last: the boss goes for good.
        {cEffBs07::kSpeed, cCause::kRemoveRequest, {}, cBs07Status::kEarthOver},
    };
    for (const cCase& c : cases)
    {
        // Tags failures with the kind and the cause together; the two speed cases ended by a bit
        // share this value.
        SCOPED_TRACE(c.kind * 10 + static_cast<int32_t>(c.cause));
        IceWeakLink<cEffBs07> e(effect(c.kind, kAt));
        // The unrelated bit goes up first. Five frames later the effect must still be alive, which
        // shows that this bit alone does not end it.
        betweenFrames([&] { boss()->statusA.set(c.other); });
        step(5);
        ASSERT_FALSE(gone(e));
        betweenFrames(
            [&]
            {
                if (c.cause == cCause::kBit)
                {
                    boss()->statusA.set(c.bit);
                }
                else
                {
                    boss()->requestEnd();
                }
            });
        // The end is already seen here, before any step, so the effect has read the bit or request
        // inside the same between-frames call.
        EXPECT_EQ(e->isOwnerActive(), false);
        step(1);
        EXPECT_TRUE(gone(e));
        // The remove-request case is last because after it the boss no longer exists. Every
        // earlier case clears the flag word so the next case starts from zero bits.
        if (boss() != nullptr)
        {
            betweenFrames([&] { boss()->statusA.reset(); });
        }
    }
}

TEST_F(cEffBs07Test, TheBloodThrowsSixteenFragmentsTwoBurstsUpTwoDownAndEndsWithItsAnimation)
{
    IceWeakLink<cEffBs07> blood(effect(cEffBs07::kBlood, kAt));
    ASSERT_NE(blood.get(), nullptr);
    std::vector<cEffBs07::cBrokenPiece*> bursts = live<cEffBs07::cBrokenPiece>(cEffWork::kLayer);
    // Four bursts of four fragments each give the sixteen pieces. Each burst is sorted as up or
    // down by the sum of its fragments' vertical speeds.
    ASSERT_EQ(bursts.size(), 4u);
    int32_t up = 0;
    int32_t down = 0;
    size_t fragments = 0;
    for (cEffBs07::cBrokenPiece* b : bursts)
    {
        ASSERT_EQ(b->getPieces().size(), 4u);
        fragments += b->getPieces().size();
        EXPECT_EQ(b->getPlacement(), boss()->getPlacement());
        float vy = 0.0f;
        for (const auto& p : b->getPieces())
        {
            vy += p.velocity.y;
        }
        (vy > 0.0f ? up : down) += 1;
    }
    EXPECT_EQ(fragments, 16u);
    EXPECT_EQ(up, 2);
    EXPECT_EQ(down, 2);
    for (const char* name : {"fragment1", "fragment2", "fragment3", "fragment4"})
    {
        EXPECT_EQ(mJournal.frames("motion", name).size(), 4u) << name;
    }
    // The boss's flag word does not end it; its animation of 30 frames does.
    betweenFrames([&] { boss()->statusA.set(cBs07Status::kBreakPhase | cBs07Status::kImpact); });
    // The limit of 60 frames is twice the animation's length, and the bounds of 29 to 33 allow for
    // the frames around its start and end.
    const int32_t took = framesUntilGone(blood, 60);
    EXPECT_GE(took, 29);
    EXPECT_LE(took, 33);
}

TEST_F(cEffBs07Test, ASplashWhoseBossHasGoneTakesTheGivenSpawnParameterAndPlaysOut)
{
    // A removal request takes effect in the next frame, so two steps are needed before boss()
    // reads null.
    betweenFrames([&] { boss()->requestEnd(); });
    step(2);
    ASSERT_EQ(boss(), nullptr);
    cEffBs07::Desc desc;
    desc.owner = nullptr;
    desc.position = kAt;
    desc.kind = cEffBs07::kBlood;
    // With no owner to copy from, the placement can only come from this value, as checked below.
    desc.spawnParam = 0x1234u;
    IceWeakLink<cEffBs07> blood(cEffBs07::create(desc));
    ASSERT_NE(blood.get(), nullptr);
    EXPECT_EQ(blood->getPlacement(), 0x1234u);
    EXPECT_EQ(blood->getLayer(), cEffWork::kLayer);
    EXPECT_EQ(live<cEffBs07::cBrokenPiece>(cEffWork::kLayer).size(), 4u);
    step(10);
    EXPECT_FALSE(gone(blood));
    // The splash has already lived 10 frames, so it must end within 24 more, the same animation as
    // the owned case.
    EXPECT_LE(framesUntilGone(blood, 40), 24);
}

TEST_F(cEffBs07Test, AKindOutsideTheFourEndsTheEffectAtOnceWithALogLine)
{
    for (int32_t kind : {4, -1})
    {
        SCOPED_TRACE(kind);
        IceWeakLink<cEffBs07> e(effect(kind, kAt));
        ASSERT_NE(e.get(), nullptr);
        // Captures standard error only around the first update, which is where the unknown kind is
        // reported and the effect ends.
        testing::internal::CaptureStderr();
        step(1);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(gone(e));
        EXPECT_NE(log.find("boss 7 effect of kind"), std::string::npos) << log;
        // An unknown kind must reach no sound or other call on the boss before it ends.
        EXPECT_TRUE(boss()->calls.empty());
    }
}
} // namespace
