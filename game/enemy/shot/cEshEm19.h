#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/core/IceVector3.h"
#include "game/enemy/shot/cEshWork.h"
#include "game/framework/TitleUtil.h"

#include <cstdint>
#include <string>

/// The lobber's shell: it flies one fixed parabola (a short or a long lob) ahead of its thrower, drawn with
/// the thrower's sprite set. The map stops it but never ends it: it vanishes when its hit lands, when it is
/// destroyed or frozen, or when it leaves the view. Only the player and its shots exchange hits with it.
class cEshEm19 : public cEshWork
{
public:
    static constexpr const char* kFallbackSpriteSet = "Em_19.osb";
    static constexpr int32_t kTypeIndex = 5;
    static constexpr int32_t kHitParamId = 80;
    static constexpr int32_t kDrawLayer = 16;
    static constexpr uint32_t kMotionShell = IceNameHash("shell");
    /// Its move body against the map. Bit 4 of the shots' usual pass-through mask would let full blocks pass,
    /// so that the shell would sink through the floors and walls that are to stop it: it is left out here.
    static constexpr MoveBody kMoveBody = {24.0f, 24.0f, 3, 3, 0x28030000u};
    static constexpr ViewRect kViewRect = {0, 0, 24, 24};
    /// The lobs: reach and apex height, pixels; the apex comes after kApexFrames, the start height again
    /// after twice that.
    static constexpr float kShortReach = 72.0f;
    static constexpr float kShortHeight = 45.0f;
    static constexpr float kLongReach = 96.0f;
    static constexpr float kLongHeight = 54.0f;
    static constexpr float kApexFrames = 30.0f;

    /// The creation record.
    struct cCreateParam
    {
        uint32_t spawnParam = 0;
        IceVector3 position;
        /// 0 right, 1 left.
        int32_t direction = 0;
        /// 1: the short lob, 0: the long one.
        uint8_t shortLob = 1;
        /// The thrower's sprite set; null takes kFallbackSpriteSet.
        const char* spriteFile = nullptr;
    };

    /// Makes the shell under the shot layer; null without a scene.
    static cEshEm19* create(const cCreateParam& param);
    explicit cEshEm19(const cCreateParam& param);
    ~cEshEm19() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool move(IceContext& ctx, IceContext::Stack& st);
    bool disappear(IceContext& ctx, IceContext::Stack& st);

    /// Only the player and its shots.
    bool canReceiveHit(cHitWork* victim, const HitPartner& entry) override;
    /// Its hit landed: it goes.
    bool consumeOnHit(bool newContact) override;
    void onKilled(const LastHit& lastHit) override;
    /// A shell is never encased: it vanishes instead.
    void startFrozen() override;

    const TitleUtil::cObjSeq& getObjSeq() const { return mSeq; }
    const std::string& getSpriteFile() const { return mSpriteFile; }

private:
    TitleUtil::cObjSeq mSeq;
    /// Kept as a copy: the thrower may be gone long before its shell.
    std::string mSpriteFile;
};
