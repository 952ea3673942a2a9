/*
 * Defines two heavy doors on the shared door base. They differ only in body width, zone width and
 * whether they hide in a boss scene. Each type builds its kind and look once in function-local
 * statics, and its plain constructor forwards them to a second cGmk11 constructor, which cGmk11_02
 * reuses. Both open with the heavy sound and play the latch sounds at frame 38. They close with
 * the latch sounds and play the heavy sound at frame 32.
 */
#include "game/gimmick/cGmk11.h"

#include "game/framework/cUnitSheet.h"

#include <array>

namespace
{
constexpr std::array<cGmkDoor::cSound, 1> kHeavySounds = {{{0x5FC1DFDCu, 0x8003u}}};
constexpr std::array<cGmkDoor::cSound, 2> kLatchSounds = {{{0xD7C6B3FBu, 0x8001u}, {0xD7C88564u, 0x8004u}}};
/// Frames into the opening and closing motions at which the latch and the heavy sound play.
constexpr float kOpenCueTime = 38.0f;
constexpr float kCloseCueTime = 32.0f;
/// Drawn in front of the walking player.
constexpr int32_t kWalkDrawLayer = 19;

// Every door from this helper shuts during a boss; only hiding in the boss scene varies by type.
cGmkDoor::cKind makeKind(const char* name, int32_t index, const char* spriteSet, bool hides)
{
    cGmkDoor::cKind kind;
    kind.name = name;
    kind.typeIndex = index;
    kind.spriteSet = spriteSet;
    kind.shutDuringBoss = true;
    kind.hidesInBossScene = hides;
    kind.openSounds = kHeavySounds;
    kind.openCueTime = kOpenCueTime;
    kind.openCueSounds = kLatchSounds;
    kind.closeSounds = kLatchSounds;
    kind.closeCueTime = kCloseCueTime;
    kind.closeCueSounds = kHeavySounds;
    kind.walkDrawLayer = kWalkDrawLayer;
    return kind;
}

cGmkDoor::cLook makeLook(float width, float zoneWidth)
{
    cGmkDoor::cLook look;
    look.closed = "Door_Close";
    look.opening = "Door_Open_Anime";
    look.closing = "Door_Close_Anime";
    // Only the width varies. Every door shares the 144-pixel height, the 24 offset and the three
    // motion names.
    look.body = {0.0f, 24.0f, width, 144.0f};
    look.zoneWidth = zoneWidth;
    return look;
}

int32_t facingOf(uint32_t flags)
{
    // Flag 1 gives facing 1; every other flag value gives 0.
    return flags == 1 ? 1 : 0;
}
} // namespace

const cGmkDoor::cKind& cGmk11::kind()
{
    // Built on the first call and kept, so the returned reference stays valid for every door
    // placed afterwards.
    static const cKind row = makeKind("cGmk11", kIndex, kSpriteSet, true);
    return row;
}

const cGmkDoor::cLook& cGmk11::look()
{
    static const cLook row = makeLook(32.0f, 24.0f);
    return row;
}

cGmk11::cGmk11(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cGmk11(pos, flags, p1, p2, p3, layerData, kind(), look())
{
}

// Taking kind and look as arguments lets cGmk11_02 substitute its own while keeping cGmk11's
// facing and construction.
cGmk11::cGmk11(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData,
               const cKind& kind, const cLook& look)
    : cGmkDoor(pos, flags, p1, p2, p3, layerData, kind, look, facingOf(flags), true)
{
}

IceWorkBase* cGmk11::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                            uint32_t p3, uint32_t layerHash)
{
    return new cGmk11(pos, flags, p1, p2, p3, layerHash);
}

IceSetObjInfo cGmk11::typeRow()
{
    return {kType, kLayer, kSpriteSet, &cGmk11::create, kSpawnMargin};
}

const cGmkDoor::cKind& cGmk11_02::kind()
{
    static const cKind row = makeKind("cGmk11_02", kIndex, kSpriteSet, false);
    return row;
}

const cGmkDoor::cLook& cGmk11_02::look()
{
    // The wider variant: a 48-pixel body with a 32-pixel zone, against cGmk11's 32 and 24.
    static const cLook row = makeLook(48.0f, 32.0f);
    return row;
}

cGmk11_02::cGmk11_02(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
                     uint32_t layerData)
    : cGmk11(pos, flags, p1, p2, p3, layerData, kind(), look())
{
}

IceWorkBase* cGmk11_02::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash)
{
    return new cGmk11_02(pos, flags, p1, p2, p3, layerHash);
}

IceSetObjInfo cGmk11_02::typeRow()
{
    return {kType, kLayer, kSpriteSet, &cGmk11_02::create, kSpawnMargin};
}

namespace
{
constexpr uint32_t kGmk11Types[] = {cGmk11::kType, cGmk11_02::kType};
// Each distinct door sound is listed once. The assert stops the build if either sound array
// changes size without this list being updated.
constexpr uint32_t kGmk11Sounds[] = {kHeavySounds[0].hash, kLatchSounds[0].hash, kLatchSounds[1].hash};
static_assert(kHeavySounds.size() == 1 && kLatchSounds.size() == 2, "every door sound is on the sheet");
} // namespace

const cUnitSheet cUnitSheets::kGmk11 = {"gimmick 11, the heavy doors", kGmk11Types, kGmk11Sounds, {}, {}};
