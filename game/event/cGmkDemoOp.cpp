/*
 * Builds the opening story screen from three child parts (text, backdrop and mask) and scrolls the
 * text once the stage event's boss state reaches step 2. mTextPos holds the text position, and
 * placeText pushes it to the text part after each change. At the story's end y the event is set to
 * step 3, and kEndFrames later the screen hides and ends.
 */
#include "game/event/cGmkDemoOp.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "engine/world/IceObjSeq.h"
#include "game/event/cEventBase.h"
#include "game/framework/sApplication.h"
#include "game/framework/sDataManager.h"
#include "game/sub/cSubBaseSeq.h"

namespace
{
// Asks a part to end and drops this screen's reference; an empty pointer is left alone.
void endPart(IceTSharedPointer<cSubBaseSeq>& part)
{
    if (part)
    {
        part->requestEnd();
        part.reset();
    }
}
} // namespace

cGmkDemoOp::cGmkDemoOp(uint32_t variant) : cSubBase(variant), mEnglish(sDataManager::isLanguageOther() ? 1 : 0)
{
    // The text and the mask come from the language's set; the backdrop set is the same for every
    // language.
    const char* textSet = mEnglish != 0 ? kTextSetOther : kTextSet;
    mTextPart = makePart(textSet, story().motion, kTextLayer, kTextLayer);
    // The text starts below its end: variant 0 in language 0 climbs from −170 to 270.
    mTextPos.y = story().startY[languageColumn()];
    placeText();
    mBackPart = makePart(kBackSet, kBackMotion, kTextLayer, kBackLayer);
    IceObjMotion& back = mBackPart->getMotion();
    // The scale multiplies the motion's own value, so a scale of 1 becomes 25.
    back.setValue(IceObjMotion::kScaleX, back.getValue(IceObjMotion::kScaleX) * kBackScale);
    back.setValue(IceObjMotion::kScaleY, back.getValue(IceObjMotion::kScaleY) * kBackScale);
    back.apply();
    mMaskPart = makePart(textSet, kMaskMotion, kMaskLayer, kMaskLayer);
}

cGmkDemoOp::~cGmkDemoOp()
{
    endPart(mTextPart);
    endPart(mBackPart);
    endPart(mMaskPart);
}

const cGmkDemoOp::cStory& cGmkDemoOp::story() const
{
    // Only the nightmare variant takes row 1; any other flag value tells row 0.
    return kStories[getFlags() == kVariantNightmare ? 1 : 0];
}

IceTSharedPointer<cSubBaseSeq> cGmkDemoOp::makePart(const char* spriteFile, const char* motion,
                                                     int32_t recordLayer, int32_t drawLayer)
{
    cSubBaseSeq::SetupRecord record;
    record.typeIndex = 0;
    record.spriteFile = spriteFile;
    record.stayMotion = motion;
    record.layer = recordLayer;
    record.hasInOut = false;
    IceTSharedPointer<cSubBaseSeq> part = cSubBaseSeq::createChild(*this, record);
    if (part->seq)
    {
        part->seq->setLayer(drawLayer);
    }
    part->setMotions(motion, false, nullptr, nullptr);
    return part;
}

void cGmkDemoOp::placeText()
{
    if (mTextPart)
    {
        mTextPart->setPosition(mTextPos);
    }
}

bool cGmkDemoOp::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Checked every frame; while there is no stage event the screen keeps waiting.
        if (const cStageEvent* event = getStageEvent();
            event != nullptr && event->getBossState() == cEventBase::kBossStep2)
        {
            break;
        }
        ICE_CO_YIELD();
    }
    for (;;)
    {
        {
            // The scroll reads decide whatever the scene's input lock: the story is told while play is locked.
            const sApplication* app = sApplication::instance();
            const bool fast = app != nullptr && app->isButtonHeld(kButtonDecide);
            // Example: variant 0 in language 0 climbs 440 px, about 4400 frames at 0.1 or 220
            // frames with decide held.
            mTextPos.y += fast ? kFastScrollStep : kScrollStep;
            placeText();
        }
        // The check comes after the move, so the last step can pass the end y by up to one step.
        if (mTextPos.y >= story().endY[languageColumn()])
        {
            break;
        }
        ICE_CO_YIELD();
    }
    // Step 3 is set only when an event is still there.
    if (cStageEvent* event = getStageEvent())
    {
        event->setBossState(cEventBase::kBossStep3);
    }
    ICE_CO_SLEEP(kEndFrames);
    setVisible(false);
    requestEnd();
    ICE_CO_FINISH();
}
