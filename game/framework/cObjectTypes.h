#pragma once

#include "engine/world/IceSSetEng.h"

#include <span>
#include <string>
#include <vector>

/// The game's one object-type table. Each game folder exports its own rows beside its factories; the unit
/// that joins them (game/cObjectTypeTable.cpp) sits above every folder, so the framework that registers the
/// table never includes an actor's header.
namespace cObjectTypes
{
/// The joined and checked table, built on first use and kept for the run.
std::span<const IceSetObjInfo> table();

/// Each game folder's rows, in the order their kinds are numbered, as `table` joins them.
std::span<const std::span<const IceSetObjInfo>> parts();

/// Joins `parts` in order. A row without a factory, or whose type an earlier row already has, is left out
/// and named in one line of `faults`: a set layer could only make nothing of it, or the wrong object.
std::vector<IceSetObjInfo> join(std::span<const std::span<const IceSetObjInfo>> parts,
                                std::vector<std::string>& faults);
} // namespace cObjectTypes
