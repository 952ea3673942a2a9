#pragma once

#include "engine/world/IceSceneContext.h"

#include <cstdint>
#include <limits>

/// The world state of one scene that the engine singletons point at while the scene runs, with the values
/// the game keeps beside it: spike damage, current speeds, camera limits, the input lock and whether hits
/// go on during a pause.
class cSceneContext : public IceSceneContext
{
public:
    static constexpr int32_t kDefaultSpikeDamage = 8;
    static constexpr float kDefaultFlowSpeedA = 60.0f;
    static constexpr float kDefaultFlowSpeedB = 180.0f;
    static constexpr float kDefaultSpare0 = 60.0f;
    static constexpr float kDefaultSpare1 = 120.0f;
    static constexpr float kNoLowerLimit = std::numeric_limits<float>::lowest();
    static constexpr float kNoUpperLimit = std::numeric_limits<float>::max();
    /// The working value tree and the template it is reset from.
    static constexpr int32_t kWorkingTree = 0;
    static constexpr int32_t kTemplateTree = 1;

    cSceneContext();

    /// Puts every value back but the input lock, and makes the working value tree a copy of the template.
    void reset();

    bool isInputLock() const { return mInputLock; }
    void setInputLock(bool locked) { mInputLock = locked; }
    bool isHitsDuringPause() const { return mHitsDuringPause; }
    void setHitsDuringPause(bool enabled) { mHitsDuringPause = enabled; }

    int32_t spikeDamage = kDefaultSpikeDamage;
    /// Drift speeds of the player on current chips, pixels per second; B on the fast current.
    float flowSpeedA = kDefaultFlowSpeedA;
    float flowSpeedB = kDefaultFlowSpeedB;
    /// Two values and a limit stage events may set; nothing here reads them.
    float spare0 = kDefaultSpare0;
    float spare1 = kDefaultSpare1;
    /// The camera clamps its aim into these (world pixels).
    float cameraMinX = kNoLowerLimit;
    float cameraMaxX = kNoUpperLimit;
    float cameraMinY = kNoLowerLimit;
    float cameraMaxY = kNoUpperLimit;
    float spareLimit = kNoLowerLimit;

private:
    bool mInputLock = false;
    bool mHitsDuringPause = false;
};
