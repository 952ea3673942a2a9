/*
 * Restores a scene context to its starting values. The game's numeric fields go back to their
 * defaults, and hits during a pause are switched off. The working value tree is rebuilt as a deep
 * copy of the template tree. The input lock is left untouched.
 */
#include "game/framework/cSceneContext.h"

#include "engine/core/IceJSONValue.h"

#include <vector>

namespace
{
// Depth-first deep copy: each child of `from` is rebuilt with its name and value, attached under
// `to`, and then gets its own children copied into it.
void copyChildren(const IceJSONValue& from, IceJSONValue& to)
{
    for (const auto& child : from.getChildren())
    {
        IceJSONValue::SPtr copy(new IceJSONValue(child->getName(), *child));
        to.addChild(copy.get());
        copyChildren(*child, *copy);
    }
}
} // namespace

cSceneContext::cSceneContext()
{
    reset();
}

void cSceneContext::reset()
{
    spikeDamage = kDefaultSpikeDamage;
    flowSpeedA = kDefaultFlowSpeedA;
    flowSpeedB = kDefaultFlowSpeedB;
    spare0 = kDefaultSpare0;
    spare1 = kDefaultSpare1;
    cameraMinX = kNoLowerLimit;
    cameraMaxX = kNoUpperLimit;
    cameraMinY = kNoLowerLimit;
    cameraMaxY = kNoUpperLimit;
    spareLimit = kNoLowerLimit;
    mHitsDuringPause = false;

    IceJSONValue* working = getValueTree(kWorkingTree);
    const IceJSONValue* pattern = getValueTree(kTemplateTree);
    // The children are gathered into a vector first so that detaching them does not alter the
    // sequence being walked.
    std::vector<IceJSONValue::SPtr> old(working->getChildren().begin(), working->getChildren().end());
    for (const IceJSONValue::SPtr& child : old)
    {
        child->detach();
    }
    // Assigns only the node's own value part; the children come from copyChildren below.
    static_cast<IceVariant&>(*working) = static_cast<const IceVariant&>(*pattern);
    copyChildren(*pattern, *working);
}
