/*
 * Builds a game data folder from a description whose lines each give a source kind, an output name
 * and a source file. The kind picks a row of kSources: its converter, if any, turns the source's
 * bytes into plain bytes, and its body choice says whether they are deflated. Ordinary data files
 * are then deflated or not, scrambled by their name's extension, and written readable by everyone.
 * Save files instead go under the save folder through writeSaveFileAt. The first bad line,
 * unreadable source, failed conversion or failed write stops the build, with the line's place in
 * the error.
 */
#include "tools/datagen/lib/IceDataGen.h"

#include "engine/core/IceByteWriter.h"
#include "engine/platform/IceFile.h"
#include "engine/platform/IceScrambler.h"
#include "engine/platform/IceTextConv.h"
#include "tools/datagen/lib/BitmapFontRender.h"
#include "tools/datagen/lib/SoundDescription.h"
#include "tools/datagen/lib/ObjSeqWriter.h"
#include "tools/datagen/lib/SaveFileWriter.h"
#include "tools/datagen/lib/ScrollMapWriter.h"
#include "tools/datagen/lib/SetDataWriter.h"
#include "tools/datagen/lib/TextTableWriter.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

namespace
{
// Turns a source file into a data file's plain bytes; null takes the source's bytes as they stand. `folder`
// is the sources' folder, for a source that names other files in it.
using Converter = bool (*)(const std::vector<uint8_t>& source, const std::filesystem::path& folder,
                           std::vector<uint8_t>& plain, std::string& error);

// Each converter parses the source text and then writes its bytes; the && skips the write when the
// parse fails, leaving the parse's error in place.
bool textTableFromDescription(const std::vector<uint8_t>& source, const std::filesystem::path& /*folder*/,
                              std::vector<uint8_t>& plain, std::string& error)
{
    std::vector<datagen::TextTableEntry> entries;
    return datagen::parseTextTableDescription(std::string(source.begin(), source.end()), entries, error) &&
           datagen::writeTextTable(entries, plain, error);
}

// The only converter that passes `folder` on, since a font description can name text files beside
// it whose characters are rendered.
bool bitmapFontFromDescription(const std::vector<uint8_t>& source, const std::filesystem::path& folder,
                               std::vector<uint8_t>& plain, std::string& error)
{
    datagen::BitmapFontDesc font;
    return datagen::renderBitmapFont(std::string(source.begin(), source.end()), font, error, folder) &&
           datagen::writeBitmapFont(font, plain, error);
}

bool soundIndexFromDescription(const std::vector<uint8_t>& source, const std::filesystem::path& /*folder*/,
                               std::vector<uint8_t>& plain, std::string& error)
{
    std::vector<datagen::SoundCategoryDesc> categories;
    if (!datagen::parseSoundIndexDescription(std::string(source.begin(), source.end()), categories, error))
    {
        return false;
    }
    // The sound writers return their bytes and take no error argument, so only the parse can
    // refuse here.
    plain = datagen::writeSoundIndex(categories);
    return true;
}

bool soundGroupFromDescription(const std::vector<uint8_t>& source, const std::filesystem::path& /*folder*/,
                               std::vector<uint8_t>& plain, std::string& error)
{
    std::vector<datagen::SoundEntryDesc> entries;
    if (!datagen::parseSoundGroupDescription(std::string(source.begin(), source.end()), entries, error))
    {
        return false;
    }
    plain = datagen::writeSoundGroup(entries);
    return true;
}

bool spriteSetFromDescription(const std::vector<uint8_t>& source, const std::filesystem::path& /*folder*/,
                              std::vector<uint8_t>& plain, std::string& error)
{
    return datagen::objSeqFromText(std::string(source.begin(), source.end()), plain, error);
}

bool scrollMapFromDescription(const std::vector<uint8_t>& source, const std::filesystem::path& /*folder*/,
                              std::vector<uint8_t>& plain, std::string& error)
{
    datagen::ScrollMapDesc map;
    return datagen::parseScrollMapDescription(std::string(source.begin(), source.end()), map, error) &&
           datagen::writeScrollMap(map, plain, error);
}

bool setDataFromDescription(const std::vector<uint8_t>& source, const std::filesystem::path& /*folder*/,
                            std::vector<uint8_t>& plain, std::string& error)
{
    datagen::SetDataDesc desc;
    return datagen::parseSetDataDescription(std::string(source.begin(), source.end()), desc, error) &&
           datagen::writeSetData(desc, plain, error);
}

bool gameSaveFromDescription(const std::vector<uint8_t>& source, const std::filesystem::path& /*folder*/,
                             std::vector<uint8_t>& file, std::string& error)
{
    return datagen::gameSaveFromText(std::string(source.begin(), source.end()), file, error);
}

bool settingsSaveFromDescription(const std::vector<uint8_t>& source, const std::filesystem::path& /*folder*/,
                                 std::vector<uint8_t>& file, std::string& error)
{
    return datagen::settingsSaveFromText(std::string(source.begin(), source.end()), file, error);
}

// One source kind: the description's first word, how the converted bytes are stored, and the
// converter, which is null when the source is stored as read.
struct SourceRow
{
    std::string_view word;
    IceDataGen::Body body;
    Converter convert;
    /// A save file: stored as it stands under its own name in the data folder's save folder, not as a data
    /// file.
    bool saveFile = false;
};

// The lookup in buildDataSet keeps the last row whose word matches, so each word should appear
// once; the error text there lists the words by hand. The body of save rows is never used, because
// save files skip writeDataFile.
constexpr SourceRow kSources[] = {
    {"plain", IceDataGen::Body::Plain, nullptr},
    {"deflated", IceDataGen::Body::Deflated, nullptr},
    {"texttable", IceDataGen::Body::Deflated, textTableFromDescription},
    {"bitmapfont", IceDataGen::Body::Deflated, bitmapFontFromDescription},
    // Sound files are not deflated as a whole; a group's sampled sounds are, each on its own.
    {"soundindex", IceDataGen::Body::Plain, soundIndexFromDescription},
    {"soundgroup", IceDataGen::Body::Plain, soundGroupFromDescription},
    {"osb", IceDataGen::Body::Deflated, spriteSetFromDescription},
    {"scrollmap", IceDataGen::Body::Deflated, scrollMapFromDescription},
    // Placement files are scrambled but stored plain: the engine uses their bytes in place.
    {"setdata", IceDataGen::Body::Plain, setDataFromDescription},
    {"savegame", IceDataGen::Body::Plain, gameSaveFromDescription, true},
    {"savesettings", IceDataGen::Body::Plain, settingsSaveFromDescription, true},
};

bool readSource(const std::filesystem::path& path, std::vector<uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), {});
    // Reading to the end sets only the eof and fail bits, so bad() alone separates a read error
    // from a complete read; an empty file gives an empty vector and true.
    return !in.bad();
}
} // namespace

// The output is a 4-byte plain length followed by a zlib stream at the strongest level. The length
// field is 32 bits, so larger bodies are refused rather than written with a cut-off length.
bool IceDataGen::deflateBody(std::span<const uint8_t> plain, std::vector<uint8_t>& out)
{
    if (plain.size() > std::numeric_limits<uint32_t>::max())
    {
        return false;
    }
    // compressBound gives the worst-case size; compress2 lowers compressedLength to the real size,
    // which the resize keeps.
    uLongf compressedLength = compressBound(plain.size());
    std::vector<uint8_t> compressed(compressedLength);
    if (compress2(compressed.data(), &compressedLength, plain.data(), plain.size(), Z_BEST_COMPRESSION) !=
        Z_OK)
    {
        return false;
    }
    compressed.resize(compressedLength);
    IceByteWriter writer;
    writer.writeU32(static_cast<uint32_t>(plain.size()));
    writer.writeBytes(compressed);
    out = writer.take();
    return true;
}

// The key comes from the extension of what baseName returns, taken at its last dot with the dot
// included: "a.b.scr" looks up ".scr". A base name with no dot gets no key.
std::string_view IceDataGen::keyForName(std::string_view name)
{
    const std::string_view base = IceTextConv::baseName(name);
    const size_t dot = base.rfind('.');
    if (dot == std::string_view::npos)
    {
        return {};
    }
    return IceScrambler::keyForExtension(base.substr(dot));
}

bool IceDataGen::scrambleForType(std::string_view name, std::span<uint8_t> bytes)
{
    const std::string_view key = keyForName(name);
    // An empty key means the type is not scrambled, and the bytes are left as they were.
    if (key.empty())
    {
        return false;
    }
    IceScrambler::scrambleData(key, bytes);
    return true;
}

bool IceDataGen::writeDataFile(const std::string& dataFolder, std::string_view name,
                               std::span<const uint8_t> plain, Body body)
{
    std::vector<uint8_t> bytes;
    // Deflation comes before scrambling, so the scrambled bytes include the length prefix.
    if (body == Body::Deflated)
    {
        if (!deflateBody(plain, bytes))
        {
            return false;
        }
    }
    else
    {
        bytes.assign(plain.begin(), plain.end());
    }
    // A false result here is not an error: a type with no key is simply stored unscrambled.
    scrambleForType(name, bytes);
    return writeRawDataFile(dataFolder, name, bytes);
}

bool IceDataGen::writeRawDataFile(const std::string& dataFolder, std::string_view name,
                                  std::span<const uint8_t> bytes)
{
    std::string fileName;
    // IceFile::dataFileName maps the logical name to the stored file name and can refuse it. An
    // empty folder is refused, so nothing is written relative to the working directory.
    if (dataFolder.empty() || !IceFile::dataFileName(name, fileName))
    {
        return false;
    }
    const std::string path = dataFolder + "/" + fileName;
    IceFile file;
    if (!file.open(path, IceFile::kAreaPath, IceFile::kModeWrite))
    {
        return false;
    }
    const bool written = file.write(bytes.data(), bytes.size());
    if (!file.close() || !written)
    {
        return false;
    }
    // IceFile keeps what it writes to its owner, as save files must be; game data is read by every user.
    namespace fs = std::filesystem;
    std::error_code error;
    // Replaces the mode with read-write for the owner and read-only for group and others. If this
    // fails, the call returns false even though the bytes are already on disk.
    fs::permissions(
        path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
        fs::perm_options::replace, error);
    return !error;
}

bool IceDataGen::buildDataSet(const std::string& descriptionPath, const std::string& dataFolder,
                              std::string& error)
{
    std::ifstream description(descriptionPath);
    if (!description)
    {
        error = descriptionPath + ": cannot be read";
        return false;
    }
    std::error_code ignored;
    // A failure to create the folder is not reported here; it shows up as the first write's
    // failure.
    std::filesystem::create_directories(dataFolder, ignored);
    // Source names in the description are relative to the description's own folder.
    const std::filesystem::path sourceFolder = std::filesystem::path(descriptionPath).parent_path();

    std::string line;
    for (int lineNumber = 1; std::getline(description, line); ++lineNumber)
    {
        std::istringstream fields(line);
        std::string word, name, source, extra;
        if (!(fields >> word) || word.starts_with('#'))
        {
            continue;
        }
        const std::string where = descriptionPath + ":" + std::to_string(lineNumber) + ": ";
        const SourceRow* row = nullptr;
        // There is no break, so when two rows share a word the last one wins.
        for (const SourceRow& candidate : kSources)
        {
            if (candidate.word == word)
            {
                row = &candidate;
            }
        }
        // A line must be exactly three words; if a fourth word can be read, the line is refused.
        // An unknown first word gets the same message.
        if (row == nullptr || !(fields >> name >> source) || (fields >> extra))
        {
            error = where +
                    "expected "
                    "\"<plain|deflated|texttable|bitmapfont|soundindex|soundgroup|osb|scrollmap|setdata|"
                    "savegame|savesettings> "
                    "<name> <source>\"";
            return false;
        }
        std::vector<uint8_t> plain;
        if (!readSource(sourceFolder / source, plain))
        {
            error = where + "cannot read " + source;
            return false;
        }
        // A converter's output replaces the source bytes; without a converter the source is stored
        // as read.
        if (row->convert != nullptr)
        {
            std::vector<uint8_t> converted;
            std::string why;
            if (!row->convert(plain, sourceFolder, converted, why))
            {
                error = where + source + ": " + why;
                return false;
            }
            plain = std::move(converted);
        }
        if (row->saveFile)
        {
            // The name stays inside the save folder.
            const std::filesystem::path relative(name);
            // Absolute names and any ".." part are refused: "slot1/game" is kept, while "../game"
            // and "/game" are not.
            bool inside = relative.is_relative();
            for (const std::filesystem::path& part : relative)
            {
                inside = inside && part != "..";
            }
            if (!inside)
            {
                error = where + "a save file's name is a path inside the save folder: " + name;
                return false;
            }
            const std::filesystem::path path =
                std::filesystem::path(dataFolder) / IceDataGen::kSaveFolder / relative;
            std::filesystem::create_directories(path.parent_path(), ignored);
            // Save files skip writeDataFile entirely, so they are neither deflated nor scrambled
            // here.
            if (!datagen::writeSaveFileAt(path.string(), plain))
            {
                error = where + "cannot write " + path.string();
                return false;
            }
        }
        else if (!writeDataFile(dataFolder, name, plain, row->body))
        {
            error = where + "cannot write " + name + " into " + dataFolder;
            return false;
        }
    }
    return true;
}
