#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/core/IceVector3.h"
#include "game/enemy/shot/cEshWork.h"
#include "game/framework/TitleUtil.h"

#include <cstdint>

/// The shooting sentry's shell: it slides level at a constant speed until it touches a wall, floor or
/// ceiling, meets the player or the player's shots, or is killed, then plays its end and goes. Nothing else
/// (enemies, their shots, gimmicks) exchanges hits with it, and it can never be frozen.
class cEshEm13b : public cEshWork
{
public:
    static constexpr const char* kSpriteSet = "Em_13_b.osb";
    static constexpr int32_t kTypeIndex = 3;
    static constexpr int32_t kHitParamId = 99;
    static constexpr int32_t kDrawLayer = 16;
    /// Pixels per second.
    static constexpr float kSpeed = 80.0f;
    static constexpr uint32_t kMotionShell = IceNameHash("shell");
    static constexpr uint32_t kMotionShellEnd = IceNameHash("shell_end");
    static constexpr uint32_t kSoundEnd = 0x124BE823u;
    static constexpr uint32_t kSoundEndFlags = 0x8001u;
    /// Its move body against the map. Bit 4 of the shots' usual pass-through mask would let full blocks pass,
    /// the very walls the shell ends on, so it is left out here.
    static constexpr MoveBody kMoveBody = {16.0f, 16.0f, 2, 2, 0x28020000u};
    static constexpr ViewRect kViewRect = {0, 0, 24, 24};

    /// The creation record.
    struct cCreateParam
    {
        uint32_t spawnParam = 0;
        IceVector3 position;
        /// 0 right, 1 left.
        int32_t direction = 0;
    };

    /// Makes the shell under the shot layer; null without a scene.
    static cEshEm13b* create(const cCreateParam& param);
    explicit cEshEm13b(const cCreateParam& param);
    ~cEshEm13b() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool move(IceContext& ctx, IceContext::Stack& st);
    bool disappear(IceContext& ctx, IceContext::Stack& st);

    /// Only the player and its shots.
    bool canApplyHit(cHitWork* partner, const HitPartner& entry) override;
    bool canReceiveHit(cHitWork* victim, const HitPartner& entry) override;
    /// Any contact that reaches it ends its flight; the contact itself goes on as the hit says.
    bool consumeOnHit(bool newContact) override;
    void onKilled(const LastHit& lastHit) override;
    /// A shell is never encased: it ends instead.
    void startFrozen() override;

    const TitleUtil::cObjSeq& getObjSeq() const { return mSeq; }

    bool isEnding() const { return mEnding != 0; }

private:
    /// Ends the flight once: hits off and the end played; a second call only takes the hits off.
    void endFlight();

    TitleUtil::cObjSeq mSeq;
    uint8_t mEnding = 0;
};
