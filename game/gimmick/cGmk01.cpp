/*
 * Supplies the data for the ordinary door and hands it to cGmkDoor. A six-row table holds each
 * look's closed still, its opening and closing motion names, its body shape and a width value. A
 * single kind row, shared by every instance, carries the sprite set, the item freeze, the left
 * mirroring and the open and close sounds. The constructor turns the flags into a look (flags / 2)
 * and a facing (bit 0). It also passes whether the flags name a door at all.
 */
#include "game/gimmick/cGmk01.h"

#include "game/framework/cUnitSheet.h"

namespace
{
constexpr IceObjAdjust::Shape kNarrowBody = {0.0f, 24.0f, 16.0f, 96.0f};
constexpr IceObjAdjust::Shape kWideBody = {0.0f, 24.0f, 32.0f, 96.0f};

/// One row a look; both facings of a look share it.
const std::array<cGmkDoor::cLook, 6> kLooks = {{
    {"Door_Close_A", "Door_Open_Anime_A", "Door_Close_Anime_A", kNarrowBody, 16.0f},
    {"Door_Close_B", "Door_Open_Anime_B", "Door_Close_Anime_B", kNarrowBody, 16.0f},
    {"Door_Close_C", "Door_Open_Anime_C", "Door_Close_Anime_C", kWideBody, 24.0f},
    {"Door_Close_D", "Door_Open_Anime_D", "Door_Close_Anime_D", kNarrowBody, 16.0f},
    {"Door_Close_E", "Door_Open_Anime_E", "Door_Close_Anime_E", kNarrowBody, 16.0f},
    {"Door_Close_F", "Door_Open_Anime_F", "Door_Close_Anime_F", kNarrowBody, 16.0f},
}};

constexpr std::array<cGmkDoor::cSound, 2> kOpenSounds = {{{0x803EF7F0u, 0x8003u}, {0x80404034u, 0x8004u}}};
constexpr std::array<cGmkDoor::cSound, 2> kCloseSounds = {{{0x539A6B74u, 0x8003u}, {0x539BB3B8u, 0x8004u}}};

cGmkDoor::cKind makeKind()
{
    cGmkDoor::cKind kind;
    kind.name = "cGmk01";
    kind.typeIndex = cGmk01::kIndex;
    kind.spriteSet = cGmk01::kSpriteSet;
    kind.freezesItems = true;
    kind.mirrorsLeft = true;
    kind.openSounds = kOpenSounds;
    kind.closeSounds = kCloseSounds;
    return kind;
}
} // namespace

const cGmkDoor::cKind& cGmk01::kind()
{
    // Built once, on the first call, so every door refers to the same row.
    static const cKind row = makeKind();
    return row;
}

const cGmkDoor::cLook& cGmk01::lookOf(uint32_t flags)
{
    // For example, flags 5 picks row 2 (look C, wide body) and flags 11 picks row 5. Flags 12 or
    // above fall back to row 0.
    return kLooks[flags < kFlagsCount ? flags / 2 : 0];
}

// The last argument is false for flags 12 and above, which marks such a placement as no door while
// it still gets look 0.
cGmk01::cGmk01(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cGmkDoor(pos, flags, p1, p2, p3, layerData, kind(), lookOf(flags), static_cast<int32_t>(flags & 1u),
               flags < kFlagsCount)
{
}

IceWorkBase* cGmk01::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                            uint32_t p3, uint32_t layerHash)
{
    return new cGmk01(pos, flags, p1, p2, p3, layerHash);
}

IceSetObjInfo cGmk01::typeRow()
{
    return {kType, kLayer, kSpriteSet, &cGmk01::create, kSpawnMargin};
}

namespace
{
constexpr uint32_t kGmk01Types[] = {cGmk01::kType};
// The static_assert pins both sound tables at two entries, so these four indices cover every door
// sound.
constexpr uint32_t kGmk01Sounds[] = {kOpenSounds[0].hash, kOpenSounds[1].hash, kCloseSounds[0].hash, kCloseSounds[1].hash};
static_assert(kOpenSounds.size() == 2 && kCloseSounds.size() == 2, "every door sound is on the sheet");
} // namespace

const cUnitSheet cUnitSheets::kGmk01 = {"gimmick 01, the door", kGmk01Types, kGmk01Sounds, {}, {}};
