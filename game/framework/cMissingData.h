#pragma once

/// A work whose sprite set, motion or other data is missing keeps working without it; the first time each
/// owner misses each name, one line says so, however often the work is made again (a respawn, a new room).
namespace cMissingData
{
/// `what` names the kind of data ("sprite set", "motion"), `name` the piece; `without` says what the owner
/// does without it, as a clause ("the enemy is not drawn"); null says it goes on without it.
void report(const char* owner, const char* what, const char* name, const char* without = nullptr);
/// Logs `line` the first time `key` is seen (until forget); report's lines share the same memory.
void logOnce(const char* key, const char* line);
/// Forgets what has been said, so a game started again in the same process says it again.
void forget();
} // namespace cMissingData
