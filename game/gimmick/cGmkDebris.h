#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "engine/core/IceWorkBase.h"
#include "game/actor/cEffBrokenPiece.h"

#include <cstdint>
#include <span>

/// The debris burst of a breakable obstacle, holding what every breakable's burst shares: falling under
/// the common gravity, landing on the map's ground, a life of 50 frames, random horizontal mirroring, one
/// bounce at 3 px/frame and speeds spread over the whole range below the base speed. A breakable sets what
/// its own burst differs in and launches it as its own piece class.
class cGmkDebris
{
public:
    /// Pixels per frame², y up.
    static constexpr float kGravity = -0.45351475f;
    /// Pixels a piece may leave the screen by before it is removed.
    static constexpr float kCullDistance = 32.0f;
    /// Frames before the pieces fade.
    static constexpr float kLife = 50.0f;
    static constexpr float kBounceSpeed = 3.0f;
    static constexpr float kSpeedVariance = 1.0f;
    /// Angles of the bursts thrown up and down, radians.
    static constexpr float kUp = 1.5707964f;
    static constexpr float kDown = 4.712389f;

    /// A burst of the first `count` of `motions` (piece i plays motions[i]) from `spriteSet`, thrown at angle
    /// `theta` from `origin`, with a base speed of `speedFactor` · sin θ.
    cGmkDebris(const char* spriteSet, std::span<const uint32_t> motions, uint32_t count, float theta,
               const IceVector3& origin, float speedFactor);

    cGmkDebris& setJitter(float x, float y);
    cGmkDebris& setSpread(float spread);
    cGmkDebris& setMode(int32_t mode);
    cGmkDebris& setSpeedVariance(float variance);
    /// Frames before the fade; negative leaves it to the mode.
    cGmkDebris& setLife(float life);
    /// Throws the pieces along `direction` (need not be of unit length; the zero vector throws along +x)
    /// at up to `speed` instead of the angle's throw; the start point stays where the angle put it.
    cGmkDebris& setThrow(const IceVector3& direction, float speed);
    /// Whether each piece is mirrored at random on that axis.
    cGmkDebris& setMirror(bool x, bool y);
    /// Pixels per frame a piece bounces off the ground with.
    cGmkDebris& setBounce(float speed);

    const cEffBrokenPiece::Desc& getDesc() const { return mDesc; }
    const cEffBrokenPiece::Scatter& getScatter() const { return mScatter; }

private:
    cEffBrokenPiece::Desc mDesc;
    cEffBrokenPiece::Scatter mScatter;
};

/// The base of the breakables' piece classes: a burst that leaves out a piece whose motion its sprite set
/// lacks, instead of showing an empty sequence.
class cGmkBrokenPiece : public cEffBrokenPiece
{
public:
    explicit cGmkBrokenPiece(uint32_t spawnParam) : cEffBrokenPiece(spawnParam) {}
    ~cGmkBrokenPiece() override = default;

    IceObjSeq* setupPiece(const Desc& desc, uint32_t index) override;

    /// Makes a burst of class `T` from `debris` and attaches it under the effect layer of the current scene.
    /// Null when no scene is current or the burst is refused (no sprite set).
    template <class T> static T* launch(const cGmkDebris& debris, uint32_t spawnParam)
    {
        if (IceWorkBase::getLayerHost() == nullptr)
        {
            return nullptr;
        }
        IceTSharedPointer<T> burst(new T(spawnParam));
        return attach(*burst, debris) ? burst.get() : nullptr;
    }

private:
    static bool attach(cEffBrokenPiece& burst, const cGmkDebris& debris);
};
