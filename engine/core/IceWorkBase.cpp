#include "engine/core/IceWorkBase.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceFrameClock.h"

#include <cassert>
#include <iterator>

IceWorkBase::IceWorkBase(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3)
    : mFlags(flags), mP1(p1), mP2(p2), mP3(p3)
{
}

IceWorkBase::~IceWorkBase()
{
    mHandlers.clear();
}

IceWorkBase& IceWorkBase::operator=(const IceWorkBase& other)
{
    IceTaskScript::operator=(other);
    IceObjParams::operator=(other);
    mFlags = other.mFlags;
    mP1 = other.mP1;
    mP2 = other.mP2;
    mP3 = other.mP3;
    mStatus = other.mStatus;
    mLayer = other.mLayer;
    if (this != &other)
    {
        mHandlers = other.mHandlers;
    }
    return *this;
}

IceObjParams* IceWorkBase::attachToLayer(int32_t layer, IceObjParams* params, bool append)
{
    assert(layer >= 0 && layer < kLayerCount);
    mLayer = layer;
    IceObjParams* parent = params;
    // An index outside the layers is a caller error: the work then attaches nowhere, as without a host.
    if (sLayerHost != nullptr && layer >= 0 && layer < kLayerCount)
    {
        IceTaskNode* root = sLayerHost->getLayerTask(layer);
        if (append)
        {
            root->addChildTask(this);
        }
        else
        {
            root->addChildTaskFirst(this);
        }
        if (parent == nullptr)
        {
            parent = sLayerHost->getLayerParams(layer);
        }
    }
    setTransformParent(parent);
    return parent;
}

void IceWorkBase::addChildWork(IceWorkBase* child, IceObjParams* params)
{
    assert(child != nullptr);
    if (child == nullptr)
    {
        return;
    }
    child->setPlacement(getPlacement());
    child->mLayer = mLayer;
    addChildTask(child);
    child->setTransformParent(params != nullptr ? params : this);
}

void IceWorkBase::addHandler(IceHandler* handler)
{
    assert(handler != nullptr);
    if (handler != nullptr)
    {
        mHandlers.emplace_back(handler);
    }
}

void IceWorkBase::onDetach()
{
    if (!hasParent())
    {
        return;
    }
    for (const IceHandler::SPtr& handler : mHandlers)
    {
        handler->onWorkRemoved(this);
    }
}

uint32_t IceWorkBase::getAdjustAttrAt(const IceVector3& point) const
{
    return sSolidBodies != nullptr
               ? sSolidBodies->getAdjustAttrAt(static_cast<const IceWorkBase*>(this), point)
               : 0;
}

float IceWorkBase::getTimeStep() const
{
    return IceFrameClock::get().getTimeStep() * getTimeScale();
}

void IceWorkBase::clampByTimeStep(float& value, float limit) const
{
    const float c = limit * getTimeStep();
    if (value < -c)
    {
        value = -c;
    }
    else if (value > c)
    {
        value = c;
    }
}

bool IceWorkBase::waitProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float elapsed = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgswaitProc);
    // The remainder of each step is carried, so the wait is ceil(duration / step) frames at a steady step.
    while (args->duration > lo->elapsed)
    {
        lo->elapsed += getTimeStep();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

// ---- work groups

/// Takes its work out of the group the first time the work leaves a parent, or when the observer goes.
class IceWorkGroup::IceWorkGroupHandler : public IceWorkBase::IceHandler
{
public:
    IceWorkGroupHandler(IceWorkGroup* group, EntryList::iterator entry) : mGroup(group), mEntry(entry) {}
    ~IceWorkGroupHandler() override { leaveGroup(); }

    void onWorkRemoved(IceWorkBase*) override { leaveGroup(); }

    /// The group is going; it must not be reached any more.
    void forgetGroup() { mGroup = nullptr; }

private:
    void leaveGroup()
    {
        if (mGroup != nullptr)
        {
            mGroup->mEntries.erase(mEntry);
            mGroup = nullptr;
        }
    }

    // Null once the entry is gone, so a later detachment removes nothing.
    IceWorkGroup* mGroup;
    EntryList::iterator mEntry;
};

IceWorkGroup::~IceWorkGroup()
{
    for (Entry& entry : mEntries)
    {
        entry.handler->forgetGroup();
    }
}

void IceWorkGroup::add(IceWorkBase* work)
{
    assert(work != nullptr);
    if (work == nullptr)
    {
        return;
    }
    mEntries.push_back({work, nullptr});
    const auto entry = std::prev(mEntries.end());
    entry->handler = new IceWorkGroupHandler(this, entry);
    work->addHandler(entry->handler);
}
