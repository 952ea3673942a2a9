/*
 * Plays one ending picture set and its text. create picks the kind, from the creation type or from
 * the party flags. The constructor keeps it in range and parks the picture on that kind's first
 * motion. main builds the step list and the text plan, hands both to coroutines in the action
 * group and then finishes, so pictures and text run side by side.
 */
#include "game/event/cGmkDemo01.h"

#include "engine/core/IceCoroutine.h"
#include "game/framework/cGameData.h"
#include "game/framework/sDataManager.h"

cGmkDemo01::cGmkDemo01(uint8_t kind)
    : cGmkDemoPicture("cGmkDemo01", kPictureSet, 0.0f, false), mKind(kind < kKinds.size() ? kind : 0)
{
    parkOn(this->kind().in);
    launchHitProc();
}

cGmkDemo01* cGmkDemo01::create(int32_t type)
{
    uint8_t kind = 0;
    if (type == kTypeTrue)
    {
        kind = 0;
    }
    else if (type == kTypeNormalB)
    {
        kind = 7;
    }
    else
    {
        kind = selectKind();
    }
    return attachNew(new cGmkDemo01(kind));
}

uint8_t cGmkDemo01::selectKind()
{
    const sDataManager* data = sDataManager::instance();
    const cGameData* record = data != nullptr ? data->getGameData(sDataManager::kCurrentSlot) : nullptr;
    if (record == nullptr)
    {
        return 0;
    }
    // The three party flags are consecutive, starting at kFlagFirstMember.
    const bool first = record->isFlag(cGameData::kFlagFirstMember);
    const bool second = record->isFlag(cGameData::kFlagFirstMember + 1);
    const bool third = record->isFlag(cGameData::kFlagFirstMember + 2);
    // Rows by the three bits, member 1 the lowest.
    static constexpr std::array<uint8_t, 8> kByMembers = {0, 1, 2, 4, 3, 5, 6, 0};
    // The index is always 0 to 7. For example, members 1 and 3 give 1 | 4 = 5.
    return kByMembers[(first ? 1u : 0u) | (second ? 2u : 0u) | (third ? 4u : 0u)];
}

bool cGmkDemo01::main(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    {
        const cKind& k = kind();
        std::vector<cStep> steps = {{kReqStart, k.in, kInDone, false},
                                    {kReqSlide, k.slide, kSlideDone, false},
                                    {kReqAnime, k.anime, kAnimeDone, true}};
        // The text waits on kPicturesDone. With a second anime, its own step raises that bit.
        // Without one, the anime step raises it too, so the text starts in either case.
        if (k.anime02 != nullptr)
        {
            steps.push_back({0, k.anime02, kPicturesDone, false});
        }
        else
        {
            steps.back().done |= kPicturesDone;
        }
        steps.push_back({kReqOut, k.out, kOutDone, false});
        launchCoroutine(&cGmkDemoPicture::playSteps, new IceCoArgsplaySteps(std::move(steps)), kGroupAction);
        // The text's stop is one of the kind's two end heights, chosen by getEnglish().
        const cTextPlan text{k.text, kPicturesDone, kTextStartY, k.endY[getEnglish()], cTextEnd::kSnap, kTextDone};
        launchCoroutine(&cGmkDemoPicture::playText, new IceCoArgsplayText(text), kGroupAction);
    }
    ICE_CO_FINISH();
}
