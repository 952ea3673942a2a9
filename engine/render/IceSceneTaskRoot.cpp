/*
 * Creates a scene's layer root tasks, each using the camera as transform parent and attached under
 * the parent task.
 */
#include "engine/render/IceSceneTaskRoot.h"

void IceSceneTaskRoot::createLayers(IceTask& parent, IceObjParams* camera, Layers& layers)
{
    for (SPtr& slot : layers)
    {
        slot = new IceSceneTaskRoot();
        slot->setParent(camera);
        parent.addChildTask(slot.get());
    }
}
