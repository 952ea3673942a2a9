/*
 * Reads the test data set's list to find a sprite set's description file, parses that text with
 * the datagen reader and collects the hashes of its sequences, keeping each set read for the rest
 * of the run. `missing` checks one table of motion hashes against a set's sequences, and
 * `missingOf` joins the misses of many tables into a report with one line per table.
 */
#include "tests/game/support/cDataSetSprites.h"

#include "tests/support/IceTestDataSet.h"
#include "tools/datagen/lib/ObjSeqWriter.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace
{
// A file that does not open reads as empty text, so `sourceOf` then finds no line and the
// description parser is handed nothing.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The description file of data name `name`, from the data set's list; empty when it lists no such set.
std::string sourceOf(const std::string& name)
{
    std::istringstream list(readText(IceTestDataSet::sources() + "dataset.txt"));
    for (std::string line; std::getline(list, line);)
    {
        std::istringstream fields(line);
        std::string kind, listed, source;
        // Each line is read as three whitespace-separated fields (kind, data name, source path); a
        // line with fewer fields fails the read and is skipped, only kind "osb" counts, and the
        // first matching line wins.
        if (fields >> kind >> listed >> source && kind == "osb" && listed == name)
        {
            return source;
        }
    }
    return {};
}
} // namespace

std::set<uint32_t> cDataSetSprites::sequencesOf(const std::string& name, std::string& error)
{
    // Many tables share a set, and a description takes a while to read: each set is read once.
    static std::map<std::string, std::set<uint32_t>> sRead;
    // Only sets that read are stored, so a set that is not listed or does not parse is looked up
    // again on every call.
    if (const auto found = sRead.find(name); found != sRead.end())
    {
        return found->second;
    }
    const std::string source = sourceOf(name);
    if (source.empty())
    {
        error = "the data set has no sprite set " + name;
        return {};
    }
    datagen::ObjSeqDesc desc;
    if (!datagen::objSeqDescFromText(readText(IceTestDataSet::sources() + source), desc, error))
    {
        error = source + ": " + error;
        return {};
    }
    std::set<uint32_t> hashes;
    for (const datagen::ObjSeqSequenceDesc& sequence : desc.sequences)
    {
        hashes.insert(sequence.hash);
    }
    sRead[name] = hashes;
    return hashes;
}

std::string cDataSetSprites::missing(const std::string& set, std::span<const uint32_t> motions,
                                     std::span<const char* const> names)
{
    std::string error;
    const std::set<uint32_t> sequences = sequencesOf(set, error);
    // A set that read but has no sequences is cached empty with no error, so every later call
    // reports "holds no sequence".
    if (sequences.empty())
    {
        return error.empty() ? set + " holds no sequence" : error;
    }
    std::string out;
    for (size_t i = 0; i < motions.size(); ++i)
    {
        if (sequences.count(motions[i]) != 0)
        {
            continue;
        }
        // "0x" and eight hex digits take ten characters plus the terminator, inside the 16 bytes;
        // the hash names an entry only when `names` has no name at its index.
        char hash[16];
        std::snprintf(hash, sizeof hash, "0x%08x", motions[i]);
        // `i` is the entry's index in `motions`, from 0: with entries 0 and 2 missing the result
        // reads "entry 0 <name>, entry 2 <name>".
        out += (out.empty() ? "" : ", ") + std::string("entry ") + std::to_string(i) + " " +
               (i < names.size() ? std::string(names[i]) : std::string(hash));
    }
    return out;
}

std::string cDataSetSprites::missingOf(std::span<const cPlayed> rows)
{
    std::string out;
    for (const cPlayed& row : rows)
    {
        if (const std::string gone = missing(row.set, row.motions, row.names); !gone.empty())
        {
            out += std::string(row.what) + " in " + row.set + ": " + gone + "\n";
        }
    }
    return out;
}
