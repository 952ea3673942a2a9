/*
 * Merges the game folders' object-type rows into one list, dropping rows that have no factory or
 * repeat a type and describing each dropped row in a line for the caller.
 */
#include "game/framework/cObjectTypes.h"

#include <cstdio>
#include <set>

std::vector<IceSetObjInfo> cObjectTypes::join(std::span<const std::span<const IceSetObjInfo>> parts,
                                              std::vector<std::string>& faults)
{
    std::vector<IceSetObjInfo> rows;
    std::set<uint32_t> seen;
    for (const std::span<const IceSetObjInfo>& part : parts)
    {
        for (const IceSetObjInfo& row : part)
        {
            char line[96];
            // The factory test comes first, so a row without one never claims its type: a later
            // row of that type that has a factory is still kept.
            if (row.create == nullptr)
            {
                std::snprintf(line, sizeof line, "object type 0x%08x has no factory", row.type);
                faults.emplace_back(line);
                continue;
            }
            if (!seen.insert(row.type).second)
            {
                std::snprintf(line, sizeof line, "object type 0x%08x is listed twice", row.type);
                faults.emplace_back(line);
                continue;
            }
            rows.push_back(row);
        }
    }
    return rows;
}
