#pragma once

#include "engine/core/IceObject.h"
#include "engine/core/IceVector3.h"
#include "game/boss/boss08/cBs08.h"
#include "game/boss/cBsShotFrame.h"

#include <array>
#include <cstdint>

/// One member of boss 8's marching column. It has a class record of its own, so that the boss's march
/// sound finds the column on the shot layer by class. It follows its boss through the shot frame and ends
/// once the boss is gone or dying (kFlagDying). Created hidden, playing "region"; its `main` shows it at the
/// first point of its pattern's path and walks the path's nine segments at its speed, straight through the
/// map, jittering its picture by up to 4 px every frame; it ends at the path's end.
class cEshBs08Region : public cBsShotFrame<cBs08>
{
    ICE_DECLARE_DTI(cEshBs08Region)

public:
    static constexpr int32_t kDrawLayer = 17;
    /// Pixels a frame until the creator gives its own.
    static constexpr float kDefaultSpeed = 4.0f;
    static constexpr int32_t kTypeIndex = 28;
    static constexpr int32_t kHitParamId = 163;
    /// The picture's jitter: ±this many pixels on x and on y, drawn afresh every frame.
    static constexpr float kJitter = 4.0f;

    /// One record of a path: a point, or the end marker.
    struct PathPoint
    {
        int32_t end;
        float x;
        float y;
        float z;
    };
    static constexpr int32_t kPathPoints = 10;
    using Path = std::array<PathPoint, kPathPoints + 1>;
    /// The four march paths, relative to the screen's lower-left corner (y up).
    static const std::array<Path, cBs08::kPatternCount> kPaths;

    /// Point `n` of pattern `pattern`'s path on the current screen; the zero vector for a pattern outside
    /// 0-3 or a record outside the path.
    static IceVector3 regionPathPoint(int32_t pattern, int32_t n);
    /// Whether record `n` of the pattern's path is a point (false for a bad pattern, the end marker and
    /// beyond).
    static bool hasPathPoint(int32_t pattern, int32_t n);

    /// Makes a region shot of `boss` under the shot layer of the current scene; null without one.
    static cEshBs08Region* create(cBs08* boss, float speed, int32_t pattern);

    cEshBs08Region(cBs08* boss, float speed, int32_t pattern);
    ~cEshBs08Region() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    float getSpeed() const { return mSpeed; }
    int32_t getPattern() const { return mPattern; }
    /// The point of the path it walks to (0 before its first step).
    int32_t getPathStep() const { return mStep; }
    /// The picture's offset of this frame.
    const IceVector3& getJitter() const { return mJitter; }

protected:
    bool isClearedBy(cBs08& boss) override { return boss.hasFlag(cBs08::kFlagDying); }

private:
    /// A fresh jitter for the picture.
    void jitter();

    float mSpeed = kDefaultSpeed;
    int32_t mPattern = 0;
    int32_t mStep = 0;
    IceVector3 mJitter;
};
