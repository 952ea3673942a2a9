#pragma once

#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "game/actor/cEffWork.h"

#include <array>
#include <cstdint>

class IceObjSeq;

/// Torhaven's effects, drawn from his sprite set: the aura at his feet while he charges his attack (kind 0),
/// the flash when the charge is full (kind 1, spawned once by the aura), and the tinted after-images a dash
/// leaves behind (kinds 2 and 3), which stand still for 6 frames.
class cEffPlTor : public cEffWork
{
public:
    static constexpr int32_t kKindCharge = 0;
    static constexpr int32_t kKindFullCharge = 1;
    static constexpr int32_t kKindAfterImage = 2;
    static constexpr int32_t kKindAfterImage2 = 3;

    static constexpr const char* kSpriteSet = "PlTorhaven.osb";
    /// Motion indices into kMotions.
    static constexpr uint8_t kMotionCharge = 0;
    static constexpr uint8_t kMotionCharge2 = 1;
    static constexpr uint8_t kMotionFlash = 2;
    static constexpr uint8_t kMotionFlash2 = 3;
    static const std::array<uint32_t, 4> kMotions;

    /// The effects' type index.
    static constexpr int32_t kTypeIndex = 9;
    static constexpr int32_t kDrawLayer = 19;
    static constexpr int32_t kAfterImageDrawLayer = 17;
    /// Frames an after-image stays.
    static constexpr float kAfterImageTime = 6.0f;
    static constexpr IceColor kAfterImageColor = {0.8f, 0.5f, 0.2f, 0.5f};
    /// The aura's hum plays each time its motion passes a multiple of this many frames.
    static constexpr float kHumPeriod = 34.0f;
    static constexpr uint32_t kHumSound = 0x791B5430;
    static constexpr uint32_t kHumSoundFlags = 0x8003;
    static constexpr uint32_t kFlashSound = 0x31EF8F4F;
    static constexpr uint32_t kFlashSoundFlags = 0x8001;

    struct cCreate
    {
        /// The player gives 1.
        uint32_t owner = 1;
        IceVector3 position;
        int32_t kind = kKindCharge;
    };

    /// Makes the effect under scene layer 8; null without a current scene.
    static cEffPlTor* create(const cCreate& record);

    explicit cEffPlTor(const cCreate& record);
    ~cEffPlTor() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool move(IceContext& ctx, IceContext::Stack& st);
    /// Ends the effect at once.
    bool disappear(IceContext& ctx, IceContext::Stack& st);

    int32_t getKind() const { return mKind; }
    IceObjSeq* getSeq() const { return mSeq; }
    uint8_t getMotionIndex() const { return mMotionIndex; }

private:
    void playMotion(uint8_t index);

    /// A child task of the effect.
    IceObjSeq* mSeq = nullptr;
    IceVariant mLabel;
    uint8_t mMotionIndex = 0;
    int32_t mKind = kKindCharge;
};
