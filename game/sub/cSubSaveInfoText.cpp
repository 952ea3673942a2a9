/*
 * Builds one labelled value row of the save information out of sprite pictures and a digit
 * counter. setLabel places the widget and sets labelWidth and drawLayer, which every value method
 * reads to place its picture, so it must run first. Each value method first ends the previous
 * value, so at most one of valueWord and counter exists at a time. The fades play no motion and
 * only clear busy.
 */
#include "game/sub/cSubSaveInfoText.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/framework/sDataManager.h"
#include "game/hud/cHudStgDigit.h"

#include <algorithm>

cSubSaveInfoText::cSubSaveInfoText() : cSubBase(0), playerLabel(kPlayerLabel) {}

cSubSaveInfoText::~cSubSaveInfoText()
{
    clear();
}

IceObjSeq* cSubSaveInfoText::makeWord(const char* spriteFile, uint32_t motionHash, float x)
{
    IceObjSeq* seq = createObjSeq(spriteFile);
    (void)playMotion(seq, motionHash, playerLabel);
    seq->setLayer(drawLayer);
    // Row 3 of the local matrix is its translation, so the picture sits x pixels right of the
    // widget's origin.
    seq->getLocalMatrix().setRow(3, x, 0.0f, 0.0f, 1.0f);
    return seq;
}

void cSubSaveInfoText::setLabel(float width, int32_t labelIndex, const IceVector3& position, int32_t layer,
                                bool withEqualSign)
{
    drawLayer = layer;
    labelWidth = width;
    setPosition(position);
    // The life label is swapped before the table lookup, so index 5 is the only one affected; any
    // index outside kLabels then shows no label.
    if (labelIndex == kLabelLife && sDataManager::isLanguageOther())
    {
        labelIndex = kLabelLives;
    }
    removePiece(label.get());
    label = nullptr;
    if (labelIndex >= 0 && static_cast<size_t>(labelIndex) < kLabels.size())
    {
        const cLabelRow& row = kLabels[static_cast<size_t>(labelIndex)];
        label = makeWord(kWordSpriteSet, IceNameHash(row.motion), row.x);
    }
    removePiece(equalSign.get());
    equalSign = nullptr;
    if (withEqualSign)
    {
        // The equal sign is placed from the label's width rather than from its x: with width 40 it
        // stands at 44.
        equalSign = makeWord(kWordSpriteSet, IceNameHash(kEqualMotion), labelWidth + kEqualGap);
    }
    setVisible(true);
}

void cSubSaveInfoText::clearValue()
{
    removePiece(valueWord.get());
    valueWord = nullptr;
    if (counter)
    {
        removePiece(counter.get(), counter.get());
        counter = nullptr;
    }
}

void cSubSaveInfoText::setValueWord(float offset, const char* spriteFile, uint32_t motionHash)
{
    clearValue();
    // With labelWidth 40 and offset 0, the word stands at 56.
    valueWord = makeWord(spriteFile, motionHash, offset + kWordGap + labelWidth);
}

void cSubSaveInfoText::showDigits(uint32_t flags, int32_t cells, float x, uint32_t value)
{
    clearValue();
    counter = new cHudStgDigit(flags, cells, {x, 0.0f, 0.0f});
    counter->setValue(value, true);
    counter->setDrawLayer(drawLayer);
    addChildWork(counter.get(), nullptr);
}

void cSubSaveInfoText::setNumber(float offset, int32_t value, int32_t places)
{
    // For example, labelWidth 40, offset 0 and value -3 give digits starting at x 44 that show 0.
    showDigits(cHudStgDigit::kFlagFixedWidth, places, offset + kNumberGap + labelWidth,
               static_cast<uint32_t>(std::max(value, 0)));
}

void cSubSaveInfoText::setPlayTime(uint32_t frames)
{
    const cPlayTime t = splitPlayTime(frames);
    // The clock value packs each field into two decimal digits: 1 h 2 min 3 s gives 10203, which
    // is drawn in 8 cells together with the colons.
    showDigits(cHudStgDigit::kFlagFixedWidth | cHudStgDigit::kFlagClock, kClockCells, labelWidth + kClockGap,
               t.hours * 10000 + t.minutes * 100 + t.seconds);
}

void cSubSaveInfoText::clear()
{
    clearValue();
    removePiece(label.get());
    label = nullptr;
    removePiece(equalSign.get());
    equalSign = nullptr;
}

bool cSubSaveInfoText::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    busy = false;
    ICE_CO_FINISH();
}

bool cSubSaveInfoText::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    // The qualified call runs this class's fadeIn even in a subclass that overrides fadeIn.
    return cSubSaveInfoText::fadeIn(ctx, st);
}
