#pragma once

#include "game/framework/cSceneManager.h"

#include <cstdint>

/// Scene factories a test puts in the game's scene table, which lives as long as the process: while the
/// holder lives they stand in their slots; once it goes (or on restore) each slot holds what it would hold
/// had this holder never put anything there, whatever other holders put in the same slots meanwhile and
/// in whatever order they go. So no test leaves a scene of its own behind for the next test or for a later
/// start of the program in the same process. Every test that changes the table does it through one.
class cSceneSlots
{
public:
    cSceneSlots() = default;
    ~cSceneSlots();
    cSceneSlots(const cSceneSlots&) = delete;
    cSceneSlots& operator=(const cSceneSlots&) = delete;

    /// Puts `factory` in slot `id` (1-22); null empties the slot, which makes the placeholder.
    void put(int32_t id, cSceneManager::cSceneFactory factory);
    /// Takes back everything this holder put; it can put again afterwards.
    void restore();
};
