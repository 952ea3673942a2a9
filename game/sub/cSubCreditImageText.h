#pragma once

#include "engine/core/IceColor.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "game/sub/cSubBaseSeq.h"
#include "game/sub/cSubCreditParts.h"

#include <cstdint>

/// A picture of the staff roll showing one plain motion, faded through the stepped palette: from black up to
/// its own colours and back down. It is made black.
class cSubCreditImageText : public cSubCreditParts
{
public:
    cSubCreditImageText(const char* file, const char* motion, int32_t layer);
    /// Cuts the picture loose and asks it to end.
    ~cSubCreditImageText() override;

    /// The palette from black to white on the picture, the part shown; then busy clears and the part rests
    /// on its motion (stay).
    bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
    /// The palette from white to black, the part shown while it runs and hidden once it is done.
    bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;
    /// Shows the part playing its motion, clears busy and ends.
    bool stay(IceContext& ctx, IceContext::Stack& st) override;

    IceTSharedPointer<cSubBaseSeq> picture;
    IceVariant motionName;

protected:
    /// Each palette step goes to the picture, and the part shows.
    void applyFadeColour(const IceColor& colour) override;

private:
    void setPictureColour(const IceColor& colour);
};
