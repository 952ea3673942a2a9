#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "game/enemy/shot/cEshWork.h"

#include <cstdint>

/// The motions of enemy 05's shot.
namespace cEshEm05Names
{
inline constexpr uint32_t kShell = IceNameHash("shell");
inline constexpr uint32_t kShellEnd = IceNameHash("shell_end");
} // namespace cEshEm05Names

/// Enemy 05's straight shot: it flies level at a constant speed until it touches the map, hits something or
/// leaves the screen, then plays its end motion and goes.
class cEshEm05 : public cEshWork
{
public:
    /// What the shooter hands over.
    struct Desc
    {
        uint32_t layerData = 0;
        IceVector3 position;
        /// 0 right, 1 left.
        int32_t direction = 0;
    };

    static constexpr const char* kSpriteSet = "Em_05.osb";
    static constexpr int32_t kTypeIndex = 2;
    static constexpr int32_t kHitParamId = 33;
    static constexpr int32_t kDrawLayer = 16;
    /// Pixels a frame.
    static constexpr float kSpeed = 3.8f;
    /// Passes through the bodies and chips of these attributes; full blocks (attribute 0x10) stop it, so it
    /// ends on walls, floors and ceilings.
    static constexpr MoveBody kMoveBody = {16.0f, 16.0f, 2, 2, 0x28020000u};
    static constexpr ViewRect kViewRect = {0, 0, 32, 32};
    static constexpr uint32_t kSoundEnd = 0x124BE823u;
    static constexpr uint32_t kSoundEndFlags = 0x8001u;

    /// Makes the shot under the shot layer; null without a scene.
    static cEshEm05* create(const Desc& desc);

    explicit cEshEm05(const Desc& desc);
    ~cEshEm05() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// A work that takes the shot's contact ends it; the hit itself goes on.
    bool consumeOnHit(bool newContact) override;
    void onKilled(const LastHit& lastHit) override;

    bool move(IceContext& ctx, IceContext::Stack& st);
    bool disappear(IceContext& ctx, IceContext::Stack& st);

    IceObjSeq* getSeq() const { return mSeq; }

private:
    IceObjSeq* mSeq = nullptr;
    IceVariant mLabel;
};
