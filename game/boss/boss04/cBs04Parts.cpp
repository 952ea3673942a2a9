#include "game/boss/boss04/cBs04Ctrl.h"
#include "game/boss/boss04/cBs04HeadBtm.h"
#include "game/boss/boss04/cBs04HeadConf.h"
#include "game/boss/boss04/cBs04HeadTop.h"

#include "game/boss/boss04/cBs04BodyRoot.h"

// The makers of boss 4's parts, by their place in the controller's link table: lower head, upper head,
// body root, merged head.
const cBs04Ctrl::PartTable& cBs04Ctrl::gameParts()
{
    static const PartTable parts = {&cBs04Head::makePart<cBs04HeadBtm>, &cBs04Head::makePart<cBs04HeadTop>,
                                    &cBs04BodyRoot::make, &cBs04Head::makePart<cBs04HeadConf>};
    return parts;
}
