/*
 * Holds one sequence. showMotion loads and plays it, close hides and releases it and ends the
 * widget, and the destructor releases it.
 */
#include "game/hud/cHudSeqWork.h"

cHudSeqWork::~cHudSeqWork()
{
    mSeq.release();
}

void cHudSeqWork::close()
{
    mSeq.setVisible(false);
    mSeq.release();
    requestEnd();
}

bool cHudSeqWork::showMotion(const char* osbName, uint32_t motionHash, int32_t drawLayer)
{
    return showPicture(mSeq, osbName, motionHash, drawLayer) && mSeq.getPlayer() != nullptr;
}
