#pragma once

#include <string>

/// The folder holding the running executable, without a trailing "/"; empty when it cannot be found.
std::string IceHostExecutableFolder();

/// The current directory; empty when it cannot be read.
std::string IceHostCurrentFolder();

/// Makes the parent of the current directory the current directory, as the program entry does before
/// anything else; false when it cannot be changed.
[[nodiscard]] bool IceHostMoveToParentFolder();

/// The executable's file name without folder and extension; empty when it cannot be found.
std::string IceHostExecutableName();

/// True when `path` names an existing folder (or a link to one).
bool IceHostIsFolder(const std::string& path);
