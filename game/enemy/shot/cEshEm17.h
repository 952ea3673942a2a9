#pragma once

#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjSeq.h"
#include "game/enemy/shot/cEshWork.h"

#include <cstdint>
#include <string>

/// The shock wave a ground pounder sends along the floor: a short-lived shot drawn with the pounder's
/// sprite set ("shell"), which, early in its life, makes the next wave a step further ahead, as long as the
/// chain's reach allows and the floor goes on there without a wall or a step up. A wave may shake the camera
/// while it lives.
class cEshEm17 : public cEshWork
{
public:
    static constexpr MoveBody kMoveBody = {30.0f, 32.0f, 3, 3, 0x28020010u};
    static constexpr ViewRect kViewRect = {0, 0, 32, 35};
    static constexpr int32_t kTypeIndex = 4;
    static constexpr int32_t kDrawLayer = 16;
    /// The next wave: after this many frames, this many pixels ahead (fast chains: the second pair).
    static constexpr float kNextWait = 10.0f;
    static constexpr float kNextStep = 32.0f;
    static constexpr float kFastNextWait = 6.0f;
    static constexpr float kFastNextStep = 20.0f;
    /// Frames a short-lived wave stands before its last kEndWait frames.
    static constexpr float kShortLife = 18.0f;
    static constexpr float kEndWait = 3.0f;
    /// The camera shake a wave keeps up while it lives.
    static constexpr float kShakeAmplitude = 2.0f;
    static constexpr float kShakeFrames = 30.0f;
    static constexpr uint32_t kSoundFlags = 0x8001u;

    /// What a wave is made from; handed on, moved ahead, to the next one.
    struct cCreateParam
    {
        uint32_t spawnParam = 0;
        IceVector3 position;
        /// 0 right, 1 left: the way the chain runs.
        int32_t direction = 0;
        /// The striking enemy's sprite set, kept as a copy of its own.
        std::string spriteFile;
        int32_t hitParamId = 101;
        /// Plays "shell_end" before it goes.
        uint8_t endMotion = 0;
        /// How far this wave stands from the striking enemy, pixels.
        float travelled = 0.0f;
        /// The greatest distance at which a next wave is made; 0 no limit.
        float reach = 0.0f;
        /// Lives kShortLife + kEndWait frames instead of until "shell" ends.
        uint8_t shortLife = 0;
        uint8_t shake = 0;
        uint8_t fast = 0;
    };

    /// The new wave under the shot layer of the current scene; null without one.
    static cEshEm17* create(const cCreateParam& param);
    explicit cEshEm17(const cCreateParam& param);
    ~cEshEm17() override = default;

    /// The sound of a wave of that hit parameter; 0 (silent) for the others.
    static uint32_t soundFor(int32_t hitParamId);
    /// Whether a wave may stand at `point` facing `direction`: solid floor right under it, and no solid chip
    /// at its feet or 16 px above them, at its middle or at its front edge.
    static bool isFloorClear(const IceVector3& point, int32_t direction);

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool createNextShock(IceContext& ctx, IceContext::Stack& st);
    bool shake(IceContext& ctx, IceContext::Stack& st);
    bool disappear(IceContext& ctx, IceContext::Stack& st);

    const cCreateParam& getParam() const { return mParam; }
    IceObjSeq* getSeq() const { return mSeq; }

private:
    IceObjSeq* mSeq = nullptr;
    IceVariant mLabel;
    cCreateParam mParam;
};
