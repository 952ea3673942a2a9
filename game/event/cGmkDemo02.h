#pragma once

#include "game/event/cGmkDemo02Sequencer.h"

#include <array>
#include <cstdint>

/// The defeated boss of stage 8 as a figure of its endings: it shows itself ("Bs"), falls ("Bs_dead") and
/// its soul core comes out, charges, flies to a fixed point, drifts to the middle of the screen, is held
/// above the bottom edge and bursts. Ten actions on the sequencer, requested through bits 0x0001 to 0x0200
/// of the action flags; it turns to the player when made.
class cGmkDemo02 : public cGmkDemo02Sequencer
{
public:
    static constexpr const char* kSpriteSet = "Demo_bs09.osb";
    static constexpr const char* kFirstMotion = "Bs";
    static constexpr float kBodyWidth = 16.0f;
    static constexpr float kBodyHeight = 16.0f;

    /// Request bits of the actions, in action order.
    static constexpr uint16_t kRequestBsDisp = 0x0001;
    static constexpr uint16_t kRequestChangeCore = 0x0002;
    static constexpr uint16_t kRequestEffCore = 0x0004;
    static constexpr uint16_t kRequestCoreMoveGet = 0x0008;
    static constexpr uint16_t kRequestCoreMoveCenter = 0x0010;
    static constexpr uint16_t kRequestCoreMoveCenter2 = 0x0020;
    static constexpr uint16_t kRequestCoreHold = 0x0040;
    static constexpr uint16_t kRequestBurstIn = 0x0080;
    static constexpr uint16_t kRequestBurstOut = 0x0100;
    static constexpr uint16_t kRequestBurstWide = 0x0200;

    /// Sounds: the fall, the charge (channel 3) and the burst (channel 1), priority 0x80.
    static constexpr uint32_t kSoundDead = 0xE51EEFD7;
    static constexpr uint32_t kSoundCharge = 0xA24C0BD5;
    static constexpr uint32_t kSoundBurst = 0x9D145AD4;
    static constexpr uint32_t kSoundFlagsChannel3 = 0x8003;
    static constexpr uint32_t kSoundFlagsChannel1 = 0x8001;

    /// The drift's stops, px right of the screen's left edge: 144, and the screen's centre column.
    static constexpr float kDriftStop = 144.0f;
    static constexpr float kDriftStopCentre = 200.0f;

    /// Actions 1 to 10: BsDisp, ChangeCore, EffCore, CoreMoveGet, CoreMoveCenter, CoreMoveCenter2, CoreHold,
    /// BurstIn, BurstOut, BurstWide. Completion bits 0x0400 to 0x8000 in the action flags, then 0x01 to 0x08
    /// in the second status byte.
    static constexpr std::array<cRow, 10> kRows = {{
        {.request = kRequestBsDisp, .done = 0x0400, .motion = "Bs", .waitRequest = false},
        {.request = kRequestChangeCore,
         .done = 0x0800,
         .motion = "Bs_dead",
         .sound = kSoundDead,
         .soundFlags = kSoundFlagsChannel3,
         .lastMotion = "soul_stay"},
        {.request = kRequestEffCore,
         .done = 0x1000,
         .motion = "soul_charge",
         .sound = kSoundCharge,
         .soundFlags = kSoundFlagsChannel3},
        {.request = kRequestCoreMoveGet, .done = 0x2000, .motion = "soul_stay", .move = cMove::kFlight},
        {.request = kRequestCoreMoveCenter,
         .done = 0x4000,
         .motion = "soul_move",
         .move = cMove::kDrift,
         .stopX = kDriftStop},
        {.request = kRequestCoreMoveCenter2,
         .done = 0x8000,
         .motion = "soul_move",
         .move = cMove::kDrift,
         .stopX = kDriftStopCentre},
        {.request = kRequestCoreHold,
         .done = 0x01u << kDoneShift,
         .motion = "soul_hold",
         .place = cPlace::kAboveScreenBottom,
         .hold = true},
        {.request = kRequestBurstIn,
         .done = 0x02u << kDoneShift,
         .motion = "soul_burst",
         .sound = kSoundBurst,
         .soundFlags = kSoundFlagsChannel1,
         .place = cPlace::kScreenBottom,
         .drawLayer = kBurstDrawLayer},
        {.request = kRequestBurstOut, .done = 0x04u << kDoneShift, .motion = "soul_burstend", .drawLayer = kBurstDrawLayer},
        {.request = kRequestBurstWide,
         .done = 0x08u << kDoneShift,
         .motion = "soul_burst_wide",
         .sound = kSoundBurst,
         .soundFlags = kSoundFlagsChannel1,
         .place = cPlace::kScreenBottom,
         .drawLayer = kBurstDrawLayer},
    }};

    explicit cGmkDemo02(const IceVector3& pos);
    ~cGmkDemo02() override;

    /// The figure at `pos`, attached under scene layer 2 with that layer's transform as its parent; null
    /// (nothing made) without a current scene.
    static cGmkDemo02* create(const IceVector3& pos);
};
