// Boss 3's part layer and its coin effects, frame by frame in its room: missing parts, the motion rule, the
// hit switches of a hidden hand, the moves and the copy of the offsets; the intro without the mountain; the
// coin debris.

#include "tests/game/boss/cBs03RoomFixture.h"

#include "engine/world/IcePlayer.h"
#include "game/boss/boss03/cEffBs03CoinBrokenPiece.h"

#include <gtest/gtest.h>

#include <cmath>

// Every part call goes first to key 5, which the built boss has no part for, and then to part 2
// after its sequence is removed. The test expects no part to be added, and the moves to end after
// one step without moving anything.
TEST_F(cBs03HeldRoomTest, MissingPartsAndGoneSequencesChangeNothing)
{
    cBs03* b = boss();
    // Read before any change, so the last check can show that neither setSubObjPos nor subSubMove
    // reached part 2 once its sequence was gone.
    const IceVector3 hand = b->getSubObjPos(2);
    // No part 5: nothing, and a move on it ends at once.
    b->reqSubObjSeq(5, cBs03Names::kAngerHandL, true);
    b->setSubObjPos(5, IceVector3(1.0f, 2.0f, 0.0f));
    b->setSeqVisible(5, false);
    b->setSeqPriority(5, 3);
    auto move = IceTSharedPointer<cBs03::IceCoArgssubMove>(
        new cBs03::IceCoArgssubMove(5, IceVector3(0.0f, 10.0f, 0.0f), 10.0f));
    // The coroutine only runs during a step, so isEnd is checked after step(1).
    b->launchCoroutine(&cBs03::subLinearMove, move, cWork::kGroupAction);
    step(1);
    EXPECT_TRUE(move->isEnd);
    EXPECT_EQ(b->findPart(5), nullptr);
    // Part 2's sequence gone: the part stays in the map, and nothing reaches it.
    partSeq(2)->requestRemove();
    step(1);
    ASSERT_NE(b->findPart(2), nullptr);
    ASSERT_EQ(partSeq(2), nullptr);
    b->setSubObjPos(2, IceVector3(1.0f, 2.0f, 0.0f));
    b->reqSubObjSeq(2, cBs03Names::kAngerHandL, true);
    auto sub = IceTSharedPointer<cBs03::IceCoArgssubMove>(
        new cBs03::IceCoArgssubMove(2, IceVector3(0.0f, 10.0f, 0.0f), 10.0f));
    b->launchCoroutine(&cBs03::subSubMove, sub, cWork::kGroupAction);
    step(1);
    EXPECT_TRUE(sub->isEnd);
    EXPECT_EQ(b->getSubObjPos(2), hand);
}

// Five frames of kStayHandR carry the play time past zero, so a restart shows as the time going
// back to 0.
TEST_F(cBs03HeldRoomTest, AMotionStartsOnlyWhenNewOrRestartedAndShowsThePart)
{
    cBs03* b = boss();
    IceObjSeq* hand = partSeq(1);
    b->reqSubObjSeq(1, cBs03Names::kStayHandR, true);
    step(5);
    const IceObjSeq::IcePlayer* player = hand->getPlayer();
    const float time = player->getPlayTime();
    // Hidden directly on the sequence rather than through setSeqVisible, so only reqSubObjSeq can
    // show it again.
    hand->setVisible(false);
    // The current motion without restart: the same player goes on, the part stays hidden.
    b->reqSubObjSeq(1, cBs03Names::kStayHandR, false);
    EXPECT_EQ(hand->getPlayer(), player);
    EXPECT_FLOAT_EQ(hand->getPlayer()->getPlayTime(), time);
    EXPECT_FALSE(hand->getOwnVisible());
    // With restart it starts over and shows; a new motion starts without restart.
    b->reqSubObjSeq(1, cBs03Names::kStayHandR, true);
    EXPECT_FLOAT_EQ(hand->getPlayer()->getPlayTime(), 0.0f);
    EXPECT_TRUE(hand->getOwnVisible());
    // A different motion starts even with restart false, as the current hash then shows.
    b->reqSubObjSeq(1, cBs03Names::kAngerHandR, false);
    EXPECT_EQ(hand->getCurrentHash(), cBs03Names::partHash(cBs03Names::kAngerHandR));
}

// Both hands get a motion first, so that each hit set starts with its attack counter at 1.
TEST_F(cBs03HeldRoomTest, AHiddenHandHasNoActiveHitBoxes)
{
    cBs03* b = boss();
    b->reqSubObjSeq(1, cBs03Names::kStayHandR, true);
    b->reqSubObjSeq(2, cBs03Names::kStayHandL, true);
    step(1);
    // Held by reference, so later reads see what setSeqVisible changes in the live set.
    cHitParams& set = parts()->handLSet();
    EXPECT_FALSE(set.attackBoxSets.empty());
    EXPECT_EQ(set.attackActive, 1);
    b->setSeqVisible(2, false);
    EXPECT_FALSE(partSeq(2)->getOwnVisible());
    EXPECT_EQ(set.attackActive, 0);
    EXPECT_EQ(set.bodyActive, 0);
    // The other hand keeps its boxes.
    EXPECT_EQ(parts()->handRSet().attackActive, 1);
    b->setSeqVisible(2, true);
    EXPECT_EQ(set.attackActive, 1);
    EXPECT_EQ(set.bodyActive, 1);
}

// Each case starts part 1 from the same point and steps until isEnd. The 200-frame cap makes a
// move that never ends fail instead of hang.
TEST_F(cBs03HeldRoomTest, TheMovesCoverTheirDistanceInTheirFrames)
{
    cBs03* b = boss();
    struct cCase
    {
        const char* name;
        // A member pointer to the coroutine body, so one loop can launch subSubMove, subAccMove or
        // subLinearMove.
        bool (cBs03::*move)(IceTask::IceContext&, IceTask::IceContext::Stack&);
        IceVector3 distance;
        float frames;
        /// The change of the last frame: at rest for the decelerating move.
        float lastStepAtMost;
    };
    // Linear: 45 over 15 frames is 3 a frame, hence 3.01. Accelerating: |x|+|y| totals 90 over 30
    // frames, an average of 3, and 6.1 allows about twice that. No frames: the 50 is expected not
    // to move the part at all.
    const cCase cases[] = {
        {"decelerating", &cBs03::subSubMove, IceVector3(0.0f, -240.0f, 0.0f), 120.0f, 0.05f},
        {"accelerating", &cBs03::subAccMove, IceVector3(30.0f, 60.0f, 0.0f), 30.0f, 6.1f},
        {"linear", &cBs03::subLinearMove, IceVector3(-45.0f, 0.0f, 0.0f), 15.0f, 3.01f},
        {"no frames", &cBs03::subSubMove, IceVector3(0.0f, 50.0f, 0.0f), 0.0f, 0.0f},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Reset for every case, so no case depends on where the previous one stopped.
        b->setSubObjPos(1, IceVector3(-120.0f, 64.0f, 0.0f));
        const IceVector3 start = b->getSubObjPos(1);
        auto args =
            IceTSharedPointer<cBs03::IceCoArgssubMove>(new cBs03::IceCoArgssubMove(1, c.distance, c.frames));
        b->launchCoroutine(c.move, args, cWork::kGroupActionHelpers);
        IceVector3 before = start;
        IceVector3 last;
        int32_t frames = 0;
        while (!args->isEnd && frames < 200)
        {
            step(1);
            ++frames;
            const IceVector3 now = b->getSubObjPos(1);
            // Only frames that moved update last, so the still frame in which the move ends does
            // not overwrite the real last step.
            if (now != before)
            {
                last = now - before;
            }
            before = now;
        }
        const IceVector3 end = b->getSubObjPos(1);
        // With 0 frames the expected displacement is zero, not the distance given.
        const IceVector3 expected = c.frames > 0.0f ? c.distance : IceVector3();
        EXPECT_NEAR(end.x - start.x, expected.x, 1e-3f);
        EXPECT_NEAR(end.y - start.y, expected.y, 1e-3f);
        // The last step is measured as |x|+|y|.
        EXPECT_LE(std::fabs(last.x) + std::fabs(last.y), c.lastStepAtMost);
        // It ends in the frame after its last step.
        EXPECT_EQ(frames, static_cast<int32_t>(c.frames) + 1);
    }
}

// The hook runs after each frame and records the first frame whose local translation of part 0
// equals the offset set below.
TEST_F(cBs03HeldRoomTest, AnOffsetReachesItsSequenceInTheSameFrame)
{
    cBs03* b = boss();
    // -1 means not seen yet; the check in the hook keeps only the first match.
    int32_t seen = -1;
    afterEachFrame(
        [&]
        {
            if (seen < 0 && partSeq(0)->getLocalMatrix().getTranslation() == IceVector3(5.0f, -7.0f, 0.0f))
            {
                seen = frame();
            }
        });
    b->setSubObjPos(0, IceVector3(5.0f, -7.0f, 0.0f));
    // The frame before stepping; the offset must be seen in the very frame that step(1) completes.
    const int32_t set = frame();
    step(1);
    EXPECT_EQ(seen, set + 1);
}

// The room is loaded without Bs_03.osb, so the boss is built with no parts.
class cBs03NoPartSetTest : public cBs03HeldRoomTest
{
protected:
    cOptions options() override
    {
        cOptions o;
        o.missingFiles = {"Bs_03.osb"};
        return o;
    }
};

// This fixture derives from cBs03HeldRoomTest, whose beforeRoom holds the intro back until
// introAllowed is set below.
TEST_F(cBs03NoPartSetTest, WithoutThePartSetTheIntroGoesOnWithoutMountainOrDebris)
{
    cBs03* b = boss();
    EXPECT_EQ(b->findPart(0), nullptr);
    ASSERT_NE(b->getIntroCoin(), nullptr);
    // Nothing to raise: done at once.
    EXPECT_TRUE(b->getIntroCoin()->command().has(cEffBs03AppCoin::kDone));
    cBossResponder::current()->introAllowed = true;
    ASSERT_TRUE(runToState(cEventBase::kBossAppeared, 1500));
    EXPECT_EQ(boss()->getIntroCoin(), nullptr);
    // Neither any debris made during the intro nor the sound entry checked next appears in the
    // journal.
    EXPECT_TRUE(mJournal.frames("made", "debris").empty());
    EXPECT_TRUE(mJournal.frames("sound", "0xe854dfac").empty());
}

TEST_F(cBs03HeldRoomTest, CoinDebrisStartsOnItsPointAndMirrorsAboutHalfItsPieces)
{
    cBs03* b = boss();
    const IceVector3 at(400.0f, 80.0f, 0.0f);
    // With the last two arguments zero and a count of 2, both pieces start at the origin while the
    // effect's home holds the given point.
    cEffBrokenPiece* pair = cEffBs03CoinBrokenPiece::create(b, at, 4.0f, 2, 0.0f, 0.0f);
    ASSERT_NE(pair, nullptr);
    ASSERT_EQ(pair->getPieces().size(), 2u);
    for (const cEffBrokenPiece::Piece& piece : pair->getPieces())
    {
        EXPECT_EQ(piece.start, IceVector3());
        EXPECT_EQ(piece.seq->getLayer(), cEffBs03CoinBrokenPiece::kPieceDrawLayer);
        EXPECT_EQ(piece.seq->getCurrentHash(), cBs03Names::partHash(cBs03Names::kCoinEff1));
    }
    EXPECT_EQ(pair->getMode(), cEffBrokenPiece::kModeBounceOnce);
    EXPECT_FLOAT_EQ(pair->getLife(), 180.0f);
    EXPECT_EQ(pair->getHome(), at);
    // 200 pieces: a piece counts as mirrored when its matrix's first row has negative x. The
    // second row's y stays positive, so only the horizontal axis flips. The bounds 60 and 140 sit
    // around 100, half the pieces.
    cEffBrokenPiece* many = cEffBs03CoinBrokenPiece::create(b, at, 16.0f, 200, 64.0f, 64.0f);
    ASSERT_NE(many, nullptr);
    int32_t mirrored = 0;
    for (const cEffBrokenPiece::Piece& piece : many->getPieces())
    {
        const IceMatrix& m = piece.seq->getLocalMatrix();
        mirrored += m.getRow(0).x < 0.0f ? 1 : 0;
        EXPECT_GT(m.getRow(1).y, 0.0f);
    }
    EXPECT_GT(mirrored, 60);
    EXPECT_LT(mirrored, 140);
    step(1);
    // One step after both create calls, the sound entry appears twice, once for each call.
    EXPECT_EQ(mJournal.frames("sound", "0x59490ef2").size(), 2u);
}
