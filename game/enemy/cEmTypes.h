#pragma once

#include "engine/world/IceSSetEng.h"

#include <span>

/// The object-type rows of the enemies (kind 1), in table order, for the game's one table.
namespace cEmTypes
{
std::span<const IceSetObjInfo> typeRows();
} // namespace cEmTypes
