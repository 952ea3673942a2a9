#pragma once

#include "engine/core/IceVector3.h"
#include "engine/world/IceObjSeq.h"
#include "game/boss/boss06/iBs06Owner.h"
#include "game/boss/cBsShotFrame.h"

#include <array>
#include <cstdint>

/// Boss 6's bloody rain: a curtain of 46 rain cells, 8 pixels apart from the room's left wall + 8, that
/// hurts whoever stands in it for 120 frames. A cell over one of the boss's parasols (shelters 0-2) stops on
/// the parasol's top. It tells the boss when it starts falling (10 frames in) and when it has ended; the
/// boss's defeat ends it without the end signal.
class cEshBs06BloodyRain : public cBsShotFrame<iBs06Owner>
{
public:
    static constexpr int32_t kTypeIndex = 23;
    static constexpr int32_t kHitParamId = 152;
    static constexpr int32_t kDrawLayer = 19;
    static constexpr int32_t kCellCount = 46;
    static constexpr float kCellSpacing = 8.0f;
    /// The shelters the rain asks the boss for.
    static constexpr int32_t kShelterCount = 3;
    static constexpr MoveBody kMoveBody = {8.0f, 0.0f, 1, 1, 0x20020000u};
    static constexpr float kFallWait = 10.0f;
    static constexpr float kFallFrames = 110.0f;
    static constexpr float kContactPeriod = 0.5f;
    static constexpr float kSoundPeriod = 20.0f;
    static constexpr uint32_t kSoundA = 0xF62408ABu;
    static constexpr uint32_t kSoundB = 0xF6238013u;

    /// Makes the rain under the shot layer of the current scene; null without one.
    static cEshBs06BloodyRain* create(iBs06Owner* owner);

    explicit cEshBs06BloodyRain(iBs06Owner* owner);
    ~cEshBs06BloodyRain() override = default;

    /// Cell i's height over the rain, set by the shelters (0: the ground).
    float getCellHeight(int32_t i) const;
    /// The shelter height of a cell at world x `x` over the rain standing at `baseY`: the first of the
    /// boss's shelters 0-2 whose span holds x strictly inside its margins gives its top; none gives 0.
    static float shelterHeight(iBs06Owner& boss, float x, float baseY);

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool rain(IceContext& ctx, IceContext::Stack& st);
    bool dispRainMoveY(IceContext& ctx, IceContext::Stack& st);
    bool chkDie(IceContext& ctx, IceContext::Stack& st);
    bool sound(IceContext& ctx, IceContext::Stack& st);

private:
    IceObjSeq* cell(int32_t i) const;
    /// Ends the rain: its moves and hits go, and it asks to go.
    void finish();

    float mSoundTimer = 0.0f;
    float mContactTimer = 0.0f;
    /// Cells 1-45 (children of the rain, going with it); cell 0 is the frame's own sequence.
    std::array<IceObjSeq*, kCellCount - 1> mMoreCells{};
    std::array<float, kCellCount> mHeights{};
};
