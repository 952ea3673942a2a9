// The tutorial and demo windows: opening, paging with decide, skipping a page's animation, the input lock,
// faces per page, the owner's close part-way, the pad-button pictures and the pages outside the tables.

#include "game/hud/cHudDemoWindowCtrl.h"

#include "engine/core/IceNameHash.h"
#include "engine/platform/IceResUpdater.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IcePlayer.h"
#include "engine/world/IceResObjSeq.h"
#include "game/framework/cSystemData.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/hud/cHudButton.h"
#include "game/hud/cHudDemoText.h"
#include "game/hud/cHudDemoWindow.h"
#include "game/hud/cHudStgPlCharacterIcon.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
// The pad button index the script presses as decide in every test.
constexpr int32_t kDecide = 10;
// The frame cap for every runUntil wait in this file.
constexpr int32_t kLimit = 300;
constexpr const char* kText = "TutorialText00.osb";

class cHudDemoWindowTest : public cGameSceneTest
{
protected:
    // The sets are created inside betweenFrames and checked only afterwards; any set that reports
    // a failure stops the test before a window runs on missing art.
    void SetUp() override
    {
        cGameSceneTest::SetUp();
        mScene = pushScene<cPlainScene>();
        ASSERT_NE(mScene, nullptr);
        betweenFrames(
            [&]
            {
                for (const char* name : {"Window00.osb", "TutorialText00.osb", "TutorialText00_en.osb",
                                         "Button_00.osb", "IconFace00.osb"})
                {
                    mSets.emplace_back(new IceResUpdaterLoadOSB(name, false));
                }
            });
        for (const IceResUpdaterLoadOSB::SPtr& set : mSets)
        {
            ASSERT_EQ(set->failed(), 0);
        }
    }
    // The set handles are released before the base teardown stops the scene.
    void TearDown() override
    {
        mSets.clear();
        cGameSceneTest::TearDown();
    }

    // Pages run from first to last inclusive, so open(12, 12) is one page and open(0, 2) three;
    // faces and offsets are per-page tables, empty by default, and kind 0 gives the tutorial
    // window.
    cHudDemoWindowCtrl* open(int32_t first, int32_t last, uint32_t kind = 0, std::span<const uint8_t> faces = {},
                             std::span<const IceVector3> offsets = {})
    {
        return place(new cHudDemoWindowCtrl(kText, IceVector3(), faces, offsets, first, last, kind), 18);
    }
    /// Runs until the text shows and its page animation has ended.
    bool pageShown(cHudDemoWindowCtrl* ctrl)
    {
        return runUntil([&] { return ctrl->getText() != nullptr && !ctrl->getText()->getSeq().isPlaying(); },
                        kLimit);
    }
    // The press is scripted for the next frame and that frame is run, so the caller sees it
    // already delivered.
    void pressDecide()
    {
        script(frame() + 1, kDecide, cAction::kPress);
        step(1);
    }
    std::vector<IceResUpdaterLoadOSB::SPtr> mSets;
    cPlainScene* mScene = nullptr;
};

TEST_F(cHudDemoWindowTest, AOnePageWindowOpensShowsItsPageAndClosesAfterTheFirstDecide)
{
    cHudDemoWindowCtrl* ctrl = open(12, 12);
    ASSERT_TRUE(pageShown(ctrl));
    cHudDemoWindow* window = ctrl->getWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getWindowFlags(), cHudDemoWindow::kOpenRequest | cHudDemoWindow::kOpened);
    EXPECT_EQ(ctrl->getText()->getSeq().getObjSeq()->getCurrentHash(), IceNameHash("Torhaven01"));
    EXPECT_EQ(framesOf("sound", cHudDemoWindow::kOpenSound).size(), 1u);
    // The text comes 30 frames after the frame has opened.
    const std::vector<int32_t> opened = framesOf("seq", IceNameHash("Window_Tutorial"));
    const std::vector<int32_t> page = framesOf("seq", IceNameHash("Torhaven01"));
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_EQ(page.size(), 1u);
    // The page's sequence starts about 30 frames after the window's, with two frames' slack either
    // way.
    EXPECT_NEAR(page[0] - opened[0], 30, 2);
    step(5);
    EXPECT_FALSE(ctrl->isDone()) << "no decide, no close";
    pressDecide();
    ASSERT_TRUE(runUntil([&] { return ctrl->isDone(); }, kLimit));
    EXPECT_EQ(window->getWindowFlags(), 0x0F);
    EXPECT_EQ(framesOf("seq", IceNameHash("Window_Tutorial_Out")).size(), 1u);
    // The weak link empties once the window is destroyed, which takes the close plus two frames of
    // end processing.
    IceWeakLink<cHudDemoWindow> windowLink(window);
    ctrl->close();
    step(2);
    EXPECT_EQ(windowLink.get(), nullptr);
}

// Three pages, 0 to 2; the first decide lands while page 0 still animates.
TEST_F(cHudDemoWindowTest, DecideDuringAPageAnimationOnlySkipsItAndASecondTurnsThePage)
{
    cHudDemoWindowCtrl* ctrl = open(0, 2);
    ASSERT_TRUE(runUntil([&] { return ctrl->getText() != nullptr; }, kLimit));
    ASSERT_TRUE(ctrl->getText()->getSeq().isPlaying());
    pressDecide();
    step(2);
    EXPECT_FALSE(ctrl->getText()->getSeq().isPlaying()) << "skipped to its end";
    EXPECT_EQ(ctrl->getText()->getPage(), 0);
    pressDecide();
    step(2);
    EXPECT_EQ(ctrl->getText()->getPage(), 1);
    EXPECT_EQ(ctrl->getText()->getSeq().getObjSeq()->getCurrentHash(), IceNameHash("SubWeapon02"));
}

// The lock is set on the scene's context; while it stands the decide is swallowed, and after it is
// lifted the same press turns page 3 to 4.
TEST_F(cHudDemoWindowTest, WithInputLockedTheWindowStaysOnItsPage)
{
    cHudDemoWindowCtrl* ctrl = open(3, 7);
    ASSERT_TRUE(pageShown(ctrl));
    mScene->getContext().setInputLock(true);
    pressDecide();
    step(3);
    EXPECT_EQ(ctrl->getText()->getPage(), 3);
    mScene->getContext().setInputLock(false);
    pressDecide();
    step(3);
    EXPECT_EQ(ctrl->getText()->getPage(), 4);
}

// Face entries are per page: 1, then 255, then 2; on page 1 the face hides but still reports
// character 1, kept from page 0, and page 2 shows character 2.
TEST_F(cHudDemoWindowTest, AFaceEntryOf255HidesTheFaceForThatPageOnly)
{
    static constexpr std::array<uint8_t, 3> kFaces = {1, 255, 2};
    cHudDemoWindowCtrl* ctrl = open(0, 2, cHudDemoWindow::kKindDemo, kFaces);
    ASSERT_TRUE(pageShown(ctrl));
    cHudStgPlFaceIcon* face = ctrl->getFace();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(ctrl->getText()->getSeq().getObjSeq()->getCurrentHash(), IceNameHash("01"));
    const std::array<bool, 3> shown = {true, false, true};
    const std::array<int32_t, 3> character = {1, 1, 2};
    for (int32_t page = 0; page < 3; ++page)
    {
        EXPECT_EQ(face->isVisible(), shown[static_cast<size_t>(page)]) << page;
        EXPECT_EQ(face->getCharacter(), character[static_cast<size_t>(page)]) << page;
        if (page < 2)
        {
            pressDecide();
            ASSERT_TRUE(pageShown(ctrl));
            // The extra frames let the face take the new page's entry before it is read.
            step(2);
        }
    }
}

// The close comes before the page has finished showing; text, window, face and controller must all
// be gone within two frames.
TEST_F(cHudDemoWindowTest, TheOwnersCloseMidPageEndsTextWindowAndFace)
{
    static constexpr std::array<uint8_t, 2> kFaces = {0, 0};
    cHudDemoWindowCtrl* ctrl = open(0, 1, cHudDemoWindow::kKindDemo, kFaces);
    ASSERT_TRUE(runUntil([&] { return ctrl->getText() != nullptr; }, kLimit));
    IceWeakLink<cHudDemoText> text(ctrl->getText());
    IceWeakLink<cHudDemoWindow> window(ctrl->getWindow());
    IceWeakLink<cHudStgPlFaceIcon> face(ctrl->getFace());
    IceWeakLink<cHudDemoWindowCtrl> link(ctrl);
    ASSERT_NE(face.get(), nullptr);
    ctrl->close();
    step(2);
    EXPECT_EQ(text.get(), nullptr);
    EXPECT_EQ(window.get(), nullptr);
    EXPECT_EQ(face.get(), nullptr);
    EXPECT_EQ(link.get(), nullptr);
}

// The controller sits at (100, 50), so a part that only lost its parent without keeping its world
// place would shift by that offset on screen.
TEST_F(cHudDemoWindowTest, AControllerThatGoesAnyWayTakesItsPartsAlongAndLeavesNoneHangingOnIt)
{
    // The parts take the controller's place as their transform parent: whichever way the controller goes,
    // a part still alive must neither point at it nor jump on screen.
    enum class cEnd
    {
        kClose,
        kRequestEnd,
        kTakenOut,
    };
    struct cCase
    {
        const char* name;
        cEnd end;
    };
    static constexpr std::array<uint8_t, 2> kFaces = {0, 0};
    for (const cCase& c : {cCase{"close", cEnd::kClose}, cCase{"requestEnd", cEnd::kRequestEnd},
                           cCase{"taken out of the tree", cEnd::kTakenOut}})
    {
        SCOPED_TRACE(c.name);
        auto* ctrl = new cHudDemoWindowCtrl(kText, IceVector3(100.0f, 50.0f, 0.0f), kFaces, {}, 0, 1,
                                            cHudDemoWindow::kKindDemo);
        place(ctrl, 18);
        ASSERT_TRUE(pageShown(ctrl));
        // Held here, the parts outlive their ending for as long as the test looks at them.
        std::array<IceWorkBase::SPtr, 3> parts = {ctrl->getText(), ctrl->getWindow(), ctrl->getFace()};
        std::array<IceVector3, 3> shownAt;
        for (size_t i = 0; i < parts.size(); ++i)
        {
            ASSERT_NE(parts[i], nullptr) << i;
            ASSERT_EQ(parts[i]->getTransformParent(), static_cast<IceObjParams*>(ctrl)) << i;
            shownAt[i] = parts[i]->getWorldMatrix().getTranslation();
        }
        // Only the address is kept, to compare against; the controller itself is destroyed by
        // then.
        const IceObjParams* gone = ctrl;
        IceWeakLink<cHudDemoWindowCtrl> link(ctrl);
        switch (c.end)
        {
        case cEnd::kClose:
            ctrl->close();
            break;
        case cEnd::kRequestEnd:
            ctrl->requestEnd();
            break;
        case cEnd::kTakenOut:
            ctrl->detach();
            break;
        }
        step(2);
        ASSERT_EQ(link.get(), nullptr);
        for (size_t i = 0; i < parts.size(); ++i)
        {
            EXPECT_TRUE(parts[i]->isEndRequested()) << i;
            EXPECT_NE(parts[i]->getTransformParent(), gone) << i;
            const IceVector3 at = parts[i]->getWorldMatrix().getTranslation();
            EXPECT_FLOAT_EQ(at.x, shownAt[i].x) << i;
            EXPECT_FLOAT_EQ(at.y, shownAt[i].y) << i;
        }
        // Once the strong pointers are dropped the parts must be freed, which the weak links show
        // after two frames.
        std::array<IceWeakLink<IceWorkBase>, 3> links = {parts[0].get(), parts[1].get(), parts[2].get()};
        parts = {};
        step(2);
        for (size_t i = 0; i < links.size(); ++i)
        {
            EXPECT_EQ(links[i].get(), nullptr) << i;
        }
    }
}

// Assigns 0, 3 and 7 give the A, Y and ZR pictures; 8 and 255 both fall back to Start, as do
// actions -1 and kActionCount, outside the assign table.
TEST_F(cHudDemoWindowTest, TutorialPagesShowThePadButtonsTheSystemDataAssigns)
{
    cSystemData* system = sDataManager::instance()->getSystemData();
    ASSERT_NE(system, nullptr);
    struct cCase
    {
        int32_t assign;
        const char* picture;
    };
    for (const cCase& c : {cCase{0, "A"}, cCase{3, "Y"}, cCase{7, "ZR"}, cCase{8, "Start"}, cCase{255, "Start"}})
    {
        system->setPadAssign(cSystemData::kActionAttack, c.assign);
        EXPECT_EQ(cHudButton::pictureNames()[static_cast<size_t>(cHudDemoText::pictureOfAction(1))],
                  std::string(c.picture))
            << c.assign;
    }
    EXPECT_EQ(cHudDemoText::pictureOfAction(-1), cHudButton::kPictureStart);
    EXPECT_EQ(cHudDemoText::pictureOfAction(cSystemData::kActionCount), cHudButton::kPictureStart);

    // Page 3 shows two buttons at its nodes, page 4 none.
    system->setPadAssign(3, 1);
    system->setPadAssign(4, 2);
    cHudDemoWindowCtrl* ctrl = open(3, 4);
    ASSERT_TRUE(pageShown(ctrl));
    step(1);
    cHudDemoText* text = ctrl->getText();
    ASSERT_NE(text->getButton(0), nullptr);
    ASSERT_NE(text->getButton(1), nullptr);
    EXPECT_EQ(text->getButton(0)->getPicture(), 5);
    EXPECT_EQ(text->getButton(1)->getPicture(), 6);
    EXPECT_EQ(text->getButton(0)->getSeq().getObjSeq()->getCurrentHash(), IceNameHash("B"));
    // The weak link shows that turning to page 4, which has no buttons, closes the ones the last
    // page made.
    IceWeakLink<cHudButton> first(text->getButton(0));
    pressDecide();
    step(2);
    EXPECT_EQ(text->getPage(), 4);
    EXPECT_EQ(text->getButton(0), nullptr);
    EXPECT_EQ(first.get(), nullptr) << "the last page's buttons are closed";
}

// The tutorial table ends at page 25 and the demo table at page 9; past either end, and below 0,
// no motion is given.
TEST_F(cHudDemoWindowTest, PagesOutsideTheTableInUseShowNothingAndTablesAreReadAsSpans)
{
    EXPECT_STREQ(cHudDemoText::pageMotion(25, false), "Vekkael05");
    EXPECT_EQ(cHudDemoText::pageMotion(26, false), nullptr);
    EXPECT_STREQ(cHudDemoText::pageMotion(9, true), "10");
    EXPECT_EQ(cHudDemoText::pageMotion(10, true), nullptr);
    EXPECT_EQ(cHudDemoText::pageMotion(-1, false), nullptr);

    // A demo range running past page 9, with an offset table shorter than the range.
    static const std::array<IceVector3, 1> kOffsets = {IceVector3(10.0f, 20.0f, 0.0f)};
    cHudDemoWindowCtrl* ctrl = open(9, 10, cHudDemoWindow::kKindDemo, {}, kOffsets);
    ASSERT_TRUE(pageShown(ctrl));
    cHudDemoText* text = ctrl->getText();
    EXPECT_EQ(text->getLocalMatrix().getTranslation().x, 10.0f);
    pressDecide();
    step(2);
    EXPECT_EQ(text->getPage(), 10);
    EXPECT_FALSE(text->getSeq().getObjSeq()->isVisible());
    EXPECT_EQ(text->getLocalMatrix().getTranslation().x, 0.0f) << "no offset past the table";
    // Page 10 is the last of the range, so this decide ends the window even though the page showed
    // nothing.
    pressDecide();
    EXPECT_TRUE(runUntil([&] { return ctrl->isDone(); }, kLimit));
}

TEST_F(cHudDemoWindowTest, TheLanguagePicksTheWindowMotionsAndTheTextPlace)
{
    // The motion set changes with the kind and the second argument: 0 and 3 give the tutorial's
    // plain and En motions, and kind 1 gives the demo's.
    EXPECT_STREQ(cHudDemoWindow::motionsFor(0, 0).opening, "Window_Tutorial_In");
    EXPECT_STREQ(cHudDemoWindow::motionsFor(0, 3).open, "Window_Tutorial_En");
    EXPECT_STREQ(cHudDemoWindow::motionsFor(1, 0).closing, "Window_Demo_Out");
    EXPECT_STREQ(cHudDemoWindow::motionsFor(1, 11).opening, "Window_Demo_En_In");
    // A tutorial's text place wins over faces: with the tutorial flag set, x is -96 whatever the
    // face argument.
    EXPECT_EQ(cHudDemoWindowCtrl::textPosition(0, true, 0).x, -96.0f) << "a tutorial wins over faces";
    EXPECT_EQ(cHudDemoWindowCtrl::textPosition(0, false, 1).y, 40.0f);
    EXPECT_EQ(cHudDemoWindowCtrl::textPosition(1, true, 1).y, -4.0f);
    EXPECT_EQ(cHudDemoWindowCtrl::textPosition(1, false, 0).x, 0.0f);

    // With language 1 the tutorial opens with its En motion and its text at x -184; the language
    // goes back to 0 afterwards so later tests see the default.
    sApplication::instance()->setLanguage(1);
    cHudDemoWindowCtrl* ctrl = open(13, 13);
    ASSERT_TRUE(pageShown(ctrl));
    EXPECT_EQ(framesOf("seq", IceNameHash("Window_Tutorial_En_In")).size(), 1u);
    EXPECT_EQ(ctrl->getText()->getLocalMatrix().getTranslation().x, -184.0f);
    sApplication::instance()->setLanguage(0);
}

// The controller names a set that SetUp never loaded: the text is still made, and the first decide
// ends the window, as no next page can be found.
TEST_F(cHudDemoWindowTest, AWindowWithoutItsSetsStillRunsToItsEnd)
{
    cHudDemoWindowCtrl* ctrl =
        place(new cHudDemoWindowCtrl("Missing00.osb", IceVector3(), {}, {}, 0, 2, 0), 18);
    ASSERT_TRUE(runUntil([&] { return ctrl->getText() != nullptr; }, kLimit));
    pressDecide();
    EXPECT_TRUE(runUntil([&] { return ctrl->isDone(); }, kLimit)) << "no set, no next page";
}

TEST_F(cHudDemoWindowTest, AButtonShowsItsPictureAndCloses)
{
    // Picture 2 gives the Up motion, drawn on layer 21 at the given local offset.
    auto* button = place(new cHudButton(2, IceVector3(0.0f, 48.0f, 0.0f), 21), 18);
    ASSERT_NE(button->getSeq().getObjSeq(), nullptr);
    EXPECT_EQ(button->getSeq().getObjSeq()->getCurrentHash(), IceNameHash("Up"));
    EXPECT_EQ(button->getSeq().getObjSeq()->getLayer(), 21);
    EXPECT_EQ(button->getLocalMatrix().getTranslation().y, 48.0f);
    // Picture 13 gives the button no sequence at all.
    auto* none = place(new cHudButton(13, IceVector3(), 21), 18);
    EXPECT_EQ(none->getSeq().getObjSeq(), nullptr);
    IceWeakLink<cHudButton> link(button);
    // A button has no timer of its own; it lives until close is called.
    step(3);
    ASSERT_NE(link.get(), nullptr) << "it stays until closed";
    button->close();
    step(2);
    EXPECT_EQ(link.get(), nullptr);
}
} // namespace
