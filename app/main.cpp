/*
 * Passes the command line to iceGameMain and returns its exit code.
 */
#include "app/IceGameMain.h"

int main(int argc, char** argv)
{
    return iceGameMain(argc, argv);
}
