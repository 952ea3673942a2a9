#include "app/IceGameMain.h"

int main()
{
    return iceGameMain();
}
