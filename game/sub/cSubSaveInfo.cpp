/*
 * Turns one play-through record into child pictures in one of two layouts. The slot layout places
 * members by member number. The pause layout adds a framed window, packs the shown members into
 * consecutive places and takes score, lives and weapon points from the running game. Every child
 * is attached to this screen and listed in `children`, so clear can detach them all; the
 * destructor relies on it. fadeIn and fadeOut only toggle visibility, with no animation.
 */
#include "game/sub/cSubSaveInfo.h"

#include "engine/core/IceCoroutine.h"
#include "engine/core/IceNameHash.h"
#include "game/framework/cGameData.h"
#include "game/framework/sGameManager.h"
#include "game/hud/cHudStage.h"
#include "game/player/cPlBase.h"
#include "game/sub/cSubBaseSeq.h"
#include "game/sub/cSubSaveInfoItem.h"
#include "game/sub/cSubSaveInfoPlayer.h"
#include "game/sub/cSubSaveInfoText.h"

namespace
{
constexpr int32_t kLastOneDigitStage = 9;
constexpr int32_t kStageShownInstead = 1;

/// Slot layout, pixels from the screen's centre.
const IceVector3 kNoDataPosition = {60.0f, 0.0f, 0.0f};
const IceVector3 kMapPosition = {-8.0f, 48.0f, 0.0f};
const IceVector3 kClearPosition = {166.0f, -69.0f, 0.0f};
// These are indexed by member number, so a skipped member leaves its place empty.
const std::array<IceVector3, 4> kSlotMemberPositions = {
    {{-48.0f, -18.0f, 0.0f}, {-48.0f, -48.0f, 0.0f}, {64.0f, -18.0f, 0.0f}, {64.0f, -48.0f, 0.0f}}};
const IceVector3 kSlotItemPosition = {72.0f, 4.0f, 0.0f};
constexpr float kSlotLabelWidth = 52.0f;
const IceVector3 kSlotModePosition = {40.0f, 64.0f, 0.0f};
const IceVector3 kSlotStylePosition = {40.0f, 48.0f, 0.0f};
const IceVector3 kSlotScorePosition = {40.0f, 32.0f, 0.0f};
const IceVector3 kSlotTimePosition = {40.0f, 16.0f, 0.0f};
const IceVector3 kSlotStagePosition = {-44.0f, 8.0f, 0.0f};
const IceVector3 kSlotLivesPosition = {-44.0f, -8.0f, 0.0f};

/// Pause layout.
const IceVector3 kPauseWindowPosition = {0.0f, 44.0f, 0.0f};
/// The places the shown members take in turn.
const std::array<IceVector3, 4> kPauseMemberPositions = {
    {{-176.0f, 72.0f, 0.0f}, {-176.0f, 40.0f, 0.0f}, {-64.0f, 72.0f, 0.0f}, {-64.0f, 40.0f, 0.0f}}};
const IceVector3 kPauseItemPosition = {40.0f, 28.0f, 0.0f};
constexpr float kPauseLabelWidth = 56.0f;
const IceVector3 kPauseScorePosition = {40.0f, 64.0f, 0.0f};
const IceVector3 kPauseLivesPosition = {40.0f, 48.0f, 0.0f};
const IceVector3 kPauseWeaponPosition = {40.0f, 40.0f, 0.0f};
const IceVector3 kPauseMaximumPosition = {128.0f, 40.0f, 0.0f};
constexpr float kSlashLabelWidth = 8.0f;

/// Digit rows: places and the offset into the value's room.
constexpr int32_t kScorePlaces = 8;
constexpr int32_t kStagePlaces = 1;
constexpr int32_t kLivesPlaces = 2;
constexpr int32_t kWeaponPlaces = 2;
constexpr float kNumberOffset = 16.0f;

// Out-of-range values fall back to row 0. Example: type 7 or -1 reads kTypeWords[0].
template <size_t N> const cSubSaveInfo::cValueWord& wordOf(const std::array<cSubSaveInfo::cValueWord, N>& table,
                                                         int32_t value)
{
    return table[value >= 0 && static_cast<size_t>(value) < N ? static_cast<size_t>(value) : 0];
}

// This is only used for members 1 and up. Member 2, for example, tests flag 6 + 2 - 1 = 7.
bool isMemberJoined(const cGameData& record, int32_t member)
{
    return record.isFlag(cSubSaveInfo::kFlagJoined + member - 1);
}
} // namespace

cSubSaveInfo::cSubSaveInfo() : cSubBase(0) {}

cSubSaveInfo::~cSubSaveInfo()
{
    clear();
}

int32_t cSubSaveInfo::shownStage(int32_t stage)
{
    // Example: stage 3 stays 3, while 10 or 12 becomes 1. The result also indexes kMapMotions, so
    // it stays within its 11 entries.
    return stage >= 0 && stage <= kLastOneDigitStage ? stage : kStageShownInstead;
}

void cSubSaveInfo::adopt(cSubBase* child)
{
    // Attaching the child lets it run as part of this work, and listing it lets clear detach it
    // later.
    addChildWork(child, nullptr);
    children.emplace_back(child);
}

cSubBaseSeq* cSubSaveInfo::addSeqPart(const char* spriteFile, const char* motion, const IceVector3& position)
{
    IceTSharedPointer<cSubBaseSeq> part =
        cSubBaseSeq::createChild(*this, cSubBaseSeq::recordAt(spriteFile, motion, position, drawLayer));
    children.emplace_back(part.get());
    return part.get();
}

cSubSaveInfoPlayer* cSubSaveInfo::addPlayerPart()
{
    cSubSaveInfoPlayer* part = new cSubSaveInfoPlayer;
    adopt(part);
    return part;
}

cSubSaveInfoText* cSubSaveInfo::addTextPart()
{
    cSubSaveInfoText* part = new cSubSaveInfoText;
    adopt(part);
    return part;
}

cSubSaveInfoItem* cSubSaveInfo::addItemPart()
{
    cSubSaveInfoItem* part = new cSubSaveInfoItem;
    adopt(part);
    return part;
}

void cSubSaveInfo::addItemRow(const cGameData& record, const IceVector3& position)
{
    cSubSaveInfoItem* row = addItemPart();
    // The layer is set before any icon is added, because addIcon reads it for each icon.
    row->drawLayer = drawLayer;
    row->setPosition(position);
    row->setVisible(true);
    // Icons follow table order. Flags 12 to 14 all add icon 0, so the same icon can appear more
    // than once until the row is full.
    for (const cUpgrade& upgrade : kUpgrades)
    {
        if (record.isFlag(upgrade.flag))
        {
            row->addIcon(upgrade.icon);
        }
    }
}

cSubSaveInfoText* cSubSaveInfo::addRow(int32_t labelIndex, const IceVector3& position, float width, bool withEqual)
{
    cSubSaveInfoText* row = addTextPart();
    row->setLabel(width, labelIndex, position, drawLayer, withEqual);
    return row;
}

void cSubSaveInfo::addLivesRow(const IceVector3& position, float width, int32_t mode, int32_t lives)
{
    cSubSaveInfoText* row = addRow(cSubSaveInfoText::kLabelLife, position, width);
    if (mode == kModeUnlimited)
    {
        row->setValueWord(kUnlimitedWord.offset, kWordSpriteSet, IceNameHash(kUnlimitedWord.motion));
    }
    else
    {
        row->setNumber(kNumberOffset, static_cast<int32_t>(cHudStage::shownLives(lives)), kLivesPlaces);
    }
}

void cSubSaveInfo::setupSaveSlot(const cGameData* record)
{
    // Resetting the layer first means every part of this setup uses the same layer.
    drawLayer = kDrawLayer;
    if (record == nullptr)
    {
        return;
    }
    if (record->isEmpty())
    {
        (void)addSeqPart(kWordSpriteSet, kNoDataMotion, kNoDataPosition);
        return;
    }
    const int32_t stage = shownStage(record->getCurrentStage());
    (void)addSeqPart(kMapSpriteSet, kMapMotions[static_cast<size_t>(stage)], kMapPosition);
    // (1 << 3) - 1 is 0b111, so any of flags 0 to 2 shows the mark. Example: flags 0b100 shows it,
    // while 0b1000 does not.
    if ((record->getFlags() & ((1u << kClearFlagCount) - 1)) != 0)
    {
        (void)addSeqPart(kClearSpriteSet, kClearMotion, kClearPosition);
    }
    for (int32_t member = 0; member < cGameData::kMemberCount; ++member)
    {
        // Member 0 is skipped only in game type 1. Members 1 to 3 are skipped when their defeated
        // flag (9 to 11) is set or their joined flag is clear.
        if (member == 0 ? record->getGameType() == kTypeWithoutFirst
                        : record->isFlag(kFlagDefeated + member - 1) || !isMemberJoined(*record, member))
        {
            continue;
        }
        const cGameData::Member& m = record->getMember(member);
        cSubSaveInfoPlayer* player = addPlayerPart();
        // Passing maxLife twice draws a full gauge in the slot layout; the pause layout passes the
        // current life instead.
        player->setup(member, m.maxLife, m.maxLife, kSlotMemberPositions[static_cast<size_t>(member)], drawLayer);
        player->setWeaponIcons(member, *record);
    }
    addItemRow(*record, kSlotItemPosition);

    const cValueWord& type = wordOf(kTypeWords, record->getGameType());
    addRow(cSubSaveInfoText::kLabelMode, kSlotModePosition, kSlotLabelWidth)
        ->setValueWord(type.offset, kWordSpriteSet, IceNameHash(type.motion));
    const cValueWord& style = wordOf(kStyleWords, record->getMode());
    addRow(cSubSaveInfoText::kLabelStyle, kSlotStylePosition, kSlotLabelWidth)
        ->setValueWord(style.offset, kWordSpriteSet, IceNameHash(style.motion));
    addRow(cSubSaveInfoText::kLabelScore, kSlotScorePosition, kSlotLabelWidth)
        ->setNumber(kNumberOffset, static_cast<int32_t>(record->getScore()), kScorePlaces);
    addRow(cSubSaveInfoText::kLabelTime, kSlotTimePosition, kSlotLabelWidth)->setPlayTime(record->getPlayTime());
    // The stage number and the map picture come from the same shownStage value, so they always
    // agree.
    addRow(cSubSaveInfoText::kLabelStage, kSlotStagePosition, kSlotLabelWidth)
        ->setNumber(kNumberOffset, stage, kStagePlaces);
    addLivesRow(kSlotLivesPosition, kSlotLabelWidth, record->getMode(), record->getLives());
}

void cSubSaveInfo::setupPause(const cGameData* record, const IceWeakLink<cWork>& player, int32_t mode)
{
    drawLayer = kDrawLayer;
    if (record == nullptr || record->isEmpty())
    {
        return;
    }
    // Without a game manager, the score and lives read 0 and the maximum comes from `record`.
    const sGameManager* game = sGameManager::instance();
    cSubBaseSeq::SetupRecord window;
    window.spriteFile = kWindowSpriteSet;
    window.stayMotion = kPauseWindowMotion;
    window.x = kPauseWindowPosition.x;
    window.y = kPauseWindowPosition.y;
    // The frame sits on layer 24, one below the parts' layer 25.
    window.layer = kPauseWindowLayer;
    window.hasInOut = true;
    window.inMotion = kPauseWindowInMotion;
    window.outMotion = kPauseWindowOutMotion;
    IceTSharedPointer<cSubBaseSeq> frame = cSubBaseSeq::createChild(*this, window);
    children.emplace_back(frame.get());

    // `place` counts only the members actually shown, so they fill the first positions in order.
    size_t place = 0;
    for (int32_t member = 0; member < cGameData::kMemberCount; ++member)
    {
        if (member == 0 ? record->getGameType() == kTypeWithoutFirst : !isMemberJoined(*record, member))
        {
            continue;
        }
        const cGameData::Member& m = record->getMember(member);
        cSubSaveInfoPlayer* part = addPlayerPart();
        part->setup(member, m.life, m.maxLife, kPauseMemberPositions[place++], drawLayer);
        part->setWeaponIcons(member, *record);
    }
    addItemRow(*record, kPauseItemPosition);

    // Boss rush shows no score row.
    if (game == nullptr || !game->isBossRush())
    {
        addRow(cSubSaveInfoText::kLabelScore, kPauseScorePosition, kPauseLabelWidth)
            ->setNumber(kNumberOffset, game != nullptr ? static_cast<int32_t>(game->getScore()) : 0, kScorePlaces);
    }
    addLivesRow(kPauseLivesPosition, kPauseLabelWidth, mode, game != nullptr ? game->getLives() : 0);
    // The player may be gone (or not a playable character): its weapon points read 0 then.
    cPlBase* character = dynamic_cast<cPlBase*>(player.get());
    addRow(cSubSaveInfoText::kLabelWeapon, kPauseWeaponPosition, kPauseLabelWidth)
        ->setNumber(kNumberOffset, character != nullptr ? character->getWeaponPoints() : 0, kWeaponPlaces);
    // The maximum comes from the manager's live data when it has any, and from `record` otherwise.
    const cGameData* current = game != nullptr && game->getGameData() != nullptr ? game->getGameData() : record;
    // The slash row has no equal sign and puts its number at offset 0.
    addRow(cSubSaveInfoText::kLabelSlash, kPauseMaximumPosition, kSlashLabelWidth, false)
        ->setNumber(0.0f, current->getMaxWeaponPoints(), kWeaponPlaces);
}

void cSubSaveInfo::clear()
{
    // Each child is detached first, and then the list drops them all.
    for (const IceTSharedPointer<cSubBase>& child : children)
    {
        removePiece(child.get(), child.get());
    }
    children.clear();
}

bool cSubSaveInfo::fadeIn(IceContext& ctx, IceContext::Stack& st)
{
    return show(ctx, st, true);
}

bool cSubSaveInfo::fadeOut(IceContext& ctx, IceContext::Stack& st)
{
    return show(ctx, st, false);
}

bool cSubSaveInfo::show(IceContext& ctx, IceContext::Stack& st, bool visible)
{
    struct IceCoLocalImpl : IceCoLocal
    {
    };
    ICE_CO_BEGIN(ctx, st, IceCoArgs);
    // The visibility changes in one step and busy clears at once, so the coroutine finishes
    // without yielding.
    setVisible(visible);
    busy = false;
    ICE_CO_FINISH();
}
