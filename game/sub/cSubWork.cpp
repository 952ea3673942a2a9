/*
 * Gives sub-screen pieces shared helpers: placing a work, starting a motion without restarting one
 * already running, counting a motion's remaining frames, and detaching and ending a piece.
 */
#include "game/sub/cSubWork.h"

#include "engine/core/IceTask.h"
#include "engine/core/IceVariant.h"
#include "engine/world/IcePlayer.h"

#include <algorithm>

cSubWork::cSubWork(uint32_t value) : cWork(value, 0, 0, 0)
{
    setType(kKindSubScreen);
}

void cSubWork::setPosition(const IceVector3& position)
{
    getMotion().setPosition(position);
    // Only the translation row: a piece's scale and rotation stay as they are.
    getLocalMatrix().setRow(3, position.x, position.y, position.z, 1.0f);
}

IceObjSeq::IcePlayer* cSubWork::playMotion(IceObjSeq* seq, uint32_t hash, const IceVariant& label)
{
    if (seq == nullptr)
    {
        return nullptr;
    }
    // A piece's motions start with restart off: the motion already shown keeps running.
    if (seq->getCurrentHash() == hash && seq->getPlayer() != nullptr && seq->getSetup() != nullptr &&
        seq->getSetup()->hasSequence(*seq, hash))
    {
        return seq->getPlayer();
    }
    // Reached when another motion is showing, there is no player or setup, or the setup lacks
    // hash; play's result is returned as is.
    return seq->play(hash, label, 0.0f);
}

float cSubWork::remainingFrames(const IceObjSeq::IcePlayer* player)
{
    // Clamped at 0, so a player of length 60 at time 75 gives 0 rather than -15.
    return player != nullptr ? std::max(0.0f, player->getLength() - player->getPlayTime()) : 0.0f;
}

void cSubWork::removePiece(IceObjSeq* seq)
{
    if (seq != nullptr)
    {
        seq->IceObjParams::setParent(nullptr);
        seq->setVisible(false);
        seq->requestRemove();
    }
}

void cSubWork::removePiece(IceTask* task, IceObjParams* transform)
{
    if (task != nullptr)
    {
        transform->setParent(nullptr);
        transform->setVisible(false);
        task->requestEnd();
    }
}
