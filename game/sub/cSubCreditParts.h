#pragma once

#include "engine/core/IceShared.h"
#include "game/sub/cSubBase.h"
#include "game/sub/cSubBaseSeq.h"

#include <cstdint>

/// One picture or text of the staff roll, made hidden; its fades show and hide it.
class cSubCreditParts : public cSubBase
{
public:
    explicit cSubCreditParts(int32_t layer);
    ~cSubCreditParts() override = default;

    /// The draw layer of the part's picture or text.
    int32_t drawLayer;

protected:
    /// The part's picture: a sequence piece of `file` on the part's draw layer at the part's origin, a child
    /// work of the part. A sprite set that is not loaded is said once in the log; the picture then shows
    /// nothing and its motions take no time.
    IceTSharedPointer<cSubBaseSeq> makePicture(const char* file, const char* stay, bool hasInOut,
                                               const char* in, const char* out);
    /// Asks a picture made by makePicture to end, cut loose from the part.
    static void dropPicture(IceTSharedPointer<cSubBaseSeq>& picture);
};
