#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/enemy/shot/cEshWork.h"
#include "game/framework/TitleUtil.h"

#include <cstdint>

/// The shell of the hovering shell-throwers: it flies straight at a constant speed until it touches a wall,
/// floor or ceiling, where it stops at once, plays its end motion and goes; the screen-out check removes it
/// when it leaves the view. It hurts the player and may be struck, but a strike never lowers its vital, so
/// a slash through it leaves it flying. It draws with the sprite set and motions of the enemy that fired
/// it, which it reaches through a weak link; with that enemy gone it ends at once instead of its end motion.
class cEshEm30a : public cEshWork
{
public:
    static constexpr int32_t kTypeIndex = 14;
    static constexpr int32_t kHitParamId = 49;
    static constexpr int32_t kDrawLayer = 16;
    static constexpr const char* kFallbackSpriteSet = "Em_30_a.osb";
    static constexpr ViewRect kViewRect = {0, 0, 32, 32};
    /// The body its flight is stopped by. Its pass-through mask leaves out the solid-chip bit (0x10), which
    /// would let it through every wall, floor and ceiling it is meant to stop at.
    static constexpr MoveBody kFlightBody = {16.0f, 16.0f, 2, 2, 0x28020000u};

    /// The shooter's creation record.
    struct cCreateParam
    {
        uint32_t layerData = 0;
        IceVector3 position;
        /// 0 right, 1 left.
        int32_t direction = 0;
        /// Pixels per frame; z is not used.
        IceVector3 velocity;
    };

    /// `owner` may be null.
    cEshEm30a(cWork* owner, const cCreateParam& param);
    ~cEshEm30a() override;
    /// Makes the shell under the shot layer; null without a scene.
    static cEshEm30a* create(cWork* owner, const cCreateParam& param);

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    void onKilled(const LastHit& lastHit) override;

    bool move(IceContext& ctx, IceContext::Stack& st);
    bool disappear(IceContext& ctx, IceContext::Stack& st);

    const TitleUtil::cObjSeq& getObjSeq() const { return mSeq; }
    cWork* getOwner() const { return mOwner.get(); }
    /// Stopped by the map or killed: "shell_end" plays or it is about to go.
    bool isEnding() const { return mEnding != 0; }

private:
    /// The owner's motion-table entry `index`; 0 with the owner gone.
    uint32_t ownerMotion(int32_t index) const;
    void startEnding();

    TitleUtil::cObjSeq mSeq;
    IceWeakLink<cWork> mOwner;
    uint8_t mEnding = 0;
};
