#pragma once

#include "engine/core/IceShared.h"
#include "engine/core/IceVector3.h"
#include "game/sub/cSubBase.h"

#include <array>
#include <cstdint>
#include <vector>

class cGameData;
class cSubBaseSeq;
class cSubSaveInfoItem;
class cSubSaveInfoPlayer;
class cSubSaveInfoText;

/// The contents of one play-through record as pictures: the map reached, the clear mark, the party with
/// life and sub-weapons, the upgrades and the game type, style, score, play time, stage and lives. The slot
/// layout shows a stored record beside the save-slot menu; the pause layout shows the running game in a
/// framed window. It reads the record once, while building, and owns every picture it builds.
class cSubSaveInfo : public cSubBase
{
public:
    /// A value shown as a word of the graphic texts, at an offset into the value's room.
    struct cValueWord
    {
        const char* motion;
        float offset;
    };

    static constexpr int32_t kDrawLayer = 25;
    static constexpr const char* kWordSpriteSet = "GraphicText00.osb";
    static constexpr const char* kNoDataMotion = "NODATA";
    static constexpr const char* kMapSpriteSet = "MapImage00.osb";
    /// The map picture by stage 0-10; other stages count as stage 1.
    static constexpr std::array<const char*, 11> kMapMotions = {
        "MapImage01", "MapImage01", "MapImage02", "MapImage03", "MapImage04", "MapImage05",
        "MapImage06", "MapImage07", "MapImage08", "MapImage09", "MapImage01"};
    static constexpr const char* kClearSpriteSet = "IconClear00.osb";
    static constexpr const char* kClearMotion = "CLEAR";
    static constexpr const char* kWindowSpriteSet = "Window00.osb";
    static constexpr const char* kPauseWindowMotion = "Window_Pause";
    static constexpr const char* kPauseWindowInMotion = "Window_Pause_In";
    static constexpr const char* kPauseWindowOutMotion = "Window_Pause_Out";
    static constexpr int32_t kPauseWindowLayer = 24;
    /// Game types 0-3 and styles 0-1; anything else reads as the first row.
    static constexpr std::array<cValueWord, 4> kTypeWords = {
        {{"NORMAL", 24.0f}, {"NIGHTMARE", 36.0f}, {"ULTIMATE", 32.0f}, {"NORMAL", 24.0f}}};
    static constexpr std::array<cValueWord, 2> kStyleWords = {{{"VETERAN", 28.0f}, {"CASUAL", 24.0f}}};
    static constexpr cValueWord kUnlimitedWord = {"Mugen", 7.0f};
    /// Mode 1 plays with unlimited lives.
    static constexpr int32_t kModeUnlimited = 1;
    /// The game type in which character 0 is not in the party.
    static constexpr int32_t kTypeWithoutFirst = 1;
    /// Progress flags: any of the first three shows the clear mark; a member 1-3 has joined (kFlagJoined +
    /// member − 1) or was defeated instead (kFlagDefeated + member − 1).
    static constexpr int32_t kClearFlagCount = 3;
    static constexpr int32_t kFlagJoined = 6;
    static constexpr int32_t kFlagDefeated = 9;
    /// Upgrade flags and the icon each adds, in the order they are tested.
    struct cUpgrade
    {
        int32_t flag;
        int32_t icon;
    };
    static constexpr std::array<cUpgrade, 7> kUpgrades = {{{12, 0}, {13, 0}, {14, 0}, {15, 1}, {16, 1}, {17, 2}, {18, 3}}};

    cSubSaveInfo();
    ~cSubSaveInfo() override;

    /// The slot layout of `record`: "NODATA" for an empty record, nothing for null.
    void setupSaveSlot(const cGameData* record);
    /// The pause layout of `record` with the run's score and lives from the game manager and the weapon
    /// points of `player` (0 without one); nothing for a null or empty record. Mode 1 shows unlimited lives.
    void setupPause(const cGameData* record, const IceWeakLink<cWork>& player, int32_t mode);
    /// Every child ends; the screen is empty.
    virtual void clear();

    /// Show (or hide) the screen and its children at once.
    bool fadeIn(IceContext& ctx, IceContext::Stack& st) override;
    bool fadeOut(IceContext& ctx, IceContext::Stack& st) override;

    /// New children, attached to the screen and listed.
    cSubBaseSeq* addSeqPart(const char* spriteFile, const char* motion, const IceVector3& position);
    cSubSaveInfoPlayer* addPlayerPart();
    cSubSaveInfoText* addTextPart();
    cSubSaveInfoItem* addItemPart();
    /// The row of upgrade icons the record's flags have earned.
    void addItemRow(const cGameData& record, const IceVector3& position);

    /// The stage a record's stage number shows, in one digit and as its map: 0-9 as they are, anything else
    /// (the reset record's 12 among them) 1.
    static int32_t shownStage(int32_t stage);

    std::vector<IceTSharedPointer<cSubBase>> children;
    int32_t drawLayer = kDrawLayer;

private:
    void adopt(cSubBase* child);
    /// A text row with its label (width `width`, with the equal sign unless `withEqual` is false).
    cSubSaveInfoText* addRow(int32_t labelIndex, const IceVector3& position, float width, bool withEqual = true);
    /// The lives row: "Mugen" in mode 1, else the stock less one.
    void addLivesRow(const IceVector3& position, float width, int32_t mode, int32_t lives);
    bool show(IceContext& ctx, IceContext::Stack& st, bool visible);
};
