#pragma once

// The sprite sets of the test data set, read without the engine: each set's sequences come from the
// description its line of the data set's list names (tools/datagen/data/dataset.txt), the text the build
// makes the set from. The name tables of the code are checked against it: every motion the code plays is a
// sequence of the set it plays it on.

#include <cstdint>
#include <set>
#include <span>
#include <string>

namespace cDataSetSprites
{
/// The sequence hashes of sprite set `name`, a data name as the game loads it ("Patch:" names too); empty,
/// with `error` said, when the data set has no such set or its description does not read.
std::set<uint32_t> sequencesOf(const std::string& name, std::string& error);

/// The entries of `motions` that are not sequences of sprite set `set`, one "entry <i> <name or hash>" each,
/// comma-separated; `names`, when given, names the entries in the same order. Empty when every entry is
/// one; the reason when the set cannot be read.
std::string missing(const std::string& set, std::span<const uint32_t> motions,
                    std::span<const char* const> names = {});

/// What a unit plays (its names, when it keeps them, in the same order) and the sprite set it plays it on.
struct cPlayed
{
    const char* what;
    const char* set;
    std::span<const uint32_t> motions;
    std::span<const char* const> names;
};
/// `missing` of every row, one "<what> in <set>: <entries>" line each row that misses any; empty when none.
std::string missingOf(std::span<const cPlayed> rows);
} // namespace cDataSetSprites
