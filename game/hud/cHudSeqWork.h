#pragma once

#include "game/framework/TitleUtil.h"
#include "game/hud/cHudWork.h"

#include <cstdint>

/// A HUD widget that shows one sprite sequence. Closing it hides and lets go of the sequence and ends the
/// widget; widgets that hold more close that too.
class cHudSeqWork : public cHudWork
{
public:
    explicit cHudSeqWork(uint32_t value) : cHudWork(value) {}
    ~cHudSeqWork() override;

    virtual void close();

    TitleUtil::cObjSeq& getSeq() { return mSeq; }
    const TitleUtil::cObjSeq& getSeq() const { return mSeq; }

protected:
    /// Loads `osbName` in `drawLayer` under this widget and plays `motionHash` from its start; false when the
    /// set is not loaded or lacks the motion.
    bool showMotion(const char* osbName, uint32_t motionHash, int32_t drawLayer);

    TitleUtil::cObjSeq mSeq;
};
