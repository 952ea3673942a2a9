#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "game/sub/cSubBaseSeq.h"
#include "game/sub/cSubCreditParts.h"

#include <cstdint>

/// A picture of the staff roll with its own in, wait and out motions: "<base>_In", "<base>_Wait" and
/// "<base>_Out" of a sprite set. Its fades play the in and out motions and wait for them; a motion the set
/// lacks takes no time.
class cSubCreditImage : public cSubCreditParts
{
public:
    cSubCreditImage(const char* file, const char* baseName, int32_t layer);
    /// Cuts the picture loose and asks it to end.
    ~cSubCreditImage() override;

    /// Shows the part and runs the picture's fade-in; busy clears when it is over.
    bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
    /// Runs the picture's fade-out, then hides the part; busy clears with it.
    bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;
    /// Gives the picture its wait motion again, with the in and out motions, and ends.
    bool stay(IceContext& ctx, IceContext::Stack& st) override;

    IceTSharedPointer<cSubBaseSeq> picture;
    IceVariant inMotion;
    IceVariant waitMotion;
    IceVariant outMotion;

private:
    /// Yields until the picture's fade is over.
    bool waitPicture(IceContext& ctx, IceContext::Stack& st);
};
