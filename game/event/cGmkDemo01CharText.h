#pragma once

#include "game/event/cGmkDemoPicture.h"
#include "game/framework/TitleUtil.h"

#include <cstdint>

/// A caption line of the ending text sets over the scene, at the camera: shown on request 0x01 (caption 0
/// "NightmareEnd04" with two sounds, caption 1 "NormalEndC_01", any other nothing) and hidden on request
/// 0x02. The work stays, hidden, until its director or the scene removes it.
class cGmkDemo01CharText : public cGmkDemoBase
{
public:
    static constexpr uint16_t kReqShow = 0x01;
    static constexpr uint16_t kReqEnd = 0x02;
    static constexpr int32_t kCaptionLayer = 22;
    static constexpr const char* kCaption0 = "NightmareEnd04";
    static constexpr const char* kCaption1 = "NormalEndC_01";
    /// Caption 0's two sounds: channel 1 and channel 0, priority 0x80 each.
    static constexpr uint32_t kSound0 = 0x0D84EEB0u;
    static constexpr uint32_t kSound0Flags = 0x8001u;
    static constexpr uint32_t kSound1 = 0xEA9D99F9u;
    static constexpr uint32_t kSound1Flags = 0x8000u;

    explicit cGmkDemo01CharText(int32_t caption);
    ~cGmkDemo01CharText() override;

    /// Null without a scene.
    static cGmkDemo01CharText* create(int32_t caption);

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    TitleUtil::cObjSeq& getCaption() { return mCaption; }

private:
    TitleUtil::cObjSeq mCaption;
};
