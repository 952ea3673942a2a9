/*
 * Builds and drives a moving platform for test rooms. The constructor sets the work up as a
 * gimmick with a solid body and starts followScript as a coroutine in the post-process task group;
 * spawn also attaches it under the gimmick layer. Each time the coroutine resumes, it moves by the
 * current leg's velocity, carries its riders and counts one frame, then yields. After the last leg
 * it either wraps to the first leg or stops at rest.
 */
#include "tests/game/support/cRoomPlatform.h"

#include "engine/core/IceCoroutine.h"

#include <utility>

namespace
{
/// Scene layer of gimmicks.
constexpr int32_t kGimmickLayer = 2;
} // namespace

cRoomPlatform::cRoomPlatform(const IceVector3& position, const IceObjAdjust::Shape& shape, uint32_t attribute,
                             std::vector<cLeg> legs, bool loop)
    : cHitWork(0, 0, 0, 0), mLegs(std::move(legs)), mLoop(false)
{
    // A loop of legs without frames would never yield.
    for (const cLeg& leg : mLegs)
    {
        // Looping needs both the request and at least one leg with frames: two legs of 0 frames
        // with loop true leave mLoop false, so the script ends instead of cycling.
        mLoop = mLoop || (loop && leg.frames > 0);
    }
    setType(kKindGimmick);
    setPos(position);
    setObjAdjust(shape, attribute);
    // The script's state lives in the coroutine, so it starts on the group's next run rather than
    // here.
    launchCoroutine(&cRoomPlatform::followScript, new IceCoArgs, kGroupTablePostProc);
}

cRoomPlatform* cRoomPlatform::spawn(const IceVector3& position, const IceObjAdjust::Shape& shape,
                                    uint32_t attribute, std::vector<cLeg> legs, bool loop)
{
    auto* platform = new cRoomPlatform(position, shape, attribute, std::move(legs), loop);
    platform->attachToLayer(kGimmickLayer, nullptr, true);
    return platform;
}

bool cRoomPlatform::followScript(IceContext& ctx, IceContext::Stack& st)
{
    // Locals live in this struct so the leg and frame indices survive each yield; plain C++ locals
    // would be lost between resumes.
    struct IceCoLocalImpl : IceCoLocal
    {
        size_t leg = 0;
        int32_t frame = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    while (lo->leg < mLegs.size())
    {
        // A leg of 0 frames is skipped without moving or yielding.
        for (lo->frame = 0; lo->frame < mLegs[lo->leg].frames; ++lo->frame)
        {
            {
                const IceVector3 v = mLegs[lo->leg].velocity;
                setVelocity(v);
                setPosition(getPos() + v);
                // Riders that landed since the last frame ride along by whole pixels.
                carryRiders(v);
                ++mFramesMoved;
            }
            ICE_CO_YIELD();
        }
        ++lo->leg;
        // Wraps only after the last leg: with 2 legs and looping, the leg index goes 0, 1, 0, 1,
        // and so on.
        if (mLoop && lo->leg == mLegs.size())
        {
            lo->leg = 0;
        }
    }
    // On stopping, the velocity is zeroed and riders are carried by nothing, so nothing pushes
    // them after the last leg.
    setVelocity({});
    carryRiders({});
    ICE_CO_FINISH();
}
