#pragma once

#include "engine/core/IceVector3.h"
#include "engine/world/IceSSetEng.h"
#include "game/actor/cActWork.h"

#include <cstdint>

/// The base of every boss and boss part: category 2 on the enemies' hit groups, a member of the game
/// manager's enemy group, a defeat reported to the stage event, and the soul-out effect that ends a boss's
/// death scene.
class cBsWork : public cActWork
{
public:
    /// Boss flag word: bit 1 is cleared every frame while bit 0 is set and a stage event runs.
    static constexpr uint32_t kBossFlagClearsBit1 = 0x1;
    static constexpr uint32_t kBossFlagBit1 = 0x2;
    /// The soul-out: the common effect it shows, its sound, and the flight toward the screen centre (pixels
    /// and frames).
    static constexpr uint32_t kSoulOutSound = 0xD1C3E1D1u;
    static constexpr uint32_t kSoulOutSoundFlags = 0x8003;
    static constexpr float kSoulOutDistanceX = 96.0f;
    static constexpr float kSoulOutRise = 200.0f;
    static constexpr float kSoulOutFrames = 60.0f;
    /// The game type that skips the soul-out.
    static constexpr int32_t kGameTypeNoSoulOut = 1;

    struct IceCoArgssubActDyingSoulOut : IceCoArgs
    {
        explicit IceCoArgssubActDyingSoulOut(const IceVector3& p) : position(p) {}
        IceVector3 position;
    };

    /// The scene layer bosses are attached under.
    static constexpr int32_t kLayer = 6;

    /// The object-type row of boss `T`, from T's kType, kPreload and kSpawnMargin, under kLayer; its
    /// factory is `create<T>`.
    template <class T> static IceSetObjInfo makeRow()
    {
        return IceSetObjInfo{T::kType, static_cast<uint32_t>(kLayer), T::kPreload, &cBsWork::create<T>, T::kSpawnMargin};
    }
    /// The factory of boss `T`: the boss stands T::kSpawnOffsetX to the right of its placement (a boss is
    /// placed where its room begins and enters from there), unattached.
    template <class T>
    static IceWorkBase* create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                               uint32_t p3, uint32_t layerHash)
    {
        return new T(pos + IceVector3(T::kSpawnOffsetX, 0.0f, 0.0f), flags, p1, p2, p3, layerHash);
    }

    cBsWork(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t spawnParam);
    ~cBsWork() override = default;

    /// Loads the parameter record of kind 2.
    void setTypeIndex(int32_t index) override;
    /// Retires the placement, reports the defeat to the stage event and leaves the hit pass.
    void onKilled(const LastHit& lastHit) override;
    bool isNotBoss() override { return false; }

    /// Starts the soul-out at `position`; in boss rush and game type 1 it is skipped and the state goes to
    /// "soul-out finished" at once.
    void startDyingSoulOut(const IceVector3& position);
    bool isDying() const { return mDying != 0; }
    uint32_t getBossFlags() const { return mBossFlags; }
    void setBossFlags(uint32_t flags) { mBossFlags = flags; }

    bool postProc(IceContext& ctx, IceContext::Stack& st);
    bool subActDyingSoulOut(IceContext& ctx, IceContext::Stack& st);

    /// Room-quake monitors (argument blocks in game/boss/cBsQuake.h), started for the fight in a group of
    /// the boss's own; they never end by themselves. The stone rain (cBsQuake::IceCoArgsstoneRain) drops the
    /// boss's stones while its flag holds; the shake (cBsQuake::IceCoArgsquakeShake) shakes the camera
    /// every frame while its flag holds.
    bool stoneRain(IceContext& ctx, IceContext::Stack& st);
    bool quakeShake(IceContext& ctx, IceContext::Stack& st);

protected:
    /// Whether a wait on the stage event should give up: no event, or no battle any more.
    static bool isBattleGone();

private:
    uint8_t mDying = 0;
    uint32_t mBossFlags = kBossFlagClearsBit1;
};
