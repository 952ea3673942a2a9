#pragma once

#include "engine/world/IceSSetEng.h"

#include <span>

/// The object-type rows of the enemies (kind 1), in table order, for the game's one table.
namespace cEmTypes
{
std::span<const IceSetObjInfo> typeRows();
/// The rows of the enemies' generators (kind 10), which come last in the table.
std::span<const IceSetObjInfo> generatorRows();
} // namespace cEmTypes
