/*
 * Checks that cHudGameBg shows, for any of four characters, the motion from kPictureMotions that
 * matches its picture index, in BG00.osb on layer 28. It also checks that cHudGameBgNX shows its
 * single motion on layer 47. load asks for a sprite set between frames and asserts it did not
 * fail. The loaders stay in mLoaders until TearDown, so each set stays loaded for the whole test.
 * An out-of-range picture or an unloaded set leaves the widget without a sequence, yet alive.
 */
#include "game/hud/cHudGameBg.h"

#include "engine/core/IceNameHash.h"
#include "engine/platform/IceResUpdater.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IceResObjSeq.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
class cHudGameBgTest : public cGameSceneTest
{
protected:
    void SetUp() override
    {
        cGameSceneTest::SetUp();
        ASSERT_NE(pushScene<cPlainScene>(), nullptr);
    }
    void TearDown() override
    {
        mLoaders.clear();
        cGameSceneTest::TearDown();
    }
    void load(const char* name)
    {
        betweenFrames([&] { mLoaders.emplace_back(new IceResUpdaterLoadOSB(name, false)); });
        // This reads back() right after betweenFrames, so it relies on the callback having already
        // run.
        ASSERT_EQ(mLoaders.back()->failed(), 0) << name;
    }

    std::vector<IceResUpdater::SPtr> mLoaders;
};

// Asks the sequence's setup whether the named motion exists. A name that is missing from the set
// therefore fails even when the current hash matches.
bool hasMotion(const IceObjSeq& seq, const char* motion)
{
    return seq.getSetup()->hasSequence(seq, IceNameHash(motion));
}
} // namespace

TEST_F(cHudGameBgTest, EveryCharacterShowsItsPictureOfOneSetInLayer28)
{
    load(cHudGameBg::kSpriteSet);
    // Twelve widgets: every character uses the same BG00.osb set, and only the picture index
    // changes the motion.
    for (int32_t character = 0; character < 4; ++character)
    {
        for (int32_t picture = 0; picture < 3; ++picture)
        {
            cHudGameBg* bg = place(new cHudGameBg(character, picture), 18);
            const IceObjSeq* seq = bg->getSeq().getObjSeq();
            ASSERT_NE(seq, nullptr) << character << ", " << picture;
            EXPECT_EQ(seq->getCurrentHash(), IceNameHash(cHudGameBg::kPictureMotions[picture]));
            EXPECT_TRUE(hasMotion(*seq, cHudGameBg::kPictureMotions[picture]));
            ASSERT_NE(seq->getResource(), nullptr);
            EXPECT_EQ(seq->getResource()->name(), "BG00.osb");
            EXPECT_EQ(seq->getLayer(), 28);
            EXPECT_TRUE(bg->getLocalMatrix().getTranslation() == IceVector3{});
            EXPECT_EQ(bg->getType(), cWork::kKindHud);
            EXPECT_EQ(bg->getTypeIndex(), 0);
            EXPECT_EQ(bg->getFlags(), 0u);
        }
    }
    // kPictureDebug is a valid picture. setDrawLayer moves its sequence from 28 to 10.
    cHudGameBg* band = place(new cHudGameBg(0, cHudGameBg::kPictureDebug), 19);
    band->setDrawLayer(10);
    EXPECT_EQ(band->getSeq().getObjSeq()->getLayer(), 10);

    // -1 and 3 fall outside pictures 0 to 2, so these widgets have no sequence. setDrawLayer is
    // still called on them to show that it copes with that.
    for (int32_t picture : {-1, 3})
    {
        cHudGameBg* none = place(new cHudGameBg(0, picture), 18);
        EXPECT_EQ(none->getSeq().getObjSeq(), nullptr) << "no picture " << picture;
        none->setDrawLayer(10);
    }
    // Runs two frames with all of these widgets placed.
    step(2);
}

TEST_F(cHudGameBgTest, TheSidePanelFrameShowsThePatchedSetInLayer47)
{
    load(cHudGameBgNX::kSpriteSet);
    cHudGameBgNX* frame = place(new cHudGameBgNX, 18);
    const IceObjSeq* seq = frame->getSeq().getObjSeq();
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->getCurrentHash(), IceNameHash(cHudGameBgNX::kMotion));
    EXPECT_TRUE(hasMotion(*seq, cHudGameBgNX::kMotion));
    EXPECT_EQ(seq->getLayer(), 47);
    EXPECT_EQ(frame->getType(), cWork::kKindHud);
}

TEST_F(cHudGameBgTest, WithoutTheirSpriteSetsTheBackgroundsShowNothing)
{
    // Neither set is loaded: the widgets live on, empty.
    IceWeakLink<cHudGameBg> bg = place(new cHudGameBg(1, cHudGameBg::kPictureBg), 18);
    IceWeakLink<cHudGameBgNX> frame = place(new cHudGameBgNX, 18);
    EXPECT_EQ(bg->getSeq().getObjSeq(), nullptr);
    EXPECT_EQ(frame->getSeq().getObjSeq(), nullptr);
    // After three frames the weak links must still resolve, which shows the empty widgets were not
    // removed.
    step(3);
    EXPECT_NE(bg.get(), nullptr);
    EXPECT_NE(frame.get(), nullptr);
}
