#include "engine/world/IceSScrollEng.h"
