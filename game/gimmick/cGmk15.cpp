/*
 * Watches the screen for attacks that reach water or ice in the map. The constructor builds a
 * screen-sized body box on the camera. The post-process coroutine hitProc moves that box and
 * registers it again every frame. updateHits turns the attack boxes of each partner touching it
 * into grid sample points tagged freeze or strike. main checks those points against the map's chip
 * attributes. A freezing sample on water raises stageRequestA; failing that, a strike sample on
 * ice raises stageRequestB, each at the sample found. The samples are then cleared for the next
 * frame.
 */
#include "game/gimmick/cGmk15.h"

#include "engine/core/IceCoroutine.h"
#include "engine/world/IceScroll.h"
#include "game/actor/cCellMove.h"
#include "game/framework/cStageEvent.h"
#include "game/framework/cUnitSheet.h"
#include "game/framework/sApplication.h"

#include <algorithm>
#include <cmath>

namespace
{
/// Seen from its own position: the point the constructor and the camera put it on is where it stands.
constexpr cActWork::ViewRect kViewRect = {0, 0, 32, 32};
// Center queries use a point 16 above the position.
const IceVector3 kCenterOffset(0.0f, 16.0f, 0.0f);

IceVector3 cameraPos()
{
    const sApplication* app = sApplication::instance();
    return app != nullptr ? app->getCameraPos() : IceVector3();
}

/// Grid steps over a size: one more than the whole steps in it (1 - trunc(-size / 16)), within the cap.
int32_t gridCount(float size)
{
    // For width 40, trunc(-2.5) is -2, so there are 3 steps; width 32 also gives 3, and width 0
    // gives 1, a single sample on the edge.
    const float steps = 1.0f - std::trunc(size * -0.0625f);
    return static_cast<int32_t>(std::clamp(steps, 0.0f, static_cast<float>(cGmk15::kMaxGridSteps)));
}
} // namespace

cGmk15::cGmk15() : cGmkWork(0, 0, 0, 0, 1)
{
    getHitParams().attackGroup = kHitGroup;
    getHitParams().bodyGroup = kHitGroup;
    // The screen box is entered into the pass by hitProc alone: the base post-process, which enters every
    // active work, would enter it a second time and double every record.
    clearHitFlags(kHitActive);
    setCenterOffset(kCenterOffset);
    setViewRect(&kViewRect);
    mScreenBoxSet = IceSHitEng::IceBoxSet(nullptr, 1, &mScreenBox);
    // The box is placed on the camera before it is first registered.
    followCamera();
    loadParams(kIndex, static_cast<int32_t>(kKindGimmick));
    registerScreenBox();
    // hitProc runs in the post-process group and registers the box that clearing the active flag
    // kept out of the base pass.
    launchCoroutine(&cGmk15::hitProc, new IceCoArgs, kGroupPostProc);
}

cGmk15::~cGmk15()
{
    mSamples.clear();
}

cGmk15* cGmk15::create()
{
    auto* detector = new cGmk15;
    // Returns null when attaching to kLayer fails.
    return attachToLayerOrFree(detector, kLayer) ? detector : nullptr;
}

void cGmk15::followCamera()
{
    const IceVector3 camera = cameraPos();
    setPos(camera);
    // The box center is the camera position truncated to whole pixels.
    mScreenBox.centerX = static_cast<int32_t>(camera.x);
    mScreenBox.centerY = static_cast<int32_t>(camera.y);
    mScreenBox.width = kScreenWidth;
    mScreenBox.height = kScreenHeight;
    mScreenBox.mask = 0;
}

void cGmk15::registerScreenBox()
{
    cHitParams& params = getHitParams();
    // Both lists are emptied, so the screen box is the only body box and the detector has no
    // attack box.
    params.attackBoxSets.clear();
    params.bodyBoxSets.clear();
    // The entry is rebuilt each frame: its placement is worked out afresh at its first use in a pass.
    mScreenBoxSet = IceSHitEng::IceBoxSet(nullptr, 1, &mScreenBox);
    params.bodyBoxSets.push_back(mScreenBoxSet);
    if (IceSHitEng* hits = IceSHitEng::instance())
    {
        hits->registerHitParams(params);
    }
}

bool cGmk15::hitProc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        followCamera();
        registerScreenBox();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

void cGmk15::updateHits(HitMap& records)
{
    PartnerMap partners;
    collectHitPartners(records, partners);
    for (auto& [partner, entry] : partners)
    {
        // Damage records are preferred, then forced, then guard records; only the first record of
        // the chosen list is read.
        const std::vector<IceHitRecord>* list = !entry.damageRecords.empty()  ? &entry.damageRecords
                                                : !entry.forcedRecords.empty() ? &entry.forcedRecords
                                                                               : &entry.guardRecords;
        if (partner == nullptr || partner == this || list->empty())
        {
            continue;
        }
        const IceHitRecord& record = list->front();
        const auto* attack = static_cast<const cHitParams*>(record.other.params);
        const IceSHitEng::IceBoxSet* boxes = record.other.boxSet;
        if (attack == nullptr || boxes == nullptr || boxes->boxes == nullptr)
        {
            continue;
        }
        const IceVector3 at = partner->getPos();
        // When the partner's hit center lies left of its position, box x offsets are mirrored: a
        // box at +10 then samples around x - 10.
        const float sign = record.other.centerX >= at.x ? 1.0f : -1.0f;
        for (uint32_t i = 0; i < boxes->count; ++i)
        {
            const IceSHitEng::IceHitBox& box = boxes->boxes[i];
            addSamples(at.x + static_cast<float>(box.centerX) * sign, at.y + static_cast<float>(box.centerY),
                       static_cast<float>(box.width), static_cast<float>(box.height), attack->attackFlags);
        }
    }
}

void cGmk15::addSamples(float centerX, float centerY, float width, float height, uint32_t flags)
{
    // A freezing attack makes freeze samples; any other attack makes strike samples.
    const uint8_t kind = (flags & cHitParams::kAttackFreezes) != 0 ? kKindFreeze : kKindStrike;
    const int32_t columns = gridCount(width);
    const int32_t rows = gridCount(height);
    const float right = centerX + width * 0.5f;
    const float top = centerY + height * 0.5f;
    float y = centerY - height * 0.5f;
    for (int32_t row = 0; row < rows; ++row)
    {
        float x = centerX - width * 0.5f;
        for (int32_t column = 0; column < columns; ++column)
        {
            mSamples.push_back({IceVector3(x, y, 0.0f), kind});
            // Steps are capped at the far edge, so once the grid reaches that edge, later samples
            // sit on it.
            x = std::min(x + kGrid, right);
        }
        y = std::min(y + kGrid, top);
    }
}

bool cGmk15::findFreezeContact()
{
    const IceScroll* map = cCellMove::currentScroll();
    if (map == nullptr)
    {
        return false;
    }
    for (const cSample& sample : mSamples)
    {
        // The first freezing sample on a water chip wins, and its point is kept for the report.
        if ((sample.kind & kKindFreeze) != 0 && (map->getChipAttr(sample.point) & kAttrWater) != 0)
        {
            mReportPos = sample.point;
            return true;
        }
    }
    return false;
}

bool cGmk15::findStrikeContact()
{
    const IceScroll* map = cCellMove::currentScroll();
    if (map == nullptr)
    {
        return false;
    }
    for (const cSample& sample : mSamples)
    {
        if ((sample.kind & kKindStrike) == 0)
        {
            // Scanning stops at the first sample that is not a strike sample, so strike samples
            // after it are not checked.
            break;
        }
        if ((map->getChipAttr(sample.point) & kAttrIce) != 0)
        {
            mReportPos = sample.point;
            return true;
        }
    }
    return false;
}

bool cGmk15::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // Freeze takes precedence: strike contacts are checked only in frames without a freeze
        // contact.
        if (findFreezeContact())
        {
            if (cStageEvent* event = getStageEvent())
            {
                event->stageRequestA(mReportPos);
            }
        }
        else if (findStrikeContact())
        {
            if (cStageEvent* event = getStageEvent())
            {
                event->stageRequestB(mReportPos);
            }
        }
        // Samples are cleared every frame, so each check sees only the hits gathered since the
        // last one.
        mSamples.clear();
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

const cUnitSheet cUnitSheets::kGmk15 = {"gimmick 15, the flood detector", {}, {}, {}, {}};
