#pragma once

// The set engine: the registry of placeable object types, through which placed objects come into being,
// and the pointer to the current scene's placement loader.

#include "engine/core/IceShared.h"
#include "engine/platform/IceResUpdater.h"

#include <cstdint>
#include <map>
#include <span>
#include <vector>

class IceVector3;
class IceWorkBase;

/// One placeable object type: where its objects live, what they preload and how they are made.
struct IceSetObjInfo
{
    /// Makes an object at `position` (x, y, 0) from a placement's type, flags byte (bit 0: facing) and three
    /// parameters; `layerHash` is the name hash of the set layer that places it. Returns the new work
    /// unattached (the caller attaches it and sets its transform parent); never null.
    using Factory = IceWorkBase* (*)(const IceVector3& position, uint32_t type, uint8_t flags, uint32_t p1,
                                     uint32_t p2, uint32_t p3, uint32_t layerHash);

    /// kind << 16 | index; unique in a table.
    uint32_t type = 0;
    /// The scene layer the object is attached under: 6 enemies and bosses, 2 gimmicks, 10 items and
    /// generators.
    uint32_t layer = 0;
    /// Sprite-set file names joined by '/', preloaded before a set layer spawns anything; may be empty.
    const char* preload = "";
    Factory create = nullptr;
    /// How far beyond the visible half-size the object is spawned and kept, in world units.
    float spawnMargin = 32.0f;
};

class IceSSetEng : public IceTSingleton<IceSSetEng>
{
public:
    /// The strong pointer slot of the scene's placement loader (its set data).
    using SetDataSlot = IceResUpdaterLoad::SPtr;

    IceSSetEng() = default;
    ~IceSSetEng() override = default;

    /// Keeps the count of live set layers: a set layer holds one for its lifetime.
    class LiveLayer
    {
    public:
        LiveLayer();
        ~LiveLayer();
        LiveLayer(const LiveLayer&) = delete;
        LiveLayer& operator=(const LiveLayer&) = delete;
    };

    /// Takes a copy of `table` as the rows and indexes them by type identifier, replacing whatever was
    /// registered; of two rows with one identifier the later wins. The game registers its table once,
    /// before the first scene. Refused with a log line, leaving the rows as they were, while any set layer
    /// lives: the layers hold pointers to the rows. \returns false when refused.
    [[nodiscard]] bool registerObjectTypes(std::span<const IceSetObjInfo> table);

    /// The set layers alive in the process (all threads see one count; layers live on the main thread).
    static int32_t getLiveLayerCount();

    /// The row of `type`, or null when the type is not registered.
    const IceSetObjInfo* findType(uint32_t type) const;

    /// The current scene's set-data slot (borrowed), set by the scene context; null before any scene.
    void setSetData(SetDataSlot* slot) { mSetData = slot; }
    SetDataSlot* getSetData() const { return mSetData; }

    const std::vector<IceSetObjInfo>& getRows() const { return mRows; }
    size_t getRegisteredCount() const { return mRegistry.size(); }

private:
    SetDataSlot* mSetData = nullptr;
    std::vector<IceSetObjInfo> mRows;
    /// Points into mRows.
    std::map<uint32_t, const IceSetObjInfo*> mRegistry;
};
