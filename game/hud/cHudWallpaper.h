#pragma once

#include "game/framework/TitleUtil.h"
#include "game/hud/cHudWork.h"

#include <cstdint>
#include <string>

/// A full-screen picture of the under-screen scenes, described by its creator: sprite set, the motion that
/// brings it in and the one that takes it out, and its draw layer. The owning scene plays the out motion on
/// the held sequence when it leaves.
class cHudWallpaper : public cHudWork
{
public:
    struct cDesc
    {
        std::string osbName;
        /// Not read; creators pass 0.
        uint32_t reserved = 0;
        uint32_t inMotion = 0;
        uint32_t outMotion = 0;
        int32_t drawLayer = 0;
    };

    /// Shows nothing until setWallpaper.
    cHudWallpaper();
    ~cHudWallpaper() override = default;

    /// Keeps a copy of `desc` and shows its sprite set in its draw layer playing its in motion, in place of
    /// any picture shown before. False, nothing shown, when the set is not loaded.
    bool setWallpaper(const cDesc& desc);

    const cDesc& getDesc() const { return mDesc; }
    TitleUtil::cObjSeq& getSeq() { return mSeq; }

private:
    TitleUtil::cObjSeq mSeq;
    cDesc mDesc;
};

/// The wallpaper under the game screen while a stage runs.
class cHudWallpaperUnderScreen : public cHudWork
{
public:
    /// Both language forms of the wallpaper are this one set.
    static constexpr const char* kSpriteSet = "Under_InGame00.osb";
    static constexpr const char* kInMotion = "Under_InGame_In";
    static constexpr int32_t kDrawLayer = 28;

    cHudWallpaperUnderScreen();
    ~cHudWallpaperUnderScreen() override = default;

    /// Shows the wallpaper playing its in motion; false, nothing shown, when the set is not loaded.
    bool startIn();

    TitleUtil::cObjSeq& getSeq() { return mSeq; }

private:
    TitleUtil::cObjSeq mSeq;
};
