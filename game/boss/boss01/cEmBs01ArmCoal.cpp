// The coal lumps the boss-1 arm carries: platforms on the hand that burn in the boss's mouth, tell the arm
// which of them is being eaten and burst into debris when they are done or when the arm breaks its coal.

#include "game/boss/boss01/cEmBs01Arm.h"

#include "engine/core/IceCoroutine.h"
#include "game/boss/boss01/cBs01.h"
#include "game/boss/boss01/cEmBs01ArmNames.h"
#include "game/framework/sApplication.h"

using namespace cEmBs01ArmNames;

namespace
{
/// Large, medium and small, by kind − 1.
const cEmBs01Arm::CoalRow kCoalRows[] = {
    {kCoalL, kCoalLBurn, 40.0f, {0.0f, 24.0f, 32.0f, 48.0f}, 24.0f},
    {kCoalM, kCoalMBurn, 8.0f, {0.0f, 16.0f, 32.0f, 32.0f}, 16.0f},
    {kCoalS, kCoalSBurn, -24.0f, {0.0f, 8.0f, 32.0f, 16.0f}, 8.0f},
};
/// A burst of 2 + random(2) pieces; a burning lump sheds 1 + random(1), exactly one.
constexpr int32_t kBurstBase = 2;
constexpr int32_t kBurstRange = 2;
constexpr int32_t kShedBase = 1;
constexpr int32_t kShedRange = 1;
} // namespace

const cEmBs01Arm::CoalRow& cEmBs01Arm::coalRow(int32_t kind)
{
    const int32_t i = kind >= kKindCoalLarge && kind <= kKindCoalSmall ? kind - kKindCoalLarge : 2;
    return kCoalRows[i];
}

cEmBs01Arm* cEmBs01Arm::getOwnerArm() const
{
    auto* arm = dynamic_cast<cEmBs01Arm*>(mOwner.get());
    return arm != nullptr && !arm->isEndRequested() ? arm : nullptr;
}

IceVector3 cEmBs01Arm::getCoalPos() const
{
    cEmBs01Arm* arm = getOwnerArm();
    if (arm == nullptr)
    {
        return {};
    }
    const IceVector3 at = arm->getPos();
    return IceVector3(at.x - facingSign() * coalRow(mKind).place, at.y, at.z);
}

float cEmBs01Arm::getOwnerMouthX() const
{
    const cEmBs01Arm* arm = getOwnerArm();
    return arm != nullptr ? arm->ownerPos().x + kMouthX * arm->facingSign() : 0.0f;
}

bool cEmBs01Arm::isArmRequest(int32_t value) const
{
    const cEmBs01Arm* arm = getOwnerArm();
    return arm != nullptr && arm->mCoalRequest == value;
}

void cEmBs01Arm::setArmRequest(int32_t value)
{
    if (cEmBs01Arm* arm = getOwnerArm())
    {
        arm->mCoalRequest = value;
    }
}

float cEmBs01Arm::getEatTimer() const
{
    if (mKind == kKindArm)
    {
        return mEatTimer;
    }
    const cEmBs01Arm* arm = getOwnerArm();
    return arm != nullptr ? arm->mEatTimer : mEatTimer;
}

IceVector3 cEmBs01Arm::coalCenter()
{
    return getCenterPos();
}

void cEmBs01Arm::playCoalSound()
{
    IceSSoundEng::IcePlayer::SPtr ignored;
    playSound(ignored, kSoundCoal, kVoice1, 0.0f, static_cast<int32_t>(kGroupAction));
}

bool cEmBs01Arm::coalPostProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    setShown(true);
    for (;;)
    {
        follow(getCoalPos());
        if (mArmCommand != kCommandRemove && isArmRequest(kRequestBreakAll))
        {
            // Coal still in front of the mouth breaks into coal; a lump already burning into plain pieces.
            const int32_t pair = getOwnerMouthX() > getPos().x ? cBs01::cBrokenPiece::kPairCoal
                                                                 : cBs01::cBrokenPiece::kPairStone;
            (void)cBs01::cBrokenPiece::spawnBurst(coalCenter(), getPlacement(), kBurstBase, kBurstRange, pair,
                                                  kCoalBurstSpeed);
            mArmCommand = kCommandRemove;
        }
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

bool cEmBs01Arm::childCoalState(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float burn = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // A boss facing left has its mouth on the lumps' right: a lump is in it once it reaches the mouth's x.
    while (getOwnerMouthX() > getPos().x)
    {
        ICE_CO_YIELD();
    }
    if (isArmRequest(kRequestBreakAll))
    {
        ICE_CO_END();
    }
    playHand(coalRow(mKind).burn);
    setArmRequest(mKind);
    shakeCameraVertical(kInMouthShake, kCoalShakeFrames);
    ICE_CO_YIELD();
    for (;;)
    {
        {
            cEmBs01Arm* arm = getOwnerArm();
            if (!((arm == nullptr || arm->mCoalRequest != 0) && getEatTimer() > 0.0f))
            {
                break;
            }
            const float step = getTimeStep();
            (arm != nullptr ? arm->mEatTimer : mEatTimer) -= step;
            lo->burn += step;
            if (lo->burn > kShedFrames)
            {
                lo->burn = 0.0f;
                (void)cBs01::cBrokenPiece::spawnBurst(coalCenter(), getPlacement(), kShedBase, kShedRange,
                                                      cBs01::cBrokenPiece::kPairStone, kCoalBurstSpeed);
                shakeCameraVertical(kShedShake, kCoalShakeFrames);
                playCoalSound();
            }
        }
        ICE_CO_YIELD();
    }
    (void)cBs01::cBrokenPiece::spawnBurst(coalCenter(), getPlacement(), kBurstBase, kBurstRange,
                                          cBs01::cBrokenPiece::kPairStone, kCoalBurstSpeed);
    shakeCameraVertical(kInMouthShake, kCoalShakeFrames);
    playCoalSound();
    mArmCommand = kCommandRemove;
    ICE_CO_FINISH();
}
