// The tutorial post: its prompt in front of it, the window it opens on up with its page range and text set,
// the party-member tutorial shown once, and posts that go while their window is open.

#include "game/gimmick/cGmk13.h"

#include "engine/core/IceNameHash.h"
#include "game/framework/cGameData.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/hud/cHudButton.h"
#include "game/hud/cHudDemoWindowCtrl.h"
#include "game/player/cPlBase.h"
#include "tests/game/gimmick/cGmkDoorRoomFixture.h"

#include <gtest/gtest.h>

namespace
{
// kLimit bounds readThrough, which is given twice this many frames to finish a window.
constexpr float kPostX = 320.0f;
constexpr int32_t kLimit = 600;

class cGmk13Test : public cGmkDoorRoomTest
{
protected:
    // Flags pick the tutorial. p1 is the member number for kMemberTutorial and otherwise picks the
    // look: 6 gives Set13_07, and 7 gives Set13_01.
    cGmk13* post(uint8_t flags, uint32_t p1 = 0)
    {
        return place<cGmk13>(cGmk13::create(IceVector3(kPostX, kGroundTop, 0.0f), cGmk13::kType, flags, p1, 0, 0, 0));
    }
    cGameData* record() { return sDataManager::instance()->getGameData(-1); }
    // The player counts as locked while kControlNoPad is set in its control flags.
    bool isLocked(cTestCharacter* p) { return (p->controlFlags & cPlBase::kControlNoPad) != 0; }
    void pressUp()
    {
        // The press is scripted for the next frame, and one step makes it happen.
        script(frame() + 1, kUp, cAction::kPress);
        step(1);
    }
    void pressDecide()
    {
        script(frame() + 1, kDecide, cAction::kPress);
        step(1);
    }
    /// Reads the open window through: decide on every page until the window is done.
    bool readThrough(cGmk13* p)
    {
        return stepUntil(
            [&]
            {
                cHudDemoWindowCtrl* w = p->getWindow();
                if (w == nullptr)
                {
                    return true;
                }
                if ((frame() & 7) == 0)
                {
                    script(frame() + 1, kDecide, cAction::kPress);
                }
                return false;
            },
            kLimit * 2);
    }
};

TEST_F(cGmk13Test, UpOpensTheTutorialsPageRangeAndTheReadWindowGivesThePadBack)
{
    ASSERT_NE(record(), nullptr);
    cTestCharacter* player = hero(kPostX + 20.0f);
    ASSERT_NE(player, nullptr);
    struct cCase
    {
        uint8_t tutorial;
        int32_t first;
        int32_t last;
    };
    // Tutorial 2 is left out here because it is the member tutorial; its range is checked after
    // the loop.
    for (const cCase& c : {cCase{0, 0, 2}, cCase{1, 3, 7}, cCase{3, 12, 12}, cCase{4, 13, 13}, cCase{5, 14, 14},
                           cCase{6, 15, 15}, cCase{7, 16, 18}, cCase{8, 19, 20}, cCase{9, 21, 25}})
    {
        SCOPED_TRACE(int(c.tutorial));
        cGmk13* p = post(c.tutorial);
        step(2);
        ASSERT_NE(p->getPrompt(), nullptr);
        EXPECT_EQ(p->getPrompt()->getPicture(), cHudButton::kPictureUp);
        // The prompt is placed kPromptHeight above the post.
        EXPECT_EQ(p->getPrompt()->getLocalMatrix().getTranslation().y, cGmk13::kPromptHeight);
        pressUp();
        step(2);
        ASSERT_NE(p->getWindow(), nullptr);
        EXPECT_EQ(p->getPrompt(), nullptr) << "the prompt goes with the window";
        EXPECT_EQ(p->getWindow()->getFirstPage(), c.first);
        EXPECT_EQ(p->getWindow()->getLastPage(), c.last);
        // The open window takes the pad from the player until it is read through.
        EXPECT_TRUE(isLocked(player));
        ASSERT_TRUE(readThrough(p));
        EXPECT_FALSE(isLocked(player));
        step(1);
        // One frame after the window closes, the prompt returns for a player still standing in
        // front.
        EXPECT_NE(p->getPrompt(), nullptr) << "the prompt is back for a player still in front of it";
        // The post is ended so the next case's post is the only one.
        p->requestEnd();
        step(2);
    }
    // Tutorial 2 is the party member's, read below; its range all the same.
    EXPECT_EQ(cGmk13::pageRanges()[2].first, 8);
    EXPECT_EQ(cGmk13::pageRanges()[2].last, 11);
}

TEST_F(cGmk13Test, ThePromptShowsOnlyToAGroundedPlayerInFrontOfThePost)
{
    cGmk13* p = post(0);
    step(2);
    EXPECT_EQ(p->getPrompt(), nullptr) << "no player";
    struct cCase
    {
        float dx;
        float y;
        bool prompt;
    };
    // The prompt is expected within 64 px on either side of the post and not at 65.
    for (const cCase& c : {cCase{64.0f, kGroundTop, true}, cCase{-64.0f, kGroundTop, true},
                           cCase{65.0f, kGroundTop, false}, cCase{-65.0f, kGroundTop, false}})
    {
        cTestCharacter* player = hero(kPostX + c.dx - 0.0f, c.y);
        ASSERT_NE(player, nullptr);
        step(2);
        EXPECT_EQ(p->getPrompt() != nullptr, c.prompt) << c.dx;
        // Ending the player must also remove the prompt, so every case starts without one.
        player->requestEnd();
        step(2);
        EXPECT_EQ(p->getPrompt(), nullptr) << "gone with the player";
    }
    // A jump in front of it: no prompt in the air, back on landing.
    cTestCharacter* player = hero(kPostX);
    ASSERT_NE(player, nullptr);
    step(1);
    expectNoPromptInTheAir(player, [&] { return p->getPrompt() != nullptr; });
}

TEST_F(cGmk13Test, TheMemberTutorialShowsOncePerPlayThroughForAMemberNotYetJoined)
{
    cGameData* data = record();
    ASSERT_NE(data, nullptr);
    struct cCase
    {
        uint32_t member;
        bool shows;
    };
    // Members 0, 4 and 9 are refused: the post ends and kShownFlag stays clear.
    for (const cCase& c : {cCase{0, false}, cCase{4, false}, cCase{9, false}})
    {
        IceWeakLink<cGmk13> p(post(cGmk13::kMemberTutorial, c.member));
        step(2);
        EXPECT_TRUE(p.get() == nullptr || p->isEndRequested()) << c.member;
        EXPECT_FALSE(data->isFlag(cGmk13::kShownFlag)) << "a refused post claims nothing";
    }
    // With flag 7 set, a member-2 post is expected to end.
    data->setFlag(7);
    IceWeakLink<cGmk13> joined(post(cGmk13::kMemberTutorial, 2));
    step(2);
    EXPECT_TRUE(joined.get() == nullptr || joined.get()->isEndRequested()) << "member 2 has joined";

    IceWeakLink<cGmk13> first(post(cGmk13::kMemberTutorial, 1));
    step(2);
    ASSERT_NE(first.get(), nullptr);
    EXPECT_FALSE(first.get()->isEndRequested());
    // The shown flag is set as soon as the post spawns, so member 3's post below ends even though
    // nothing was read.
    EXPECT_TRUE(data->isFlag(cGmk13::kShownFlag)) << "claimed at spawn, before any reading";
    first.get()->requestEnd();
    step(1);
    IceWeakLink<cGmk13> second(post(cGmk13::kMemberTutorial, 3));
    step(2);
    EXPECT_TRUE(second.get() == nullptr || second.get()->isEndRequested());
}

TEST_F(cGmk13Test, BadNumbersEndThePostOrShowTheFirstLook)
{
    // Tutorial 10 is unknown; the post is expected to end without being finished.
    IceWeakLink<cGmk13> unknown(post(10));
    step(2);
    EXPECT_TRUE(unknown.get() == nullptr || unknown.get()->isEndRequested());
    if (unknown.get() != nullptr)
    {
        EXPECT_FALSE(unknown.get()->isFinished());
    }
    cGmk13* looks = post(0, 7);
    ASSERT_NE(looks->getObjSeq(), nullptr);
    EXPECT_EQ(looks->getObjSeq()->getCurrentHash(), IceNameHash("Set13_01"));
    EXPECT_EQ(post(0, 6)->getObjSeq()->getCurrentHash(), IceNameHash("Set13_07"));
}

TEST_F(cGmk13Test, TheLanguagePicksTheTextSet)
{
    EXPECT_STREQ(cGmk13::textSetFor(0), "TutorialText00.osb");
    for (const int32_t language : {1, 5, 11})
    {
        EXPECT_STREQ(cGmk13::textSetFor(language), "TutorialText00_en.osb");
    }
    cTestCharacter* player = hero(kPostX);
    ASSERT_NE(player, nullptr);
    // Language 2 is expected to use the English set, like every language other than 0.
    sApplication::instance()->setLanguage(2);
    cGmk13* p = post(3);
    step(2);
    pressUp();
    step(2);
    ASSERT_NE(p->getWindow(), nullptr);
    EXPECT_EQ(p->getWindow()->getTextSet(), "TutorialText00_en.osb");
    // Put back to 0 so that later tests get the default text set.
    sApplication::instance()->setLanguage(0);
}

TEST_F(cGmk13Test, APostThatGoesWhileReadingClosesItsWindowAndUnlocksThePlayer)
{
    cTestCharacter* player = hero(kPostX);
    ASSERT_NE(player, nullptr);
    cGmk13* p = post(0);
    step(2);
    pressUp();
    step(2);
    IceWeakLink<cHudDemoWindowCtrl> window(p->getWindow());
    ASSERT_NE(window.get(), nullptr);
    ASSERT_TRUE(isLocked(player));
    // Ending the post while its window is open must close the window and hand the pad back.
    p->requestEnd();
    step(2);
    EXPECT_EQ(window.get(), nullptr);
    EXPECT_FALSE(isLocked(player));
}

TEST_F(cGmk13Test, APostTakenAwayWhileItsPromptShowsTakesThePromptAlong)
{
    cTestCharacter* player = hero(kPostX);
    ASSERT_NE(player, nullptr);
    cGmk13* p = post(0);
    step(2);
    IceWeakLink<cHudButton> prompt(p->getPrompt());
    ASSERT_NE(prompt.get(), nullptr);
    ASSERT_EQ(prompt.get()->getTransformParent(), static_cast<IceObjParams*>(p));
    // Out of its layer without an end of its own (as when its layer goes): nothing else holds the post.
    p->detach();
    ASSERT_NE(prompt.get(), nullptr) << "the prompt lives in the HUD layer";
    EXPECT_EQ(prompt.get()->getTransformParent(), nullptr) << "no longer placed under the gone post";
    EXPECT_TRUE(prompt.get()->isEndRequested());
    step(2);
    EXPECT_EQ(prompt.get(), nullptr);
}

TEST_F(cGmk13Test, ItsRow)
{
    const IceSetObjInfo row = cGmk13::typeRow();
    EXPECT_EQ(row.type, 0x60022u);
    EXPECT_EQ(row.layer, 2u);
    // The preload lists the post's set, the window, both text sets and the button pictures.
    EXPECT_STREQ(row.preload, "Set13.osb/Window00.osb/TutorialText00.osb/TutorialText00_en.osb/Button_00.osb");
    EXPECT_FLOAT_EQ(row.spawnMargin, 32.0f);
}
} // namespace
