#pragma once

#include "engine/core/IceObjParams.h"
#include "engine/core/IceTask.h"
#include "engine/render/IceTextSprite.h"
#include "engine/world/cResStringTable.h"

#include <cstdint>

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
    /// above 2.
    bool setText(uint32_t hAlign, uint32_t vAlign, const char* text);
    /// Shows the text of `key` from the bound table, or an empty text when no language has it; false for a
    /// null key or without a table.
    bool setTextByKey(int32_t hAlign, int32_t vAlign, const char* key);

    /// Links the sprite into the running scene's object graph every frame; without a running scene, nothing
    /// that frame.
    bool main(IceContext& ctx, IceContext::Stack& st) override;

    int32_t getPass() const { return mPass; }
    /// The draw list, 0..63.
    void setPass(int32_t pass) { mPass = pass; }
    uint32_t getTextTableHash() const { return mTableHash; }
    cResStringTable* getTextTable() const { return mTable.get(); }
    IceSFontEng::IceTextSprite* getTextSprite() const { return mSprite.get(); }

private:
    uint32_t mTableHash = 0;
    cResStringTable::SPtr mTable;
    int32_t mPass = 0;
    IceSFontEng::IceTextSprite::SPtr mSprite;
};
