/*
 * Builds a framed message window holding one text and, by kind, either a two-way YES/NO choice
 * with a cursor, nothing more, or a decide icon. setup creates every part hidden and attached to
 * the message; the parts become visible later through showParts, while the window itself is
 * reached through framedWindow. startOpen and startClose run the open and close coroutines, and
 * both go through runWindow. While the window is up, the owner calls updateChoice once per frame.
 * That call changes `current` through moveChoice and selectItem, and selectItem also updates the
 * frame motions, the label colours and the cursor target. clearItems detaches every part except
 * the window, which the destructor releases afterwards.
 */
#include "game/sub/cSubMessage.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cTextSprite.h"
#include "game/framework/sApplication.h"

#include <string>

// ---- cSubMessageCursor

cSubMessage::cSubMessageCursor::cSubMessageCursor(float width, const char* motion, const IceVariant& label,
                                                  int32_t layer)
    : cSubMenuCursor(width, cSubMenuBase::kCursorSpriteSet, motion, label, layer)
{
}

void cSubMessage::cSubMessageCursor::beginPlayAnim(const char* name, const IceVariant& label)
{
    // The animation becomes the resting motion, so nothing is replayed after the wait.
    idleMotion = IceNameHash(name);
    cSubMenuCursor::beginPlayAnim(name, label, true, false);
}

// ---- cSubMessage

cSubMessage::cSubMessage() : cSubSelectBase(0) {}

cSubMessage::~cSubMessage()
{
    // The choices, cursor and texts are detached while the message is still whole, and only then
    // is the window released.
    clearItems();
    window.reset();
}

IceTSharedPointer<cSubBaseSeq> cSubMessage::makePart(const char* spriteFile, const char* motion,
                                                     const IceVector3& position, int32_t drawLayer,
                                                     bool inOut)
{
    cSubBaseSeq::SetupRecord record = cSubBaseSeq::recordAt(spriteFile, motion, position, drawLayer);
    record.hasInOut = inOut;
    // The in and out motions are set even when `inOut` is false; hasInOut decides whether they are
    // used.
    record.inMotion = kWindowInMotion;
    record.outMotion = kWindowOutMotion;
    IceTSharedPointer<cSubBaseSeq> part = cSubBaseSeq::createChild(*this, record);
    // The part starts hidden, so nothing shows before the open.
    part->setVisible(false);
    return part;
}

cTextSprite* cSubMessage::makeText(const char* textTable, const IceVector3& position)
{
    cTextSprite* sprite = createTextSprite(textTable);
    // Putting the text on the message's layer keeps it on the same pass as the window.
    sprite->setPass(layer);
    sprite->getLocalMatrix().setTranslation(position);
    sprite->setVisible(false);
    return sprite;
}

void cSubMessage::setup(const SetupRecord& record)
{
    layer = record.layer;
    kind = record.kind;
    // A YES/NO message gets 2 choices and every other kind gets 0. With 0, the loop below builds
    // nothing and no cursor is made.
    choiceCount = kind == kKindYesNo ? static_cast<int32_t>(kChoiceWords.size()) : 0;

    window = makePart(kWindowSpriteSet, kWindowMotion, {0.0f, 0.0f, 0.0f}, layer, true);
    for (int32_t c = 0; c < choiceCount; ++c)
    {
        const size_t i = static_cast<size_t>(c);
        // The words draw one layer above their frames. Each frame starts in the off motion until
        // selectItem picks one.
        choiceLabels[i] = makePart(kWordSpriteSet, kChoiceWords[i], kChoicePositions[i], layer + 1, false);
        choiceFrames[i] = makePart(kWindowSpriteSet, kChoiceOffMotion, kChoicePositions[i], layer, false);
    }
    if (choiceCount > 0)
    {
        cursor = new cSubMessageCursor(kCursorWidth, cSubMenuBase::kCursorMotions[0], playerLabel, layer);
        // Registering the cursor as a child work makes the message drive its update.
        addChildWork(cursor.get(), nullptr);
        cursor->setVisible(false);
    }

    text = makeText(record.textTable, kTextPosition);
    // With a loaded table, textKey is looked up as a key. Without a table pointer, textKey is
    // shown as the literal text. A table pointer whose table did not load shows no text.
    if (text->getTextTable() != nullptr)
    {
        (void)text->setTextByKey(kAlignCentre, kAlignCentre, record.textKey);
    }
    else
    {
        (void)text->setText(kAlignCentre, kAlignCentre,
                            record.textTable == nullptr ? record.textKey : nullptr);
    }
    if (kind == kKindDecide)
    {
        // The icon needs no table, because its text is the font tag itself.
        decideIcon = makeText(nullptr, kDecideIconPosition);
        (void)decideIcon->setText(kAlignCentre, kAlignCentre, kDecideIconText);
    }
    // Applies the initial selection. With no choices this selects none, but it still records
    // `current`.
    selectItem(current);
    setVisible(true);
}

void cSubMessage::startOpen()
{
    startOpenAction(toBody(&cSubMessage::open));
}

void cSubMessage::startClose()
{
    startCloseAction(toBody(&cSubMessage::close));
}

void cSubMessage::moveChoice(int32_t step, bool withSound)
{
    // Adding choiceCount keeps the left side non-negative before the modulo, and callers reach
    // this only when choiceCount > 0. Example with 2 choices: current 0 and step -1 gives
    // (0+2-1)%2 = 1; current 1 and step +1 gives 0.
    current = (current + choiceCount + step) % choiceCount;
    selectItem(current);
    if (withSound)
    {
        (void)cStageEvent::playSe(kSeCursor, kSeAnswerFlags);
    }
}

bool cSubMessage::updateChoice(int32_t* result, bool withSound)
{
    const sApplication* app = sApplication::instance();
    // Without an application there is no input to read, so no answer is given.
    if (app == nullptr)
    {
        return false;
    }
    // Decide is checked first, so it wins over cancel or a direction pressed in the same frame.
    // Non-question kinds answer with whatever `current` holds.
    if (app->isButtonPressed(kButtonDecide))
    {
        if (withSound)
        {
            (void)cStageEvent::playSe(kSeDecide, kSeAnswerFlags);
        }
        if (result != nullptr)
        {
            *result = current;
        }
        return true;
    }
    if (app->isButtonPressed(kButtonCancel))
    {
        // On other kinds a cancel ends the frame, so left and right are not read that frame
        // either.
        if (kind != kKindYesNo)
        {
            return false;
        }
        // The selection visibly moves to NO before the answer is reported.
        current = kAnswerNo;
        selectItem(kAnswerNo);
        if (withSound)
        {
            (void)cStageEvent::playSe(kSeCancel, kSeAnswerFlags);
        }
        if (result != nullptr)
        {
            *result = kAnswerNo;
        }
        return true;
    }
    // Left ends the frame even without choices, so right is never read in a frame where left
    // repeats.
    if (app->isButtonRepeat(kButtonLeft))
    {
        if (choiceCount > 0)
        {
            moveChoice(-1, withSound);
        }
        return false;
    }
    if (app->isButtonRepeat(kButtonRight) && choiceCount > 0)
    {
        moveChoice(1, withSound);
    }
    return false;
}

void cSubMessage::selectItem(int32_t index)
{
    // An index outside the choices selects none: no choice's place is read for it.
    if (index >= 0 && index < choiceCount)
    {
        // For an out-of-range index the cursor keeps its previous target.
        cursorTarget = kChoicePositions[static_cast<size_t>(index)];
    }
    for (int32_t c = 0; c < choiceCount; ++c)
    {
        const size_t i = static_cast<size_t>(c);
        if (choiceFrames[i])
        {
            // Only the selected frame plays the on motion; every other frame is switched to off.
            choiceFrames[i]->setMotions(c == index ? kChoiceOnMotion : kChoiceOffMotion, false, nullptr,
                                        nullptr);
        }
        if (choiceLabels[i])
        {
            choiceLabels[i]->setModColor(c == index ? kSelectedColor : kUnselectedColor);
        }
    }
    setCurrent(index);
}

void cSubMessage::clearItems()
{
    if (cursor)
    {
        removePiece(cursor.get(), cursor.get());
        cursor.reset();
    }
    // All slots are walked whatever choiceCount is, and empty ones are skipped.
    for (size_t i = 0; i < choiceLabels.size(); ++i)
    {
        // Iterating pointers to the members lets one body detach and reset each slot in place.
        for (IceTSharedPointer<cSubBaseSeq>* part : {&choiceLabels[i], &choiceFrames[i]})
        {
            if (*part)
            {
                removePiece(part->get(), part->get());
                part->reset();
            }
        }
    }
    for (IceTSharedPointer<cTextSprite>* sprite : {&text, &decideIcon})
    {
        if (*sprite)
        {
            removePiece(sprite->get(), sprite->get());
            sprite->reset();
        }
    }
}

void cSubMessage::showParts(bool visible)
{
    // The window is left alone here, because its in and out motions are handled through
    // framedWindow.
    if (cursor)
    {
        cursor->setVisible(visible);
    }
    for (size_t i = 0; i < choiceLabels.size(); ++i)
    {
        if (choiceLabels[i])
        {
            choiceLabels[i]->setVisible(visible);
        }
        if (choiceFrames[i])
        {
            choiceFrames[i]->setVisible(visible);
        }
    }
    for (cTextSprite* sprite : {text.get(), decideIcon.get()})
    {
        if (sprite != nullptr)
        {
            sprite->setVisible(visible);
        }
    }
}

bool cSubMessage::stay(IceContext& ctx, IceContext::Stack& st)
{
    return cSubBase::stay(ctx, st);
}

bool cSubMessage::open(IceContext& ctx, IceContext::Stack& st)
{
    // open and close share runWindow and differ only in direction.
    return runWindow(ctx, st, true);
}

bool cSubMessage::close(IceContext& ctx, IceContext::Stack& st)
{
    return runWindow(ctx, st, false);
}

void cSubMessage::startPushMotion()
{
    // The pushed motion is the first cursor motion's name with the push suffix. The temporary
    // string lives until the end of the full expression, so c_str() stays valid during the call.
    // Because it becomes the idle motion, the cursor stays in the pushed pose.
    cursor->beginPlayAnim((std::string(cSubMenuBase::kCursorMotions[0]) + cSubMenuBase::kPushSuffix).c_str(),
                          playerLabel);
}
