#pragma once

#include "engine/core/IceVector3.h"
#include "game/boss/boss10/cEshBs10Shot.h"

#include <array>
#include <cstdint>

/// Boss 10's chain: a hook shot 12 px a frame from the boss's hand in the boss's facing, which stops (with a
/// clank) when it meets the map on any side. Its 48 sprites (the head and 47 links) fill the gap back to the
/// boss's hand in 8-px steps. It ends when the boss's hand has reached the stopped head, on its end request,
/// or at once when the boss is gone; one that never meets a wall flies on.
class cEshBs10Chain : public cEshBs10Shot
{
public:
    static constexpr int32_t kHitParamId = 189;
    static constexpr size_t kLinkCount = 48;
    static constexpr float kLinkStep = 8.0f;
    static constexpr float kSpeed = 12.0f;
    static constexpr float kStepLimit = 16.0f;
    static constexpr cHitWork::MoveBody kMoveBody = {4.0f, 4.0f, 1, 1, kGroundMask};
    static constexpr uint32_t kSoundLaunch = 0x6B3C0BBAu;
    static constexpr uint32_t kSoundWall = 0xC25DE507u;
    static constexpr uint32_t kVoice = 0x8001;

    /// The flag byte.
    static constexpr uint8_t kEndRequest = 0x01;
    /// The head has met the map.
    static constexpr uint8_t kStopped = 0x02;
    static constexpr uint8_t kRemove = 0x04;

    /// Makes the chain at `boss`'s chain anchor under the shot layer of the current scene; null without one.
    static cEshBs10Chain* create(cBs10* boss);

    explicit cEshBs10Chain(cBs10* boss);
    ~cEshBs10Chain() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// The flight until the head meets the map (group 128).
    bool shell(IceContext& ctx, IceContext::Stack& st);

    const IceVector3& getAnchor() const { return mAnchor; }
    IceObjSeq* getLink(size_t i) const { return i < kLinkCount ? mLinks[i] : nullptr; }
    /// How many links show.
    size_t shownLinks() const;

protected:
    void onMovedOnMap(const IceVector3& move) override;
    /// Stopped, the head moves no more.
    IceVector3 limitMove(const IceVector3& move) override;

private:
    /// Lays the links from the head back to the anchor; the head always shows.
    void layLinks();

    std::array<IceObjSeq*, kLinkCount> mLinks{};
    IceVector3 mAnchor;
};
