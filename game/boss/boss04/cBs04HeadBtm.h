#pragma once

#include "game/boss/boss04/cBs04Head.h"

#include <cstdint>

/// Boss 4's lower head: it enters from the right with the upper head, roars with it, hovers near the bottom
/// right and, on each request of the controller, breathes fire along the floor or, when the player stands
/// right in front of its mouth, bites (at most twice in a row). Its neck has three segments.
class cBs04HeadBtm : public cBs04Head
{
public:
    static const cRow kRow;

    /// The fang: at most this many in a row; the range box 80 px in front of the mouth, 24 px each side
    /// grown by half the player's body; the charge by game type; the lunge (px, frames), the bite and the
    /// glide back (frames); the bite's hit parameter.
    static constexpr int32_t kFangsInARow = 2;
    static constexpr float kFangReach = 80.0f;
    static constexpr float kFangHalfBox = 24.0f;
    static constexpr cBsKit::GameTypeTable<float> kFangCharge = {70.0f, 60.0f, 60.0f};
    static constexpr float kLunge = 48.0f;
    static constexpr float kLungeFrames = 10.0f;
    static constexpr float kBiteFrames = 30.0f;
    static constexpr float kFangReturnFrames = 120.0f;
    static constexpr float kFangReturnTangent = 1.0f;
    static constexpr int32_t kHitParamBite = 135;
    static constexpr uint32_t kSoundFang1 = 0xB7132283u;
    static constexpr uint32_t kSoundFang2 = 0xB712995Eu;

    /// The lower head at `pos` owned by `owner`, unattached (the controller attaches it).
    static cBs04HeadBtm* create(const IceVector3& pos, const IceWeakLink<cBs04Ctrl>& owner,
                                uint32_t layerData);

    cBs04HeadBtm(const IceVector3& pos, const IceWeakLink<cBs04Ctrl>& owner, uint32_t layerData);

    bool stay(IceContext& ctx, IceContext::Stack& st) override;
    bool fang(IceContext& ctx, IceContext::Stack& st);
    /// The player's body centre lies in the box in front of the mouth (edges included); false without a
    /// player.
    bool isPlayerInFangRange();

    int32_t getFangCount() const { return mFangCount; }

private:
    int32_t mFangCount = 0;
};
