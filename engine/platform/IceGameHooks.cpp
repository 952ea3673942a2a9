/*
 * Keeps the one installed hook table. Each empty slot gets a do-nothing default, so a slot read
 * through get is never null.
 */
#include "engine/platform/IceGameHooks.h"

namespace
{
void noGameInitialize() {}
void noGameFinalize() {}
bool noGameRequestAppClose()
{
    return true;
}
bool noGameIsBgmPlaying()
{
    return false;
}
int32_t noGameBgmIndex()
{
    return -1;
}
void noGameSetBgmIndex(int32_t) {}
void noGameWindowModeChanged(bool) {}
bool noGameStartsWindowed()
{
    return true;
}

// Only empty slots are filled; slots the game supplied are kept.
template <class F> constexpr void fillDefault(F*& slot, F* fallback)
{
    if (slot == nullptr)
    {
        slot = fallback;
    }
}

constexpr IceGameHooks withDefaults(IceGameHooks hooks)
{
    fillDefault(hooks.initialize, &noGameInitialize);
    fillDefault(hooks.finalize, &noGameFinalize);
    fillDefault(hooks.requestAppClose, &noGameRequestAppClose);
    fillDefault(hooks.isBgmPlaying, &noGameIsBgmPlaying);
    fillDefault(hooks.bgmIndex, &noGameBgmIndex);
    fillDefault(hooks.setBgmIndex, &noGameSetBgmIndex);
    fillDefault(hooks.windowModeChanged, &noGameWindowModeChanged);
    fillDefault(hooks.startsWindowed, &noGameStartsWindowed);
    return hooks;
}

// constinit with a constexpr filler builds the default table at compile time, so it is ready
// before any dynamic initialization runs.
constinit IceGameHooks sHooks = withDefaults({});
} // namespace

void IceGameHooks::set(const IceGameHooks& hooks)
{
    sHooks = withDefaults(hooks);
}

void IceGameHooks::clear()
{
    set({});
}

const IceGameHooks& IceGameHooks::get()
{
    return sHooks;
}
