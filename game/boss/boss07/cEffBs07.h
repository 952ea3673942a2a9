#pragma once

#include "engine/core/IceVector3.h"
#include "game/boss/boss07/iBs07Owner.h"
#include "game/boss/cBsTimer.h"
#include "game/boss/cEffOneShot.h"
#include "game/gimmick/cGmkDebris.h"

#include <array>
#include <cstdint>

/// Boss 7's effects, in four kinds carried in the creation flags: the small and the large warning marker
/// and the speed effect, which repeat their sound until the boss's flag word ends them (or the boss asks to
/// go, or is gone), and the blood splash of the final attack, which throws four fragment bursts and ends
/// with its animation.
class cEffBs07 : public cEffOneShot<iBs07Owner>
{
public:
    enum Kind : int32_t
    {
        kSmallMarker = 0,
        kLargeMarker = 1,
        kSpeed = 2,
        kBlood = 3,
        kKindCount = 4,
    };

    /// The creation record.
    struct Desc
    {
        iBs07Owner* owner = nullptr;
        IceVector3 position;
        /// 0-3; any other value ends the effect in its first frame.
        int32_t kind = kSmallMarker;
        /// Taken when there is no owner (a splash whose boss has gone): the creator's own.
        uint32_t spawnParam = 0;
    };

    /// A burst of four fragments of the blood.
    class cBrokenPiece;

    static constexpr int32_t kTypeIndex = 10;
    static constexpr int32_t kDrawLayer = 19;
    /// The markers' and the speed effect's sound timers (frames).
    static constexpr float kSmallMarkerPeriod = 16.0f;
    static constexpr float kLargeMarkerPeriod = 12.0f;
    static constexpr float kMarkerStart = 4.0f;
    static constexpr float kSpeedPeriodA = 30.0f;
    static constexpr float kSpeedPeriodB = 20.0f;
    /// The blood's bursts: their directions, in order, and launch speed.
    static constexpr std::array<std::array<float, 2>, 4> kBloodDirections = {
        {{-2.0f, 2.0f}, {2.0f, 2.0f}, {-2.0f, -1.0f}, {2.0f, -1.0f}}};
    static constexpr float kBloodSpeed = 10.0f;

    /// Makes an effect under the effect layer of the current scene; null without one.
    static cEffBs07* create(const Desc& desc);

    explicit cEffBs07(const Desc& desc);
    ~cEffBs07() override = default;

    /// The kind as the creation flags carry it (unchecked).
    uint32_t getEffectKind() const { return getFlags(); }

    /// Whether the boss still wants the effect: not when it is gone or has asked to go; markers while the
    /// break-phase bit is clear, the speed effect while the impact and break-finished bits are both clear;
    /// the blood always.
    bool isOwnerActive();
    /// Throws the blood's four bursts from the effect's position; answers how many were made.
    int32_t spawnBloodDebris();

    bool main(IceContext& ctx, IceContext::Stack& st) override;

private:
    cBsTimer mTimerA;
    cBsTimer mTimerB;
};

/// Four fragments of blood thrown in one direction, falling, without collision; they fade after 180 frames.
class cEffBs07::cBrokenPiece : public cGmkBrokenPiece
{
public:
    static constexpr float kGravity = -0.2267574f;
    static constexpr float kJitter = 16.0f;
    static constexpr float kSpread = 0.2f;
    static constexpr float kSpeedVariance = 0.3f;
    static constexpr float kCullDistance = 32.0f;

    /// A burst set up from `origin` toward `direction` (need not be of unit length) at up to `speed`; it
    /// holds no pieces when the sprite set is not loaded.
    cBrokenPiece(const IceVector3& origin, const IceVector3& direction, float speed, uint32_t spawnParam);
    ~cBrokenPiece() override = default;
};
