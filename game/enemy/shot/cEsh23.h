#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/core/IceVariant.h"
#include "engine/core/IceVector3.h"
#include "game/enemy/shot/cEshWork.h"

#include <array>
#include <cstdint>

/// The motions of enemy 23's ring shot.
namespace cEsh23Names
{
/// The shot's look by its ring index (0-3).
inline constexpr std::array<uint32_t, 4> kShells = {
    IceNameHash("shell0"), IceNameHash("shell1"), IceNameHash("shell2"), IceNameHash("shell3"),
};
inline constexpr uint32_t kShellEnd = IceNameHash("shell_end");
} // namespace cEsh23Names

/// One shot of enemy 23's ring. It has no motion of its own: the enemy places it every frame. It hurts the
/// player on contact and goes on circling; an attack that damages it makes it burst; the enemy makes it
/// burst (when the enemy freezes) or vanish (when the ring's time is up or the enemy goes).
class cEsh23 : public cEshWork
{
public:
    static constexpr const char* kSpriteSet = "Em_23.osb";
    static constexpr int32_t kTypeIndex = 10;
    static constexpr int32_t kHitParamId = 62;
    static constexpr int32_t kDrawLayer = 16;
    static constexpr ViewRect kViewRect = {0, 0, 16, 16};
    static constexpr uint32_t kSoundBurst = 0x124BE823u;
    static constexpr uint32_t kSoundBurstFlags = 0x8001u;

    /// `ringIndex` (0-3, kept as the creation flags) picks its look. The shooter attaches it
    /// (attachToShotLayer).
    cEsh23(const IceVector3& pos, int32_t direction, uint32_t ringIndex, uint32_t layerData);
    ~cEsh23() override = default;

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// A damaging hit bursts it and counts as fatal.
    bool reactToDamage(const IceHitRecord& record, bool newContact, HitResult& result) override;

    bool shotState(IceContext& ctx, IceContext::Stack& st);
    bool deadState(IceContext& ctx, IceContext::Stack& st);

    /// The enemy's orders, both taking the shot out of the ring at once: burst where it is (with its motion
    /// and sound), or vanish in this frame, silently.
    void burst();
    void remove();
    /// Set once it bursts or vanishes: the enemy no longer places it.
    bool isReleased() const { return mReleased != 0; }
    IceObjSeq* getSeq() const { return mSeq; }

private:
    /// Out of the ring: no more hits, counted as defeated.
    void release();

    IceObjSeq* mSeq = nullptr;
    IceVariant mLabel;
    uint8_t mReleased = 0;
};
