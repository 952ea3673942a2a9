#include "game/boss/boss08/cEshBs08Region.h"

ICE_DEFINE_DTI(cEshBs08Region, IceTaskNode)

cEshBs08Region* cEshBs08Region::create(cBs08* boss, float speed, int32_t pattern)
{
    return cBsShotFrame::create<cEshBs08Region>(boss, speed, pattern);
}

cEshBs08Region::cEshBs08Region(cBs08* boss, float speed, int32_t pattern)
    : cBsShotFrame(0, boss != nullptr ? boss->getPlacement() : 0u, kKnockAwayOff, boss, cBs08::kSpriteFile,
                   kDrawLayer),
      mSpeed(speed), mPattern(pattern)
{
    (void)playCreatorMotion(cBs08Names::kMotions[cBs08Names::kRegion]);
    setVisible(false);
}
