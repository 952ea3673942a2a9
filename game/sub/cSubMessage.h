#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "game/sub/cSubBaseSeq.h"
#include "game/sub/cSubMenuBase.h"
#include "game/sub/cSubSelectBase.h"

#include <array>
#include <cstdint>

class cTextSprite;

/// The framed message window of the front end: it opens with its in motion, shows one text and either a
/// YES/NO choice with a cursor, nothing more, or the decide button under the text; takes the answer when
/// its owner asks (updateChoice) and closes with its out motion. The whole text shows at once.
class cSubMessage : public cSubSelectBase
{
public:
    /// The menu cursor on "Parts00.osb" whose animation becomes its idle motion and is always waited for.
    class cSubMessageCursor : public cSubMenuCursor
    {
    public:
        cSubMessageCursor(float width, const char* motion, const IceVariant& label, int32_t layer);
        ~cSubMessageCursor() override = default;

        /// `name` becomes the idle motion too; it plays, is waited for and stays.
        void beginPlayAnim(const char* name, const IceVariant& label);
    };

    /// Kinds of message.
    static constexpr int32_t kKindYesNo = 0;
    static constexpr int32_t kKindPlain = 1;
    static constexpr int32_t kKindDecide = 2;
    /// Answers of a YES/NO question.
    static constexpr int32_t kAnswerYes = 0;
    static constexpr int32_t kAnswerNo = 1;

    static constexpr const char* kWindowSpriteSet = "Patch:Window00.osb";
    static constexpr const char* kWordSpriteSet = "GraphicText00.osb";
    static constexpr const char* kWindowMotion = "Window_YesNo";
    static constexpr const char* kWindowInMotion = "Window_YesNo_In";
    static constexpr const char* kWindowOutMotion = "Window_YesNo_Out";
    static constexpr const char* kChoiceOnMotion = "Window_YesNo_On";
    static constexpr const char* kChoiceOffMotion = "Window_YesNo_Off";
    static constexpr std::array<const char*, 2> kChoiceWords = {"YES", "NO"};
    static inline const std::array<IceVector3, 2> kChoicePositions = {
        {{-88.0f, -64.0f, 0.0f}, {88.0f, -64.0f, 0.0f}}};
    static constexpr float kCursorWidth = 128.0f;
    static inline const IceVector3 kTextPosition = {0.0f, 8.0f, 0.0f};
    static inline const IceVector3 kDecideIconPosition = {152.0f, -60.0f, 0.0f};
    /// The font engine's tag of the decide button's picture.
    static constexpr const char* kDecideIconText = "<emoji/Decide>";
    /// Text alignment: centred both ways.
    static constexpr uint32_t kAlignCentre = 1;

    /// Logical buttons an answer reads.
    static constexpr int32_t kButtonLeft = 0;
    static constexpr int32_t kButtonRight = 1;
    static constexpr int32_t kButtonDecide = 10;
    static constexpr int32_t kButtonCancel = 11;
    /// Cues: the three answer cues on channel 3 and the window opening on channel 2, priority 0x80.
    static constexpr uint32_t kSeCursor = 0xD7FBC398u;
    static constexpr uint32_t kSeDecide = 0xEF22C3A2u;
    static constexpr uint32_t kSeCancel = 0x41D0AFD8u;
    static constexpr uint16_t kSeAnswerFlags = 0x8003;

    struct SetupRecord
    {
        int32_t kind = kKindYesNo;
        /// A loaded text table, or null: then textKey is the text itself (null for none).
        const char* textTable = nullptr;
        const char* textKey = nullptr;
        /// Read by no message.
        int32_t unused0 = 0;
        int32_t unused1 = 0;
        int32_t unused2 = 0;
        /// Draw layer 0..63; the words draw one above.
        int32_t layer = 0;
    };

    cSubMessage();
    ~cSubMessage() override;

    /// Builds the window, the choices, the cursor, the text and the decide icon, all hidden until startOpen,
    /// selects `current` and shows the message.
    void setup(const SetupRecord& record);
    /// Plays the open cue and runs the open as the new action; `animating` until the parts show.
    void startOpen();
    /// Hides the parts and runs the close as the new action; `animating` until the window is gone.
    void startClose();
    /// One frame of answer input, in this order: decide answers `current`; cancel answers "NO" on a question
    /// (other kinds ignore it); left and right (pressed or repeating) move the choice, wrapping. True when an
    /// answer was given; it goes to `result` when that is not null. Cues only with `withSound`.
    bool updateChoice(int32_t* result, bool withSound);

    /// Points the cursor at choice `index` and colours the choices; an index outside the choices selects
    /// none and leaves the cursor where it was. `current` takes the index.
    virtual void selectItem(int32_t index);
    /// Ends every part but the window now.
    virtual void clearItems();

    /// Yields for ever.
    bool stay(IceContext& ctx, IceContext::Stack& st) override;
    bool open(IceContext& ctx, IceContext::Stack& st);
    bool close(IceContext& ctx, IceContext::Stack& st);

    IceTSharedPointer<cSubBaseSeq> window;
    std::array<IceTSharedPointer<cSubBaseSeq>, 2> choiceLabels;
    std::array<IceTSharedPointer<cSubBaseSeq>, 2> choiceFrames;
    IceTSharedPointer<cSubMessageCursor> cursor;
    IceTSharedPointer<cTextSprite> text;
    IceTSharedPointer<cTextSprite> decideIcon;
    int32_t layer = 0;
    int32_t kind = kKindYesNo;
    int32_t choiceCount = 0;

protected:
    cSubMenuCursor* selectionCursor() const override { return cursor.get(); }
    void startPushMotion() override;
    cSubBaseSeq* framedWindow() const override { return window.get(); }
    /// Shows or hides the cursor, the choices, the text and the decide icon.
    void showParts(bool visible) override;

private:
    /// A part of `spriteFile` playing `motion` at `position`, hidden, attached to the message.
    IceTSharedPointer<cSubBaseSeq> makePart(const char* spriteFile, const char* motion,
                                            const IceVector3& position, int32_t drawLayer, bool inOut);
    /// A hidden text sprite at `position` attached to the message.
    cTextSprite* makeText(const char* textTable, const IceVector3& position);
    void moveChoice(int32_t step, bool withSound);
};
