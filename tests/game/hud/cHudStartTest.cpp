/*
 * Tests the stage-start banner: which frame set each character gets, which stage-name motion a
 * stage, language and joined party pick, how commands drive the slide in and out, that removal
 * ends the banner with its frame and text, and what happens when a sprite set is missing. The
 * fixture adds the frame and name sets to the HUD stage fixture's sets. makeBanner places a banner
 * and steps one frame, so its frame and text exist before any check reads them.
 */
#include "game/hud/cHudStart.h"

#include "engine/core/IceFrameClock.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/IceObjSeq.h"
#include "tests/game/hud/cHudStageTestFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
class cHudStartTest : public cHudStageTest
{
protected:
    // These six sets are appended to mLoaders after the five base sets, so the base sets keep
    // their indices.
    static constexpr const char* kBannerSets[] = {"StageFrame00.osb",  "StageFrame01.osb",
                                                  "StageFrame02.osb",  "StageFrame03.osb",
                                                  "GraphicText02.osb", "GraphicText02_en.osb"};

    void SetUp() override
    {
        cHudStageTest::SetUp();
        loadSets(kBannerSets);
    }

    // The fourth constructor field is always 0 here, and the single step lets the banner build its
    // pictures before the caller inspects them.
    cHudStart* makeBanner(uint32_t character, uint32_t stage, uint32_t language)
    {
        cHudStart* banner = place(new cHudStart({character, stage, language, 0}), cHudStart::kSceneLayer);
        step(1);
        return banner;
    }

    static float yOf(cHudStart& banner) { return banner.getMotion().getPosition().y; }
};
} // namespace

// Characters 0 to 3 each get their own frame set, while 7 and -1, outside that range, fall back to
// StageFrame00.
TEST_F(cHudStartTest, FramesAreChosenByCharacter)
{
    struct Case
    {
        int32_t character;
        const char* set;
    };
    for (const Case& c :
         {Case{0, "StageFrame00.osb"}, Case{1, "StageFrame01.osb"}, Case{2, "StageFrame02.osb"},
          Case{3, "StageFrame03.osb"}, Case{7, "StageFrame00.osb"}, Case{-1, "StageFrame00.osb"}})
    {
        EXPECT_STREQ(cHudStart::getFrameOsbName(c.character), c.set) << c.character;
    }
}

TEST_F(cHudStartTest, TheNameFollowsTheStageLanguageAndParty)
{
    struct Case
    {
        uint32_t stage;
        uint32_t language;
        std::vector<int32_t> joined;
        const char* motion;
    };
    // Stages 1 to 9 name themselves, and 10 and 0 fall back to MapName01. Language 1 does not
    // change the name on stage 7. Stage 8 shows MapName08_01 with nobody joined and MapName08_02
    // with member 2, member 3, or members 1 and 2 joined, in either language.
    const Case cases[] = {
        {1, 0, {}, "MapName01"},        {2, 0, {}, "MapName02"},     {7, 1, {}, "MapName07"},
        {9, 0, {}, "MapName09"},        {10, 0, {}, "MapName01"},    {0, 0, {}, "MapName01"},
        {8, 0, {}, "MapName08_01"},     {8, 0, {2}, "MapName08_02"}, {8, 1, {3}, "MapName08_02"},
        {8, 1, {1, 2}, "MapName08_02"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.stage) + " language " + std::to_string(c.language));
        // Each case starts from a new game before joining its own members.
        mRecord->startNewGame(0, 0);
        joinMembers(c.joined);
        cHudStart* banner = makeBanner(1, c.stage, c.language);
        ASSERT_NE(banner->getText(), nullptr);
        const IceObjSeq* name = banner->getText()->getSeq().getObjSeq();
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->getCurrentHash(), IceNameHash(c.motion));
        EXPECT_EQ(name->getLayer(), cHudStart::kDrawLayer);
        EXPECT_FLOAT_EQ(banner->getText()->getMotion().getPosition().y, -10.0f);
        EXPECT_EQ(banner->getText()->getTypeIndex(), cHudStart::kTypeIndex);
        ASSERT_NE(banner->getFrame(), nullptr);
        EXPECT_EQ(banner->getFrame()->getSeq().getObjSeq()->getCurrentHash(), IceNameHash("Frame01"));
        // Removing the banner and stepping clears it before the next case places another.
        banner->setCommand(cHudStart::kCommandRemove);
        step(1);
    }
}

TEST_F(cHudStartTest, SlidesInAndOutThroughItsStatuses)
{
    for (float timeStep : {1.0f, 2.0f})
    {
        SCOPED_TRACE(timeStep);
        IceFrameClock::get().setTimeStep(timeStep);
        // The frame count scales with the time step: a step of 2.0 halves the frames the test
        // advances for each slide.
        const int32_t slide = static_cast<int32_t>(cHudStart::kSlideFrames / timeStep);
        cHudStart* banner = makeBanner(0, 1, 0);
        // The weak link goes empty once the banner is destroyed, which is how removal is checked.
        IceWeakLink<cHudStart> alive = banner;
        EXPECT_EQ(banner->getStatus(), cHudStart::kStatusWaiting);
        EXPECT_FLOAT_EQ(yOf(*banner), 192.0f);
        step(5);
        EXPECT_EQ(banner->getStatus(), cHudStart::kStatusWaiting) << "it waits for a command";

        banner->setCommand(cHudStart::kCommandIn);
        step(1);
        EXPECT_EQ(banner->getStatus(), cHudStart::kStatusSlidingIn);
        EXPECT_LT(yOf(*banner), 192.0f);
        // After slide frames in all, the banner sits at y 6, but the status only turns to in-place
        // on the following frame.
        step(slide - 1);
        EXPECT_FLOAT_EQ(yOf(*banner), 6.0f) << "in place after 40 frames of its time";
        step(1);
        EXPECT_EQ(banner->getStatus(), cHudStart::kStatusInPlace);
        step(10);
        EXPECT_EQ(banner->getStatus(), cHudStart::kStatusInPlace) << "held while the command stays";
        EXPECT_FLOAT_EQ(yOf(*banner), 6.0f);

        banner->setCommand(cHudStart::kCommandOut);
        step(1);
        EXPECT_EQ(banner->getStatus(), cHudStart::kStatusSlidingOut);
        // Sliding out takes the same number of frames and ends at -199.
        step(slide - 1);
        EXPECT_FLOAT_EQ(yOf(*banner), -199.0f) << "out of view after 40 frames of its time";
        step(1);
        EXPECT_EQ(banner->getStatus(), cHudStart::kStatusOut);

        banner->setCommand(cHudStart::kCommandRemove);
        step(3);
        EXPECT_FALSE(alive) << "command 3 removes the banner";
    }
}

TEST_F(cHudStartTest, RemovingWhileInPlaceEndsTheBannerAndItsPictures)
{
    cHudStart* banner = makeBanner(2, 3, 1);
    IceWeakLink<cHudStart> alive = banner;
    IceWeakLink<cHudStart::cHudFrame> frame = banner->getFrame();
    IceWeakLink<cHudStart::cHudText> text = banner->getText();
    banner->setCommand(cHudStart::kCommandIn);
    // At the default time step, 45 frames is more than the slide needs, as the assertion checks.
    step(45);
    ASSERT_EQ(banner->getStatus(), cHudStart::kStatusInPlace);
    banner->setCommand(cHudStart::kCommandRemove);
    step(3);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(frame);
    EXPECT_FALSE(text);
}

TEST_F(cHudStartTest, AMissingSetLeavesItsPictureOut)
{
    // Dropping the loaders and stepping two frames unloads the sets, so the banner is built
    // without StageFrame00.
    mLoaders.clear();
    step(2);
    ASSERT_FALSE(cWork::isResourceLoaded("StageFrame00.osb"));
    cHudStart* banner = makeBanner(0, 1, 0);
    // A frame work still exists but has no sequence, and the slide still runs to completion.
    ASSERT_NE(banner->getFrame(), nullptr);
    EXPECT_EQ(banner->getFrame()->getSeq().getObjSeq(), nullptr);
    banner->setCommand(cHudStart::kCommandIn);
    step(41);
    EXPECT_EQ(banner->getStatus(), cHudStart::kStatusInPlace) << "the banner still runs its course";
}
