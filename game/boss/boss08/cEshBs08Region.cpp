/*
 * Moves one region shot of boss 8 along a fixed polyline given relative to the screen. kPaths
 * holds four paths of ten points plus an end record; hasPathPoint bounds-checks a record, and
 * regionPathPoint turns a record into world space from the current camera. main places the shot on
 * point 0. Then, for each next point, it sets x and y motion channels that reach that point at the
 * shot's speed and waits for both to finish, drawing a fresh jitter every frame, until the end
 * record ends the shot.
 */
#include "game/boss/boss08/cEshBs08Region.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceObjMotion.h"
#include "game/boss/cBsKit.h"
#include "game/framework/sApplication.h"

#include <cmath>
#include <cstdio>

// Registers the class record, derived from IceTaskNode, that ICE_DECLARE_DTI declares in the
// header.
ICE_DEFINE_DTI(cEshBs08Region, IceTaskNode)

namespace
{
/// Below this a velocity component counts as none (the float epsilon).
constexpr float kTinySpeed = 1.1920929e-7f;
/// The screen's lower-left corner from the camera.
constexpr float kEshBs08RegionScreenHalfWidth = 200.0f;
// With kEshBs08RegionScreenHalfWidth, subtracted from the camera's position to give the screen's
// lower-left corner, which is the origin of kPaths.
constexpr float kScreenHalfHeight = 120.0f;
constexpr cActWork::ViewRect kRegionViewRect = {0, 0, 16, 16};

constexpr cEshBs08Region::PathPoint p(float x, float y)
{
    return {0, x, y, 0.0f};
}
// The end record; its coordinates are never read.
constexpr cEshBs08Region::PathPoint kEnd = {1, 0.0f, 0.0f, 0.0f};
} // namespace

// Paths 0 and 1 start at x -16 and finish at 416, just beyond the left and right of a 400 px wide
// screen; paths 2 and 3 run the other way.
const std::array<cEshBs08Region::Path, cBs08::kPatternCount> cEshBs08Region::kPaths = {{
    {p(-16, 80), p(48, 80), p(48, 48), p(112, 48), p(112, 80), p(288, 80), p(288, 48), p(352, 48), p(352, 80),
     p(416, 80), kEnd},
    {p(-16, 192), p(144, 192), p(144, 80), p(288, 80), p(288, 48), p(352, 48), p(352, 112), p(320, 112),
     p(320, 160), p(416, 160), kEnd},
    {p(416, 144), p(352, 144), p(352, 48), p(288, 48), p(288, 160), p(112, 160), p(112, 48), p(48, 48),
     p(48, 144), p(-16, 144), kEnd},
    {p(416, 192), p(256, 192), p(256, 80), p(112, 80), p(112, 48), p(48, 48), p(48, 112), p(80, 112),
     p(80, 160), p(-16, 160), kEnd},
}};

bool cEshBs08Region::hasPathPoint(int32_t pattern, int32_t n)
{
    // n may equal kPathPoints because each Path holds one record more, the end marker.
    if (pattern < 0 || pattern >= cBs08::kPatternCount || n < 0 || n > kPathPoints)
    {
        return false;
    }
    return kPaths[static_cast<size_t>(pattern)][static_cast<size_t>(n)].end == 0;
}

IceVector3 cEshBs08Region::regionPathPoint(int32_t pattern, int32_t n)
{
    // A negative pattern is refused like one above 3 (it would read before the table).
    if (!hasPathPoint(pattern, n))
    {
        return {};
    }
    // The camera is read on each call, so a target follows the camera as it stood when that
    // segment began.
    const IceVector3 camera = cBsKit::cameraPos();
    const PathPoint& point = kPaths[static_cast<size_t>(pattern)][static_cast<size_t>(n)];
    // Example: a camera at (1000, 500) and pattern 0's first point (-16, 80) give (784, 460, 0).
    return IceVector3(camera.x - kEshBs08RegionScreenHalfWidth + point.x,
                      camera.y - kScreenHalfHeight + point.y, point.z);
}

cEshBs08Region* cEshBs08Region::create(cBs08* boss, float speed, int32_t pattern)
{
    return cBsShotFrame::create<cEshBs08Region>(boss, speed, pattern);
}

cEshBs08Region::cEshBs08Region(cBs08* boss, float speed, int32_t pattern)
    : cBsShotFrame(0, boss != nullptr ? boss->getPlacement() : 0u, kKnockAwayOff, boss, cBs08::kSpriteFile,
                   kDrawLayer),
      mSpeed(speed), mPattern(pattern)
{
    setTypeIndex(kTypeIndex);
    setParamId(kHitParamId);
    setDirection(0);
    setFlipOnTurn(true);
    setViewRect(&kRegionViewRect);
    (void)playCreatorMotion(cBs08Names::kMotions[cBs08Names::kRegion]);
    // Hidden until main has placed it on its path's first point.
    setVisible(false);
}

void cEshBs08Region::jitter()
{
    sApplication* app = sApplication::instance();
    const float r1 = app != nullptr ? app->randomFloat() : 0.5f;
    const float r2 = app != nullptr ? app->randomFloat() : 0.5f;
    // Each random draw r maps to r·8 − 4, so draws in 0-1 give offsets within ±4 px; without an
    // application both draws are 0.5 and the offset is 0. It moves the sequence's local matrix,
    // not the shot's position.
    mJitter = IceVector3(r1 * 2.0f * kJitter - kJitter, r2 * 2.0f * kJitter - kJitter, 0.0f);
    if (IceObjSeq* seq = getSeq())
    {
        seq->getLocalMatrix().setTranslation(mJitter);
    }
}

bool cEshBs08Region::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (!hasPathPoint(mPattern, 0))
    {
        std::fprintf(stderr, "game: boss 8 region shot of pattern %d: there are only patterns 0-3; the shot ends.\n",
                     mPattern);
        endSelf();
        ICE_CO_END();
    }
    mStep = 0;
    setPos(regionPathPoint(mPattern, 0));
    setVisible(true);
    jitter();
    for (;;)
    {
        ++mStep;
        if (!hasPathPoint(mPattern, mStep))
        {
            endSelf();
            ICE_CO_END();
        }
        {
            const IceVector3 diff = regionPathPoint(mPattern, mStep) - getPos();
            const float length = std::sqrt(diff.x * diff.x + diff.y * diff.y + diff.z * diff.z);
            // A velocity of length mSpeed along the segment. Each channel runs diff / v = length /
            // speed frames, so x and y arrive together. Example: (-16, 80) to (48, 80) at speed 4
            // gives v (4, 0), a 16-frame x channel and no y channel.
            const IceVector3 v = length > 0.0f ? diff * (mSpeed / length) : IceVector3();
            if (std::fabs(v.x) >= kTinySpeed)
            {
                setMotionChannel(IceObjMotion::kPosX, v.x, 0.0f, diff.x / v.x);
            }
            if (std::fabs(v.y) >= kTinySpeed)
            {
                setMotionChannel(IceObjMotion::kPosY, v.y, 0.0f, diff.y / v.y);
            }
        }
        // A segment of zero length sets no channel, so the loop moves on to the next point in the
        // same update.
        while (hasMotionChannel(IceObjMotion::kPosX) || hasMotionChannel(IceObjMotion::kPosY))
        {
            ICE_CO_YIELD();
            jitter();
        }
    }
    ICE_CO_FINISH();
}
