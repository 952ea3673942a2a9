#pragma once

#include <cstdint>
#include <span>

/// What one unit of the game brings into the stage it is met in: a unit is a family of works kept together
/// (an enemy with its variants, shots and debris; a boss with its parts, shots and effects; a gimmick; a
/// shared behaviour such as the freeze every actor runs). Each unit keeps its sheet beside its code, built from
/// its own sound constants and tables, so the data set can be checked against it: a stage's sound group must
/// hold every sound of every unit placed or made there, and every placeable type must be met somewhere.
struct cUnitSheet
{
    /// What a failure calls it ("enemy 20").
    const char* name = "";
    /// The placeable types (object-type rows) this unit answers for.
    std::span<const uint32_t> types;
    /// Every sound its works may ask for; 0 and 0xFFFFFFFF (a table's "no sound") are passed over.
    std::span<const uint32_t> sounds;
    /// The units whose works it makes or whose shared behaviour its works run: their sounds are heard
    /// wherever it is.
    std::span<const cUnitSheet* const> uses;
    /// The placeable types whose works it makes (a generator's enemy, a boss's reinforcements): met wherever
    /// it is met.
    std::span<const uint32_t> makes;
};

/// Every unit's sheet, each defined beside its unit's code from that code's own sound constants and tables,
/// and joined above the game's folders (game/cUnitSheetTable.cpp).
namespace cUnitSheets
{
std::span<const cUnitSheet* const> all();
/// The sheet that answers for `type`; null for a type no sheet names.
const cUnitSheet* ofType(uint32_t type);

// What every actor runs: the freeze and its shattering, and the common hit and death effects.
extern const cUnitSheet kActorBase;
extern const cUnitSheet kCommonEffects;
// What every table-driven boss runs besides: its soul leaving, its defeat cues.
extern const cUnitSheet kBossBase;
// The pickups.
extern const cUnitSheet kItems;

// Enemies, each with its variants, shots and debris, and their generators.
extern const cUnitSheet kEm00;
extern const cUnitSheet kEm01;
extern const cUnitSheet kGnt01;
extern const cUnitSheet kEm02;
extern const cUnitSheet kGnt02;
extern const cUnitSheet kEm03;
extern const cUnitSheet kGnt03;
extern const cUnitSheet kEm04;
extern const cUnitSheet kEm05;
extern const cUnitSheet kEm06;
extern const cUnitSheet kGnt06;
extern const cUnitSheet kEm07;
extern const cUnitSheet kEm08;
extern const cUnitSheet kGnt08;
extern const cUnitSheet kEm09;
extern const cUnitSheet kEm10;
extern const cUnitSheet kGnt10;
extern const cUnitSheet kEm11;
extern const cUnitSheet kEm12;
extern const cUnitSheet kGnt12;
extern const cUnitSheet kEm13;
extern const cUnitSheet kEm14;
extern const cUnitSheet kEm15;
extern const cUnitSheet kEm16;
extern const cUnitSheet kGnt16;
extern const cUnitSheet kEm17;
extern const cUnitSheet kEm18;
extern const cUnitSheet kEm19;
extern const cUnitSheet kEm20;
extern const cUnitSheet kEm21;
extern const cUnitSheet kGnt21;
extern const cUnitSheet kEm22;
extern const cUnitSheet kEm23;
extern const cUnitSheet kEm24;
extern const cUnitSheet kEm25;
extern const cUnitSheet kEm25c;
extern const cUnitSheet kEm26;
extern const cUnitSheet kEm27;
extern const cUnitSheet kEm29;
extern const cUnitSheet kEm30;
extern const cUnitSheet kEm30b;
extern const cUnitSheet kEm31;
extern const cUnitSheet kEmDemo;
extern const cUnitSheet kEmDemoCorvia;

// Bosses, each with its parts, shots and effects.
extern const cUnitSheet kBs01;
extern const cUnitSheet kBs02;
extern const cUnitSheet kBs03;
extern const cUnitSheet kBs04;
extern const cUnitSheet kBs05;
extern const cUnitSheet kBs06;
extern const cUnitSheet kBs07;
extern const cUnitSheet kBs08;
extern const cUnitSheet kBs09;
extern const cUnitSheet kBs10;

// Gimmicks.
extern const cUnitSheet kGmkTest;
extern const cUnitSheet kGmk01;
extern const cUnitSheet kGmk02;
extern const cUnitSheet kGmk03;
extern const cUnitSheet kGmk04;
extern const cUnitSheet kGmk05;
extern const cUnitSheet kGmk07;
extern const cUnitSheet kGmk08;
extern const cUnitSheet kGmk09;
extern const cUnitSheet kGmk11;
extern const cUnitSheet kGmk12;
extern const cUnitSheet kGmk13;
extern const cUnitSheet kGmk14;
extern const cUnitSheet kGmk15;
extern const cUnitSheet kGmk17;
extern const cUnitSheet kGmk20;
extern const cUnitSheet kGmk21;
extern const cUnitSheet kGmk26;
extern const cUnitSheet kGmk27;
extern const cUnitSheet kGmk28;
extern const cUnitSheet kGmk29;
extern const cUnitSheet kGmk31;
extern const cUnitSheet kGmk32;
extern const cUnitSheet kGmk33;
extern const cUnitSheet kGmk34;
extern const cUnitSheet kGmk38;
extern const cUnitSheet kGmk39;
extern const cUnitSheet kGmk50;
extern const cUnitSheet kGmk51;
extern const cUnitSheet kDemoMap09;
extern const cUnitSheet kGmkBs10;

// Stage events, for what they make.
extern const cUnitSheet kEvent01;
} // namespace cUnitSheets
