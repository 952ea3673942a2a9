/*
 * Spawns and removes game objects from one layer of a placement file as the camera moves. The
 * task's coroutine first preloads the sprite sets that the placed types name, then runs
 * updateFrame every frame: it retires spawned objects that have left the despawn window, then
 * spawns placements inside the spawn window. Two cursors bracket the placements whose x falls in
 * the window, so each frame reads only those. mSpawned maps a placement index to its object and
 * can outlive the object, and together with the mSpawnable bits and the file's type word it keeps
 * placements from spawning again. A notify callback sees each spawn, stay and leave, and can keep
 * an object that would be removed.
 */
#include "engine/world/IceSetLayer.h"

#include "engine/core/IceByteReader.h"
#include "engine/core/IceCoroutine.h"
#include "engine/core/IceMatrix.h"
#include "engine/core/IceNameHash.h"
#include "engine/core/IceObjParams.h"
#include "engine/core/IceVector3.h"
#include "engine/world/IceSceneContext.h"

#include <cmath>
#include <cstdio>

namespace
{
// Inverts the camera's local matrix to get its world position; a null camera answers the origin.
IceVector3 cameraPosition(const IceObjParams* camera)
{
    if (camera == nullptr)
    {
        return {};
    }
    const IceMatrix& local = camera->getLocalMatrix();
    IceMatrix inverse;
    // A singular matrix falls back to the negated translation, which is exact only when the matrix
    // has no rotation or scale.
    if (!local.inverse(inverse))
    {
        const IceVector3 t = local.getTranslation();
        return {-t.x, -t.y, -t.z};
    }
    return inverse.getTranslation();
}

// Inclusive box test: a point exactly ex from the centre is still inside.
bool inside(float x, float y, float cx, float cy, float ex, float ey)
{
    return std::fabs(x - cx) <= ex && std::fabs(y - cy) <= ey;
}
} // namespace

// Answers the first descriptor whose name hash matches, or null; the caller owns the new layer.
IceSetLayer* IceSetLayer::createByName(const IceResSetData* data, float width, float height,
                                       std::string_view name, float spawnMargin, float despawnMargin,
                                       IceObjParams* camera)
{
    if (data == nullptr || !data->data())
    {
        return nullptr;
    }
    const uint32_t hash = IceNameHash(name);
    const uint32_t count = data->descriptorCount();
    for (uint32_t i = 0; i < count; ++i)
    {
        IceResSetData::Descriptor descriptor;
        if (data->descriptor(i, descriptor) && descriptor.nameHash == hash)
        {
            return new IceSetLayer(data->data(), descriptor, width, height, spawnMargin, despawnMargin,
                                   camera);
        }
    }
    return nullptr;
}

// One spawnable bit per placement, all set at first: 10 placements take (10 + 7) / 8 = 2 bytes.
IceSetLayer::IceSetLayer(IceSharedBuffer::SPtr file, const IceResSetData::Descriptor& descriptor, float width,
                         float height, float spawnMargin, float despawnMargin, IceObjParams* camera)
    : mFile(std::move(file)), mDescriptor(descriptor), mWidth(width), mHeight(height),
      mSpawnMargin(spawnMargin), mDespawnMargin(despawnMargin), mCamera(camera),
      mSpawnable((size_t{descriptor.placementCount} + 7) / 8, 0xFF)
{
}

IceSetLayer::~IceSetLayer()
{
    // Asks spawned objects to end instead of detaching them at once.
    removeAll(false);
}

// Byte offset of placement `index`: the descriptor's array start plus index × kPlacementSize.
size_t IceSetLayer::placementAt(uint32_t index) const
{
    return size_t{mDescriptor.placements} + size_t{index} * IceResSetData::kPlacementSize;
}

IceSetPlacement IceSetLayer::placement(uint32_t index) const
{
    return IceSetPlacement::read({mFile->data(), mFile->size()}, placementAt(index));
}

uint32_t IceSetLayer::typeAt(uint32_t index) const
{
    return IceByteReader(mFile->data(), mFile->size())
        .readU32At(size_t{mDescriptor.types} + size_t{index} * 4);
}

const IceSetObjInfo* IceSetLayer::findType(const IceSSetEng& engine, uint32_t type)
{
    // The set's insert result makes the message appear once per unknown type for the life of the
    // layer.
    const IceSetObjInfo* row = engine.findType(type);
    // A placement file naming a type the game never registered is a data fault worth one line, not one a
    // frame.
    if (row == nullptr && type != IceSetPlacement::kNoObject && mUnknownTypes.insert(type).second)
    {
        std::fprintf(stderr,
                     "IceSetLayer: layer %08X: unknown object type %08X is neither loaded nor placed\n",
                     mDescriptor.nameHash, type);
    }
    return row;
}

bool IceSetLayer::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceTask::IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceTask::IceCoArgs);
    // Every preload finishes before the first frame spawns anything; the cursors then start from
    // placement 0.
    ICE_CO_CALL(&IceSetLayer::load, new IceCoArgsload);
    mLoaded = 1;
    mLeft = 0;
    mRight = 0;
    for (;;)
    {
        updateFrame();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool IceSetLayer::load(IceContext& ctx, IceContext::Stack& st)
{
    // Locals live in the coroutine frame so that they survive each ICE_CO_YIELD.
    struct IceCoLocalImpl : IceTask::IceCoLocal
    {
        uint32_t type = 0;
        std::string name;
        const IceSetObjInfo* row = nullptr;
        const char* read = nullptr;
        IceResUpdaterLoadOSB::SPtr loader;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgsload);
    for (lo->type = 0; lo->type < mDescriptor.typeCount; ++lo->type)
    {
        {
            IceSSetEng* engine = IceSSetEng::instance();
            lo->row = engine != nullptr ? findType(*engine, typeAt(lo->type)) : nullptr;
        }
        if (lo->row == nullptr || lo->row->preload == nullptr)
        {
            continue;
        }
        // The preload string is '/'-separated names: "a//b" loads "a" and "b" and skips the empty
        // name.
        for (lo->read = lo->row->preload; *lo->read != '\0';)
        {
            lo->name.clear();
            while (*lo->read != '\0' && *lo->read != '/')
            {
                lo->name += *lo->read++;
            }
            if (*lo->read == '/')
            {
                ++lo->read;
            }
            if (lo->name.empty())
            {
                continue;
            }
            lo->loader = new IceResUpdaterLoadOSB(lo->name, true);
            // Yields only while the resource is still not ready, so a loader that finishes on its
            // own update costs no frame.
            while (lo->loader->resource()->ready() == 0)
            {
                // Without a root task nobody else updates an asynchronous loader.
                if (IceResUpdater::rootTask() == nullptr)
                {
                    lo->loader->update();
                }
                if (lo->loader->resource()->ready() == 0)
                {
                    ICE_CO_YIELD();
                }
            }
            mSpriteSets.emplace_back(lo->loader->resObjSeq());
            lo->loader.reset();
        }
    }
    ICE_CO_END();
    ICE_CO_FINISH();
}

void IceSetLayer::updateFrame()
{
    const IceVector3 camera = cameraPosition(mCamera);
    const float hw = mWidth * 0.5f;
    const float hh = mHeight * 0.5f;
    const float sx = mSpawnMargin + hw;
    const float sy = mSpawnMargin + hh;
    // Retiring runs before spawning, so an entry erased this frame may be spawned again in the
    // same frame.
    updateSpawned(camera.x, camera.y, mDespawnMargin + hw, mDespawnMargin + hh);

    const uint32_t count = mDescriptor.placementCount;
    if (count == 0)
    {
        return;
    }
    const float left = camera.x - sx;
    const float right = camera.x + sx;
    // The cursors bracket the window only when placements ascend in x; the x and y tests below
    // still reject any outside.
    moveCursors(left, right);
    IceSSetEng* engine = IceSSetEng::instance();
    if (engine == nullptr)
    {
        return;
    }
    for (int32_t i = mLeft; i <= mRight; ++i)
    {
        const auto index = static_cast<uint32_t>(i);
        const IceSetPlacement p = placement(index);
        const float dx = std::fabs(p.x - camera.x);
        const float dy = std::fabs(p.y - camera.y);
        // The window is left <= x < right; the cursors may rest on a placement outside it when none is in.
        if (p.type == IceSetPlacement::kNoObject || p.x < left || p.x >= right || dx > sx || dy > sy)
        {
            continue;
        }
        const IceSetObjInfo* row = findType(*engine, p.type);
        // A placement must be inside both the layer's spawn margin and its type's own margin.
        if (row == nullptr || dx > row->spawnMargin + hw || dy > row->spawnMargin + hh)
        {
            continue;
        }
        // A cleared bit or an entry still in mSpawned, even one whose object is gone, blocks a new
        // spawn.
        if (!isSpawnable(index) || mSpawned.contains(index))
        {
            continue;
        }
        spawn(index, p, *row);
    }
}

void IceSetLayer::moveCursors(float left, float right)
{
    const auto last = static_cast<int32_t>(mDescriptor.placementCount) - 1;
    // The scans read x alone.
    IceByteReader reader(mFile->data(), mFile->size());
    const auto x = [this, &reader](int32_t i)
    { return reader.readF32At(placementAt(static_cast<uint32_t>(i)) + IceSetPlacement::kXAt); };
    // Ends with mLeft on the first x ≥ left and mRight on the last x < right: xs 0, 100, 200, 300
    // with window [50, 250) give mLeft 1, mRight 2.
    while (mLeft > 0 && x(mLeft) >= left)
    {
        --mLeft;
    }
    while (mLeft < last && x(mLeft) < left)
    {
        ++mLeft;
    }
    while (mRight < last && x(mRight) < right)
    {
        ++mRight;
    }
    while (mRight > 0 && x(mRight) >= right)
    {
        --mRight;
    }
}

void IceSetLayer::spawn(uint32_t index, const IceSetPlacement& placement, const IceSetObjInfo& row)
{
    const IceVector3 position(placement.x, placement.y, 0.0f);
    IceWorkBase::SPtr work(row.create(position, placement.type, placement.flags, placement.p1, placement.p2,
                                      placement.p3, mDescriptor.nameHash));
    IceSceneContext* scene = IceSSceneContext::current();
    if (scene != nullptr)
    {
        // Without a current scene the object is made but attached nowhere.
        work->attachToLayer(static_cast<int32_t>(row.layer), nullptr, true);
    }
    mSpawned[index] = Spawned{work, &row};
    if (scene != nullptr && scene->isImmediateRun())
    {
        // In immediate-run scenes the new object takes its first update in the frame it spawns.
        IceTaskNode::updateTree(work.get());
    }
    notify(kSpawned, work.get(), index, placement);
}

void IceSetLayer::updateSpawned(float cx, float cy, float kx, float ky)
{
    for (auto it = mSpawned.begin(); it != mSpawned.end();)
    {
        const uint32_t index = it->first;
        Spawned& entry = it->second;
        const IceSetPlacement p = placement(index);
        const float m = entry.row->spawnMargin;
        const bool placementInside = inside(p.x, p.y, cx, cy, m + kx, m + ky);
        // An entry without an object stays until the placement leaves the window and notify
        // agrees, which then frees it to spawn again.
        if (!entry.work)
        {
            // The entry outlives its work so that the placement cannot spawn again until it has been left.
            if (placementInside)
            {
                notify(kInside, nullptr, index, p);
                ++it;
            }
            else if (!notify(kLeft, nullptr, index, p))
            {
                ++it;
            }
            else
            {
                it = mSpawned.erase(it);
            }
            continue;
        }
        IceWorkBase& work = *entry.work;
        if ((work.getStatus() & IceWorkBase::kStatusFinished) != 0)
        {
            if (p.respawn == 1)
            {
                // Respawn mode 1 clears the placement's bit, so this layer never spawns it again.
                mSpawnable[index >> 3] &= static_cast<uint8_t>(~(1u << (index & 7)));
            }
            else if (p.respawn == 2)
            {
                // Stored little-endian, as the file holds it; the loader checked that the array fits.
                uint8_t* type = mFile->data() + placementAt(index) + IceSetPlacement::kTypeAt;
                for (int i = 0; i < 4; ++i)
                {
                    type[i] = static_cast<uint8_t>(IceSetPlacement::kNoObject >> (8 * i));
                }
            }
            entry.work.reset();
            ++it;
            continue;
        }
        // An object detached elsewhere is dropped but its entry kept, like a finished one.
        if (work.getParent() == nullptr)
        {
            entry.work.reset();
            ++it;
            continue;
        }
        const IceVector3 at = work.getLocalMatrix().getTranslation();
        // The object stays while either its placement or its current position is inside the
        // despawn window.
        if (placementInside || inside(at.x, at.y, cx, cy, m + kx, m + ky))
        {
            notify(kInside, &work, index, p);
            ++it;
            continue;
        }
        // Removal happens only when notify returns true and the object reports itself removable;
        // otherwise the entry is kept and checked again next frame.
        if (!notify(kLeft, &work, index, p) || !work.isRemovable())
        {
            ++it;
            continue;
        }
        requestRemoval(work);
        work.requestEnd();
        it = mSpawned.erase(it);
    }
}

bool IceSetLayer::notify(int32_t notice, IceWorkBase* work, uint32_t index, const IceSetPlacement& placement)
{
    // With no callback every notice counts as accepted.
    return mNotify == nullptr || mNotify(notice, mNotifyUser, work, this, index, placement);
}

void IceSetLayer::requestRemoval(IceWorkBase& work)
{
    for (const IceWorkBase::IceHandler::SPtr& handler : work.getHandlers())
    {
        handler->onRemoveRequest(&work);
    }
}

void IceSetLayer::removeAll(bool endAtOnce)
{
    for (auto& [index, entry] : mSpawned)
    {
        // Entries without a live, attached object are only cleared.
        if (!entry.work || entry.work->getParent() == nullptr)
        {
            continue;
        }
        requestRemoval(*entry.work);
        // endAtOnce detaches now; otherwise the objects get an end request.
        if (endAtOnce)
        {
            entry.work->detach();
        }
        else
        {
            entry.work->requestEnd();
        }
    }
    mSpawned.clear();
}
