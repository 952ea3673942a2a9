#pragma once

#include "game/event/cGmkDemoPicture.h"

#include <array>
#include <cstdint>

/// The pictures of "Ending02.osb". Mode 0 is the stage-9 ending: a picture story with its text, which jumps
/// 200 px up once it reaches its end. Mode 1 is the epilogue's three-layer picture, which needs only the
/// start request and hides itself at its end; its text is never played.
///
/// Mode 0 runs on the bits of cGmkDemoStoryBits. Mode 1: request 0x0001 only; status 0x0020 ("Bill_Anime02"
/// ended), 0x0800 (120 frames later), 0x0400 ("Bill_Out" ended, the actor hidden).
class cGmkDemo09 : public cGmkDemoPicture, public cGmkDemoStoryBits
{
public:
    static constexpr const char* kPictureSet = "Ending02.osb";
    static constexpr uint8_t kModeRelease = 0;
    static constexpr uint8_t kModeEpilogue = 1;
    /// Where the text starts, and where it stops for language 0 and every other language.
    static constexpr float kTextOffsetY = -100.0f;
    static constexpr std::array<float, 2> kTextEndY = {120.0f, 135.0f};
    static constexpr const char* kText = "NightmareEnd01";
    /// The epilogue's waits, in frames.
    static constexpr float kEpilogueAnimeWait = 120.0f;
    static constexpr float kEpilogueStandWait = 240.0f;
    static constexpr float kEpilogueEndWait = 120.0f;

    explicit cGmkDemo09(uint8_t mode);
    ~cGmkDemo09() override;

    /// Mode 0 or 1; any other value plays mode 0, with a log line. Null without a scene.
    static cGmkDemo09* create(uint8_t mode);

    /// Mode 0: the picture story and the text; mode 1: the epilogue picture.
    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool EpilogueScr(IceContext& ctx, IceContext::Stack& st);

    uint8_t getMode() const { return mMode; }
    TitleUtil::cObjSeq& getPicture2() { return mPicture2; }
    TitleUtil::cObjSeq& getPicture3() { return mPicture3; }

private:
    TitleUtil::cObjSeq mPicture2;
    TitleUtil::cObjSeq mPicture3;
    uint8_t mMode;
};
