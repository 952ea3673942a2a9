/*
 * Plays animated full-screen wipes from a fixed table. Each entry holds a motion name, that name's
 * hash and the kind of transition. playWipe plays an entry by its hash and shows the mask. The
 * static getters read names and kinds from the same table. isWipePlaying forwards the sequence's
 * playing state. main only idles, and ends at once when the sprite set did not load.
 */
#include "game/hud/cHudScreenMask2.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"

#include <array>

namespace
{
struct cWipe
{
    const char* name;
    uint32_t hash;
    int32_t kind;
};

// The hash is computed during constant initialisation of the table, so playing a wipe never hashes
// its name again.
constexpr cWipe wipe(const char* name, int32_t kind)
{
    return {name, IceNameHash(name), kind};
}

// The position in the table is the wipe index callers pass, so 0 is Yoko_In and 7 is
// Tate_White_In. Reordering entries changes what every index plays.
constexpr std::array<cWipe, cHudScreenMask2::kWipeCount> kWipes = {
    wipe("Yoko_In", cHudScreenMask2::kKindReveal),
    wipe("Yoko_Out", cHudScreenMask2::kKindCover),
    wipe("Tate_In", cHudScreenMask2::kKindReveal),
    wipe("Tate_Out", cHudScreenMask2::kKindCover),
    wipe("Center_Out", cHudScreenMask2::kKindCover),
    wipe("Center_In", cHudScreenMask2::kKindReveal),
    wipe("Tate_White_Out", cHudScreenMask2::kKindCoverWhite),
    wipe("Tate_White_In", cHudScreenMask2::kKindRevealWhite),
};

const cWipe* findWipe(int32_t index)
{
    // Negative indices and indices from 8 up give null, which every caller checks before reading.
    return index >= 0 && index < cHudScreenMask2::kWipeCount ? &kWipes[static_cast<size_t>(index)] : nullptr;
}
} // namespace

cHudScreenMask2::cHudScreenMask2(int32_t drawLayer) : cHudWork(0)
{
    if (mSeq.set(kSpriteSet, this, drawLayer))
    {
        setVisible(false);
    }
}

void cHudScreenMask2::playWipe(int32_t index)
{
    const cWipe* w = findWipe(index);
    // A wipe starts only with a valid index and a loaded set.
    if (w != nullptr && mSeq.getObjSeq() != nullptr)
    {
        (void)mSeq.play(w->hash, true);
    }
    // Runs even when no wipe started, so a bad index still shows the mask.
    setVisible(true);
}

bool cHudScreenMask2::isWipePlaying() const
{
    return mSeq.isPlaying();
}

int32_t cHudScreenMask2::getWipeKind(int32_t index)
{
    const cWipe* w = findWipe(index);
    // An out-of-range index reports kKindNone rather than a real kind.
    return w != nullptr ? w->kind : kKindNone;
}

const char* cHudScreenMask2::getWipeName(int32_t index)
{
    const cWipe* w = findWipe(index);
    return w != nullptr ? w->name : nullptr;
}

bool cHudScreenMask2::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    if (mSeq.getObjSeq() == nullptr)
    {
        ICE_CO_END();
    }
    for (;;)
    {
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}
