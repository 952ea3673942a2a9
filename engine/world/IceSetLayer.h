#pragma once

// A set layer: one named layer of the placement file made live. It preloads the sprite sets of the layer's
// object types, then every frame spawns the placements that come near the camera through the object-type
// registry and ends the spawned objects that have gone far enough away, remembering which placements must
// not come back.

#include "engine/core/IceSharedBuffer.h"
#include "engine/core/IceTask.h"
#include "engine/core/IceWorkBase.h"
#include "engine/world/IceResObjSeq.h"
#include "engine/world/IceResSetData.h"
#include "engine/world/IceSSetEng.h"

#include <cstdint>
#include <map>
#include <set>
#include <string_view>
#include <vector>

class IceObjParams;

class IceSetLayer : public IceTask
{
public:
    using SPtr = IceTSharedPointer<IceSetLayer>;

    /// What the notification is told.
    enum Notice : int32_t
    {
        kSpawned = 0,
        /// A spawned placement is still inside its keep window.
        kInside = 1,
        /// It has left it; answering false keeps the entry another frame.
        kLeft = 2,
    };
    /// An optional observer of the layer: (notice, user word, the work or null, the layer, placement index,
    /// placement).
    using Notification = bool (*)(int32_t notice, uint32_t user, IceWorkBase* work, IceSetLayer* layer,
                                  uint32_t index, const IceSetPlacement& placement);

    /// A placement that was spawned and has not yet been left behind. The work is null once it ended by
    /// itself or was finished for good; the entry still blocks a respawn.
    struct Spawned
    {
        IceWorkBase::SPtr work;
        const IceSetObjInfo* row = nullptr;
    };

    /// The load coroutine takes no arguments.
    struct IceCoArgsload : IceCoArgs
    {
    };

    /// A set layer over the first descriptor of `data` whose name hash is the hash of `name`; null when the
    /// resource holds no file or no descriptor matches.
    static IceSetLayer* createByName(const IceResSetData* data, float width, float height,
                                     std::string_view name, float spawnMargin, float despawnMargin,
                                     IceObjParams* camera);

    /// A layer over descriptor `descriptor` of the file in `file`, which it keeps alive. Every placement is
    /// spawnable, nothing is spawned and nothing loaded yet.
    IceSetLayer(IceSharedBuffer::SPtr file, const IceResSetData::Descriptor& descriptor, float width,
                float height, float spawnMargin, float despawnMargin, IceObjParams* camera);
    /// Ends the spawned works that are still in the tree (removeAll(false)).
    ~IceSetLayer() override;
    IceSetLayer(const IceSetLayer&) = delete;
    IceSetLayer& operator=(const IceSetLayer&) = delete;

    /// Loads first, then updates once a frame.
    bool main(IceContext& ctx, IceContext::Stack& st) override;
    /// Preloads the sprite sets of the layer's registered types, one after the other.
    bool load(IceContext& ctx, IceContext::Stack& st);

    /// Tells the observers of every spawned work still in the tree that it is about to end, then detaches
    /// it at once (`endAtOnce`) or asks it to end; forgets every spawned entry.
    void removeAll(bool endAtOnce);

    void setNotification(Notification function, uint32_t user)
    {
        mNotify = function;
        mNotifyUser = user;
    }

    bool isLoaded() const { return mLoaded != 0; }
    uint32_t nameHash() const { return mDescriptor.nameHash; }
    uint32_t placementCount() const { return mDescriptor.placementCount; }
    /// Placement `index` as it stands in the shared file; `index` must be below placementCount().
    IceSetPlacement placement(uint32_t index) const;
    bool isSpawnable(uint32_t index) const { return (mSpawnable[index >> 3] & (1u << (index & 7))) != 0; }
    int32_t leftCursor() const { return mLeft; }
    int32_t rightCursor() const { return mRight; }
    const std::map<uint32_t, Spawned>& spawned() const { return mSpawned; }
    const std::vector<IceResObjSeq::SPtr>& spriteSets() const { return mSpriteSets; }

private:
    void updateFrame();
    /// Walks the spawned entries; (cx, cy) the camera, (kx, ky) the keep half-extents without a row's margin.
    void updateSpawned(float cx, float cy, float kx, float ky);
    void moveCursors(float left, float right);
    void spawn(uint32_t index, const IceSetPlacement& placement, const IceSetObjInfo& row);
    bool notify(int32_t notice, IceWorkBase* work, uint32_t index, const IceSetPlacement& placement);
    uint32_t typeAt(uint32_t index) const;
    /// File offset of placement `index`.
    size_t placementAt(uint32_t index) const;
    /// The registry's row for `type`; logs the first miss of each type.
    const IceSetObjInfo* findType(const IceSSetEng& engine, uint32_t type);
    static void requestRemoval(IceWorkBase& work);

    std::vector<IceResObjSeq::SPtr> mSpriteSets;
    IceSharedBuffer::SPtr mFile;
    IceResSetData::Descriptor mDescriptor;
    float mWidth;
    float mHeight;
    float mSpawnMargin;
    float mDespawnMargin;
    IceObjParams* mCamera;
    int32_t mLeft = 0;
    int32_t mRight = 0;
    std::map<uint32_t, Spawned> mSpawned;
    std::vector<uint8_t> mSpawnable;
    Notification mNotify = nullptr;
    uint32_t mNotifyUser = 0;
    uint8_t mLoaded = 0;
    /// Types already reported unknown.
    std::set<uint32_t> mUnknownTypes;
    /// Keeps the registry's rows, which the spawned entries point to, from being replaced.
    IceSSetEng::LiveLayer mLive;
};
