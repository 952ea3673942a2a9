#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/core/IceShared.h"
#include "game/framework/TitleUtil.h"
#include "game/gimmick/cGmkWork.h"

#include <array>
#include <cstdint>

/// A fire over the ninth map's gate: it burns while the boss battle's state is 2, then plays its end, and
/// goes 180 frames later. It steps with its gate and dies with it.
class cDemoMap09Fire : public cGmkWork
{
public:
    static constexpr const char* kSpriteSet = "Set30_02.osb";
    static constexpr int32_t kFirstDrawLayer = 23;
    static constexpr int32_t kDrawLayer = 14;
    static constexpr float kBurnOut = 180.0f;
    static constexpr std::array<uint32_t, 6> kMotions = {
        IceNameHash("Fire_Red_Loop"),   IceNameHash("Fire_Red_End"),    IceNameHash("Fire_Yellow_Loop"),
        IceNameHash("Fire_Yellow_End"), IceNameHash("Fire_Green_Loop"), IceNameHash("Fire_Green_End")};
    /// By fire index: its place over the gate and its two motions.
    struct cFire
    {
        IceVector3 offset;
        uint8_t burning;
        uint8_t end;
    };
    static const std::array<cFire, 3> kFires;

    /// Fire `index` (0-2) at its offset; the gate attaches it.
    cDemoMap09Fire(uint32_t index, uint32_t layerData);
    ~cDemoMap09Fire() override;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    void setMotion(uint32_t n);
    const cFire& fire() const { return kFires[getFlags() < kFires.size() ? getFlags() : 0]; }
    uint32_t getMotionIndex() const { return mMotion; }

private:
    TitleUtil::cObjSeq mSeq;
    uint32_t mMotion = 0;
};

/// The ninth map's gate, which that map's scenes make and drive: they play its motions, and once the boss
/// battle's state is 2 it lights three fires over itself. When the scene sets its finish request, it sets
/// the state to 3 and goes. It takes no part in hits and has no placement.
class cDemoMap09 : public cGmkWork
{
public:
    static constexpr const char* kSpriteSet = "Set30_01.osb";
    static constexpr int32_t kFirstDrawLayer = 22;
    static constexpr int32_t kDrawLayer = 14;
    static constexpr uint32_t kFlags = 1;
    static constexpr uint32_t kLayerData = 1;
    /// The control bit the scene sets to end the gate.
    static constexpr uint8_t kFinishRequest = 0x01;
    static constexpr std::array<uint32_t, 4> kMotions = {IceNameHash("Gate_Wait"), IceNameHash("Gate_Flash"),
                                                         IceNameHash("Gate_Open"),
                                                         IceNameHash("Gate_FadeOut")};
    /// The sounds of motions 1 and 2, and of the fires lighting.
    static constexpr uint32_t kSoundFlash = 0x65F7F53Au;
    static constexpr uint32_t kSoundOpen = 0x63E92724u;
    static constexpr uint32_t kSoundFires = 0xD5ACAA28u;
    static constexpr uint32_t kSoundVoice = 0x8001u;

    explicit cDemoMap09(const IceVector3& pos);
    ~cDemoMap09() override;
    /// The gate at `pos`, attached under scene layer 2; null without a scene.
    static cDemoMap09* create(const IceVector3& pos);

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Lights the fires once the state is 2, then waits for the finish request.
    bool open(IceContext& ctx, IceContext::Stack& st);

    /// Plays gate motion `n` (0-3); motions 1 and 2 sound.
    void setGateMotion(uint32_t n);
    void lightFires();
    void requestFinish() { mControl |= kFinishRequest; }
    uint8_t getControl() const { return mControl; }
    void setControl(uint8_t bits) { mControl = bits; }
    cDemoMap09Fire* getFire(size_t i) const { return mFires[i].get(); }

private:
    void finish();

    TitleUtil::cObjSeq mSeq;
    uint8_t mControl = 0;
    std::array<IceWeakLink<cDemoMap09Fire>, 3> mFires;
};
