/*
 * Keeps a list of sub-screen pieces, each attached to the list's layer under a given parent. Their
 * fade-ins and fade-outs start together, and all of them are removed together. Messages are opened
 * on the same layer, but the caller holds and ends them; the list does not.
 */
#include "game/scene/cSubScreenList.h"

#include "game/sub/cSubMessage.h"

void cSubScreenList::add(cSubBase* piece, IceObjParams* parent)
{
    // A null piece is ignored rather than attached.
    if (piece == nullptr)
    {
        return;
    }
    (void)piece->attachToLayer(kLayer, parent, true);
    // The list's shared pointer keeps the piece alive until endAll.
    mPieces.emplace_back(piece);
}

void cSubScreenList::startFadeIn() const
{
    for (const IceTSharedPointer<cSubBase>& piece : mPieces)
    {
        piece->startFadeIn();
    }
}

void cSubScreenList::startFadeOut() const
{
    for (const IceTSharedPointer<cSubBase>& piece : mPieces)
    {
        piece->startFadeOut();
    }
}

bool cSubScreenList::isFirstBusy() const
{
    // Only the first piece's busy flag is read. An empty list counts as not busy.
    return !mPieces.empty() && mPieces.front()->busy;
}

void cSubScreenList::endAll()
{
    for (const IceTSharedPointer<cSubBase>& piece : mPieces)
    {
        // Each piece is removed from the work, then clearing drops the list's references.
        cSubWork::removePiece(piece.get(), piece.get());
    }
    mPieces.clear();
}

IceTSharedPointer<cSubMessage> cSubScreenList::openMessage(int32_t kind, const char* table, const char* key,
                                                           int32_t choice, IceObjParams* parent,
                                                           int32_t priority)
{
    // The message is not added to mPieces, so the caller must end it with endMessage.
    IceTSharedPointer<cSubMessage> message(new cSubMessage);
    cSubMessage::SetupRecord record;
    record.kind = kind;
    record.textTable = table;
    record.textKey = key;
    record.layer = priority;
    message->setup(record);
    (void)message->attachToLayer(kLayer, parent, true);
    // The item is selected before the message starts opening.
    message->selectItem(choice);
    message->startOpen();
    return message;
}

void cSubScreenList::endMessage(IceTSharedPointer<cSubMessage>& message)
{
    if (message)
    {
        // The pointer is reset after removal, so calling endMessage again on it does nothing.
        cSubWork::removePiece(message.get(), message.get());
        message.reset();
    }
}
