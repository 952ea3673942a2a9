#include "game/boss/boss04/cBs04Ctrl.h"
#include "game/boss/boss04/cBs04HeadBtm.h"
#include "game/boss/boss04/cBs04HeadConf.h"
#include "game/boss/boss04/cBs04HeadTop.h"

// The makers of boss 4's parts, by their place in the controller's link table: lower head, upper head,
// body root, merged head. A part whose class is not built yet has none; the controller then leaves it out
// with a log line (the boss is not placed in any stage until all four exist).
const cBs04Ctrl::PartTable& cBs04Ctrl::gameParts()
{
    static const PartTable parts = {&cBs04HeadBtm::makePart, &cBs04HeadTop::makePart, nullptr,
                                     &cBs04HeadConf::makePart};
    return parts;
}
