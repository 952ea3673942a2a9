#include "game/enemy/cEmDemo.h"

#include "engine/core/IceCoroutine.h"

namespace
{
// These values index both kPreloads and the rows() table, so the three orders must stay in step.
enum cCharacter : size_t
{
    kCorvia,
    kOstric,
    kVekkel,
};

// One speaker a dialogue page (the player factory's character numbers; 255 shows no face), and one text
// offset a page in each language form.
constexpr uint8_t kNoFace = 255;
// Each speaker table ends with kNoFace. Its length is one more than the count that follows it in
// its rows() entry (5 against 4, and 4 against 3).
constexpr uint8_t kCorviaSpeakers[] = {1, 0, 1, 0, kNoFace};
constexpr uint8_t kOstricSpeakers[] = {2, 0, 2, 0, kNoFace};
constexpr uint8_t kVekkelSpeakers[] = {0, 3, 0, kNoFace};
const IceVector3 kCorviaOffsets[] = {{52, 4, 0}, {80, 4, 0}, {80, 4, 0}, {56, 4, 0}, {64, 4, 0}};
const IceVector3 kCorviaOffsetsEn[] = {{-160, 24, 0}, {-160, 24, 0}, {-160, 32, 0}, {-160, 16, 0}, {-104, 8, 0}};
const IceVector3 kOstricOffsets[] = {{80, 4, 0}, {76, 4, 0}, {80, 4, 0}, {64, 4, 0}, {64, 4, 0}};
const IceVector3 kOstricOffsetsEn[] = {{-160, 24, 0}, {-160, 24, 0}, {-160, 32, 0}, {-160, 24, 0}, {-104, 8, 0}};
const IceVector3 kVekkelOffsets[] = {{52, 4, 0}, {80, 4, 0}, {52, 4, 0}, {64, 4, 0}};
const IceVector3 kVekkelOffsetsEn[] = {{-160, 16, 0}, {-160, 32, 0}, {-160, 16, 0}, {-96, 8, 0}};

// Every page table has one entry a page, 0 to the last.
static_assert(std::size(kCorviaSpeakers) == 5 && std::size(kOstricSpeakers) == 5 && std::size(kVekkelSpeakers) == 4);

// Each entry is one slash-joined preload list: the character's own set, its two demo text sets,
// then sets shared by all three characters.
const char* const kPreloads[] = {
    "PlCorvia.osb/DemoText00.osb/DemoText00_en.osb/Button_00.osb/Window00.osb/Set14.osb/Set13.osb/"
    "TutorialText00.osb/TutorialText00_en.osb",
    "PlOstric.osb/DemoText01.osb/DemoText01_en.osb/Button_00.osb/Window00.osb/Set14.osb/Set13.osb/"
    "TutorialText00.osb/TutorialText00_en.osb",
    "PlVekkl.osb/DemoText02.osb/DemoText02_en.osb/Button_00.osb/Window00.osb/Set14.osb/Set13.osb/"
    "TutorialText00.osb/TutorialText00_en.osb",
};

/// What every create function does after construction.
IceWorkBase* withBloodEffect(cEmDemoBase* work)
{
    // Every demo enemy shows the blood effect when hit, so the create functions route through here
    // instead of each setting it.
    work->setHitEffectKind(cActWork::kEffectBlood);
    return work;
}

IceSetObjInfo rowOf(uint32_t type, cCharacter character, IceSetObjInfo::Factory create)
{
    // The layer and spawn margin come from the base class, so the three rows differ only in type,
    // preload list and factory.
    return {type, cEmDemoBase::kLayer, kPreloads[character], create, cEmDemoBase::kSpawnMargin};
}
} // namespace

const std::array<cEmDemoRow, 3>& cEmDemoBase::rows()
{
    // As a function-local static, the table is built on the first call, so the constructors in
    // this file can use it without relying on the order of static initialisation.
    static const std::array<cEmDemoRow, 3> table = {{
        {0x3d, "PlCorvia.osb", {"DemoText00.osb", "DemoText00_en.osb"}, kCorviaSpeakers, 4,
         {kCorviaOffsets, kCorviaOffsetsEn}, 4, 7, 4, 6, 9, 20, 0xEA9D99F9u, 0x8000, 4},
        {0x3e, "PlOstric.osb", {"DemoText01.osb", "DemoText01_en.osb"}, kOstricSpeakers, 4,
         {kOstricOffsets, kOstricOffsetsEn}, 5, 8, 5, 7, 10, 21, 0xA7760637u, 0x8000, 19},
        {0x3f, "PlVekkl.osb", {"DemoText02.osb", "DemoText02_en.osb"}, kVekkelSpeakers, 3,
         {kVekkelOffsets, kVekkelOffsetsEn}, 6, 9, 6, 8, 11, 22, 0x214A1022u, 0x8000, 20},
    }};
    return table;
}

cEmDemoA::cEmDemoA(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cEmDemoBase(pos, flags, p1, p2, p3, layerData, rows()[kCorvia])
{
}

IceWorkBase* cEmDemoA::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                              uint32_t p3, uint32_t layerHash)
{
    // The placement type is ignored because each create function builds only its own class. The
    // flags byte widens to the constructor's 32-bit parameter.
    return withBloodEffect(new cEmDemoA(pos, flags, p1, p2, p3, layerHash));
}

IceSetObjInfo cEmDemoA::typeRow()
{
    // Uses the Corvia preload list, matching the row that the constructor takes.
    return rowOf(kType, kCorvia, &cEmDemoA::create);
}

bool cEmDemoA::repeateFunc(IceContext& ctx, IceContext::Stack& st)
{
    struct IceCoLocalImpl : IceCoLocal
    {
        float timer = 0.0f;
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    for (;;)
    {
        // The timer lives in the coroutine locals, so it persists across yields and starts at 0
        // each time the coroutine starts.
        lo->timer += getTimeStep();
        if (lo->timer >= kRepeatFrames)
        {
            // Resetting to 0 rather than subtracting the period drops any overshoot, so each
            // repeat waits for the next full span of time steps.
            lo->timer = 0.0f;
            IceSSoundEng::IcePlayer::SPtr released;
            // Both sounds go out in the same frame on the action group, and the same player handle
            // is reused for both calls.
            playSound(released, kSeRepeat0, kSeRepeat0Flags, 0.0f, static_cast<int32_t>(kGroupAction));
            playSound(released, kSeRepeat1, kSeRepeat1Flags, 0.0f, static_cast<int32_t>(kGroupAction));
        }
        // The loop never leaves, so the sounds repeat for as long as the coroutine keeps being
        // resumed.
        ICE_CO_YIELD();
    }
    ICE_CO_FINISH();
}

cEmDemoB::cEmDemoB(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cEmDemoBase(pos, flags, p1, p2, p3, layerData, rows()[kOstric])
{
}

IceWorkBase* cEmDemoB::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                              uint32_t p3, uint32_t layerHash)
{
    return withBloodEffect(new cEmDemoB(pos, flags, p1, p2, p3, layerHash));
}

IceSetObjInfo cEmDemoB::typeRow()
{
    // Uses the Ostric preload list, matching the row that the constructor takes.
    return rowOf(kType, kOstric, &cEmDemoB::create);
}

cEmDemoC::cEmDemoC(const IceVector3& pos, uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3, uint32_t layerData)
    : cEmDemoBase(pos, flags, p1, p2, p3, layerData, rows()[kVekkel])
{
}

IceWorkBase* cEmDemoC::create(const IceVector3& pos, uint32_t /*type*/, uint8_t flags, uint32_t p1, uint32_t p2,
                              uint32_t p3, uint32_t layerHash)
{
    return withBloodEffect(new cEmDemoC(pos, flags, p1, p2, p3, layerHash));
}

IceSetObjInfo cEmDemoC::typeRow()
{
    // Uses the Vekkel preload list, matching the row that the constructor takes.
    return rowOf(kType, kVekkel, &cEmDemoC::create);
}
