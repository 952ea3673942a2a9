#include "tools/datagen/lib/IceDataGen.h"

#include "tools/datagen/lib/ObjSeqWriter.h"

#include "engine/core/IceByteWriter.h"
#include "engine/platform/IceFile.h"
#include "engine/platform/IceScrambler.h"
#include "engine/platform/IceTextConv.h"

#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

namespace
{
// A source written by hand as text and turned into a file's plain bytes; false with a message on bad text.
using Converter = bool (*)(const std::string& text, std::vector<uint8_t>& out, std::string& error);

struct BodyRow
{
    std::string_view word;
    IceDataGen::Body body;
    /// Null: the source is the file's plain bytes as they stand.
    Converter convert;
};

constexpr BodyRow kBodies[] = {
    {"plain", IceDataGen::Body::Plain, nullptr},
    {"deflated", IceDataGen::Body::Deflated, nullptr},
    {"osb", IceDataGen::Body::Deflated, &datagen::objSeqFromText},
};

bool readSource(const std::filesystem::path& path, std::vector<uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}
} // namespace

bool IceDataGen::deflateBody(std::span<const uint8_t> plain, std::vector<uint8_t>& out)
{
    if (plain.size() > std::numeric_limits<uint32_t>::max())
    {
        return false;
    }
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
    scrambleForType(name, bytes);
    return writeRawDataFile(dataFolder, name, bytes);
}

bool IceDataGen::writeRawDataFile(const std::string& dataFolder, std::string_view name,
                                  std::span<const uint8_t> bytes)
{
    std::string fileName;
    if (dataFolder.empty() || !IceFile::dataFileName(name, fileName))
    {
        return false;
    }
    IceFile file;
    if (!file.open(dataFolder + "/" + fileName, IceFile::kAreaPath, IceFile::kModeWrite))
    {
        return false;
    }
    const bool written = file.write(bytes.data(), bytes.size());
    return file.close() && written;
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
    std::filesystem::create_directories(dataFolder, ignored);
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
        const BodyRow* row = nullptr;
        for (const BodyRow& candidate : kBodies)
        {
            if (candidate.word == word)
            {
                row = &candidate;
            }
        }
        if (row == nullptr || !(fields >> name >> source) || (fields >> extra))
        {
            error = where + "expected \"<plain|deflated|osb> <name> <source>\"";
            return false;
        }
        std::vector<uint8_t> plain;
        if (!readSource(sourceFolder / source, plain))
        {
            error = where + "cannot read " + source;
            return false;
        }
        if (row->convert != nullptr)
        {
            std::string why;
            const std::string text(plain.begin(), plain.end());
            if (!row->convert(text, plain, why))
            {
                error = where + source + ": " + why;
                return false;
            }
        }
        if (!writeDataFile(dataFolder, name, plain, row->body))
        {
            error = where + "cannot write " + name + " into " + dataFolder;
            return false;
        }
    }
    return true;
}
