/*
 * Tests cHudWallpaper and its under-screen subclass. setWallpaper plays a description's in motion
 * from its named sprite set in the description's layer. It always stores the description. When the
 * set is not loaded, it returns false and clears the picture shown before. startIn fails until the
 * class's own sprite set is loaded, then plays a fixed in motion in layer 28.
 */
#include "game/hud/cHudWallpaper.h"

#include "engine/core/IceNameHash.h"
#include "engine/platform/IceResUpdater.h"
#include "engine/world/IceObjSeq.h"
#include "engine/world/IceResObjSeq.h"
#include "tests/game/framework/cGameSceneTestFixture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
using cHudWallpaperTest = cGameSceneTest;
} // namespace

TEST_F(cHudWallpaperTest, AWallpaperShowsItsDescribedSetAndKeepsTheDescription)
{
    ASSERT_NE(pushScene<cPlainScene>(), nullptr);
    cHudWallpaper* wallpaper = place(new cHudWallpaper, 19);
    EXPECT_EQ(wallpaper->getSeq().getObjSeq(), nullptr) << "empty until set";

    // The black mask's set is always loaded; its one motion stands in for an in motion.
    cHudWallpaper::cDesc desc;
    desc.osbName = "BlackBg00.osb";
    desc.inMotion = IceNameHash("BlackBg");
    desc.outMotion = IceNameHash("Under_Out");
    desc.drawLayer = 30;
    // BlackBg00.osb needs no loader here, unlike the under-screen set loaded in the next test.
    ASSERT_TRUE(wallpaper->setWallpaper(desc));
    IceWeakLink<IceObjSeq> first = wallpaper->getSeq().getObjSeq();
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(first->getCurrentHash(), IceNameHash("BlackBg"));
    EXPECT_EQ(first->getLayer(), 30);
    EXPECT_EQ(wallpaper->getDesc().osbName, "BlackBg00.osb");
    EXPECT_EQ(wallpaper->getDesc().outMotion, IceNameHash("Under_Out"));
    EXPECT_EQ(wallpaper->getDesc().drawLayer, 30);

    // A set that is not loaded: false, nothing plays, and the picture shown before is gone.
    cHudWallpaper::cDesc missing = desc;
    missing.osbName = "LogoMissing.osb";
    // The failed call still replaces the stored description, so getDesc reports the missing name.
    EXPECT_FALSE(wallpaper->setWallpaper(missing));
    EXPECT_EQ(wallpaper->getSeq().getObjSeq(), nullptr);
    EXPECT_EQ(wallpaper->getDesc().osbName, "LogoMissing.osb") << "the description is kept all the same";
    step(1);
    // The previous sequence survives the failed call itself and is removed by the next step.
    EXPECT_EQ(first.get(), nullptr);
    missing.osbName.clear();
    // An empty set name is refused the same way as a set that is not loaded.
    EXPECT_FALSE(wallpaper->setWallpaper(missing)) << "an empty name loads nothing";
}

TEST_F(cHudWallpaperTest, TheUnderScreenWallpaperPlaysItsInMotionInLayer28)
{
    ASSERT_NE(pushScene<cPlainScene>(), nullptr);
    cHudWallpaperUnderScreen* wallpaper = place(new cHudWallpaperUnderScreen, 19);
    EXPECT_FALSE(wallpaper->startIn()) << "not loaded yet";
    EXPECT_EQ(wallpaper->getSeq().getObjSeq(), nullptr);

    IceResUpdater::SPtr loader;
    // The loader is made between frames and held in `loader` until the test ends, which keeps the
    // set loaded.
    betweenFrames([&] { loader = new IceResUpdaterLoadOSB(cHudWallpaperUnderScreen::kSpriteSet, false); });
    ASSERT_EQ(loader->failed(), 0);
    ASSERT_TRUE(wallpaper->startIn());
    IceObjSeq* seq = wallpaper->getSeq().getObjSeq();
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->getCurrentHash(), IceNameHash("Under_InGame_In"));
    EXPECT_TRUE(seq->getSetup()->hasSequence(*seq, IceNameHash("Under_InGame_In")));
    EXPECT_EQ(seq->getLayer(), 28);
    EXPECT_TRUE(wallpaper->getSeq().isPlaying());
    // Waits at most 30 frames for the in motion to stop; the message gives the expected length.
    ASSERT_TRUE(runUntil([&] { return !wallpaper->getSeq().isPlaying(); }, 30)) << "about ten frames";
}
