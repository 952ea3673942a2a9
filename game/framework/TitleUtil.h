#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceObjSeq.h"

#include <cstdint>

class cWork;

/// Helpers every game object shares: the holder of a work's sprite sequence, the 16-pixel grid of the maps,
/// and the angle and curve points actors move along.
namespace TitleUtil
{
/// The holder through which a work owns its sprite sequence. It does not own the sequence: the sequence is
/// a child task of the owner work and ends with it or by its own remove request, after which the holder
/// reads empty.
class cObjSeq
{
public:
    /// Arguments of setWithHit.
    struct cSetArgs
    {
        const char* osbName = nullptr;
        cWork* owner = nullptr;
        int32_t layer = 0;
        /// The sprite set's keyed hit boxes become the owner's own hit boxes.
        bool bindHits = false;
    };

    cObjSeq();
    virtual ~cObjSeq();
    cObjSeq(const cObjSeq&) = delete;
    cObjSeq& operator=(const cObjSeq&) = delete;

    /// Makes a new sequence of the sprite set under `owner`, drawn in `layer` (0..63). False, with the holder
    /// as it was, for a null name or owner or a sprite set that is not loaded. A sequence held before keeps
    /// running under its owner: release it first to have it gone.
    bool set(const char* osbName, cWork* owner, int32_t layer);
    bool setWithHit(const cSetArgs& args);
    /// Asks the held sequence to end at its next update and empties the holder.
    void release();

    /// Plays motion `hash`. Without `restart` a motion that already runs goes on and its player comes back
    /// unchanged; otherwise the player starts the motion from its beginning. Null when nothing is held or the
    /// set has no motion of that hash.
    IceObjSeq::IcePlayer* play(uint32_t hash, bool restart);
    /// A player exists and has not passed the last key of a motion that does not loop.
    bool isPlaying() const;

    IceObjSeq* getObjSeq() const { return mSeq.get(); }
    IceObjSeq::IcePlayer* getPlayer() const;
    /// Position relative to the owner's transform.
    void setPos(const IceVector3& pos);
    /// The world position of the node of that name hash; false, `out` untouched, when it is missing.
    bool getNodePos(IceVector3& out, uint32_t nodeHash) const;
    void setVisible(bool visible);

    const IceVariant& getLabel() const { return mLabel; }

private:
    IceWeakLink<IceObjSeq> mSeq;
    IceVariant mLabel;
};

/// The finest step positions keep, 1/256 of a pixel: a probe this far past an edge reads the next cell, and
/// the last position inside a cell lies this far short of its end.
inline constexpr float kSubPixel = 1.0f / 256.0f;

/// Map cells are 16 pixels. Rounds down to the cell's start; a negative value's magnitude is truncated
/// first, so −16.5 gives −16.
float floorTo16(float x);
/// The last position inside the cell: its start + 16 − 1/256.
float cellEnd16(float x);
/// The offset inside the cell, 0 ≤ result < 16 for whole-pixel values.
float offsetIn16(float x);
/// (cos a, sin a, 0); radians.
void vecFromAngle(IceVector3& out, float radians);
/// The quadratic Bézier point at t; with `passThrough` the curve passes through `c` at t = 0.5 instead of
/// being pulled towards it.
void bezier2(IceVector3& out, const IceVector3& p0, const IceVector3& c, const IceVector3& p2, float t,
             bool passThrough);
void bezier3(IceVector3& out, const IceVector3& p0, const IceVector3& p1, const IceVector3& p2,
             const IceVector3& p3, float t);
} // namespace TitleUtil
