#pragma once

#include "game/gimmick/cGmkBs10Character.h"

#include <cstdint>

/// The copy of Vekkel. Beside the base's actions it fires his bat volley and turns into bats to glide to a
/// point as a platform the player can stand on: it is one exactly while it shows its footing motion.
class cGmkBs10Vekkel : public cGmkBs10Character
{
public:
    static constexpr int32_t kCharacter = 3;
    /// Motions of his table played by number.
    static constexpr int32_t kAttackMotion0 = 8;
    static constexpr int32_t kAttackMotion1 = 9;
    static constexpr int32_t kBatsMotion = 22;
    static constexpr int32_t kBatFootingMotion = 46;
    /// The platform while he is the bats' footing, and its attribute (a full block with a one-way top).
    static constexpr IceObjAdjust::Shape kFootingShape = {0.0f, -1.0f, 48.0f, 14.0f};
    static constexpr uint32_t kFootingAttribute = 0x10010;
    /// The volley leaves this far in front of him and this high, pixels.
    static constexpr float kShotAhead = 8.0f;
    static constexpr float kShotRise = 24.0f;
    /// The bats stand this far below the copy, which rises as far while it turns into them.
    static constexpr float kBatsDrop = 16.0f;
    static constexpr int32_t kBatsLayer = 19;
    /// Frames.
    static constexpr float kShotWindUp = 6.0f;
    static constexpr float kShotRecover = 14.0f;
    static constexpr float kBatsLead = 10.0f;
    static constexpr float kGlideFrames = 30.0f;

    static constexpr uint32_t kSoundVolley = 0xA5823C7F;
    static constexpr uint32_t kSoundBats1 = 0x4FAA3BA7;
    static constexpr uint32_t kSoundBats2 = 0x4FA9B282;

    /// A new copy at `position` under the current scene's gimmick layer; null without a current scene.
    static cGmkBs10Vekkel* create(const IceVector3& position, uint32_t hitGroup);

    /// The platform follows the motion: in the scene exactly while the footing motion plays.
    void setMotion(int32_t index, bool restart) override;
    /// No stun mark on the bats' footing either.
    bool isStunOverlayShown(int32_t index) const override;

    void reqBatShot();
    void reqBatFooting(const IceVector3& target);

    bool batShot(IceContext& ctx, IceContext::Stack& st);
    struct IceCoArgsbatFooting : IceCoArgs
    {
        IceVector3 target;
    };
    bool batFooting(IceContext& ctx, IceContext::Stack& st);

protected:
    cGmkBs10Vekkel(const IceVector3& position, uint32_t hitGroup);
};
