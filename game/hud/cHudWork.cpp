#include "game/hud/cHudWork.h"

cHudWork::cHudWork(uint32_t value) : cWork(value, 0, 0, 0)
{
    setType(kKindHud);
}
