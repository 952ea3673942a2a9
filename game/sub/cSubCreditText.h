#pragma once

#include "engine/core/IceShared.h"
#include "game/sub/cSubCreditParts.h"

#include <cstdint>

class cTextSprite;

/// A text of the staff roll: the text of a key in a text table, centred on the part.
class cSubCreditText : public cSubCreditParts
{
public:
    cSubCreditText(const char* textTable, const char* key, int32_t layer);
    /// Cuts the text loose and asks it to end.
    ~cSubCreditText() override;

    /// The plain fades of a piece (busy clears a frame later); the fade-in shows the part as it starts and
    /// the fade-out hides it as it ends, since a part is made hidden.
    bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;

    IceTSharedPointer<cTextSprite> text;
};
