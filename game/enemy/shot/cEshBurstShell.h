#pragma once

#include "engine/core/IceNameHash.h"
#include "engine/core/IceVariant.h"
#include "game/enemy/shot/cEshWork.h"

#include <cstdint>

/// A shell with a sprite set of its own that takes no damage and bursts at its first contact of any kind:
/// it stops, leaves the hit pass, plays its end motion ("shell_end" unless it names another) with the burst
/// sound and ends once that motion has played.
class cEshBurstShell : public cEshWork
{
public:
    static constexpr uint32_t kShellEnd = IceNameHash("shell_end");
    static constexpr uint32_t kSoundBurst = 0x124BE823u;
    static constexpr uint32_t kSoundBurstFlags = 0x8001u;

    cEshBurstShell(uint32_t flags, uint32_t spawnParam, uint32_t endMotion = kShellEnd);
    ~cEshBurstShell() override = default;

    /// The first contact bursts the shell, once.
    void updateHits(HitMap& records) override;
    bool deadState(IceContext& ctx, IceContext::Stack& st);

    IceObjSeq* getSeq() const { return mSeq; }

protected:
    /// Bursts the shell now unless it is already leaving.
    void burst();

    IceObjSeq* mSeq = nullptr;
    IceVariant mLabel;
    /// The burst also marks the work finished as it ends, for a shooter that reads that mark.
    bool mFinishOnEnd = false;

private:
    uint32_t mEndMotion;
};
