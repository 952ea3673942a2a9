#pragma once

#include <string>

/// The folder holding the running executable, without a trailing "/"; empty when it cannot be found.
std::string IceHostExecutableFolder();

/// The current directory; empty when it cannot be read.
std::string IceHostCurrentFolder();
