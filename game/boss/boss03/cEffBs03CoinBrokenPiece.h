#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/core/IceVector3.h"
#include "game/actor/cEffBrokenPiece.h"
#include "game/boss/boss03/cBs03Names.h"

#include <cstdint>
#include <span>

class cBs03;

/// The loose coins every broken coin object of boss 3 leaves (a coin stack, a falling coin, the intro's coin
/// mountain): a debris burst (cEffBrokenPiece) of coin pieces thrown upwards, each mirrored at random, that
/// bounce once and fade after 180 frames.
class cEffBs03CoinBrokenPiece
{
public:
    static constexpr uint32_t kCoinMotion = IceNameHash("coineff1");
    static_assert(kCoinMotion == cBs03Names::partHash(cBs03Names::kCoinEff1),
                  "the boss's part table names it");
    /// Pixels per frame², downwards.
    static constexpr float kGravity = 0.45351475f;
    static constexpr float kCullDistance = 32.0f;
    static constexpr float kSpread = 0.5f;
    static constexpr float kSpeedVariance = 1.0f;
    static constexpr int32_t kPieceDrawLayer = 17;
    static constexpr uint32_t kSound = 0x59490EF2u;
    static constexpr uint32_t kVoice = 0x8001;

    /// The burst (its motion list has one entry a coin and must outlive the set-up), thrown up at up to
    /// `speed`.
    static cEffBrokenPiece::Thrown thrown(const char* spriteSet, std::span<const uint32_t> motions,
                                          const IceVector3& position, float width, float height, float speed);

    /// `count` coins from `position` (world) thrown up at up to `speed`, spread over width × height, under
    /// the effect layer with the owner's placement; null without a scene or the sprite set.
    static cEffBrokenPiece* create(cBs03* owner, const IceVector3& position, float speed, uint32_t count,
                                   float width, float height);
};
