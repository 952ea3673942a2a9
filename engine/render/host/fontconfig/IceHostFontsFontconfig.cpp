/*
 * Finds font files through fontconfig. The object loads the system configuration and fonts once
 * and destroys it with itself. findFaceFile first lists every installed font and compares each
 * file's base name with the requested name, ignoring case. Only when that fails and the name is
 * one of three listed face names does it ask fontconfig for scalable sans-serif faces sorted for
 * Japanese text. Either search returns an empty path when nothing fits or the configuration failed
 * to load.
 */
#include "engine/render/host/fontconfig/IceHostFontsFontconfig.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace
{
/// Names whose faces ship with the system the texts were written for; here a sans-serif face stands in.
constexpr std::array<std::string_view, 3> kStandInNames = {"meiryo.ttc", "ARIALUNI.TTF", "msgothic.ttc"};
constexpr const char* kStandInFamily = "sans-serif";
constexpr const char* kJapanese = "ja";

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // Characters go through unsigned char because std::tolower is undefined for negative values
    // other than EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) {
                                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                                         std::tolower(static_cast<unsigned char>(y));
                                              });
}

std::string_view baseName(std::string_view path)
{
    // "/usr/share/fonts/x/Meiryo.TTC" gives "Meiryo.TTC", which matches "meiryo.ttc"; a path
    // without '/' is its own base name.
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string fileOf(FcPattern* font)
{
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || file == nullptr)
    {
        return {};
    }
    // The string is copied because the pointer belongs to the pattern, and its font set is
    // destroyed after the search.
    return reinterpret_cast<const char*>(file);
}

bool coversJapanese(FcPattern* font)
{
    FcLangSet* langs = nullptr;
    // FcLangEqual demands "ja" itself; a match in another territory (FcLangDifferentTerritory)
    // does not count.
    return FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch &&
           FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(kJapanese)) == FcLangEqual;
}

class IceHostFontsFontconfig final : public IceHostFonts
{
public:
    IceHostFontsFontconfig() : mConfig(FcInitLoadConfigAndFonts()) {}
    ~IceHostFontsFontconfig() override
    {
        if (mConfig != nullptr)
        {
            FcConfigDestroy(mConfig);
        }
    }
    // Copying is deleted because the object owns mConfig and its destructor frees it.
    IceHostFontsFontconfig(const IceHostFontsFontconfig&) = delete;
    IceHostFontsFontconfig& operator=(const IceHostFontsFontconfig&) = delete;

    std::string findFaceFile(std::string_view faceName) override
    {
        if (mConfig == nullptr || faceName.empty())
        {
            return {};
        }
        // An exact file name wins over the fallback, even for the three listed names.
        std::string path = findByFileName(faceName);
        if (path.empty() &&
            std::any_of(kStandInNames.begin(), kStandInNames.end(),
                        [faceName](std::string_view n) { return equalsIgnoringCase(n, faceName); }))
        {
            path = findStandIn();
        }
        return path;
    }

private:
    std::string findByFileName(std::string_view faceName)
    {
        std::string path;
        FcPattern* all = FcPatternCreate();
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
        // An empty pattern matches every font, and the object set asks only for FC_FILE; if either
        // allocation failed, the list is skipped and the result is empty.
        FcFontSet* fonts = all != nullptr && objects != nullptr ? FcFontList(mConfig, all, objects) : nullptr;
        if (fonts != nullptr)
        {
            // The loop stops at the first match, so of two files with the same base name in
            // different folders, the first in fontconfig's list is returned.
            for (int i = 0; i < fonts->nfont && path.empty(); ++i)
            {
                std::string file = fileOf(fonts->fonts[i]);
                if (equalsIgnoringCase(baseName(file), faceName))
                {
                    path = std::move(file);
                }
            }
            FcFontSetDestroy(fonts);
        }
        if (objects != nullptr)
        {
            FcObjectSetDestroy(objects);
        }
        if (all != nullptr)
        {
            FcPatternDestroy(all);
        }
        return path;
    }

    /// The first face in fontconfig's order of preference for sans-serif Japanese text that really covers
    /// Japanese; without one, the most preferred face of that order.
    std::string findStandIn()
    {
        FcPattern* pattern = FcPatternCreate();
        if (pattern == nullptr)
        {
            return {};
        }
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kStandInFamily));
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(kJapanese));
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        // Both substitution steps fill in the configured and default values that fontconfig
        // expects before it sorts.
        FcConfigSubstitute(mConfig, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        std::string best;
        std::string japanese;
        FcResult result = FcResultNoMatch;
        // trim FcFalse keeps every font in the sorted set, not only those that add coverage.
        if (FcFontSet* sorted = FcFontSort(mConfig, pattern, FcFalse, nullptr, &result))
        {
            for (int i = 0; i < sorted->nfont && japanese.empty(); ++i)
            {
                FcPattern* font = sorted->fonts[i];
                std::string file = fileOf(font);
                if (file.empty())
                {
                    continue;
                }
                // best keeps the first face with a file, returned when none covers Japanese.
                if (best.empty())
                {
                    best = file;
                }
                if (coversJapanese(font))
                {
                    japanese = std::move(file);
                }
            }
            FcFontSetDestroy(sorted);
        }
        FcPatternDestroy(pattern);
        return japanese.empty() ? best : japanese;
    }

    FcConfig* mConfig;
};
} // namespace

std::unique_ptr<IceHostFonts> iceCreateHostFontsFontconfig()
{
    return std::make_unique<IceHostFontsFontconfig>();
}
