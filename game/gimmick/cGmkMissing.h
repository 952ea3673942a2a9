#pragma once

/// A gimmick whose sprite set or motion is missing keeps working without it; the first time each owner
/// misses each name, one line says so.
namespace cGmkMissing
{
void report(const char* owner, const char* what, const char* name);
} // namespace cGmkMissing
