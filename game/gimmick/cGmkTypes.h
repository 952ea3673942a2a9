#pragma once

#include "engine/world/IceSSetEng.h"

#include <span>

/// The object-type rows of the gimmicks (kind 6), in table order, for the game's one table.
namespace cGmkTypes
{
std::span<const IceSetObjInfo> typeRows();
} // namespace cGmkTypes
