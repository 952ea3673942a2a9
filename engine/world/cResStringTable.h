#pragma once

// Text tables: every displayed text of the game in every language, one ".ttb" file per screen or purpose. A
// text is keyed by the name hash of its name, ":" and a language code ("NOW_LOADING:en").

#include "engine/core/IceVariant.h"
#include "engine/platform/IceResUpdater.h"

#include <cstdint>
#include <string_view>

/// A loaded text table. Its data is the whole inflated file: a u32 offset T of the key tree, then at T the
/// 16-byte tree nodes (key hash, smaller index, larger index, text offset), and the zero-terminated texts.
class cResStringTable : public IceResFile
{
public:
    using SPtr = IceTSharedPointer<cResStringTable>;

    static constexpr int32_t kLanguageCount = 12;
    static constexpr int32_t kNoLanguage = -1;
    static constexpr uint32_t kNodeSize = 16;
    /// What getText answers for a text found in no language.
    static constexpr const char* kErrorText = "ERROR";

    /// The language indices lookups read at every call; the game's application manager owns them.
    struct Languages
    {
        int32_t current = 0;
        /// kNoLanguage for none.
        int32_t fallback = kNoLanguage;
    };
    using LanguageSource = Languages (*)();

    explicit cResStringTable(std::string_view name) : IceResFile(name) {}

    /// Takes the inflated file as the table's data when its tree and texts are sound: the key tree lies in
    /// the file, every child index names a node, no node is reached twice from the root, and every text a
    /// search can reach ends inside the file. False, leaving the table as it was, otherwise.
    [[nodiscard]] bool load(const IceSharedBuffer::SPtr& bytes);

    /// The code of language `index` ("ja", "en", … "ko"); null outside 0..11.
    static const char* languageCode(int32_t index);

    /// Looks `name` up in `table` in one language: false, `out` untouched, for a null table or name, a
    /// language outside 0..11, a table without data (still loading, or its file failed) or a missing key.
    static bool findLanguageText(IceVariant& out, const cResStringTable* table, const char* name,
                                 int32_t language);

    /// Looks `name` up in the pooled table of that name hash in the current language, then in the fallback
    /// language: a text missing or empty in the current language is taken from the fallback when it is not
    /// empty there. An empty text is found only when there is no fallback.
    static bool findText(IceVariant& out, uint32_t tableHash, const char* name);

    /// The text findText finds, or "ERROR".
    static IceVariant getText(uint32_t tableHash, const char* name);

    /// Where lookups read the languages; the game installs its own at start-up. Null restores the default:
    /// language 0 with no fallback.
    static void setLanguageSource(LanguageSource source);
    static Languages languages();
};

/// The loader of a text table; the table's name is the caller's.
class cResUpdaterLoadTTB : public IceResUpdaterLoad
{
public:
    using SPtr = IceTSharedPointer<cResUpdaterLoadTTB>;

    /// Loads in the background, under the application's root task.
    explicit cResUpdaterLoadTTB(std::string_view name);

    /// Null only when the pool holds a resource of another class under the file's base name.
    cResStringTable* table() const { return dynamic_cast<cResStringTable*>(resource()); }

protected:
    IceResFile* createResource(std::string_view baseName) override;
    bool parse(IceResFile& resource, const IceSharedBuffer::SPtr& bytes) override;
};
