#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/sub/cSubBase.h"

#include <array>
#include <cstdint>

class cSubBaseSeq;

/// The opening story of the first stage: a block of text that scrolls up over a backdrop, framed by a mask.
/// The stage event attaches it under scene layer 18, sets its boss hand-shake to 2 to start the scroll and
/// reads 3 once the text has reached its end; ten frames later the screen hides and removes itself.
class cGmkDemoOp : public cSubBase
{
public:
    /// The story of the normal game and the shorter one of the nightmare game type.
    static constexpr uint32_t kVariantNormal = 0;
    static constexpr uint32_t kVariantNightmare = 1;
    /// The scene layer the event attaches the screen under.
    static constexpr int32_t kSceneLayer = 18;
    /// Draw layers: the text and the backdrop share 21 in their records; the backdrop goes behind it.
    static constexpr int32_t kTextLayer = 21;
    static constexpr int32_t kBackLayer = 20;
    static constexpr int32_t kMaskLayer = 22;
    /// The backdrop's picture is small: it is stretched to cover the screen.
    static constexpr float kBackScale = 25.0f;
    /// The scroll's steps per frame, and while decide is held; per frame whatever the time step.
    static constexpr float kScrollStep = 0.1f;
    static constexpr float kFastScrollStep = 2.0f;
    static constexpr int32_t kButtonDecide = 10;
    /// Frames between the end of the scroll and the screen's removal.
    static constexpr int32_t kEndFrames = 10;

    static constexpr const char* kTextSet = "Openingext00.osb";
    static constexpr const char* kTextSetOther = "Openingext00_en.osb";
    static constexpr const char* kBackSet = "BG00.osb";
    static constexpr const char* kBackMotion = "BG";
    static constexpr const char* kMaskMotion = "Mask00";

    /// One story: its text motion and where the text starts and ends, for language 0 and every other one.
    struct cStory
    {
        const char* motion;
        std::array<float, 2> startY;
        std::array<float, 2> endY;
    };
    static constexpr std::array<cStory, 2> kStories = {{
        {"OpeningText01", {-170.0f, -210.0f}, {270.0f, 330.0f}},
        {"OpeningText02", {-130.0f, -130.0f}, {130.0f, 140.0f}},
    }};

    /// `variant` is kVariantNormal or kVariantNightmare; any other value tells the normal story.
    explicit cGmkDemoOp(uint32_t variant);
    ~cGmkDemoOp() override;

    /// Waits for the hand-shake's 2, scrolls to the end, reports 3, and ten frames later removes the screen.
    bool main(IceContext& ctx, IceContext::Stack& st) override;

    const cStory& story() const;
    /// 0 for language 0, 1 for every other language.
    size_t languageColumn() const { return mEnglish != 0 ? 1 : 0; }
    const IceVector3& getTextPos() const { return mTextPos; }
    cSubBaseSeq* getTextPart() const { return mTextPart.get(); }
    cSubBaseSeq* getBackPart() const { return mBackPart.get(); }
    cSubBaseSeq* getMaskPart() const { return mMaskPart.get(); }

private:
    /// A part of the screen in the screen's layer and on its transform, its sequence in `drawLayer`.
    IceTSharedPointer<cSubBaseSeq> makePart(const char* spriteFile, const char* motion, int32_t recordLayer,
                                            int32_t drawLayer);
    void placeText();

    IceTSharedPointer<cSubBaseSeq> mTextPart;
    IceTSharedPointer<cSubBaseSeq> mBackPart;
    IceTSharedPointer<cSubBaseSeq> mMaskPart;
    IceVector3 mTextPos;
    uint8_t mEnglish = 0;
};
