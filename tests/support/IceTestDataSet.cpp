/*
 * Locates the built test data set and its sources from build-time paths, and mirrors the built set
 * into a test's own folder as symbolic links, leaving out chosen data files.
 */
#include "tests/support/IceTestDataSet.h"

#include "engine/platform/IceFile.h"

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

const std::string& IceTestDataSet::folder()
{
    // Initialised once, on the first call, from the path the build passes in.
    static const std::string sFolder = ICE_DATASET_DIR;
    return sFolder;
}

const std::string& IceTestDataSet::sources()
{
    static const std::string sSources = ICE_SOURCE_DIR "/tools/datagen/data/";
    return sSources;
}

bool IceTestDataSet::linkInto(const std::string& into, const std::vector<std::string>& missingNames,
                              std::string& error)
{
    const fs::path from = folder();
    std::error_code failed;
    // Every filesystem call takes the error_code overload, so failures come back in failed instead
    // of throwing.
    if (!fs::is_directory(from, failed) || fs::is_empty(from, failed))
    {
        error = "the test data set is not built in " + from.string() + " (build the `dataset` target)";
        return false;
    }
    std::set<fs::path> missing;
    for (const std::string& name : missingNames)
    {
        std::string file;
        if (!IceFile::dataFileName(name, file) || !fs::is_regular_file(from / file, failed))
        {
            error = "the test data set has no " + name;
            return false;
        }
        // Normalised so it compares equal with the relative paths the walk below produces.
        missing.insert(fs::path(file).lexically_normal());
    }
    fs::create_directories(into, failed);
    // The walk stops at the first error, which is then reported below.
    for (auto entry = fs::recursive_directory_iterator(from, failed); !failed && entry != fs::end(entry);
         entry.increment(failed))
    {
        const fs::path relative = entry->path().lexically_relative(from);
        const fs::path target = fs::path(into) / relative;
        if (entry->is_directory())
        {
            fs::create_directories(target, failed);
        }
        else
        {
            // A folder filled before (a second run of one test) gets the set's files back as they are.
            fs::remove(target, failed);
            // A left-out file is still removed first, so a folder reused from a run that linked it
            // loses it.
            if (!failed && missing.count(relative) == 0)
            {
                fs::create_symlink(entry->path(), target, failed);
            }
        }
    }
    if (failed)
    {
        error = "the test data set cannot be linked into " + into + ": " + failed.message();
        return false;
    }
    return true;
}
