/*
 * Tests the sub-screen pieces. They cover a cSubBaseSeq placing itself from its setup record, a
 * plain cSubBase's fades, colour fades stepping through the fade palette, and a newer fade cutting
 * an older one. They also cover in and out motions being waited for, motions the set lacks
 * counting as zero length, and a background piece. makeSeq fills the record the sequence pieces
 * share. paletteStep maps a colour back to its palette index, so each fade is read as a list of
 * step numbers, one per frame.
 */
#include "game/sub/cSubBase.h"

#include "engine/world/IcePlayer.h"
#include "game/sub/cSubBaseSeq.h"
#include "game/sub/cSubBgBase.h"
#include "tests/game/sub/cSubTestFixture.h"

#include <gtest/gtest.h>

namespace
{
using cSubBaseTest = cSubTest;

// Builds a piece on the Window00 set at (10, −20) on layer 7; the in and out names default to null
// and are passed on as given.
cSubBaseSeq* makeSeq(const char* stay, bool inOut, const char* in = nullptr, const char* out = nullptr)
{
    cSubBaseSeq* part = new cSubBaseSeq;
    cSubBaseSeq::SetupRecord record;
    record.spriteFile = "Patch:Window00.osb";
    record.stayMotion = stay;
    record.x = 10.0f;
    record.y = -20.0f;
    record.layer = 7;
    record.hasInOut = inOut;
    record.inMotion = in;
    record.outMotion = out;
    part->setupSeq(record);
    return part;
}

/// The palette step a colour is, −1 for none.
int32_t paletteStep(const IceColor& c)
{
    // Linear search over the palette; a colour between steps or off the palette gives −1, which no
    // expected sequence contains.
    for (int32_t i = 0; i < cSubBase::kPaletteSteps; ++i)
    {
        if (cSubBase::kFadePalette[static_cast<size_t>(i)] == c)
        {
            return i;
        }
    }
    return -1;
}
} // namespace

TEST_F(cSubBaseTest, APieceIsASubScreenWorkAndPlacesItselfInItsParentsSpace)
{
    IceTSharedPointer<cSubBaseSeq> part = build<cSubBaseSeq>([] { return makeSeq("Window_YesNo", false); });
    EXPECT_EQ(part->getType(), cWork::kKindSubScreen);
    EXPECT_EQ(part->getPosition(), (IceVector3{10.0f, -20.0f, 0.0f}));
    EXPECT_EQ(part->getMotion().getPosition(), (IceVector3{10.0f, -20.0f, 0.0f}));
    ASSERT_TRUE(part->seq);
    EXPECT_EQ(part->seq->getLayer(), 7);
    EXPECT_EQ(part->seq->getCurrentHash(), IceNameHash("Window_YesNo"));
    EXPECT_EQ(part->seq->IceObjParams::getParent(), part.get()) << "the picture moves with the piece";
}

TEST_F(cSubBaseTest, APlainBaseEndsEitherFadeOneFrameAfterItStarted)
{
    IceTSharedPointer<cSubBase> piece = build<cSubBase>([] { return new cSubBase(0); });
    step(2);
    for (const bool in : {true, false})
    {
        // Checked for both directions: busy is set at once, still holds after the first frame and
        // clears after the second.
        now([&] { in ? piece->startFadeIn() : piece->startFadeOut(); });
        EXPECT_TRUE(piece->busy);
        step(1);
        EXPECT_TRUE(piece->busy) << "the fade's first frame";
        step(1);
        EXPECT_FALSE(piece->busy) << "cleared one frame later";
    }
}

TEST_F(cSubBaseTest, ColourFadesShowEachPaletteStepForSixFrames)
{
    IceTSharedPointer<cSubBaseSeq> part = build<cSubBaseSeq>([] { return makeSeq("Window_YesNo", false); });
    step(1);
    for (const bool in : {true, false})
    {
        now([&] { in ? part->startFadeInModColor() : part->startFadeOutModColor(); });
        std::vector<int32_t> shown;
        // Records 25 frames, one for the start colour and then four steps of six frames each (1 +
        // 4 × 6 = 25); busy must hold throughout.
        for (int32_t f = 0; f < 25; ++f)
        {
            step(1);
            EXPECT_TRUE(part->busy) << "frame " << f + 1;
            shown.push_back(paletteStep(part->seq->getOwnModColor()));
        }
        step(1);
        EXPECT_FALSE(part->busy) << "ended after the last step's six frames";
        // The first frame shows the start colour; then four steps, six frames each.
        std::vector<int32_t> want = {in ? 0 : 4};
        // Fade-in climbs from step 0 to 4 and fade-out falls from 4 to 0, so fade-in expects {0,
        // six 1s, six 2s, six 3s, six 4s}.
        for (const int32_t s : in ? std::vector<int32_t>{1, 2, 3, 4} : std::vector<int32_t>{3, 2, 1, 0})
        {
            want.insert(want.end(), 6, s);
        }
        EXPECT_EQ(shown, want) << (in ? "in" : "out");
        step(10);
        EXPECT_EQ(paletteStep(part->seq->getOwnModColor()), in ? 4 : 0) << "the end colour stays";
    }
}

TEST_F(cSubBaseTest, ANewerFadeCutsTheRunningOneAndStartsFromItsOwnBeginning)
{
    IceTSharedPointer<cSubBaseSeq> part = build<cSubBaseSeq>([] { return makeSeq("Window_YesNo", false); });
    step(1);
    now([&] { part->startFadeInModColor(); });
    // After the request, frame 1 shows step 0, frames 2 to 7 step 1 and frames 8 to 13 step 2, so
    // nine frames land on step 2.
    step(9);
    ASSERT_EQ(paletteStep(part->seq->getOwnModColor()), 2);
    now([&] { part->startFadeOutModColor(); });
    std::vector<int32_t> shown;
    for (int32_t f = 0; f < 25; ++f)
    {
        step(1);
        EXPECT_TRUE(part->busy) << "the newer fade keeps busy until its own end";
        shown.push_back(paletteStep(part->seq->getOwnModColor()));
    }
    // The fade-out starts from its own step 4, not from the step 2 that the cut fade had reached.
    std::vector<int32_t> want = {4};
    for (const int32_t s : {3, 2, 1, 0})
    {
        want.insert(want.end(), 6, s);
    }
    EXPECT_EQ(shown, want) << "the cut stepper writes nothing any more";
    step(1);
    EXPECT_FALSE(part->busy);

    // A plain fade cut by a colour fade: busy stays until the newer one clears it.
    now([&] { part->startFadeIn(); });
    now([&] { part->startFadeOutModColor(); });
    step(3);
    EXPECT_TRUE(part->busy);
}

TEST_F(cSubBaseTest, InAndOutMotionsAreWaitedForAndTheOutMotionStays)
{
    IceTSharedPointer<cSubBaseSeq> plain = build<cSubBaseSeq>([] { return makeSeq("Window_YesNo_On", false); });
    IceTSharedPointer<cSubBaseSeq> framed = build<cSubBaseSeq>(
        [] { return makeSeq("Window_YesNo", true, "Window_YesNo_In", "Window_YesNo_Out"); });
    step(1);

    now(
        [&]
        {
            plain->startFadeIn();
            framed->startFadeIn();
        });
    step(1);
    EXPECT_FALSE(plain->busy) << "without in and out motions the fade ends in its first frame";
    EXPECT_EQ(plain->seq->getCurrentHash(), IceNameHash("Window_YesNo_On"));
    EXPECT_EQ(framed->seq->getCurrentHash(), IceNameHash("Window_YesNo_In"));
    // Counts from the frame after the request; 13 means the 12 in-motion frames plus one frame
    // before busy clears.
    int32_t frames = 1;
    while (framed->busy && frames < 100)
    {
        step(1);
        ++frames;
    }
    EXPECT_EQ(frames, 13) << "the 12-frame in motion, then the stay motion";
    EXPECT_EQ(framed->seq->getCurrentHash(), IceNameHash("Window_YesNo"));

    now([&] { framed->startFadeOut(); });
    frames = 0;
    // A do-while steps at least one frame, so the request frame itself is counted.
    do
    {
        step(1);
        ++frames;
    } while (framed->busy && frames < 100);
    EXPECT_EQ(frames, 13);
    step(20);
    EXPECT_EQ(framed->seq->getCurrentHash(), IceNameHash("Window_YesNo_Out"))
        << "no stay runs after a fade: the out motion's last frame stays";
    ASSERT_NE(framed->seq->getPlayer(), nullptr);
    // The player having ended confirms the out motion stopped on its last frame instead of
    // looping.
    EXPECT_TRUE(framed->seq->getPlayer()->isEnded());
}

TEST_F(cSubBaseTest, AnInOrOutMotionTheSetLacksCountsAsLengthZero)
{
    IceTSharedPointer<cSubBaseSeq> part =
        build<cSubBaseSeq>([] { return makeSeq("Window_YesNo", true, "NoSuch_In", "NoSuch_Out"); });
    step(1);
    for (const bool in : {true, false})
    {
        // A name the set lacks makes the piece act like one without in and out motions, and busy
        // clears after one frame.
        now([&] { in ? part->startFadeIn() : part->startFadeOut(); });
        step(1);
        EXPECT_FALSE(part->busy) << (in ? "in" : "out");
    }
}

TEST_F(cSubBaseTest, ABackgroundPieceShowsItsMotionWhereItIsPut)
{
    IceTSharedPointer<cSubBgBase> bg = build<cSubBgBase>(
        []
        {
            cSubBgBase* piece = new cSubBgBase;
            cSubBgBase::SetupRecord record;
            record.typeIndex = 3;
            record.spriteFile = "Patch:Window00.osb";
            record.motion = IceNameHash("Window_YesNo_Off");
            record.x = -40.0f;
            record.y = 12.0f;
            record.layer = 28;
            piece->setup(record);
            return piece;
        });
    // Checked after thirty frames, so the motion, layer and position must persist and no end
    // request may arise on its own.
    step(30);
    EXPECT_EQ(bg->getType(), cWork::kKindSubScreen);
    EXPECT_EQ(bg->getTypeIndex(), 3);
    ASSERT_NE(bg->seq, nullptr);
    EXPECT_EQ(bg->seq->getCurrentHash(), IceNameHash("Window_YesNo_Off"));
    EXPECT_NE(bg->seq->getPlayer(), nullptr);
    EXPECT_EQ(bg->seq->getLayer(), 28);
    EXPECT_EQ(bg->getPosition(), (IceVector3{-40.0f, 12.0f, 0.0f}));
    EXPECT_FALSE(bg->isEndRequested());
}
