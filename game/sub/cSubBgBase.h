#pragma once

#include "game/sub/cSubWork.h"

#include <cstdint>

class IceObjSeq;

/// A sub-screen piece that shows one motion of a sprite set as a still picture until it is removed.
class cSubBgBase : public cSubWork
{
public:
    struct SetupRecord
    {
        /// Passed to setTypeIndex.
        int32_t typeIndex = 0;
        /// A loaded sprite set.
        const char* spriteFile = nullptr;
        /// The motion's name hash.
        uint32_t motion = 0;
        /// Position in the parent's space, pixels.
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        /// Draw layer 0..63.
        int32_t layer = 0;
    };

    cSubBgBase();
    ~cSubBgBase() override = default;

    void setup(const SetupRecord& record);
    /// Yields for ever: the picture stays until the work is removed.
    bool main(IceContext& ctx, IceContext::Stack& st) override;

    /// Owned by the work as its child task; null before setup.
    IceObjSeq* seq = nullptr;
};
