#pragma once

#include <memory>
#include <string>
#include <string_view>

/// The system fonts folder: finds the installed font file that serves a face file name such as
/// "meiryo.ttc". The font engine asks it only for plain file names (no path separator, no ".."), reads
/// the file itself and applies its own fallback order. Main thread only.
class IceHostFonts
{
public:
    virtual ~IceHostFonts() = default;

    /// The path of the font file serving `faceName`, or empty when no installed font does.
    [[nodiscard]] virtual std::string findFaceFile(std::string_view faceName) = 0;
};

/// The stand-in: no fonts are installed, so every text draws nothing.
class IceHostFontsNull final : public IceHostFonts
{
public:
    std::string findFaceFile(std::string_view /*faceName*/) override { return {}; }
};
