#pragma once

#include "engine/world/IceSSetEng.h"

#include <span>

/// The object-type rows of the bosses (kind 2), in table order, for the game's one table.
namespace cBsTypes
{
std::span<const IceSetObjInfo> typeRows();
} // namespace cBsTypes
