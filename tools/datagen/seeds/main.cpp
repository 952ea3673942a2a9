// Writes the fuzzers' seed inputs from a built data set: fuzz-seeds <description> <data folder> <corpus
// folder>. Each data file is read as the game stores it, descrambled and inflated with the engine's own
// decoding, and written in the input form of every fuzz target that takes its type, one folder a target. The
// texts of the text-and-font targets are the data set's own texts; the song seeds come from the sound
// descriptions.
#include "engine/core/IceSharedBuffer.h"
#include "engine/platform/IceFile.h"
#include "engine/platform/IceResUpdater.h"
#include "engine/platform/IceScrambler.h"
#include "tools/datagen/lib/DescriptionLines.h"
#include "tools/datagen/lib/SoundDescription.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// One row per description kind: the loader that decodes its files and the fuzz targets that get
// its stored and decoded bytes.
struct KindRow
{
    std::string_view kind;
    const IceResUpdaterLoad::Kind* loader;
    /// Index of the kind in the loader fuzzer's table, or -1 when it is not there.
    int resloadIndex;
    /// Fuzzers that take the decoded file, and the byte each input starts with (-1: none).
    std::vector<std::pair<std::string_view, int>> decodedTargets;
};

// soundindex and soundgroup share the sound group loader and have no resload index, so they give
// no resload_fuzz seeds.
const KindRow kRows[] = {
    {"osb", &IceResUpdaterLoad::kKindSpriteSet, 0, {{"osb_fuzz", 0}}},
    {"scrollmap", &IceResUpdaterLoad::kKindScrollMap, 1, {{"scroll_map_fuzz", 0}}},
    {"setdata", &IceResUpdaterLoad::kKindPlacement, 2, {{"set_data_fuzz", 0}}},
    {"bitmapfont", &IceResUpdaterLoad::kKindBitmapFont, 3, {{"bitmap_font_fuzz", -1}}},
    {"texttable", &IceResUpdaterLoad::kKindTextTable, 4, {{"text_table_fuzz", -1}}},
    {"soundindex", &IceResUpdaterLoad::kKindSoundGroup, -1, {{"sound_file_fuzz", -1}}},
    {"soundgroup", &IceResUpdaterLoad::kKindSoundGroup, -1, {{"sound_file_fuzz", -1}}},
};

// Reads the whole file as raw bytes; false only when the file cannot be opened.
bool readFile(const fs::path& path, Bytes& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Writes seed files into one subfolder per fuzz target under the corpus folder, and counts how
// many it wrote.
class Corpus
{
public:
    explicit Corpus(fs::path folder) : mFolder(std::move(folder)) {}

    // A firstByte of 0..255 is put before the bytes; a negative value adds nothing. ':' and '/' in
    // the name become '_', so "a:b/c" is saved as "seed-a_b_c". The count goes up on every call,
    // even when a later seed overwrites one with the same name.
    void add(std::string_view target, const std::string& name, int firstByte, const Bytes& bytes)
    {
        Bytes input;
        if (firstByte >= 0)
        {
            input.push_back(static_cast<uint8_t>(firstByte));
        }
        input.insert(input.end(), bytes.begin(), bytes.end());
        const fs::path folder = mFolder / target;
        fs::create_directories(folder);
        std::string file = name;
        for (char& c : file)
        {
            c = (c == ':' || c == '/') ? '_' : c;
        }
        std::ofstream out(folder / ("seed-" + file), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
        ++mWritten;
    }

    int written() const { return mWritten; }

private:
    fs::path mFolder;
    int mWritten = 0;
};

// Input for the font-and-text target: the font's length as four little-endian bytes, then the
// font, then the text up to the end. A 300-byte font starts with 2C 01 00 00.
Bytes fileAndText(const Bytes& file, std::string_view text)
{
    const uint32_t n = static_cast<uint32_t>(file.size());
    Bytes out = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
                 static_cast<uint8_t>(n >> 24)};
    out.insert(out.end(), file.begin(), file.end());
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

// Texts of a text-table description: whatever follows the first word of each line.
std::vector<std::string> describedTexts(const fs::path& source)
{
    std::vector<std::string> texts;
    std::ifstream in(source);
    std::string line;
    while (std::getline(in, line))
    {
        const size_t space = line.find(' ');
        // Lines with no space are skipped. Texts are kept raw, so escapes such as "\n" stay as two
        // characters.
        if (!line.empty() && line[0] != '#' && space != std::string::npos)
        {
            texts.push_back(line.substr(space + 1));
        }
    }
    return texts;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: fuzz-seeds <description> <data folder> <corpus folder>\n");
        return 2;
    }
    const fs::path description = argv[1];
    const fs::path dataFolder = argv[2];
    Corpus corpus(argv[3]);
    Bytes descriptionBytes;
    if (!readFile(description, descriptionBytes))
    {
        std::fprintf(stderr, "fuzz-seeds: cannot read %s\n", argv[1]);
        return 1;
    }

    Bytes font;
    // The starting texts are one with markup tags, a tab and a line feed, and one empty text. Each
    // text table's described texts are added after them.
    std::vector<std::string> texts = {"A<color/red>B</color>\tC\n<var/n> <emoji/Decide>", ""};
    std::string error;
    const std::string_view lines(reinterpret_cast<const char*>(descriptionBytes.data()),
                                 descriptionBytes.size());
    // For each description line the callback reads the name and source fields and finds the stored
    // file through IceFile::dataFileName. It then feeds that file to every kRows row of the line's
    // kind, or returns false with `complaint` set.
    const bool read = datagen::forEachDescriptionLine(
        lines, error,
        [&](const std::string& kind, std::istringstream& fields, std::string& complaint)
        {
            std::string name;
            std::string source;
            fields >> name >> source;
            std::string stored;
            Bytes file;
            // This check comes before the kind lookup, so a line of any kind, even one missing
            // from kRows, needs an existing data file.
            if (!IceFile::dataFileName(name, stored) || !readFile(dataFolder / stored, file))
            {
                complaint = "no data file for " + name + " in " + dataFolder.string();
                return false;
            }
            for (const KindRow& row : kRows)
            {
                if (row.kind != kind)
                {
                    continue;
                }
                if (row.resloadIndex >= 0)
                {
                    // The resload input is a zero byte, then the kind's table index, then the file
                    // exactly as stored.
                    Bytes input = {0, static_cast<uint8_t>(row.resloadIndex)};
                    input.insert(input.end(), file.begin(), file.end());
                    corpus.add("resload_fuzz", name, -1, input);
                }
                // For kinds that the loader inflates, the descrambled but still deflated body
                // seeds the inflate target.
                if (row.loader->inflated)
                {
                    Bytes body = file;
                    IceScrambler::descrambleData(row.loader->key, std::span<uint8_t>(body));
                    corpus.add("inflate_fuzz", name, -1, body);
                }
                // decode takes a shared buffer, so the file bytes are copied into a new one of the
                // same size.
                IceSharedBuffer::SPtr raw(new IceSharedBuffer(static_cast<uint32_t>(file.size())));
                std::copy(file.begin(), file.end(), raw->data());
                const IceSharedBuffer::SPtr decoded = IceResUpdaterLoad::decode(*row.loader, raw);
                if (!decoded)
                {
                    complaint = name + " does not decode";
                    return false;
                }
                const Bytes body(decoded->data(), decoded->data() + decoded->size());
                for (const auto& [target, firstByte] : row.decodedTargets)
                {
                    corpus.add(target, name, firstByte, body);
                }
                if (kind == "bitmapfont")
                {
                    // When there are several bitmap fonts, the last one in the description is kept
                    // for the text seeds.
                    font = body;
                }
                if (kind == "texttable")
                {
                    // The source path is relative to the description's folder.
                    for (std::string& text : describedTexts(description.parent_path() / source))
                    {
                        texts.push_back(std::move(text));
                    }
                }
                if (kind == "soundgroup")
                {
                    Bytes sourceBytes;
                    std::vector<datagen::SoundEntryDesc> entries;
                    std::string soundError;
                    // A sound description that cannot be read or parsed is skipped without a
                    // complaint. Only its song entries become seeds.
                    if (readFile(description.parent_path() / source, sourceBytes) &&
                        datagen::parseSoundGroupDescription(
                            std::string_view(reinterpret_cast<const char*>(sourceBytes.data()),
                                             sourceBytes.size()),
                            entries, soundError))
                    {
                        for (const datagen::SoundEntryDesc& entry : entries)
                        {
                            if (const auto* song = std::get_if<datagen::SoundSongDesc>(&entry))
                            {
                                // The song input is the low 16 bits of loopStart, little-endian,
                                // then the MIDI bytes; a loopStart of 0x12345 gives 45 23. The
                                // hash in the seed name keeps the songs of one group from
                                // overwriting each other.
                                Bytes input = {static_cast<uint8_t>(song->loopStart),
                                               static_cast<uint8_t>(song->loopStart >> 8)};
                                input.insert(input.end(), song->midi.begin(), song->midi.end());
                                corpus.add("song_fuzz", name + "-" + std::to_string(song->hash), -1, input);
                            }
                        }
                    }
                }
            }
            return true;
        });
    if (!read)
    {
        std::fprintf(stderr, "fuzz-seeds: %s\n", error.c_str());
        return 1;
    }
    // Every text becomes a markup seed. The first three also become font-and-text seeds, but only
    // if a bitmap font was found.
    for (size_t i = 0; i < texts.size(); ++i)
    {
        const std::string name = "text" + std::to_string(i);
        corpus.add("text_markup_fuzz", name, -1, Bytes(texts[i].begin(), texts[i].end()));
        // Each of these seeds carries the whole font: a few texts are enough to start from.
        if (!font.empty() && i < 3)
        {
            corpus.add("bitmap_text_fuzz", name, -1, fileAndText(font, texts[i]));
        }
    }
    // The settings seed is a fixed set of four key=value lines, built in place.
    corpus.add("settings_fuzz", "window", -1,
               []
               {
                   const std::string_view s = "WinHeight=700\nWinPosX=0\nWinPosY=0\nWinWidth=1024\n";
                   return Bytes(s.begin(), s.end());
               }());
    std::printf("fuzz-seeds: %d seed inputs written\n", corpus.written());
    return 0;
}
