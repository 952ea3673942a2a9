#pragma once

#include "game/actor/cHitWork.h"

#include <cstdint>
#include <vector>

/// A moving platform for rooms: a hittable work that owns a solid body and follows a script of legs, each
/// a velocity (pixels a frame) held for a number of frames. It moves in task group 256, before its body
/// follows in the post-process, and carries whoever registered as its rider.
class cRoomPlatform final : public cHitWork
{
public:
    struct cLeg
    {
        int32_t frames = 0;
        IceVector3 velocity;
    };

    /// The body is `shape` around the position with `attribute`; `loop` repeats the legs, else the platform
    /// stops after the last one.
    cRoomPlatform(const IceVector3& position, const IceObjAdjust::Shape& shape, uint32_t attribute,
                  std::vector<cLeg> legs, bool loop);

    /// Makes a platform and attaches it under scene layer 2 (gimmicks); the scene context must be current.
    static cRoomPlatform* spawn(const IceVector3& position, const IceObjAdjust::Shape& shape,
                                uint32_t attribute, std::vector<cLeg> legs, bool loop);

    /// Frames moved so far.
    int32_t getFramesMoved() const { return mFramesMoved; }

    bool followScript(IceContext& ctx, IceContext::Stack& st);

private:
    std::vector<cLeg> mLegs;
    bool mLoop;
    int32_t mFramesMoved = 0;
};
