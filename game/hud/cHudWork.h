#pragma once

#include "game/framework/cWork.h"

#include <cstdint>

/// The base of every HUD widget: a work of the HUD kind whose one creation value (a character, a language,
/// a picture index or a kind, by widget) is its first creation value.
class cHudWork : public cWork
{
public:
    explicit cHudWork(uint32_t value);
    ~cHudWork() override = default;
};
