/*
 * The kind index picks a row of kCommonRows, and makeKinds turns each row's motion name into a
 * cEffVfxBase::Kind at compile time. spawn refuses bad kinds and unloaded sprites, builds the
 * effect and sets its position, mirror and rotation. It then attaches the effect under a parent or
 * the effect layer and starts the row's sound, if any. The same sound column is copied into the
 * common-effects unit sheet.
 */
#include "game/actor/cEffVfxCmm.h"

#include "engine/core/IceNameHash.h"
#include "engine/core/IceObjMotion.h"
#include "engine/platform/IceSSoundEng.h"
#include "game/framework/cUnitSheet.h"

#include <array>

namespace
{
struct cCommonRow
{
    const char* motion;
    /// 0 for a silent kind.
    uint32_t sound;
};

constexpr uint32_t kBombSound = 0x935B6307u;

// Rows are in the order of the kind enum, so the row index is the kind; all 23 rows are listed to
// fill kKindCount.
constexpr std::array<cCommonRow, cEffVfxCmm::kKindCount> kCommonRows = {{
    {"hiteff_blood", 0xA5AF0840u},
    {"hiteff_spark", 0xEAE3CC94u},
    {"deadeff_blood", 0xE4B76820u},
    {"deadeff_spark", 0xAE06B98Cu},
    {"fire", 0},
    {"fire_end", 0},
    {"bigfire", 0},
    {"bigfire_end", 0},
    {"bomb_S", kBombSound},
    {"bomb_M", kBombSound},
    {"bomb_L", kBombSound},
    {"soul1", 0},
    {"soul2", 0},
    {"soul3", 0},
    {"_souleff", 0},
    {"crushice1", 0},
    {"crushice2", 0},
    {"crushice3", 0},
    {"crushice4", 0},
    {"crushice5", 0},
    {"splash", 0x13822E64u},
    {"changeeff", 0},
    {"guardeff", 0x2CFDBD6Eu},
}};

// Every common kind is type value 1, follows the effect in everything and has no nested sequences.
constexpr std::array<cEffVfxBase::Kind, cEffVfxCmm::kKindCount> makeKinds()
{
    std::array<cEffVfxBase::Kind, cEffVfxCmm::kKindCount> kinds{};
    for (size_t i = 0; i < kinds.size(); ++i)
    {
        kinds[i] = {1, IceNameHash(kCommonRows[i].motion), 0, {}};
    }
    return kinds;
}

constexpr std::array<cEffVfxBase::Kind, cEffVfxCmm::kKindCount> kKinds = makeKinds();

// NaN fails both comparisons and, like 0, gives 0. Example: a facing of −3.5 gives −1, a mirrored
// effect.
float signOf(float v)
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}
} // namespace

cEffVfxCmm::cEffVfxCmm(const Kind& kind, int32_t drawLayer, uint32_t owner)
    : cEffVfxBase(kSpriteSet, kind, drawLayer, owner)
{
}

const cEffVfxBase::Kind* cEffVfxCmm::kindRow(int32_t kind)
{
    // Negative kinds and kinds of 23 or more answer null, which spawn treats as a refused request.
    return kind >= 0 && kind < kKindCount ? &kKinds[static_cast<size_t>(kind)] : nullptr;
}

uint32_t cEffVfxCmm::kindSound(int32_t kind)
{
    return kind >= 0 && kind < kKindCount ? kCommonRows[static_cast<size_t>(kind)].sound : 0;
}

cEffVfxPlayer* cEffVfxCmm::spawn(const Spawn& request)
{
    const Kind* row = kindRow(request.kind);
    // Both refusals happen before anything is allocated.
    if (row == nullptr || !isResourceLoaded(kSpriteSet))
    {
        return nullptr;
    }
    // With a parent no scene is needed, since the parent's children are run and freed with it.
    if (request.parent == nullptr && IceWorkBase::getLayerHost() == nullptr)
    {
        // Unattached, nothing would ever run or free the effect.
        return nullptr;
    }
    auto* effect = new cEffVfxCmm(*row, request.drawLayer, request.owner);
    effect->setPos(request.position);
    IceObjMotion& motion = effect->getMotion();
    motion.setValue(IceObjMotion::kScaleX, signOf(request.facing));
    motion.setValue(IceObjMotion::kRotZ, request.angle);
    // The transform is applied before the effect is attached.
    motion.apply();
    if (request.parent != nullptr)
    {
        request.parent->addChildWork(effect, nullptr);
    }
    else
    {
        (void)effect->attachToEffectLayer();
    }
    // The sound starts after attachment, through the effect itself, delayed by soundDelay frames
    // in kSoundGroup.
    if (const uint32_t sound = kindSound(request.kind); sound != 0)
    {
        IceSSoundEng::IcePlayer::SPtr released;
        effect->playSound(released, sound, kSoundFlags, request.soundDelay, kSoundGroup);
    }
    // With no outside reference taken, the handle count stays 1, and main ends the effect once its
    // length has passed.
    return effect->getHandle();
}

cEffVfxPlayer* cEffVfxCmm::spawnAt(int32_t kind, uint32_t owner, const IceVector3& position, float facing,
                                   float angle)
{
    // The remaining fields keep their defaults: no parent, kDefaultDrawLayer and no sound delay.
    Spawn request;
    request.kind = kind;
    request.owner = owner;
    request.position = position;
    request.facing = facing;
    request.angle = angle;
    return spawn(request);
}

namespace
{
constexpr std::array<uint32_t, cEffVfxCmm::kKindCount> makeCommonSounds()
{
    // Copies the sound column so it can be listed on its own, indexed by kind.
    std::array<uint32_t, cEffVfxCmm::kKindCount> sounds{};
    for (size_t i = 0; i < sounds.size(); ++i)
    {
        sounds[i] = kCommonRows[i].sound;
    }
    return sounds;
}
constexpr std::array<uint32_t, cEffVfxCmm::kKindCount> kCommonSounds = makeCommonSounds();
} // namespace

// The sheet is given the label and the sound column; its other fields are left empty.
const cUnitSheet cUnitSheets::kCommonEffects = {"the common effects", {}, kCommonSounds, {}, {}};
