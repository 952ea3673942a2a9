#pragma once

#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjSeq.h"
#include "game/sub/cSubBase.h"

#include <array>
#include <cstdint>

/// The pair of arrows left and right of the stage-select map; the arrow of the side the cursor moved to
/// plays its push animation.
class cSubTwilightRegretCursor : public cSubBase
{
public:
    static constexpr int32_t kLeft = 0;
    static constexpr int32_t kRight = 1;
    static constexpr const char* kSpriteSet = "MapSelect00.osb";
    static constexpr const char* kIdleMotion = "Cursor_LR";
    static constexpr const char* kPushMotion = "Cursor_LR_Push";
    static constexpr int32_t kDrawLayer = 28;

    /// How the arrows play their motions.
    struct cPlaySettings
    {
        IceVariant label = IceVariant(kPlayerLabel);
        float reuse = 0.0f;
    };

    /// Arguments of playAnim.
    struct IceCoArgsplayAnim : IceCoArgs
    {
        IceCoArgsplayAnim(int32_t s, bool w, bool b) : side(s), waitForEnd(w), returnToIdle(b) {}
        int32_t side;
        bool waitForEnd;
        bool returnToIdle;
    };

    /// Arrows `width` apart about `position`, shown; the last argument is not read.
    cSubTwilightRegretCursor(float width, const IceVector3& position, int32_t unused);
    /// Asks both arrows to remove themselves.
    ~cSubTwilightRegretCursor() override;

    /// Plays the push animation on the arrow of `side` (0 left, 1 right) with `settings`, then its idle
    /// motion again.
    void beginPlayAnim(int32_t side, const cPlaySettings& settings);

    bool playAnim(IceContext& ctx, IceContext::Stack& st);

    std::array<IceObjSeq::SPtr, 2> arrows;
    uint32_t pushMotion = 0;
    uint32_t idleMotion = 0;
    cPlaySettings settings;
};
