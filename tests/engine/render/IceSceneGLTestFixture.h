#pragma once

#include "IceGraDeviceGLTestFixture.h"

#include "engine/core/IceFrameClock.h"
#include "engine/render/IceSceneGraph.h"

/// Scene graphs drawn on the OpenGL device: the frame clock past frame 0, so transforms and colours set
/// before the first draw are not hidden by caches stamped at frame 0, and a 16 × 16 target seen by a
/// camera with one world unit to the pixel, the origin at the target's centre and y up.
class IceSceneGLTest : public IceGraDeviceGLTest
{
protected:
    static constexpr int32_t kTargetSide = 16;

    void SetUp() override
    {
        IceFrameClock::get().reset();
        IceFrameClock::get().setFrameCounter(1);
        IceGraDeviceGLTest::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        target = new E::IceResRTarget();
        frame(E::CmdCreateRTarget(*target, 0, kTargetSide, kTargetSide));
    }
    void TearDown() override
    {
        target.reset();
        IceGraDeviceGLTest::TearDown();
        IceFrameClock::get().reset();
    }

    /// A pass drawing into the target with its camera and a scissor rectangle over the whole target. The
    /// view scales depth by `viewDepthScale`; depth −8..8 in view space lands inside 0..1.
    IceSceneGraph::IceSOPass::SPtr makePass(int32_t passIndex, float viewDepthScale = 1.0f) const
    {
        IceSceneGraph::IceSOPass::SPtr pass(new IceSceneGraph::IceSOPass(passIndex));
        constexpr float kHalf = kTargetSide / 2.0f;
        pass->setTarget(target.get());
        pass->setScissorRect(-kHalf, -kHalf, kTargetSide, kTargetSide);
        IceMatrix projection = IceMatrix::scaling({1.0f / kHalf, 1.0f / kHalf, 1.0f / 16.0f});
        projection.translate({0.0f, 0.0f, 0.5f});
        pass->setProjection(projection);
        pass->setView(IceMatrix::scaling({1.0f, 1.0f, viewDepthScale}));
        return pass;
    }

    E::IceResRTarget::SPtr target;
};
