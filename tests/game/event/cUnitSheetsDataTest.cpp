// The data set against the units' own sheets (game/framework/cUnitSheet.h): every stage's sound group holds
// every sound of every unit placed in the stage or made by one of them (the boss rush plays stages 1 to 8 with
// their own groups and its hub with the title's), and no group lists a sound twice; and every object type
// with a row is placed in some stage, made by some unit, or named with its reason in the one table of
// unplaced types, the one in docs/ARCHITECTURE.md.

#include "engine/core/IceNameHash.h"
#include "engine/world/IceResSetData.h"
#include "game/framework/cObjectTypes.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/cWork.h"
#include "game/framework/sParamInfo.h"
#include "tests/game/event/cStageDataFixture.h"
#include "tests/support/IceTestDataSet.h"
#include "tools/datagen/lib/SoundDescription.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace
{
/// A stage's files: its placements, its scroll map and the description of its sound group.
struct cStageFiles
{
    const char* placement;
    const char* map;
    const char* soundGroup;
};
constexpr cStageFiles kStages[] = {
    {"Patch:map01.stb", "map01.scb", "StageSound01.txt"}, {"Patch:map02.stb", "map02.scb", "StageSound02.txt"},
    {"Patch:map03.stb", "map03.scb", "StageSound03.txt"}, {"Patch:map04.stb", "map04.scb", "StageSound04.txt"},
    {"Patch:map05.stb", "map05.scb", "StageSound05.txt"}, {"Patch:map06.stb", "map06.scb", "StageSound06.txt"},
    {"Patch:map07.stb", "map07.scb", "StageSound07.txt"}, {"Patch:map08.stb", "map08.scb", "StageSound08.txt"},
    {"Patch:map09.stb", "map09.scb", "StageSound09.txt"}, {"map10.stb", "map10.scb", "TitleSound.txt"},
};
/// The groups every stage loads besides its own: the common one and the characters'.
constexpr const char* kEveryStageGroups[] = {"CommonSound.txt", "PlayerSound.txt"};

std::string readSource(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

/// The sound ids a group description holds. An id listed twice fails: the game plays only the first of them,
/// so the second is a sound nobody hears that reads as if it were the one played.
std::set<uint32_t> groupSounds(const std::string& file)
{
    std::vector<datagen::SoundEntryDesc> entries;
    std::string error;
    EXPECT_TRUE(datagen::parseSoundGroupDescription(readSource(IceTestDataSet::sources() + file), entries, error))
        << file << ": " << error;
    std::set<uint32_t> ids;
    for (const datagen::SoundEntryDesc& entry : entries)
    {
        const uint32_t id = std::visit([](const auto& e) { return e.hash; }, entry);
        EXPECT_TRUE(ids.insert(id).second) << file << " lists the sound " << hex(id) << " twice";
    }
    return ids;
}

/// A table's "no sound".
bool isSound(uint32_t id)
{
    return id != 0 && id != 0xFFFFFFFFu;
}

/// Every sheet reached from `start`: the units it uses and those of the types it makes, and theirs.
std::vector<const cUnitSheet*> reachedFrom(std::vector<const cUnitSheet*> start)
{
    std::vector<const cUnitSheet*> reached;
    std::set<const cUnitSheet*> seen;
    while (!start.empty())
    {
        const cUnitSheet* sheet = start.back();
        start.pop_back();
        if (sheet == nullptr || !seen.insert(sheet).second)
        {
            continue;
        }
        reached.push_back(sheet);
        start.insert(start.end(), sheet->uses.begin(), sheet->uses.end());
        for (const uint32_t made : sheet->makes)
        {
            start.push_back(cUnitSheets::ofType(made));
        }
    }
    return reached;
}

/// The types of the object-type rows the one table of unplaced types in docs/ARCHITECTURE.md names: its
/// rows read "| 0x… | what | why |" between the line naming the table and the next heading.
std::map<uint32_t, std::string> unplacedTable()
{
    std::istringstream doc(readSource(IceTestDataSet::sources() + "../../../docs/ARCHITECTURE.md"));
    std::map<uint32_t, std::string> table;
    bool inside = false;
    for (std::string line; std::getline(doc, line);)
    {
        if (line.rfind("### Object types met nowhere", 0) == 0)
        {
            inside = true;
            continue;
        }
        if (inside && line.rfind("#", 0) == 0)
        {
            break;
        }
        if (inside && line.rfind("| 0x", 0) == 0)
        {
            const size_t end = line.find(' ', 2);
            table[static_cast<uint32_t>(std::stoul(line.substr(2, end - 2), nullptr, 16))] = line;
        }
    }
    return table;
}

class cUnitSheetsDataTest : public cStageDataFixture
{
protected:
    /// Every type the stage's placement file places, in any of its layers.
    std::set<uint32_t> placedTypes(const cStageFiles& stage)
    {
        std::set<uint32_t> types;
        if (!loadRoom(stage.placement, stage.map))
        {
            ADD_FAILURE() << stage.placement << " did not load";
            return types;
        }
        const IceResSetData* data = setData();
        const size_t size = data->data()->size();
        for (uint32_t i = 0; i < data->descriptorCount(); ++i)
        {
            IceResSetData::Descriptor d;
            if (!data->descriptor(i, d))
            {
                continue;
            }
            for (uint32_t p = 0; p < d.placementCount; ++p)
            {
                types.insert(IceSetPlacement::read({data->bytes(), size},
                                                   d.placements + static_cast<size_t>(p) * IceResSetData::kPlacementSize)
                                 .type);
            }
        }
        return types;
    }
};
} // namespace

TEST_F(cUnitSheetsDataTest, EveryStagesSoundGroupHoldsEverySoundOfTheUnitsPlacedOrMadeThere)
{
    registerTypes({});
    std::set<uint32_t> everyStage;
    for (const char* group : kEveryStageGroups)
    {
        const std::set<uint32_t> ids = groupSounds(group);
        everyStage.insert(ids.begin(), ids.end());
    }
    for (const cStageFiles& stage : kStages)
    {
        SCOPED_TRACE(stage.placement);
        std::set<uint32_t> heard = groupSounds(stage.soundGroup);
        heard.insert(everyStage.begin(), everyStage.end());
        std::vector<const cUnitSheet*> placed;
        for (const uint32_t type : placedTypes(stage))
        {
            const cUnitSheet* sheet = cUnitSheets::ofType(type);
            EXPECT_NE(sheet, nullptr) << "type " << hex(type) << " is placed but no unit's sheet answers for it";
            placed.push_back(sheet);
        }
        std::map<uint32_t, std::string> missing;
        for (const cUnitSheet* sheet : reachedFrom(placed))
        {
            for (const uint32_t sound : sheet->sounds)
            {
                if (isSound(sound) && heard.count(sound) == 0)
                {
                    missing[sound] += missing[sound].empty() ? sheet->name : std::string(", ") + sheet->name;
                }
            }
        }
        for (const auto& [sound, units] : missing)
        {
            ADD_FAILURE() << "sound " << hex(sound) << " of " << units << " is in no group the stage loads ("
                          << stage.soundGroup << ")";
        }
    }
}

TEST(cSoundGroupsData, EveryGroupOfTheDataSetListsEachSoundOnce)
{
    std::istringstream list(readSource(IceTestDataSet::sources() + "dataset.txt"));
    std::set<std::string> groups;
    for (std::string line; std::getline(list, line);)
    {
        std::istringstream fields(line);
        std::string kind, name, source;
        if (fields >> kind >> name >> source && kind == "soundgroup" && groups.insert(source).second)
        {
            (void)groupSounds(source);
        }
    }
    EXPECT_GT(groups.size(), 10u) << "the data set's list names its sound groups";
}

TEST_F(cUnitSheetsDataTest, EveryObjectTypeIsPlacedMadeByAUnitOrListedWithItsReason)
{
    registerTypes({});
    std::set<uint32_t> placed;
    for (const cStageFiles& stage : kStages)
    {
        const std::set<uint32_t> types = placedTypes(stage);
        placed.insert(types.begin(), types.end());
    }
    std::set<uint32_t> made;
    for (const cUnitSheet* sheet : cUnitSheets::all())
    {
        made.insert(sheet->makes.begin(), sheet->makes.end());
    }
    // What an actor drops is made by the actor: the items the drop tables name.
    for (const sParamInfo::DropRow& row : sParamInfo::dropRows())
    {
        for (const sParamInfo::DropPair& pair : row.pairs)
        {
            if (pair.item >= 0 && pair.weight > 0)
            {
                made.insert(cWork::kKindItem << 16 | static_cast<uint32_t>(pair.item));
            }
        }
    }
    const std::map<uint32_t, std::string> unplaced = unplacedTable();
    EXPECT_FALSE(unplaced.empty()) << "the table of unplaced types in docs/ARCHITECTURE.md";

    std::set<uint32_t> rows;
    for (const IceSetObjInfo& row : cObjectTypes::table())
    {
        rows.insert(row.type);
        const cUnitSheet* sheet = cUnitSheets::ofType(row.type);
        EXPECT_NE(sheet, nullptr) << "no unit's sheet answers for the row of " << hex(row.type);
        const bool met = placed.count(row.type) != 0 || made.count(row.type) != 0;
        const bool listed = unplaced.count(row.type) != 0;
        EXPECT_TRUE(met || listed) << hex(row.type) << " (" << (sheet != nullptr ? sheet->name : "?")
                                   << ") is placed nowhere, made by no unit and not in the table of unplaced types";
        EXPECT_FALSE(met && listed) << hex(row.type) << " is met in the game, but the table of unplaced types names it";
    }
    for (const auto& [type, line] : unplaced)
    {
        EXPECT_EQ(rows.count(type), 1u) << "the table of unplaced types names a type without a row: " << line;
    }
    // One sheet a type: a type two units answered for would follow only the first.
    std::map<uint32_t, int32_t> answers;
    for (const cUnitSheet* sheet : cUnitSheets::all())
    {
        for (const uint32_t type : sheet->types)
        {
            EXPECT_EQ(++answers[type], 1) << hex(type) << " is on more than one sheet, " << sheet->name;
        }
    }
}
