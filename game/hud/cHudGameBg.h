#pragma once

#include "game/framework/TitleUtil.h"
#include "game/hud/cHudWork.h"

#include <cstdint>

/// A full-screen picture of the stage backgrounds: the side panel, the plain background or the debug block
/// the in-stage HUD stretches into its black band. Every character shares one sprite set.
class cHudGameBg : public cHudWork
{
public:
    static constexpr const char* kSpriteSet = "BG00.osb";
    /// Pictures by index.
    static constexpr int32_t kPictureSide = 0;
    static constexpr int32_t kPictureBg = 1;
    static constexpr int32_t kPictureDebug = 2;
    static constexpr const char* kPictureMotions[] = {"Side", "BG", "Debug"};
    static constexpr int32_t kDrawLayer = 28;
    static constexpr int32_t kTypeIndex = 0;

    /// `character` 0..3 (all show the same set); a picture outside 0..2 shows nothing.
    cHudGameBg(int32_t character, int32_t picture);
    ~cHudGameBg() override = default;

    /// Moves the picture to draw layer 0..63.
    void setDrawLayer(int32_t layer);

    TitleUtil::cObjSeq& getSeq() { return mSeq; }

private:
    TitleUtil::cObjSeq mSeq;
};

/// The patched frame of the side panels, drawn above the game's pictures; the stage and the screen scenes
/// each make one.
class cHudGameBgNX : public cHudWork
{
public:
    /// Looked up in the patch folder.
    static constexpr const char* kSpriteSet = "Patch:Side01.osb";
    static constexpr const char* kMotion = "Side01";
    static constexpr int32_t kDrawLayer = 47;
    static constexpr int32_t kTypeIndex = 0;

    cHudGameBgNX();
    ~cHudGameBgNX() override = default;

    TitleUtil::cObjSeq& getSeq() { return mSeq; }

private:
    TitleUtil::cObjSeq mSeq;
};
