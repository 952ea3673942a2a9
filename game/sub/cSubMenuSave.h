#pragma once

#include "engine/core/IceColor.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjSeq.h"
#include "game/sub/cSubMenuBase.h"

#include <array>
#include <cstdint>

/// The list of save slots on the save-select screen: a framed row per slot, then a "COPY" and a "DELETE"
/// row. A slot row shows its caption from the save texts, an empty slot "NODATA". It adds to the menu base
/// the building and rebuilding of rows, three cursor looks (normal, copy, delete), the frame styles that
/// mark a copy source and fades that step every row alike through the palette (the base's fades, which end
/// by colouring the selection and resting in `stay`).
class cSubMenuSave : public cSubMenuBase
{
public:
    /// The names of one frame style a row plays: its resting motion, then its in and out motions.
    using cMotionSet = std::array<const char*, 3>;

    /// One row: a window frame and either a caption or a word of the graphic texts.
    class cSubMenuSaveItem : public cSubMenuBase::cSubMenuItem
    {
    public:
        cSubMenuSaveItem();
        ~cSubMenuSaveItem() override;

        /// The colour of the frame, the caption and the word.
        void setColor(const IceColor& colour) override;
        /// The frame plays the selected or normal motion of its style, white; caption and word take the
        /// selected or not-selected colour.
        void setSelected(bool selected) override;
        /// Play the in (or out) motion of the selected style on the frame and wait its length.
        bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
        bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;

        /// Takes frame style `style` (0-3) and plays its normal motion.
        void setFrameStyle(int32_t style);
        /// The caption or word of row mode `mode` (0-3) for slot `slot`, in place of the old one.
        void setContent(int32_t slot, int32_t mode, int32_t layer);

        IceVariant playerLabel;
        uint32_t selectedMotion = 0;
        uint32_t normalMotion = 0;
        const cMotionSet* selectedSet = nullptr;
        const cMotionSet* normalSet = nullptr;
        IceObjSeq::SPtr label;

    private:
        bool runFade(IceContext& ctx, IceContext::Stack& st, bool in);
    };

    static constexpr const char* kFrameSpriteSet = "Window00.osb";
    static constexpr const char* kWordSpriteSet = "GraphicText00.osb";
    static constexpr const char* kTextTable = "Save.ttb";
    /// Row modes: a slot's caption, "COPY", "DELETE", "NODATA". A row built in a mode takes the frame
    /// style of the same number.
    static constexpr int32_t kModeCaption = 0;
    static constexpr int32_t kModeCopy = 1;
    static constexpr int32_t kModeDelete = 2;
    static constexpr int32_t kModeNoData = 3;
    static constexpr int32_t kModeCount = 4;
    /// The word each mode shows; a slot's caption shows no word.
    static constexpr std::array<const char*, kModeCount> kModeWords = {nullptr, "COPY", "DELETE", "NODATA"};
    /// The caption key of slot n is this template with its last character the digit of n + 1.
    static constexpr const char* kCaptionKeyTemplate = "PLAYER_0";
    /// Frame styles (selected and normal sets); style 3 looks as style 0.
    static constexpr int32_t kStylePlain = 0;
    static constexpr int32_t kStyleCopySource = 1;
    static constexpr std::array<cMotionSet, kModeCount> kSelectedSets = {{
        {"File_On", "File_In", "File_Out"},
        {"File_Copy_On", "File_Copy_In", "File_Copy_Out"},
        {"File_Delete_On", "File_Delete_In", "File_Delete_Out"},
        {"File_On", "File_In", "File_Out"},
    }};
    static constexpr std::array<cMotionSet, kModeCount> kNormalSets = {{
        {"File_Off", "File_In", "File_Out"},
        {"File_Copy_Off", "File_Copy_In", "File_Copy_Out"},
        {"File_Delete_Off", "File_Delete_In", "File_Delete_Out"},
        {"File_Off", "File_In", "File_Out"},
    }};
    /// Cursor modes: normal, copy, delete.
    static constexpr std::array<const char*, 3> kCursorModes = {"Cursor_Select", "Cursor_Select_Copy",
                                                                 "Cursor_Select_Delete"};

    cSubMenuSave();
    ~cSubMenuSave() override = default;

    /// Builds a row of `mode` for slot `slotNumber` at `position` and appends it; a mode outside 0-3 adds
    /// nothing.
    void addSlotItem(int32_t slotNumber, int32_t mode, const IceVector3& position);
    /// The row at `index` shows `mode` for the slot of its index (a slot written, copied or deleted); an
    /// index past the rows or a mode outside 0-3 changes nothing.
    void refreshSlotItem(uint32_t index, int32_t mode);
    /// The cursor plays the look of `mode` (0-2; another changes nothing).
    void setCursorMode(int32_t mode);
    /// The row at `index` takes frame style `style`; caption, word and colour stay. An index past the rows
    /// or a style outside 0-3 changes nothing.
    void setSlotFrameStyle(uint32_t index, int32_t style);

    cSubMenuSaveItem* getSaveItem(uint32_t index) const;

protected:
    /// Every row takes the step's colour alike; the fade-in ends by colouring the selection.
    void colourItemsForStep(int32_t step) override;
};
