#pragma once

#include "game/event/cGmkDemo02Sequencer.h"

#include <array>
#include <cstdint>

/// The final boss stepping into an ending of stage 8 to strike a pose: "stay" (request 0x01, done 0x04)
/// and "pose" (request 0x02, done 0x08) on the sequencer, requests and completions sharing the action
/// flags. It faces right whatever the player does.
class cGmkDemo02Boss10 : public cGmkDemo02Sequencer
{
public:
    static constexpr const char* kSpriteSet = "Demo_Bs10.osb";
    static constexpr const char* kFirstMotion = "stay";
    static constexpr float kBodyWidth = 16.0f;
    static constexpr float kBodyHeight = 24.0f;
    static constexpr uint16_t kRequestBsDisp = 0x01;
    static constexpr uint16_t kRequestPose = 0x02;

    static constexpr std::array<cRow, 2> kRows = {{
        {.request = kRequestBsDisp, .done = 0x04, .motion = "stay", .waitRequest = false},
        {.request = kRequestPose, .done = 0x08, .motion = "pose"},
    }};

    explicit cGmkDemo02Boss10(const IceVector3& pos);
    ~cGmkDemo02Boss10() override;

    /// The figure at `pos`, attached under scene layer 2 with that layer's transform as its parent; null
    /// (nothing made) without a current scene.
    static cGmkDemo02Boss10* create(const IceVector3& pos);
};
