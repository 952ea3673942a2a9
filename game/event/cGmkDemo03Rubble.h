#pragma once

#include "game/framework/TitleUtil.h"
#include "game/gimmick/cGmkWork.h"

#include <array>
#include <cstdint>

/// A stone of the quake: it falls from where it was made, ever faster, through the upper half of the view
/// without touching the map, and lands on the ground of the lower half, where it ends. One that falls more
/// than a screen height below the view (over a pit) ends there.
class cGmkDemo03Rubble : public cGmkWork
{
public:
    static constexpr const char* kSpriteSet = "Demo_bs09.osb";
    static constexpr int32_t kDrawLayer = 19;
    static constexpr uint32_t kBodyIgnoreMask = 0x28020000u;
    /// The fall's acceleration is this times 1 to kMostWeight, drawn at the start, px a frame squared.
    static constexpr float kFallStep = -0.1f;
    static constexpr uint32_t kMostWeight = 3;
    /// Frames the stone falls before it may land.
    static constexpr float kLandDelay = 5.0f;
    /// How far below the view's bottom edge a stone that never landed ends, px: a screen height.
    static constexpr float kLostDepth = 240.0f;

    /// A kind's look and box.
    struct cKind
    {
        const char* motion;
        float size;
    };
    /// Kinds 0 to 2; any other kind is kind 0.
    static constexpr std::array<cKind, 3> kKinds = {{{"stone1", 16.0f}, {"stone2", 8.0f}, {"stone3", 8.0f}}};
    static const cKind& kindOf(uint32_t kind) { return kKinds[kind < kKinds.size() ? kind : 0]; }

    cGmkDemo03Rubble(const IceVector3& pos, uint32_t kind);
    ~cGmkDemo03Rubble() override;

    /// The stone's fall: y from rest at kFallStep times 1 to kMostWeight, drawn from the application's
    /// generator, for ever.
    void startFall();
    /// Falls, then lands (or is lost below the view) and ends.
    bool main(IceContext& ctx, IceContext::Stack& st) override;

    uint32_t getKind() const { return mKind; }
    uint8_t getMoveSwitch() const { return mMoveSwitch; }
    TitleUtil::cObjSeq& getSeq() { return mSeq; }

private:
    bool postProc(IceContext& ctx, IceContext::Stack& st);

    TitleUtil::cObjSeq mSeq;
    uint32_t mKind = 0;
    uint8_t mMoveSwitch = 0;
};
