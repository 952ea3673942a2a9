/*
 * Keeps the list of every unit sheet and answers which sheet declares a given object type. all()
 * hands out the fixed kAll array as a span. ofType walks the sheets in array order and, within
 * each one, its types list, and returns the first sheet that lists the type, or null when none
 * does. Because the search stops at the first match, a type listed on two sheets resolves to the
 * one placed earlier in kAll, and the bases come first there.
 */
#include "game/framework/cUnitSheet.h"

#include <algorithm>
#include <iterator>

namespace
{
// Every unit, bases first; a unit that gains a sheet adds it here.
constexpr const cUnitSheet* kAll[] = {
    &cUnitSheets::kActorBase, &cUnitSheets::kCommonEffects, &cUnitSheets::kBossBase, &cUnitSheets::kItems,
    &cUnitSheets::kEm00,      &cUnitSheets::kEm01,          &cUnitSheets::kGnt01,    &cUnitSheets::kEm02,
    &cUnitSheets::kGnt02,     &cUnitSheets::kEm03,          &cUnitSheets::kGnt03,    &cUnitSheets::kEm04,
    &cUnitSheets::kEm05,      &cUnitSheets::kEm06,          &cUnitSheets::kGnt06,    &cUnitSheets::kEm07,
    &cUnitSheets::kEm08,      &cUnitSheets::kGnt08,         &cUnitSheets::kEm09,     &cUnitSheets::kEm10,
    &cUnitSheets::kGnt10,     &cUnitSheets::kEm11,          &cUnitSheets::kEm12,     &cUnitSheets::kGnt12,
    &cUnitSheets::kEm13,      &cUnitSheets::kEm14,          &cUnitSheets::kEm15,     &cUnitSheets::kEm16,
    &cUnitSheets::kGnt16,     &cUnitSheets::kEm17,          &cUnitSheets::kEm18,     &cUnitSheets::kEm19,
    &cUnitSheets::kEm20,      &cUnitSheets::kEm21,          &cUnitSheets::kGnt21,    &cUnitSheets::kEm22,
    &cUnitSheets::kEm23,      &cUnitSheets::kEm24,          &cUnitSheets::kEm25, &cUnitSheets::kEm25c,     &cUnitSheets::kEm26,
    &cUnitSheets::kEm27,      &cUnitSheets::kEm29,          &cUnitSheets::kEm30, &cUnitSheets::kEm30b,     &cUnitSheets::kEm31,
    &cUnitSheets::kEmDemo, &cUnitSheets::kEmDemoCorvia,    &cUnitSheets::kBs01,          &cUnitSheets::kBs02,     &cUnitSheets::kBs03,
    &cUnitSheets::kBs04,      &cUnitSheets::kBs05,          &cUnitSheets::kBs06,     &cUnitSheets::kBs07,
    &cUnitSheets::kBs08,      &cUnitSheets::kBs09,          &cUnitSheets::kBs10,     &cUnitSheets::kGmkTest,
    &cUnitSheets::kGmk01,     &cUnitSheets::kGmk02,         &cUnitSheets::kGmk03,    &cUnitSheets::kGmk04,
    &cUnitSheets::kGmk05,     &cUnitSheets::kGmk07,         &cUnitSheets::kGmk08,    &cUnitSheets::kGmk09,
    &cUnitSheets::kGmk11,     &cUnitSheets::kGmk12,         &cUnitSheets::kGmk13,    &cUnitSheets::kGmk14,
    &cUnitSheets::kGmk15,     &cUnitSheets::kGmk17,         &cUnitSheets::kGmk20,    &cUnitSheets::kGmk21,
    &cUnitSheets::kGmk26,     &cUnitSheets::kGmk27,         &cUnitSheets::kGmk28,    &cUnitSheets::kGmk29,
    &cUnitSheets::kGmk31,     &cUnitSheets::kGmk32,         &cUnitSheets::kGmk33,    &cUnitSheets::kGmk34,
    &cUnitSheets::kGmk38,     &cUnitSheets::kGmk39,         &cUnitSheets::kGmk50,    &cUnitSheets::kGmk51,
    &cUnitSheets::kDemoMap09, &cUnitSheets::kGmkBs10, &cUnitSheets::kEvent01,
};
} // namespace

std::span<const cUnitSheet* const> cUnitSheets::all()
{
    // The span views the static array itself, so it stays valid for the life of the program and
    // needs no copy.
    return kAll;
}

const cUnitSheet* cUnitSheets::ofType(uint32_t type)
{
    // The search is linear over every sheet and every type of each sheet. For example, for a type
    // that only the fourth sheet lists, the types lists of the first three sheets are scanned in
    // full before the fourth sheet matches.
    const auto found = std::find_if(std::begin(kAll), std::end(kAll),
                                    [type](const cUnitSheet* sheet)
                                    { return std::find(sheet->types.begin(), sheet->types.end(), type) !=
                                             sheet->types.end(); });
    // Null when no sheet lists the type, so a caller has to check before it dereferences the
    // answer.
    return found != std::end(kAll) ? *found : nullptr;
}
