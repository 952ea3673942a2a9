#pragma once

#include "engine/core/IceObject.h"
#include "game/boss/boss08/cBs08.h"
#include "game/boss/cBsShotFrame.h"

#include <cstdint>

/// One member of boss 8's marching column. It has a class record of its own, so that the boss's march
/// sound finds the column on the shot layer by class. It follows its boss through the shot frame and ends
/// once the boss is gone or dying (kFlagDying). Created hidden, playing "region"; the march along its path
/// is its `main`.
class cEshBs08Region : public cBsShotFrame<cBs08>
{
    ICE_DECLARE_DTI(cEshBs08Region)

public:
    static constexpr int32_t kDrawLayer = 17;
    /// Pixels a frame until the creator gives its own.
    static constexpr float kDefaultSpeed = 4.0f;

    /// Makes a region shot of `boss` under the shot layer of the current scene; null without one.
    static cEshBs08Region* create(cBs08* boss, float speed, int32_t pattern);

    cEshBs08Region(cBs08* boss, float speed, int32_t pattern);
    ~cEshBs08Region() override = default;

    float getSpeed() const { return mSpeed; }
    int32_t getPattern() const { return mPattern; }

protected:
    bool isClearedBy(cBs08& boss) override { return boss.hasFlag(cBs08::kFlagDying); }

private:
    float mSpeed = kDefaultSpeed;
    int32_t mPattern = 0;
};
