#include <cstdio>

int main()
{
    std::printf("game: a 2D side-scrolling action game and its engine; the engine core is all that is built so far.\n");
    return 0;
}
