#pragma once

#include "engine/core/IceVector3.h"
#include "game/hud/cHudSeqWork.h"

#include <array>
#include <cstdint>

/// The picture of one pad button ("Up", "A", "Start" …) that tutorial pages and sign posts show. The
/// creator attaches it and chooses its transform parent.
class cHudButton : public cHudSeqWork
{
public:
    static constexpr const char* kSpriteSet = "Button_00.osb";
    static constexpr int32_t kPictureCount = 13;
    static constexpr int32_t kPictureUp = 2;
    /// Pad buttons 0-7 show pictures 4-11 ("A" … "ZR"); anything else "Start".
    static constexpr int32_t kFirstPadPicture = 4;
    static constexpr int32_t kPadPictureCount = 8;
    static constexpr int32_t kPictureStart = 12;

    /// The motion names, by picture index.
    static const std::array<const char*, kPictureCount>& pictureNames();
    /// The picture of a pad button number.
    static int32_t pictureOfPadButton(int32_t padButton);

    /// Shows picture `picture` of the button set in `drawLayer` at `position` (relative to its transform
    /// parent). A picture outside the table, or a set that is not loaded, shows nothing.
    cHudButton(int32_t picture, const IceVector3& position, int32_t drawLayer);
    ~cHudButton() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;

    int32_t getPicture() const { return static_cast<int32_t>(getFlags()); }
};
