/*
 * Checks that createLayers appends kLayerCount layer roots after the scene's existing children,
 * each parented to the camera as an IceObjParams. Objects placed under a layer then take the
 * camera's transform, and a frame of the task tree keeps all the roots.
 */
#include "engine/render/IceSceneTaskRoot.h"

#include "engine/core/IceFrameClock.h"

#include <gtest/gtest.h>

namespace
{
TEST(IceSceneTaskRoot, LayersFollowTheParentsChildrenInOrderAndCarryTheCamera)
{
    IceFrameClock::get().setFrameCounter(1);
    IceTask::SPtr scene(new IceTask());
    IceTask::SPtr earlier(new IceTask());
    scene->addChildTask(earlier.get());
    IceObjParams camera;
    camera.getLocalMatrix().setTranslation({-100.0f, 20.0f, 0.0f});

    IceSceneTaskRoot::Layers layers;
    IceSceneTaskRoot::createLayers(*scene, &camera, layers);

    ASSERT_EQ(scene->getChildCount(), 1u + IceSceneTaskRoot::kLayerCount);
    // Skips the child added earlier: the layers must follow it in order.
    auto child = std::next(scene->getChildren().begin());
    for (const IceSceneTaskRoot::SPtr& layer : layers)
    {
        ASSERT_TRUE(layer);
        EXPECT_EQ(child->get(), static_cast<IceTaskNode*>(layer.get()));
        EXPECT_EQ(layer->IceObjParams::getParent(), &camera);
        ++child;
    }

    // An object under a layer root moves with the camera.
    IceObjParams object;
    object.setParent(layers[6].get());
    object.getLocalMatrix().setTranslation({5.0f, 0.0f, 0.0f});
    // The camera's x of −100 plus the object's local 5 gives −95, and y takes the camera's 20.
    EXPECT_FLOAT_EQ(object.getWorldMatrix()(3, 0), -95.0f);
    EXPECT_FLOAT_EQ(object.getWorldMatrix()(3, 1), 20.0f);

    // The roots idle: a frame of the scene keeps them all.
    IceTaskNode::updateTree(scene.get());
    EXPECT_EQ(scene->getChildCount(), 1u + IceSceneTaskRoot::kLayerCount);
    IceFrameClock::get().reset();
}
} // namespace
