#pragma once

// The name hashes the code of gimmick 14 plays its motions, parts and debris by, fixed at compile time.
// A table is played by index, so its order belongs to the unit; every name is spelled exactly as the
// sprite sets key it, misspellings included, since the data is looked up by these hashes.

#include "engine/core/IceNameHash.h"
#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/world/IceSSetEng.h"
#include "game/gimmick/cGmkWork.h"

#include <array>
#include <cstdint>

class IceObjSeq;

/// Gimmick 14.
namespace cGmk14Names
{
/// Motions by index.
inline constexpr std::array<uint32_t, 7> kMotions = {
    IceNameHash("side"),     IceNameHash("upside"), IceNameHash("up"),    IceNameHash("down"),
    IceNameHash("downside"), IceNameHash("_bug1"),  IceNameHash("_bug2"),
};
} // namespace cGmk14Names

/// A decorative piece of "Set14.osb": one of five orientations, mirrored for flags 5-9, and the two spare
/// looks for flags 10 and 11. It never moves, never changes its look and meets nothing in the hit pass.
class cGmk14 : public cGmkWork
{
public:
    static constexpr int32_t kIndex = 20;
    static constexpr uint32_t kType = kKindGimmick << 16 | kIndex;
    static constexpr float kSpawnMargin = 32.0f;
    static constexpr const char* kSpriteSet = "Set14.osb";
    static constexpr int32_t kDrawLayer = 9;
    /// Flags from this value on show the same look mirrored, counted again from 0.
    static constexpr uint32_t kMirroredFrom = 5;

    cGmk14(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData);
    ~cGmk14() override;

    static IceWorkBase* create(const IceVector3& pos, uint32_t type, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash);
    static IceSetObjInfo typeRow();

    /// The motion index and mirroring of a flags value; flags past the table show look 0 unmirrored.
    struct cLook
    {
        int32_t motion;
        bool mirrored;
    };
    static cLook lookOf(uint32_t flags);

    /// Makes the sequence and plays the look of `flags`.
    void setupSprite(uint32_t flags);
    /// Idles every frame for the life of the piece.
    bool main(IceContext& ctx, IceContext::Stack& st) override;

    IceObjSeq* getObjSeq() const { return mSeq.get(); }

private:
    IceWeakLink<IceObjSeq> mSeq;
    IceVariant mLabel;
};
