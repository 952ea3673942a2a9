#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

/// A fresh folder under the system's temporary folder, removed with everything in it when the object goes.
class IceTempFolder
{
public:
    IceTempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ice-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
        {
            mPath = pattern;
        }
    }
    ~IceTempFolder()
    {
        if (!mPath.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(mPath, ignored);
        }
    }
    IceTempFolder(const IceTempFolder&) = delete;
    IceTempFolder& operator=(const IceTempFolder&) = delete;

    /// Empty when the folder could not be made.
    const std::string& path() const { return mPath; }
    std::string file(const std::string& name) const { return mPath + "/" + name; }

private:
    std::string mPath;
};
