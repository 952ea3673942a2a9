#include "tests/game/support/cSceneSlots.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/// One put: who made it, in which slot, and what the slot held beneath it.
struct cPut
{
    const cSceneSlots* holder;
    int32_t id;
    cSceneManager::cSceneFactory beneath;
};

/// Every put still held, the latest last. A put taken back from under a later one in its slot hands what
/// lay beneath it to that later one, so the later one's own restore puts back the right factory.
std::vector<cPut>& puts()
{
    static std::vector<cPut> held;
    return held;
}
} // namespace

cSceneSlots::~cSceneSlots()
{
    restore();
}

void cSceneSlots::put(int32_t id, cSceneManager::cSceneFactory factory)
{
    ASSERT_TRUE(cSceneManager::isSceneId(id)) << "no scene slot " << id;
    puts().push_back({this, id, cSceneManager::findFactory(id)});
    (void)cSceneManager::registerScene(id, factory);
}

void cSceneSlots::restore()
{
    std::vector<cPut>& held = puts();
    for (size_t i = held.size(); i-- > 0;)
    {
        if (held[i].holder != this)
        {
            continue;
        }
        cPut* above = nullptr;
        for (size_t j = i + 1; j < held.size() && above == nullptr; ++j)
        {
            if (held[j].id == held[i].id)
            {
                above = &held[j];
            }
        }
        if (above != nullptr)
        {
            above->beneath = held[i].beneath;
        }
        else
        {
            (void)cSceneManager::registerScene(held[i].id, held[i].beneath);
        }
        held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
    }
}
