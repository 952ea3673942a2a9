#pragma once

#include <string>
#include <vector>

/// The test data set as the build makes it (the `dataset` target, beside the program), shared by every test
/// that needs the game's data. Nothing writes into it: a test gets a folder of its own that links to the
/// set's files, so what the test writes there (saves, a room's map) and what it takes out stay its own.
class IceTestDataSet
{
public:
    /// The built set's folder.
    static const std::string& folder();

    /// The folder of the set's checked-in sources (tools/datagen/data/ of the source tree), ending in '/'.
    static const std::string& sources();

    /// Fills the folder `into` (made if missing) with a link to every file of the built set, in the set's
    /// sub-folders, except the data files named in `missingNames` (data names, as the program asks for
    /// them). False, with `error` said, when the set is not built, a name is not a file of the set, or a
    /// link cannot be made.
    [[nodiscard]] static bool linkInto(const std::string& into, const std::vector<std::string>& missingNames,
                                       std::string& error);
};
