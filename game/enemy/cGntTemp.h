#pragma once

#include "engine/world/IceSSetEng.h"
#include "game/enemy/cGntWork.h"

#include <cstdint>
#include <span>

/// What a generator class over an enemy gives: its start records (the placement flags pick one), the
/// flags its enemies are built with, and whether they remove themselves once off screen.
struct cGntSetup
{
    /// Builds the enemy where the enemy constructor with enemyFlags is not enough (another constructor,
    /// parameter records of its own, flags from the spawn point, a set-up at the point); answers it
    /// unattached, or null for none.
    using Make = cHitWork* (*)(const cGntWork::SpawnRecord& record);

    std::span<const cGntWork::StartRecord> starts;
    uint32_t enemyFlags = 0;
    bool dieOffScreen = true;
    /// Null builds `Em` with enemyFlags.
    Make make = nullptr;
};

/// The generator of enemy class `Em` with index `N` within kind 10. It lives in the enemy's own unit, beside
/// the enemy's factory: this header knows no enemy. `Em` has the enemy constructor (position, flags, p1,
/// p2, p3, spawn parameter) and names its sprite sets in `Em::kPreload`, which the generator's row preloads.
template <class Em, uint16_t N, const cGntSetup& Kind> class cGntTemp : public cGntWork
{
public:
    static constexpr uint32_t kType = kKindGenerator << 16 | N;

    cGntTemp(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3,
             uint32_t spawnParam)
        : cGntWork(pos, flags, p1, p2, p3, spawnParam, N)
    {
    }

    /// The set layer's factory: the generator is built as this class and started at once.
    static IceWorkBase* create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1,
                               uint32_t p2, uint32_t p3, uint32_t layerHash)
    {
        auto* generator = new cGntTemp(pos, flags, p1, p2, p3, layerHash);
        generator->start(selectStart(Kind.starts, flags));
        return generator;
    }

    /// The generator's row of the object-type table.
    static IceSetObjInfo row()
    {
        IceSetObjInfo info;
        info.type = kType;
        info.layer = kLayer;
        info.preload = Em::kPreload;
        info.create = &create;
        info.spawnMargin = kSpawnMargin;
        return info;
    }

    cWork* spawnEnemy(const SpawnRecord& record) override
    {
        cHitWork* enemy = Kind.make != nullptr
                              ? Kind.make(record)
                              : new Em(record.position, Kind.enemyFlags, 0, 0, record.p3, record.spawnParam);
        if (enemy != nullptr && Kind.dieOffScreen)
        {
            enemy->startChkDieScreenOut();
        }
        return enemy;
    }
};
