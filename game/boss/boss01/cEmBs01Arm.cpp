#include "game/boss/boss01/cEmBs01Arm.h"

#include "engine/world/IceSceneContext.h"

#include <cstdio>

cEmBs01Arm* cEmBs01Arm::create(const Desc& desc)
{
    if (sMaker == nullptr)
    {
        static bool told = false;
        if (!told)
        {
            told = true;
            std::fprintf(stderr, "game: boss 1 has no arm to make; its waits on the arm pass at once.\n");
        }
        return nullptr;
    }
    if (IceSSceneContext::current() == nullptr)
    {
        return nullptr;
    }
    cEmBs01Arm* arm = sMaker(desc);
    if (arm != nullptr)
    {
        arm->attachToLayer(kLayer, nullptr, true);
    }
    return arm;
}

cEmBs01Arm::cEmBs01Arm(const Desc& desc)
    : cEmWork(static_cast<uint32_t>(desc.kind), 0, 0, 0, desc.spawnParam), mKind(desc.kind), mOwner(desc.owner)
{
}

void cEmBs01Arm::clearFlags()
{
    for (uint8_t& flag : mFlags)
    {
        flag = 0;
    }
}
