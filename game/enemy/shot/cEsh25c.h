#pragma once

#include "engine/core/IceVector3.h"
#include "game/enemy/shot/cEshBurstShell.h"
#include "game/framework/TitleUtil.h"

#include <cstdint>

/// The large drifter's shot: a slow ball aimed once when it is fired (leading a player who runs on the
/// ground), then flying straight through everything until its whole box has left the screen, or until its
/// first hit contact, when it bursts once and goes. It takes no damage.
class cEsh25c : public cEshBurstShell
{
public:
    static constexpr const char* kSpriteSet = "Em_25_c.osb";
    static constexpr int32_t kTypeIndex = 11;
    static constexpr int32_t kHitParamId = 68;
    static constexpr int32_t kDrawLayer = 16;
    /// Pixels per frame.
    static constexpr float kSpeed = 2.0f;
    /// The lead on a running player: frames of its last step per pixel of distance.
    static constexpr float kLeadPerPixel = 0.25f;
    static constexpr ViewRect kViewRect = {0, 0, 32, 32};
    static constexpr MoveBody kMoveBody = {0.0f, 0.0f, 1, 1, 0x28020000u};

    /// `layerData` is the shooter's.
    cEsh25c(const IceVector3& position, uint32_t layerData);
    ~cEsh25c() override;
    /// Makes the shot under the shot layer; null without a scene.
    static cEsh25c* create(const IceVector3& position, uint32_t layerData);

    /// Where a shot from `from` aims: the player's body centre, led by its last step × distance × 0.25
    /// while it stands on ground. False without a player.
    static bool aimPoint(const IceVector3& from, IceVector3& out);

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    bool postProc(IceContext& ctx, IceContext::Stack& st);
    bool shotState(IceContext& ctx, IceContext::Stack& st);

    const TitleUtil::cObjSeq& getObjSeq() const { return mHolder; }
    /// The unit direction it was fired along; zero before the aim and for a burst at once.
    const IceVector3& getAim() const { return mAim; }

private:
    /// Holds the sprite sequence the burst plays on (with its hits bound); the base's mSeq points at it.
    TitleUtil::cObjSeq mHolder;
    IceVector3 mAim;
};
