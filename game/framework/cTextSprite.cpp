/*
 * Shows markup text in a bitmap font through an engine text sprite parented to this transform.
 * setText lays the text out and shrinks it to the fit box. When one line is too wide, it tries a
 * greedy wrap built from breakPieces and wrapToBox and keeps whichever needs less shrinking.
 * Strings may come from a string table found by hash, and main adds the sprite to its pass of the
 * current scene's graph every frame.
 */
#include "game/framework/cTextSprite.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceSResPool.h"
#include "engine/core/IceVariant.h"
#include "engine/render/IceSFontEng.h"
#include "engine/render/IceSceneGraph.h"
#include "engine/render/IceTextMarkup.h"
#include "game/framework/cScene.h"
#include "game/framework/sApplication.h"

#include <algorithm>
#include <vector>

namespace
{
/// Bytes of the UTF-8 sequence led by `lead` (a stray continuation byte counts as one).
size_t sequenceBytes(unsigned char lead)
{
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

/// A line cut where it may break: before a space and on either side of a character of three or more
/// UTF-8 bytes (kana, kanji and their punctuation, written without spaces), never inside a tag. The
/// pieces joined again are the line.
std::vector<std::string> breakPieces(const std::string& line)
{
    // A new piece is opened only when the current one is non-empty, so an empty line gives one
    // empty piece. For example, "ab cd" gives "ab" and " cd", and each character of three or more
    // bytes stands as its own piece.
    std::vector<std::string> pieces(1);
    bool inTag = false;
    bool lastWide = false;
    for (size_t i = 0; i < line.size();)
    {
        const auto c = static_cast<unsigned char>(line[i]);
        // A tag runs byte by byte from '<' to '>' inside the current piece and leaves lastWide as
        // it was.
        if (inTag || c == '<')
        {
            inTag = c != '>';
            pieces.back() += line[i++];
            continue;
        }
        // Clamped so that a sequence cut short at the end of the line is not read past it.
        const size_t bytes = std::min(sequenceBytes(c), line.size() - i);
        const bool wide = bytes >= 3;
        if ((c == ' ' || wide || lastWide) && !pieces.back().empty())
        {
            pieces.emplace_back();
        }
        pieces.back().append(line, i, bytes);
        lastWide = wide;
        i += bytes;
    }
    return pieces;
}
} // namespace

cTextSprite::cTextSprite() : mSprite(new IceSFontEng::IceTextSprite)
{
    IceSOSprite* sprite = mSprite->sprite();
    sprite->setParent(this);
    sprite->setMinFilter(IceSOSprite::kFilterPoint);
    sprite->setMagFilter(IceSOSprite::kFilterPoint);
    mSprite->setFace(kFace);
    mSprite->setMarkup(true);
}

void cTextSprite::onLeaveTree()
{
    mSprite->sprite()->unlinkFromPass();
}

cTextSprite::~cTextSprite()
{
    // Another holder of the sprite must not leave it in a scene's draw list pointing at this transform.
    mSprite->sprite()->unlinkFromPass();
    mSprite->sprite()->setParent(nullptr);
    mSprite.reset();
    mTable.reset();
}

bool cTextSprite::setTextTable(uint32_t hash)
{
    // Hash 0 drops the table. A hash that is not found, or that names something other than a
    // string table, returns false and keeps the previous table.
    if (hash == 0)
    {
        mTableHash = 0;
        mTable.reset();
        return true;
    }
    IceSResPool* pool = IceSResPool::instance();
    cResStringTable* table =
        pool != nullptr ? dynamic_cast<cResStringTable*>(pool->findResource(hash)) : nullptr;
    if (table == nullptr)
    {
        return false;
    }
    mTableHash = hash;
    mTable = table;
    return true;
}

void cTextSprite::clearText()
{
    (void)setText(0, 1, "");
}

bool cTextSprite::setText(uint32_t hAlign, uint32_t vAlign, const char* text)
{
    if (hAlign > kMaxAlign || vAlign > kMaxAlign)
    {
        return false;
    }
    const std::string shown = text != nullptr ? text : "";
    layout(hAlign, vAlign, shown);
    const float oneLineScale = scaleToFit(mSprite->bounds());
    // Text that fits needs no wrap, and without a width limit wrapping cannot help.
    if (oneLineScale >= 1.0f || mFitWidth <= 0.0f)
    {
        applyFitScale(oneLineScale);
        return true;
    }
    const std::string wrapped = wrapToBox(hAlign, vAlign, shown);
    // wrapToBox leaves the sprite holding its last trial line, so the whole wrapped text is laid
    // out again.
    layout(hAlign, vAlign, wrapped);
    const float wrappedScale = scaleToFit(mSprite->bounds());
    // The larger scale wins, and a tie keeps the wrap. With a 200 × 40 box and 300 × 20 text, one
    // line scales to 0.67 and two lines of 150 × 40 scale to 1.
    if (wrappedScale < oneLineScale)
    {
        layout(hAlign, vAlign, shown);
    }
    applyFitScale(std::max(wrappedScale, oneLineScale));
    return true;
}

void cTextSprite::layout(uint32_t hAlign, uint32_t vAlign, const std::string& text)
{
    if (IceSFontEng* fonts = IceSFontEng::instance())
    {
        fonts->layoutBitmapText(*mSprite, static_cast<int32_t>(hAlign), static_cast<int32_t>(vAlign),
                                text.c_str(), IceTextVariables{});
    }
}

void cTextSprite::setFitBox(float width, float height)
{
    // Negative sizes become 0, which setText and scaleToFit read as no limit on that axis.
    mFitWidth = std::max(width, 0.0f);
    mFitHeight = std::max(height, 0.0f);
}

float cTextSprite::scaleToFit(const IceSFontEng::IceTextSprite::IceBounds& bounds) const
{
    float scale = 1.0f;
    // The scale is never above 1: 300 wide in 200 and 60 high in 50 give 0.67 and 0.83, and the
    // smaller, 0.67, is kept.
    if (mFitWidth > 0.0f && bounds.width > mFitWidth)
    {
        scale = mFitWidth / bounds.width;
    }
    if (mFitHeight > 0.0f && bounds.height > mFitHeight)
    {
        scale = std::min(scale, mFitHeight / bounds.height);
    }
    return scale;
}

std::string cTextSprite::wrapToBox(uint32_t hAlign, uint32_t vAlign, const std::string& text)
{
    std::string out;
    size_t start = 0;
    for (;;)
    {
        // An npos from find is clamped to the end, so the last line needs no newline.
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string line;
        for (std::string& piece : breakPieces(text.substr(start, end - start)))
        {
            // The first piece is always taken, even when it is wider than the box, because it
            // cannot be split further.
            if (line.empty())
            {
                line = std::move(piece);
                continue;
            }
            const std::string longer = line + piece;
            // Each trial lays out the line alone and overwrites the sprite's layout.
            layout(hAlign, vAlign, longer);
            if (mSprite->bounds().width <= mFitWidth)
            {
                line = longer;
                continue;
            }
            // The space a line breaks at is not drawn at either end.
            out += line + '\n';
            line = piece.starts_with(' ') ? piece.substr(1) : std::move(piece);
        }
        out += line;
        if (end >= text.size())
        {
            return out;
        }
        out += '\n';
        start = end + 1;
    }
}

void cTextSprite::applyFitScale(float scale)
{
    mFitScale = scale;
    IceSOSprite* sprite = mSprite->sprite();
    sprite->getLocalMatrix().setScaling({scale, scale, 1.0f});
    // Point sampling would drop whole rows and columns of a shrunk glyph.
    const int32_t filter = scale < 1.0f ? IceSOSprite::kFilterLinear : IceSOSprite::kFilterPoint;
    sprite->setMinFilter(filter);
    sprite->setMagFilter(filter);
}

IceSFontEng::IceTextSprite::IceBounds cTextSprite::extent() const
{
    IceSFontEng::IceTextSprite::IceBounds out = mSprite->bounds();
    out.left *= mFitScale;
    out.top *= mFitScale;
    out.width *= mFitScale;
    out.height *= mFitScale;
    return out;
}

bool cTextSprite::setTextByKey(int32_t hAlign, int32_t vAlign, const char* key)
{
    // Without a key or a table nothing changes; a key missing from the table shows as empty text.
    if (key == nullptr || !mTable)
    {
        return false;
    }
    IceVariant text;
    if (!cResStringTable::findText(text, mTableHash, key))
    {
        text.setText("");
    }
    // Negative alignments turn into large unsigned values, which setText rejects.
    return setText(static_cast<uint32_t>(hAlign), static_cast<uint32_t>(vAlign), text.getText());
}

bool cTextSprite::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        {
            const sApplication* app = sApplication::instance();
            const cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
            IceSceneGraph* graph = scene != nullptr ? scene->getObjectGraph() : nullptr;
            // The sprite is added again every frame. With no scene, or a pass out of range, it is
            // not added that frame.
            if (graph != nullptr && mPass >= 0 && mPass < IceSceneGraph::kPriorityCount)
            {
                graph->addToPass(mSprite->sprite(), mPass);
            }
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
