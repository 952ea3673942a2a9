/*
 * Moves a scene's view each frame. main asks calcTargetPos for the aim, which is taken from the
 * followed work or the fixed point, clamped to the scene's camera limits and snapped so the screen
 * stays in one area of the scroll map, y first and then x. A changed area code starts a transition
 * and may clear enemies for one frame. approach then glides mPosition toward the aim, and
 * writeTransform writes it, negated and shaken, into the task's matrix.
 */
#include "game/framework/cTaskCamera.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceFrameClock.h"
#include "engine/world/IceSScrollEng.h"
#include "engine/world/IceScroll.h"
#include "engine/world/IceSceneContext.h"
#include "game/framework/cScene.h"
#include "game/framework/sApplication.h"

#include <algorithm>
#include <cmath>

namespace
{
// Null when the scroll engine, its slot or an IceScroll in that slot is missing; callers then fall
// back to their no-map answers.
const IceScroll* currentScroll()
{
    const IceSScrollEng* engine = IceSScrollEng::instance();
    const IceSScrollEng::IceScrollSlot* slot = engine != nullptr ? engine->getSlot() : nullptr;
    return slot != nullptr ? dynamic_cast<const IceScroll*>(slot->scroll.get()) : nullptr;
}

/// The area size in pixels on each axis; 0 without a map.
void areaSize(float& width, float& height)
{
    width = 0.0f;
    height = 0.0f;
    if (const IceScroll* scroll = currentScroll())
    {
        const IceScroll::IceMapView& map = scroll->getMap();
        width = static_cast<float>(map.blockWidth() * map.chipWidth());
        height = static_cast<float>(map.blockHeight() * map.chipHeight());
    }
}

/// Where the screen edge lands when the centre `p` is pushed back into its area of size `size` (above 0):
/// the forbidden-area rule, or the low- and high-edge rules when a corner leaves the area.
float snapForbidden(float p, float size, float half)
{
    // start is the edge of p's area (trunc rounds toward zero). With size 400 and half 200, p 450
    // gives 200, a screen over 0 to 400, and p 700 gives 1000, a screen over 800 to 1200.
    const float start = std::trunc(p / size) * size;
    return p < start + size * 0.5f ? start - half : start + size + half;
}

/// The area codes under the four corners of the view centred on a point.
struct cViewCorners
{
    uint8_t lowLeft;
    uint8_t highLeft;
    uint8_t lowRight;
    uint8_t highRight;
};

cViewCorners viewCornersAt(const IceVector3& centre)
{
    // A screen centred at 200 covers 0 to 399.996, so no corner reads the next area at 400.
    const float left = centre.x - cTaskCamera::kHalfWidth;
    const float right = centre.x + cTaskCamera::kHalfWidthInside;
    const float low = centre.y - cTaskCamera::kHalfHeight;
    const float high = centre.y + cTaskCamera::kHalfHeightInside;
    return {cTaskCamera::areaCodeAt({left, low, 0.0f}), cTaskCamera::areaCodeAt({left, high, 0.0f}),
            cTaskCamera::areaCodeAt({right, low, 0.0f}), cTaskCamera::areaCodeAt({right, high, 0.0f})};
}
} // namespace

cTaskCamera::cTaskCamera() = default;

cTaskCamera::~cTaskCamera() = default;

uint8_t cTaskCamera::areaCodeAt(const IceVector3& point)
{
    const IceScroll* scroll = currentScroll();
    return scroll != nullptr ? scroll->getAreaCode(point) : 0;
}

uint8_t cTaskCamera::calcTargetPos(IceVector3& out) const
{
    IceVector3 p = mFixedPoint;
    if (!mFixedMode && mFollowed.get() != nullptr)
    {
        const IceVector3 at = mFollowed->getLocalMatrix().getTranslation();
        p = {at.x + mFollowOffset.x, at.y + mFollowOffset.y, 0.0f};
    }
    const sApplication* app = sApplication::instance();
    if (const cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr)
    {
        // A minimum above the maximum wins, as the first comparison does.
        const cSceneContext& ctx = scene->getContext();
        p.x = p.x < ctx.cameraMinX ? ctx.cameraMinX : (p.x > ctx.cameraMaxX ? ctx.cameraMaxX : p.x);
        p.y = p.y < ctx.cameraMinY ? ctx.cameraMinY : (p.y > ctx.cameraMaxY ? ctx.cameraMaxY : p.y);
    }
    float width = 0.0f;
    float height = 0.0f;
    areaSize(width, height);

    // The vertical test is made at the camera's current x, not the aim's.
    out = {mPosition.x, p.y, 0.0f};
    const uint8_t c = areaCodeAt(out);
    // An area of height 0 (no map, or a map whose header says so) cannot be snapped to.
    if (height > 0.0f)
    {
        if (c == kAreaForbidden)
        {
            out.y = snapForbidden(p.y, height, kHalfHeight);
        }
        else
        {
            const cViewCorners corners = viewCornersAt(out);
            // A bottom corner in another area puts the screen's low edge on the area start, and a
            // top corner in another area puts its high edge on the area end. The high rule wins
            // when both hold. With height 240, p.y 300 gives 360 either way.
            if (corners.lowLeft != c || corners.lowRight != c)
            {
                out.y = std::trunc(p.y / height) * height + kHalfHeight;
            }
            if (corners.highLeft != c || corners.highRight != c)
            {
                out.y = std::trunc(p.y / height + 1.0f) * height - kHalfHeight;
            }
        }
    }
    // Fixed x in fixed mode skips the horizontal snap and answers the code of the vertical test.
    if (mFixedMode && mFixedX)
    {
        out.x = mFixedPoint.x;
        return c;
    }
    out.x = p.x;
    const uint8_t c2 = areaCodeAt(out);
    if (width > 0.0f)
    {
        if (c2 == kAreaForbidden)
        {
            out.x = snapForbidden(p.x, width, kHalfWidth);
        }
        else
        {
            const cViewCorners corners = viewCornersAt(out);
            if (corners.lowLeft != c2 || corners.highLeft != c2)
            {
                out.x = std::trunc(p.x / width) * width + kHalfWidth;
            }
            if (corners.lowRight != c2 || corners.highRight != c2)
            {
                // This edge works from the x just computed, not from the aim.
                out.x = std::trunc(out.x / width + 1.0f) * width - kHalfWidth;
            }
        }
    }
    return c2;
}

bool cTaskCamera::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        uint8_t code = 0;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Kept in the coroutine locals so the code is still at hand after the sub-coroutine call.
        lo->code = calcTargetPos(mTarget);
        // mLastAreaCode starts at 0, so the first frame over a non-zero area counts as a change.
        if (lo->code != mLastAreaCode)
        {
            if (!mFixedX && !hold && clearOnAreaChange)
            {
                ICE_CO_CALL(&cTaskCamera::setEnemyRemove, new IceCoArgs);
            }
            if (IceSceneContext* context = IceSSceneContext::current())
            {
                context->setImmediateRun(true);
            }
            mInTransition = true;
            mLastAreaCode = lo->code;
        }
        approach();
        writeTransform();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cTaskCamera::setEnemyRemove(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (sApplication* app = sApplication::instance())
    {
        // Only the enemy bits are set, and they are cleared a frame later; other requests in the
        // mask stay as they were.
        app->setRemoveMask(app->getRemoveMask() | kEnemyRemoveMask);
    }
    ICE_CO_YIELD();
    if (sApplication* app = sApplication::instance())
    {
        app->setRemoveMask(app->getRemoveMask() & ~kEnemyRemoveMask);
    }
    ICE_CO_FINISH();
}

void cTaskCamera::approach()
{
    // One pass runs per whole or part frame of the step: 1 gives one pass, 2.5 gives three and 0
    // gives none.
    const float step = IceFrameClock::get().getTimeStep();
    for (float i = 0.0f; i < step; i += 1.0f)
    {
        const float dx = mTarget.x - mPosition.x;
        // A gap beyond the catch-up distance starts a glide that lasts until the gap is within
        // kSnapDistance; a smaller gap is jumped at once.
        if ((mFixedX && std::fabs(dx) > kFixedXCatchUpDistance) || std::fabs(dx) > kCatchUpDistance)
        {
            mCatchingUpX = true;
        }
        if (std::fabs(dx) < kSnapDistance || !mCatchingUpX)
        {
            mPosition.x = mTarget.x;
            mCatchingUpX = false;
        }
        else if (mFixedX)
        {
            // A 100 px gap moves 5 (clamped), and a 16 px gap moves 2.
            mPosition.x += std::clamp(dx / kFixedXStepDivisor, -kFixedXMaxStep, kFixedXMaxStep);
        }
        else
        {
            // At rate 0.25 a 100 px gap moves 8 (clamped), and a glide's last 3 px go to 2.25,
            // 1.69, 1.27 and 0.95, then snap.
            mPosition.x += std::clamp(mFollowRate * dx, -kMaxStep, kMaxStep);
        }

        const float dy = mTarget.y - mPosition.y;
        if (std::fabs(dy) > kCatchUpDistance)
        {
            mCatchingUpY = true;
        }
        if (std::fabs(dy) < kSnapDistance || !mCatchingUpY)
        {
            mPosition.y = mTarget.y;
            mCatchingUpY = false;
        }
        else
        {
            mPosition.y += std::clamp(mFollowRate * dy, -kMaxStep, kMaxStep);
        }
    }
    // The transition and any custom follow rate end once both axes sit on the aim.
    if (!mCatchingUpX && !mCatchingUpY)
    {
        mInTransition = false;
        mFollowRate = kDefaultFollowRate;
    }
}

float cTaskCamera::shakeAxis(float& amplitude, float& duration, float& elapsed)
{
    if (!(duration > elapsed))
    {
        return 0.0f;
    }
    const float r = mRand.randomFloat();
    // The offset fades with time: amplitude 4, duration 10 and elapsed 5 give twice the random
    // factor. The sign flips on every call.
    const float offset = (1.0f - elapsed / duration) * r * amplitude;
    amplitude = -amplitude;
    elapsed += getTimeScale() * IceFrameClock::get().getTimeStep();
    if (elapsed >= duration)
    {
        amplitude = 0.0f;
    }
    return offset;
}

void cTaskCamera::writeTransform()
{
    mShakeOffset.x = shakeAxis(mShakeAmplitude.x, mShakeDuration.x, mShakeElapsed.x);
    mShakeOffset.y = shakeAxis(mShakeAmplitude.y, mShakeDuration.y, mShakeElapsed.y);
    IceMatrix& m = getLocalMatrix();
    // The camera position is negated, the shake added and the result cut to whole pixels; z is set
    // to 0.
    m.setTranslation(
        {std::trunc(mShakeOffset.x - mPosition.x), std::trunc(mShakeOffset.y - mPosition.y), 0.0f});
    if (mZoom != 1.0f)
    {
        m.scale({mZoom, mZoom, 1.0f});
    }
    if (mRotation.x != 0.0f)
    {
        m.rotateX(mRotation.x);
    }
    if (mRotation.y != 0.0f)
    {
        m.rotateY(mRotation.y);
    }
    if (mRotation.z != 0.0f)
    {
        m.rotateZ(mRotation.z);
    }
}

void cTaskCamera::setPosition(const IceVector3& p, bool noRecalc)
{
    if (mFixedMode)
    {
        mFixedPoint = p;
    }
    else
    {
        mPosition = p;
    }
    if (noRecalc)
    {
        return;
    }
    // In follow mode the aim comes from the followed work or the fixed point, so p only sets the x
    // of the vertical area test before mPosition jumps to the aim.
    IceVector3 aim;
    calcTargetPos(aim);
    mPosition = aim;
    IceMatrix& m = getLocalMatrix();
    const float z = m.getTranslation().z;
    m.setTranslation({std::trunc(-mPosition.x), std::trunc(-mPosition.y), z});
}

void cTaskCamera::shakeHorizontal(float amplitude, float duration)
{
    if (sShakeObserver != nullptr)
    {
        sShakeObserver(0, amplitude, duration);
    }
    // Elapsed restarts at 0, so a running shake is replaced; the sign is the low bit of a fresh
    // draw.
    mShakeAmplitude.x = (mRand.random() & 1u) != 0 ? -amplitude : amplitude;
    mShakeElapsed.x = 0.0f;
    mShakeDuration.x = duration;
}

void cTaskCamera::shakeVertical(float amplitude, float duration)
{
    if (sShakeObserver != nullptr)
    {
        sShakeObserver(1, amplitude, duration);
    }
    mShakeAmplitude.y = (mRand.random() & 1u) != 0 ? -amplitude : amplitude;
    mShakeElapsed.y = 0.0f;
    mShakeDuration.y = duration;
}

void cTaskCamera::shake(float amplitude, float duration)
{
    // Each axis draws its own sign and tells the observer separately.
    shakeHorizontal(amplitude, duration);
    shakeVertical(amplitude, duration);
}
