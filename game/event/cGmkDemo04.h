#pragma once

#include "game/event/cGmkDemoPicture.h"

#include <array>
#include <cstdint>

/// The stage-8 dark endings' pictures: one of two picture sets of "Ending01.osb" and its block of story
/// text, which stops on the first step at or past its end (up to one step beyond it).
///
/// Requests: 0x01 start (In), 0x02 Slide, 0x04 Out. Status: 0x10 In ended, 0x20 with 0x08 Slide ended (0x08
/// starts the text), 0x40 Out ended, 0x80 the text has reached its end.
class cGmkDemo04 : public cGmkDemoPicture
{
public:
    static constexpr const char* kPictureSet = "Ending01.osb";
    static constexpr uint16_t kReqStart = 0x01;
    static constexpr uint16_t kReqSlide = 0x02;
    static constexpr uint16_t kReqOut = 0x04;
    static constexpr uint16_t kTextStart = 0x08;
    static constexpr uint16_t kInDone = 0x10;
    static constexpr uint16_t kSlideDone = 0x20;
    static constexpr uint16_t kOutDone = 0x40;
    static constexpr uint16_t kTextDone = 0x80;

    struct cKind
    {
        const char* in;
        const char* slide;
        const char* out;
        const char* text;
        /// Language 0 and every other language.
        std::array<float, 2> endY;
    };
    static constexpr std::array<cKind, 2> kKinds = {{
        {"01_In", "01_Slide", "01_Out", "BadEnd01", {338.0f, 322.0f}},
        {"02_In", "02_Slide", "02_Out", "NormalEndC_02", {210.0f, 210.0f}},
    }};

    explicit cGmkDemo04(uint8_t kind);
    ~cGmkDemo04() override = default;

    /// Kind 0 or 1; any other value shows kind 0, with a log line. Null without a scene.
    static cGmkDemo04* create(int32_t kind);

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    uint8_t getKind() const { return mKind; }
    const cKind& kind() const { return kKinds[mKind]; }

private:
    uint8_t mKind;
};
