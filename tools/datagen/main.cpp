// Builds the test data set: datagen <description> <data folder>.
#include "tools/datagen/lib/IceDataGen.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: datagen <description> <data folder>\n");
        return 2;
    }
    std::string error;
    if (!IceDataGen::buildDataSet(argv[1], argv[2], error))
    {
        std::fprintf(stderr, "datagen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
