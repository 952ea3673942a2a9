#include "engine/world/IceSHitEng.h"

#include "engine/core/IceObjParams.h"

#include <algorithm>
#include <cmath>

namespace
{
/// Serials start at 1, so 0 never names a set. Sets are made on the main thread only.
uint64_t sNextSerial = 1;

float axisLength(const IceVector3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

/// Visits the group's sets by index, so a callback that registers a set meanwhile cannot invalidate it;
/// the slot of a set destroyed meanwhile is null and passed over.
template <class F> void forEachIn(const std::vector<IceSHitEng::IceHitParams*>* group, F&& visit)
{
    if (group == nullptr)
    {
        return;
    }
    for (size_t i = 0; i < group->size(); ++i)
    {
        if ((*group)[i] != nullptr)
        {
            visit(*(*group)[i]);
        }
    }
}
} // namespace

IceSHitEng::IceHitParams::IceHitParams(void* owner) : mOwner(owner), mSerial(sNextSerial++) {}

IceSHitEng::IceHitParams::~IceHitParams()
{
    for (IceHitTables* tables : mRegisteredIn)
    {
        forget(*tables, *this);
    }
}

IceSHitEng::IceHitTables::~IceHitTables()
{
    releaseAll(*this);
}

void IceSHitEng::registerHitParams(IceHitParams& params)
{
    if (mTables == nullptr)
    {
        return;
    }
    mTables->attackGroups[params.attackGroup].push_back(&params);
    mTables->bodyGroups[params.bodyGroup].push_back(&params);
    if (std::find(params.mRegisteredIn.begin(), params.mRegisteredIn.end(), mTables) ==
        params.mRegisteredIn.end())
    {
        params.mRegisteredIn.push_back(mTables);
    }
}

void IceSHitEng::clearAllGroups()
{
    if (mTables != nullptr)
    {
        releaseAll(*mTables);
    }
}

void IceSHitEng::releaseAll(IceHitTables& tables)
{
    for (auto* groups : {&tables.attackGroups, &tables.bodyGroups})
    {
        for (auto& [number, group] : *groups)
        {
            for (IceHitParams* params : group)
            {
                if (params != nullptr)
                {
                    std::erase(params->mRegisteredIn, &tables);
                }
            }
            group.clear();
        }
    }
}

void IceSHitEng::forget(IceHitTables& tables, const IceHitParams& params)
{
    for (auto* groups : {&tables.attackGroups, &tables.bodyGroups})
    {
        for (auto& [number, group] : *groups)
        {
            for (IceHitParams*& slot : group)
            {
                if (slot == &params)
                {
                    slot = nullptr;
                    continue;
                }
                if (slot == nullptr)
                {
                    continue;
                }
                // A callback may be walking this map right now, so the records stay where they are and
                // only stop naming the dead set.
                for (auto& [key, records] : slot->hitMap)
                {
                    for (IceHitRecord& record : records)
                    {
                        if (record.other.params == &params)
                        {
                            record.other.params = nullptr;
                            record.other.boxSet = nullptr;
                            record.other.box = nullptr;
                        }
                    }
                }
            }
        }
    }
}

void IceSHitEng::clearGroupContacts(int32_t group)
{
    if (mTables == nullptr)
    {
        return;
    }
    auto unsee = [](IceHitParams& params)
    {
        for (auto& [other, seen] : params.contacts)
        {
            seen = 0;
        }
    };
    forEachIn(findGroup(mTables->attackGroups, group), unsee);
    forEachIn(findGroup(mTables->bodyGroups, group), unsee);
}

void IceSHitEng::testGroupPair(int32_t attacker, int32_t defender)
{
    if (mTables == nullptr)
    {
        return;
    }
    const Group* attackers = findGroup(mTables->attackGroups, attacker);
    const Group* defenders = findGroup(mTables->bodyGroups, defender);
    if (attackers == nullptr || defenders == nullptr)
    {
        return;
    }

    // The defender boxes are placed once per test rather than once per attack box; the order of the
    // defenders, and so of the records, stays that of the body array.
    mPlaced.clear();
    for (IceHitParams* t : *defenders)
    {
        if (t == nullptr || t->bodyActive == 0)
        {
            continue;
        }
        for (IceBoxSet& boxSet : t->bodyBoxSets)
        {
            for (uint32_t i = 0; i < boxSet.count; ++i)
            {
                placeBox(*t, boxSet, boxSet.boxes[i], mTables->bodyMask, mPlaced.emplace_back());
            }
        }
    }
    if (mPlaced.empty())
    {
        return;
    }

    for (IceHitParams* s : *attackers)
    {
        if (s == nullptr || s->attackActive == 0)
        {
            continue;
        }
        for (IceBoxSet& boxSet : s->attackBoxSets)
        {
            for (uint32_t i = 0; i < boxSet.count; ++i)
            {
                PlacedBox a;
                placeBox(*s, boxSet, boxSet.boxes[i], mTables->attackMask, a);
                for (const PlacedBox& d : mPlaced)
                {
                    // Edges included: boxes that only share an edge, or a box of zero width on the other's
                    // edge, overlap.
                    if (d.right < a.left || a.right < d.left || d.top < a.bottom || a.top < d.bottom)
                    {
                        continue;
                    }
                    IceHitParams* t = d.side.params;
                    // When S and T are one set both records may land in one array: the attacker's record
                    // is reached by index, as the second append can move it.
                    std::vector<IceHitRecord>& ownList = s->hitMap[d.key];
                    const size_t ownIndex = ownList.size();
                    ownList.push_back({kHitAttacker, a.side, d.side});
                    IceHitRecord& theirs = t->hitMap[a.key].emplace_back();
                    theirs = {kHitDefender, d.side, a.side};
                    if (t->noContactBookkeeping == 0 && t->newContactCount >= s->contactThreshold)
                    {
                        auto [it, isNew] = s->contacts.try_emplace(t->mSerial, 1);
                        if (isNew)
                        {
                            ++t->newContactCount;
                            ownList[ownIndex].flags |= kHitNewAsAttacker;
                            theirs.flags |= kHitNewAsDefender;
                        }
                        it->second = 1;
                    }
                }
            }
        }
    }
}

void IceSHitEng::dispatchGroupHits(int32_t group)
{
    if (mTables == nullptr)
    {
        return;
    }
    const Group* attackers = findGroup(mTables->attackGroups, group);
    const Group* bodies = findGroup(mTables->bodyGroups, group);
    // A set in both arrays finds its map empty at the second visit, so it is called once. A callback may
    // destroy sets, its own included: the slot is looked at again after the call.
    for (const Group* group : {attackers, bodies})
    {
        for (size_t i = 0; group != nullptr && i < group->size(); ++i)
        {
            IceHitParams* params = (*group)[i];
            if (params == nullptr || params->hitMap.empty())
            {
                continue;
            }
            if (params->callback != nullptr)
            {
                params->callback(*params, params->hitMap);
            }
            if ((*group)[i] == params)
            {
                params->hitMap.clear();
            }
        }
    }

    auto endUnseen = [](IceHitParams& params)
    { std::erase_if(params.contacts, [](const auto& contact) { return contact.second == 0; }); };
    forEachIn(attackers, endUnseen);
    forEachIn(bodies, endUnseen);
}

const IceSHitEng::Group* IceSHitEng::findGroup(const std::map<int32_t, Group>& groups, int32_t group) const
{
    const auto it = groups.find(group);
    return it != groups.end() ? &it->second : nullptr;
}

void IceSHitEng::placeBox(IceHitParams& params, IceBoxSet& boxSet, const IceHitBox& box, uint32_t sideMask,
                          PlacedBox& out) const
{
    if (!boxSet.computed)
    {
        boxSet.matrix.setIdentity();
        if (boxSet.source != nullptr)
        {
            boxSet.source->accumulateMatrix(mTables->hitRoot, boxSet.matrix);
        }
        boxSet.scaleX = axisLength(boxSet.matrix.getRow(0));
        boxSet.scaleY = axisLength(boxSet.matrix.getRow(1));
        boxSet.computed = true;
    }
    // The centre follows rotation; the box itself stays axis-aligned.
    const IceVector3 centre = boxSet.matrix.transformCoord(
        IceVector3(static_cast<float>(box.centerX), static_cast<float>(box.centerY), 0.0f));
    const float width = static_cast<float>(box.width) * boxSet.scaleX;
    const float height = static_cast<float>(box.height) * boxSet.scaleY;
    out.side.params = &params;
    out.side.boxSet = &boxSet;
    out.side.box = &box;
    out.side.centerX = centre.x;
    out.side.centerY = centre.y;
    out.side.width = width;
    out.side.height = height;
    out.left = centre.x - width * 0.5f;
    out.right = centre.x + width * 0.5f;
    out.bottom = centre.y - height * 0.5f;
    out.top = centre.y + height * 0.5f;
    out.key = box.mask & sideMask;
}
