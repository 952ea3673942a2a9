#pragma once

#include "engine/core/IceShared.h"
#include "game/event/cGmkDemoPicture.h"

#include <cstdint>

class cSubBaseSeq;

/// An epilogue caption at the camera: caption 0 "NightmareEnd02", any other "NightmareEnd03". It stands
/// black until request 0x01, fades in through the front end's palette (24 frames), stays 180 frames, fades
/// out (24 frames) and hides; once request 0x02 is set it removes itself.
class cGmkDemo09CharText : public cGmkDemoBase
{
public:
    static constexpr uint16_t kReqShow = 0x01;
    static constexpr uint16_t kReqEnd = 0x02;
    static constexpr int32_t kCaptionLayer = 26;
    static constexpr float kShowFrames = 180.0f;
    static constexpr const char* kCaption0 = "NightmareEnd02";
    static constexpr const char* kCaptionOther = "NightmareEnd03";

    explicit cGmkDemo09CharText(int32_t caption);
    ~cGmkDemo09CharText() override;

    /// Null without a scene.
    static cGmkDemo09CharText* create(int32_t caption);

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    cSubBaseSeq* getCaptionPart() const { return mCaptionPart.get(); }

private:
    IceTSharedPointer<cSubBaseSeq> mCaptionPart;
};
