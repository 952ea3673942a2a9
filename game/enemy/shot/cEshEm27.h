#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjSeq.h"
#include "game/enemy/shot/cEshWork.h"

#include <cstdint>
#include <string>

/// The shell the hip-drop jumper leaves beside itself when it lands: it stands still, plays "shell" of its
/// thrower's sprite set once (that motion's hit boxes are its attack) and goes when the motion is over. It
/// cannot be frozen.
class cEshEm27 : public cEshWork
{
public:
    /// A parameter record the table does not hold: vital 1.
    static constexpr int32_t kTypeIndex = 13;
    static constexpr int32_t kDrawLayer = 16;
    static constexpr MoveBody kMoveBody = {24.0f, 24.0f, 3, 3, 0x28020010u};
    static constexpr ViewRect kViewRect = {0, 0, 24, 24};
    static constexpr uint32_t kMotionShell = IceNameHash("shell");

    /// The creation record.
    struct cCreateParam
    {
        uint32_t layerData = 0;
        IceVector3 position;
        /// 0 faces right, 1 left.
        int32_t direction = 0;
        /// The thrower's sprite set, kept as a copy of its own.
        std::string spriteFile;
        int32_t hitParamId = 0;
    };

    /// The shell under the shot layer of the current scene; null without one.
    static cEshEm27* create(const cCreateParam& param);
    explicit cEshEm27(const cCreateParam& param);
    ~cEshEm27() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool disappear(IceContext& ctx, IceContext::Stack& st);

    IceObjSeq* getSeq() const { return mSeq; }
    const std::string& getSpriteFile() const { return mSpriteFile; }

private:
    IceObjSeq* mSeq = nullptr;
    IceVariant mLabel;
    std::string mSpriteFile;
};
