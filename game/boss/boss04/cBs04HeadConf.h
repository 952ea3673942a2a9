#pragma once

#include "game/boss/boss04/cBs04Head.h"

#include <cstdint>

/// Boss 4's merged head, its last: it enters from the left once both first heads have left, roars, and on
/// each request of the controller breathes a flame pillar that stays at its mouth while it drifts left,
/// asking the body for its wave attack on the way. Its kill is the boss's defeat; its death waits for the
/// controller's final cue, explodes, and sets off its three neck segments one after another.
class cBs04HeadConf : public cBs04Head
{
public:
    static const cRow kRow;

    /// The heading: the bob runs almost vertically and the neck trails to the left and slightly down.
    static constexpr float kHeadingX = -8.0f;
    static constexpr float kHeadingY = -1.0f;
    static constexpr float kWaveSpeed = 0.03f;
    /// The entrance: from left edge − 96 to left edge + 128 at bottom edge + 144 in 120 frames, a pause,
    /// the roar.
    static constexpr float kEnterFromLeft = 96.0f;
    static constexpr float kEnterToLeft = 128.0f;
    static constexpr float kHoverY = 144.0f;
    static constexpr float kEnterFrames = 120.0f;
    static constexpr float kInPlaceWait = 30.0f;

    /// The flame pillar: the aim (frames; 8 px lower outside game type 0), the breath before the pillar,
    /// its life (base + a random part), the shake as it lights, the drift a frame, the lead the body's wave
    /// gets before the pillar ends (frames by game type) and the frames after, the glide back, and the life
    /// of a pillar lit again by a thaw.
    static constexpr float kAimFrames = 120.0f;
    static constexpr float kAimLower = 8.0f;
    static constexpr float kBreathBeforePillar = 8.0f;
    static constexpr float kPillarLifeBase = 120.0f;
    static constexpr float kPillarLifeRandom = 120.0f;
    static constexpr float kPillarShake = 4.0f;
    static constexpr float kPillarShakeFrames = 30.0f;
    static constexpr float kDrift = -0.1f;
    static constexpr cBsKit::GameTypeTable<float> kPillarLead = {140.0f, 140.0f, 140.0f};
    static constexpr float kAfterLead = 10.0f;
    static constexpr float kReturnFrames = 30.0f;
    static constexpr float kThawPillarLife = 1200.0f;
    static constexpr uint32_t kSoundCharge1 = 0x0C6BADB3u;
    static constexpr uint32_t kSoundCharge2 = 0x0C6B248Eu;
    static constexpr uint32_t kSoundPillar = 0xD027B88Cu;
    static constexpr uint32_t kVoice4 = 0x8004;
    static constexpr uint32_t kVoice5 = 0x8005;

    /// The death: its sounds (with the two the heads share), the explosion box (forward, up, the two spreads), the series of medium and
    /// large bombs (count, frames apart) and the seven large bombs at once around the head.
    static constexpr uint32_t kSoundDeathFirst = 0xD58F3FA6u;
    static constexpr uint32_t kSoundDeathMerged = 0xD591110Fu;
    static constexpr float kBombOffsetX = 16.0f;
    static constexpr float kBombOffsetY = 8.0f;
    static constexpr float kBombSpreadX = 96.0f;
    static constexpr float kBombSpreadY = 144.0f;
    static constexpr uint32_t kMediumBombs = 4;
    static constexpr float kMediumEvery = 30.0f;
    static constexpr uint32_t kLargeBombs = 12;
    static constexpr float kLargeEvery = 20.0f;
    static constexpr int32_t kLastBurstCount = 7;
    static constexpr float kLastBurst[kLastBurstCount][2] = {{-40.0f, 24.0f}, {0.0f, 32.0f},    {32.0f, 48.0f},
                                                             {56.0f, 72.0f},  {-24.0f, -24.0f}, {16.0f, -40.0f},
                                                             {40.0f, -64.0f}};
    static constexpr int32_t kLastBurstDrawLayer = 19;

    /// The merged head at `pos` owned by `owner`, unattached (the controller attaches it).
    static cBs04HeadConf* create(const IceVector3& pos, const IceWeakLink<cBs04Ctrl>& owner,
                                 uint32_t layerData);

    cBs04HeadConf(const IceVector3& pos, const IceWeakLink<cBs04Ctrl>& owner, uint32_t layerData);
    /// Lets go of the pillar without ending it.
    ~cBs04HeadConf() override;

    /// Ends a burning pillar with the freeze.
    void makeFreezeInfo(FreezeParams& record) override;
    /// A thaw while the pillar is meant to burn lights a long one at the mouth.
    void endFreeze(FreezeParams& record) override;
    /// The head placement, then the pillar kept at the mouth.
    void posUpdate() override;

    bool app(IceContext& ctx, IceContext::Stack& st) override;
    bool stay(IceContext& ctx, IceContext::Stack& st) override;
    /// The flame-pillar attack.
    bool flame(IceContext& ctx, IceContext::Stack& st);
    /// The death: the pillar ends, the final cue, the explosions, the neck's chain; the head stays.
    bool die(IceContext& ctx, IceContext::Stack& st) override;

    cHitWork* getPillar() const { return mPillarLink.get(); }
    bool isPillarOn() const { return mPillarOn != 0; }

private:
    /// Lights a pillar of `life` frames at the mouth and keeps it.
    void lightPillar(float life);
    /// Asks the kept pillar, while it burns, to vanish.
    void endPillar();

    IceWeakLink<cHitWork> mPillarLink;
    uint8_t mPillarOn = 0;
};
