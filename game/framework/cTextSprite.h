#pragma once

#include "engine/core/IceObjParams.h"
#include "engine/core/IceTask.h"
#include "engine/render/IceTextSprite.h"
#include "engine/world/cResStringTable.h"

#include <cstdint>
#include <string>

/// One piece of text shown in a scene in the game's bitmap font: by itself, or by key from a bound text
/// table in the current language with the fallback language behind it. Its sprite joins the end of its
/// draw list in the running scene every frame. The task's transform is the text's position.
class cTextSprite : public IceTask, public IceObjParams
{
public:
    /// The face every text sprite lays out in: the bitmap font loaded at start-up.
    static constexpr const char* kFace = "BMPFont.bfb";
    /// Alignments are 0 left/top, 1 centre, 2 right/bottom.
    static constexpr uint32_t kMaxAlign = 2;

    cTextSprite();
    ~cTextSprite() override;
    /// Out of the tree the text is not drawn; its next frame in a tree links it again.
    void onLeaveTree() override;

    /// Binds the pooled text table of that base-name hash; false, nothing changed, when the pool holds no
    /// such table. 0 unbinds and answers true.
    bool setTextTable(uint32_t hash);
    /// Shows nothing.
    void clearText();
    /// Lays the text out (null is empty; inline tags are read); false, the old text kept, for an alignment
    /// above 2. With a fit box, a text that does not fit it is laid out to fit: broken into lines at its
    /// spaces (and between the characters of scripts written without spaces) to the box's width, and
    /// shrunk about the sprite's origin when the lines still pass the box; whichever of the one-line and
    /// the broken layout needs less shrinking is shown.
    bool setText(uint32_t hAlign, uint32_t vAlign, const char* text);
    /// Shows the text of `key` from the bound table, or an empty text when no language has it; false for a
    /// null key or without a table.
    bool setTextByKey(int32_t hAlign, int32_t vAlign, const char* key);

    /// Links the sprite into the running scene's object graph every frame; without a running scene, nothing
    /// that frame.
    bool main(IceContext& ctx, IceContext::Stack& st) override;

    /// The box, pixels, later texts are laid out to fit; 0 leaves that side unlimited. Takes effect with the
    /// next text.
    void setFitBox(float width, float height);
    /// The shrinking the last layout needed to fit its box: 1 when it fits as laid out.
    float getFitScale() const { return mFitScale; }
    /// The text as drawn: the layout's bounds scaled by the fit scale, in the task's space.
    IceSFontEng::IceTextSprite::IceBounds extent() const;

    int32_t getPass() const { return mPass; }
    /// The draw list, 0..63.
    void setPass(int32_t pass) { mPass = pass; }
    uint32_t getTextTableHash() const { return mTableHash; }
    cResStringTable* getTextTable() const { return mTable.get(); }
    IceSFontEng::IceTextSprite* getTextSprite() const { return mSprite.get(); }

private:
    void layout(uint32_t hAlign, uint32_t vAlign, const std::string& text);
    /// The shrinking a layout of those bounds needs to fit the box.
    float scaleToFit(const IceSFontEng::IceTextSprite::IceBounds& bounds) const;
    /// `text` with line feeds put in so each line fits the box's width where its break points allow.
    std::string wrapToBox(uint32_t hAlign, uint32_t vAlign, const std::string& text);
    void applyFitScale(float scale);

    uint32_t mTableHash = 0;
    cResStringTable::SPtr mTable;
    int32_t mPass = 0;
    IceSFontEng::IceTextSprite::SPtr mSprite;
    float mFitWidth = 0.0f;
    float mFitHeight = 0.0f;
    float mFitScale = 1.0f;
};
