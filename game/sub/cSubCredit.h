#pragma once

#include "engine/core/IceShared.h"
#include "game/sub/cSubBase.h"
#include "game/sub/cSubCreditImage.h"
#include "game/sub/cSubCreditParts.h"

#include <array>
#include <cstdint>
#include <list>

/// The staff roll after an ending: a fixed script of pages, each a set of pictures that fade in together,
/// stay kShowFrames, fade out together and give way to the next page kGapFrames later. A background picture
/// may stay behind several pages, fading in and out where the script marks it. When the script ends the
/// roll hides itself and raises `finished`; the credit scene waits for that.
class cSubCredit : public cSubBase
{
public:
    /// Kinds of script records.
    static constexpr int32_t kKindImage = 0;
    static constexpr int32_t kKindText = 1;
    /// The first of a language pair: Japanese takes it, every other language the record after it.
    static constexpr int32_t kKindImageLanguagePair = 2;
    static constexpr int32_t kKindImageText = 3;
    static constexpr int32_t kKindBackground = 4;
    /// The first of a background pair: the alternative pictures take the record after it.
    static constexpr int32_t kKindBackgroundPair = 5;
    static constexpr int32_t kKindBackgroundFadeIn = 6;
    static constexpr int32_t kKindBackgroundFadeOut = 7;
    static constexpr int32_t kKindEndOfPage = 8;
    static constexpr int32_t kKindEndOfScript = 9;

    static constexpr int32_t kScriptLength = 67;
    static constexpr int32_t kPageCount = 16;
    static constexpr int32_t kDrawLayer = 23;
    /// Frames a page stays on screen between its fades, and of empty screen after it.
    static constexpr float kShowFrames = 240.0f;
    static constexpr float kGapFrames = 10.0f;
    static constexpr const char* kPictureSet = "Staffroll_Picture00.osb";
    static constexpr const char* kTextSet = "Staffroll_Text00.osb";
    static constexpr const char* kWordSet = "GraphicText00.osb";

    /// One record of the script.
    struct cScriptRecord
    {
        int32_t kind;
        float x;
        float y;
        /// Sprite set or text table.
        const char* file;
        /// Motion base name, motion or text key.
        const char* name;
    };

    /// Arguments of waitText.
    struct IceCoArgswaitText : IceCoArgs
    {
        explicit IceCoArgswaitText(float frames) : duration(frames) {}
        float duration;
    };

    static const std::array<cScriptRecord, kScriptLength>& scriptTable();

    /// A roll that takes the second picture of every background pair when `alternatePictures` is set (the
    /// nightmare play-through's).
    explicit cSubCredit(bool alternatePictures);
    /// Ends the page's parts and the background.
    ~cSubCredit() override;

    /// Builds what one record asks for: a part of the page, a new background or a background mark. End
    /// records build nothing.
    void addPart(const cScriptRecord& record);
    /// Makes `part` a part of the page: a child work of the roll, on its transform.
    void appendPart(cSubCreditParts* part);
    /// Ends every part of the page and empties the list.
    void clearPage();

    /// Walks the script page by page; at its end hides the roll and raises `finished`.
    bool move(IceContext& ctx, IceContext::Stack& st);
    /// Fades the page in (and the background, when marked) and waits for it; clears busy.
    bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
    /// Fades the page out (and the background, when marked, which then goes); clears busy.
    bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;
    /// Counts the duration down by the roll's time step each frame, and ends when none is left.
    bool waitText(IceContext& ctx, IceContext::Stack& st);
    /// Waits until the first part of the page has finished its fade; ends at once on an empty page.
    bool waitFade(IceContext& ctx, IceContext::Stack& st);

    /// The record being worked on.
    const cScriptRecord* script = nullptr;
    std::list<IceTSharedPointer<cSubCreditParts>> pageParts;
    IceTSharedPointer<cSubCreditImage> background;
    int32_t drawLayer = kDrawLayer;
    /// The background fades in with the next page's fade-in.
    bool backgroundFadeIn = false;
    /// The background fades out with the next page's fade-out and then goes.
    bool backgroundFadeOut = false;
    bool finished = false;
    bool alternatePictures = false;

private:
    /// Ends the background and forgets it.
    void dropBackground();
};
