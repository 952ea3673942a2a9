#pragma once

#include "game/event/cGmkDemoPicture.h"

#include <array>
#include <cstdint>

/// The stage-8 ending's pictures: one of eight picture sets of "Ending00.osb", chosen from the party, and its
/// block of story text, on the bits of cGmkDemoStoryBits.
class cGmkDemo01 : public cGmkDemoPicture, public cGmkDemoStoryBits
{
public:
    static constexpr const char* kPictureSet = "Ending00.osb";
    /// The creation types with a fixed kind; any other picks it from the party.
    static constexpr int32_t kTypeTrue = 3;
    static constexpr int32_t kTypeNormalB = 1;

    /// One picture set: its motions (Anime02 null for none), its text and where the text stops, for
    /// language 0 and every other language.
    struct cKind
    {
        const char* in;
        const char* slide;
        const char* anime;
        const char* anime02;
        const char* out;
        const char* text;
        std::array<float, 2> endY;
    };
    static constexpr std::array<cKind, 8> kKinds = {{
        {"01_In", "01_Slide", "01_Anime", "01_Anime02", "01_Out", "TrueEnd01", {594.0f, 706.0f}},
        {"02_In", "02_Slide", "02_Anime", nullptr, "02_Out", "NormalEndA_01", {514.0f, 562.0f}},
        {"03_In", "03_Slide", "03_Anime", nullptr, "03_Out", "NormalEndA_02", {514.0f, 562.0f}},
        {"04_In", "04_Slide", "04_Anime", nullptr, "04_Out", "NormalEndA_03", {514.0f, 562.0f}},
        {"05_In", "05_Slide", "05_Anime", nullptr, "05_Out", "NormalEndA_04", {578.0f, 642.0f}},
        {"06_In", "06_Slide", "06_Anime", nullptr, "06_Out", "NormalEndA_05", {578.0f, 642.0f}},
        {"07_In", "07_Slide", "07_Anime", nullptr, "07_Out", "NormalEndA_06", {578.0f, 642.0f}},
        {"01_In", "01_Slide", "01_Anime", nullptr, "01_Out", "NormalEndB_01", {434.0f, 466.0f}},
    }};

    explicit cGmkDemo01(uint8_t kind);
    ~cGmkDemo01() override = default;

    /// Type 3 shows kind 0, type 1 kind 7, any other the party's kind (selectKind). Null without a scene.
    static cGmkDemo01* create(int32_t type);
    /// From the party bits of the current play-through record: one member joined gives kind 1-3 (members
    /// 1, 2, 3), two give 4 (1 and 2), 5 (1 and 3) or 6 (2 and 3); none, all three or no record give 0.
    static uint8_t selectKind();

    /// Launches the picture story and the text in the action group and ends.
    bool main(IceContext& ctx, IceContext::Stack& st) override;

    uint8_t getKind() const { return mKind; }
    const cKind& kind() const { return kKinds[mKind]; }

private:
    uint8_t mKind;
};
