/*
 * Keeps at most one message window. openMessage releases any earlier window, looks up the text,
 * then sets up, attaches and opens a new window under the scene's layer at its draw priority.
 * callDialog waits through the opening, the choice and the closing, then releases the window.
 * Every wait tests mMessage, so a window released elsewhere ends the dialog's waits instead of
 * being used.
 */
#include "game/scene/cSceneMessageBase.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "engine/world/cResStringTable.h"
#include "game/sub/cSubMessage.h"

cSceneMessageBase::cSceneMessageBase(cSceneManager* manager, IceWndView* view, cScene* parent, int32_t layer,
                                     int32_t drawPriority)
    : cScene(manager, view, parent), mMessageLayer(layer), mMessagePriority(drawPriority)
{
}

cSceneMessageBase::~cSceneMessageBase()
{
    releaseMessage();
}

void cSceneMessageBase::openMessage(const char* table, const char* key, int32_t kind)
{
    // Releasing first means a second open replaces the window rather than stacking another one.
    releaseMessage();
    mShownKey = key;
    // The text is looked up through the table's name hash, and the window gets the resolved text
    // rather than the key.
    const IceVariant text = cResStringTable::getText(IceNameHash(table), key);
    mMessage = new cSubMessage;
    cSubMessage::SetupRecord record;
    record.kind = kind;
    record.textKey = text.getText();
    record.layer = mMessagePriority;
    mMessage->setup(record);
    mMessage->attachToLayer(mMessageLayer, this, true);
    mMessage->startOpen();
}

void cSceneMessageBase::releaseMessage()
{
    if (mMessage)
    {
        mMessage->requestEnd();
        // Hidden at once rather than left visible until the end request takes effect.
        mMessage->setVisible(false);
        mMessage.reset();
    }
}

bool cSceneMessageBase::callDialog(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgscallDialog);
    openMessage(args->table, args->key, args->kind);
    while (mMessage && mMessage->animating)
    {
        ICE_CO_YIELD();
    }
    // mLastAnswer receives the choice. If the window disappears before an answer, the previous
    // mLastAnswer is what args->answer gets.
    while (mMessage && !mMessage->updateChoice(&mLastAnswer, true))
    {
        ICE_CO_YIELD();
    }
    args->answer = mLastAnswer;
    if (mMessage)
    {
        mMessage->startClose();
    }
    while (mMessage && mMessage->animating)
    {
        ICE_CO_YIELD();
    }
    releaseMessage();
    ICE_CO_FINISH();
}
