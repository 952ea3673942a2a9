#pragma once

#include "game/boss/boss04/cBs04Head.h"

#include <cstdint>

/// Boss 4's upper head: it enters from the right with the lower head, roars with it, hovers near the top
/// right and, on each request of the controller, breathes fire or fires a burst of two pain shells, chosen
/// at random with weights that depend on how high the player stands (never a third flame in a row). Its neck
/// of two segments hangs beside it under the boss layer.
class cBs04HeadTop : public cBs04Head
{
public:
    static const cRow kRow;

    /// The choice: the player counts as low with the feet under bottom edge + kLowPlayer; the weights of
    /// (burst, flame) for a high and a low player; the choices' values; a flame repeated this often becomes a
    /// burst.
    static constexpr float kLowPlayer = 108.0f;
    static constexpr int32_t kWeights[2][2] = {{3, 13}, {16, 0}};
    static constexpr int32_t kChoiceBurst = 0;
    static constexpr int32_t kChoiceFlame = 1;
    static constexpr int32_t kNoChoice = 255;
    static constexpr int32_t kFlameRepeatLimit = 2;

    /// The burst: the shells leave 32 px in front of the head; charge and gap by game type; the second
    /// charge starts this far into its motion; the last shot's hold (frames).
    static constexpr float kShellAhead = 32.0f;
    static constexpr cBsKit::GameTypeTable<float> kBurstCharge = {100.0f, 60.0f, 60.0f};
    static constexpr cBsKit::GameTypeTable<float> kBurstGap = {0.0f, 10.0f, 10.0f};
    static constexpr float kSecondChargeFrom = 12.0f;
    static constexpr float kLastShotHold = 20.0f;
    static constexpr uint32_t kSoundShell1 = 0x00D13AB7u;
    static constexpr uint32_t kSoundShell2 = 0x00D13B44u;

    /// The upper head at `pos` owned by `owner`, unattached (the controller attaches it).
    static cBs04HeadTop* create(const IceVector3& pos, const IceWeakLink<cBs04Ctrl>& owner,
                                uint32_t layerData);

    cBs04HeadTop(const IceVector3& pos, const IceWeakLink<cBs04Ctrl>& owner, uint32_t layerData);

    bool stay(IceContext& ctx, IceContext::Stack& st) override;
    bool burst(IceContext& ctx, IceContext::Stack& st);
    /// The weighted choice; true for a burst. Without a player the player counts as low.
    bool selectBurst();

    int32_t getFlameCount() const { return mFlameCount; }
    int32_t getLastChoice() const { return mLastChoice; }

private:
    /// A pain shell 32 px in front of the head, facing left.
    void fireShell();

    int32_t mFlameCount = 0;
    int32_t mLastChoice = kNoChoice;
};
