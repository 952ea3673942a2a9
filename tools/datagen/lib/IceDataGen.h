#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// What every data-file writer shares: the compressed body, the type's scrambling and the file named by the
/// digest of its logical name in a data folder. A writer of one file type builds the plain bytes of its
/// format and hands them to writeDataFile.
class IceDataGen
{
public:
    /// The folder inside a data folder that holds the data set's save files.
    static constexpr std::string_view kSaveFolder = "Saves";

    /// How a file type stores its bytes before scrambling.
    enum class Body
    {
        Plain,    ///< as they stand
        Deflated, ///< a little-endian u32 with the plain size, then a zlib stream (what createInflated reads)
    };

    /// The compressed body of `plain`. Fails only when zlib does (out of memory) or the size needs more than
    /// 32 bits.
    [[nodiscard]] static bool deflateBody(std::span<const uint8_t> plain, std::vector<uint8_t>& out);

    /// The scrambler key of a data name's file type, by the extension of its base name; empty for types
    /// stored unscrambled.
    static std::string_view keyForName(std::string_view name);

    /// Scrambles in place with the key of the name's file type; returns false (bytes untouched) for a type
    /// stored unscrambled.
    static bool scrambleForType(std::string_view name, std::span<uint8_t> bytes);

    /// Encodes `plain` as the body asks, scrambles it for its type and writes it into `dataFolder` under the
    /// digest of the name's logical path ("Patch:" and "Addon:" names included). The file is replaced only
    /// by a complete one.
    [[nodiscard]] static bool writeDataFile(const std::string& dataFolder, std::string_view name,
                                            std::span<const uint8_t> plain, Body body);

    /// Writes bytes exactly as given under the name's digest: for fixtures that must be broken on purpose.
    [[nodiscard]] static bool writeRawDataFile(const std::string& dataFolder, std::string_view name,
                                               std::span<const uint8_t> bytes);

    /// Builds a data set from a description: one file per line, "<kind> <name> <source>", the source path
    /// relative to the description's folder; blank lines and lines starting with "#" are skipped. Kinds:
    /// "plain" and "deflated" store the source's bytes with that body; "texttable" and "bitmapfont" build a
    /// text table or a bitmap font from the description the source holds (TextTableWriter.h,
    /// BitmapFontRender.h), deflated; "soundindex" and "soundgroup" build the sound index or a sound group
    /// from a description (SoundDescription.h), scrambled but not deflated; "osb" builds a sprite set from its
    /// text form (ObjSeqWriter.h), deflated; "scrollmap" builds a scroll map from its description
    /// (ScrollMapWriter.h), deflated; "setdata" builds a placement file from its description (SetDataWriter.h),
    /// scrambled but not deflated; "savegame" and "savesettings" build a play-through file or a settings file
    /// from its text form (SaveFileWriter.h) and store it as the game writes it, under its own name (a path such as "OneLife/GameData00.bin") in
    /// the folder kSaveFolder inside the data folder, where the game never looks: a person or a test copies
    /// it into a save folder.
    /// On failure `error` says which line and why.
    [[nodiscard]] static bool buildDataSet(const std::string& descriptionPath, const std::string& dataFolder,
                                           std::string& error);
};
