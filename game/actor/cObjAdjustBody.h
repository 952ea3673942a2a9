#pragma once

#include "engine/core/IceShared.h"
#include "engine/world/IceObjAdjust.h"
#include "game/actor/cHitWork.h"

/// The platform body of a hittable work. It knows its owner through a weak link, so a work that lands on
/// any body of the ring can tell whose platform it is (a body of another kind has no owner), and a body
/// that outlives its owner answers none.
class cObjAdjustBody final : public IceObjAdjust
{
public:
    using SPtr = IceTSharedPointer<cObjAdjustBody>;

    cObjAdjustBody(cHitWork& owner, const void* ownerKey, const Shape& shape, uint32_t attribute)
        : IceObjAdjust(ownerKey, shape, attribute), mOwner(&owner)
    {
    }

    /// The live owner of `body`, or null for a body no hittable work owns.
    static cHitWork* ownerOf(const IceObjAdjust* body)
    {
        const auto* own = dynamic_cast<const cObjAdjustBody*>(body);
        return own != nullptr ? own->mOwner.get() : nullptr;
    }

    /// Whether the body is in a ring with others; a lone body is unlinked.
    static bool isLinked(const IceObjAdjust& body) { return body.getNext() != &body; }

private:
    IceWeakLink<cHitWork> mOwner;
};
