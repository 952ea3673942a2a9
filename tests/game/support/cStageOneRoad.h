#pragma once

// What a road of the whole program through the first stage needs: the stage's event and player as the
// running scene has them, slot 0's file read back through the game's own reader, a walker that holds right
// and jumps when it is stuck, and waits on the stage's hand-shake values (bossState, fellowState, the scene
// on top) that fail with the trace and the road's watched values.

#include "game/event/cEvent01.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/sApplication.h"
#include "tests/game/support/cRoadRunner.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class cEvent01MapTaskBoss;
class cEventMapTask;
class cPlBase;

namespace cStageOneRoad
{
/// Logical buttons.
constexpr int32_t kLeft = 0;
constexpr int32_t kRight = 1;
constexpr int32_t kUp = 2;
constexpr int32_t kDown = 3;
constexpr int32_t kJump = 4;
constexpr int32_t kAttack = 5;
constexpr int32_t kStart = 8;
constexpr int32_t kDecide = 10;
constexpr int32_t kCancel = 11;
/// Frames a menu takes to come up and read input, with room to spare.
constexpr int32_t kMenuUp = 120;
/// Frames for the save selection or one of its pop-ups to settle before the next press.
constexpr int32_t kSettle = 40;
/// Frames from a decide in one of the save selection's pop-ups until the next pop-up has opened.
constexpr int32_t kPopupSwitch = 100;

/// The data set's save files the roads start from.
constexpr const char* kCasualSave = "Casual/GameData00.bin";
constexpr const char* kTwoMembersSave = "TwoMembers/GameData00.bin";
constexpr const char* kOneLifeSave = "OneLife/GameData00.bin";
/// A normal play-through in stage 1 with one member and the opening seen.
constexpr const char* kOpeningSeenSave = "OpeningSeen/GameData00.bin";
/// A new play-through of the nightmare game type in stage 1 that has not seen its opening.
constexpr const char* kNightmareSave = "GameTypeOne/GameData00.bin";

/// Stage 1's event of the running scene, or null.
cEvent01* stageOne();
/// Its player, or null.
cPlBase* stagePlayer();
/// The stage in play with its player.
bool isPlaying();
/// The id of the scene on top of the main stack; 0 without one.
int32_t topSceneId();
/// The map task the stage's scroll runs now, and the boss road when that is the one.
cEventMapTask* stageMapTask();
cEvent01MapTaskBoss* bossRoad();
/// bossState and fellowState of the stage's event; −2 without one.
int32_t bossState();
int32_t fellowState();

/// The first work of class W directly under scene task layer `layer` of the running scene, or null.
template <class W> W* firstOn(int32_t layer)
{
    const sApplication* app = sApplication::instance();
    const cScene* scene = app != nullptr ? app->getCurrentScene() : nullptr;
    if (scene == nullptr || scene->getContext().getLayer(layer) == nullptr)
    {
        return nullptr;
    }
    for (const auto& child : scene->getContext().getLayer(layer)->getChildren())
    {
        if (auto* work = dynamic_cast<W*>(child.get()))
        {
            return work;
        }
    }
    return nullptr;
}
/// Whether a work of class W stands directly under scene task layer `layer` of the running scene.
template <class W> bool layerHolds(int32_t layer)
{
    return firstOn<W>(layer) != nullptr;
}

std::vector<uint8_t> readBytes(const std::string& path);
/// Slot 0's play-through as the game reads "GameData00.bin" of the road's save folder; empty when the file
/// is missing or does not read (null).
std::unique_ptr<cGameData> readSlotZero(const cRoadRunner& road);

/// Until the test's own player factory is given back.
struct cTestCharacters
{
    cTestCharacters();
    ~cTestCharacters();
};

/// Slot 0's play-through as a file holds it.
struct cSlot
{
    int32_t lives = -1;
    int32_t mode = -1;
    uint32_t score = 0;
    int32_t stage = -1;
    bool secondMember = false;

    bool operator==(const cSlot&) const = default;
};
std::ostream& operator<<(std::ostream& out, const cSlot& s);
/// A new play-through in the veteran style as its first save holds it: four lives, no score, stage 1, one
/// member.
inline const cSlot kNewVeteranSlot = {4, 0, 0, 1, false};
/// The nightmare play-through as the data set stores it: the second member (one who joined) in play.
inline const cSlot kNightmareSlot = {4, 0, 0, 1, true};

/// Slot 0's file read back at each save of a road: what every save left, against what the road expects of
/// it. The file as the data set stored it must come through the first start untouched.
class cSaveWatch
{
public:
    explicit cSaveWatch(cRoadRunner& road) : mRoad(road) {}

    /// Once the first start has made the set: slot 0's file is still the data set's.
    void checkKeptAtFirstStart(const char* save);
    /// The next automatic save, once it has left the top: slot 0's file must read back as `expected`.
    void checkNextSave(const cSlot& expected, int32_t limit = cRoadRunner::kStepFrameLimit);
    /// The next automatic save, once it has left the top: slot 0's file as it was then, for the test to
    /// look at after the run.
    void keepNextSave(std::shared_ptr<cGameData>& into, int32_t limit = cRoadRunner::kStepFrameLimit);
    /// Once the first start has made the set from no file: slot 0 holds no play-through.
    void checkEmptyAtFirstStart();
    /// After the run: the file was kept (or found empty) at the first start, every save was read back as
    /// expected and no save went unchecked.
    void verify() const;

private:
    cRoadRunner& mRoad;
    bool mKept = false;
    std::vector<std::pair<cSlot, cSlot>> mSeen;
    int32_t mKeptSaves = 0;
};

/// A button pressed for one frame, then `frames` frames.
void press(cRoadRunner& road, int32_t button, int32_t frames = 3);

/// From the title on top: its prompt and its menu's GAME_START, to the save selection settled.
void toTheSaveSelection(cRoadRunner& road);
/// From a first start with slot 0's file taken from the data set's `save` to stage 1 in play: the title's
/// GAME_START, slot 0 continued in the style it was saved in (a save), the stage map's fly-over, the stage.
void continueFrom(cRoadRunner& road, cSaveWatch& saves, const char* save, const cSlot& stored);
/// The same road up to the stage scene coming on top, before the stage is built (and an opening plays).
void continueToTheStage(cRoadRunner& road, cSaveWatch& saves, const char* save, const cSlot& stored);

/// What the stage's HUD shows at one frame, and what the game holds then.
struct cHudSeen
{
    bool hud = false;
    uint32_t score = 0;
    uint32_t gameScore = 1;
    /// The lives counter shows the lives besides the one in play.
    uint32_t lives = 0;
    uint32_t gameLives = 1;
    /// The life gauge: its cells (one per point of the maximum) and the value it is heading for.
    int32_t gaugeCells = -1;
    int32_t gaugeTarget = -1;
    int32_t maxVital = -2;
    int32_t vital = -2;
    uint32_t weaponPoints = 0;
    int32_t gameWeaponPoints = -1;
    /// The party row's faces (their characters), and the party as the record in use has it.
    std::vector<int32_t> faces;
    std::vector<int32_t> party;
};
std::ostream& operator<<(std::ostream& out, const cHudSeen& s);
/// The HUD of stage 1's event now; `hud` is false without the HUD's parts or a player.
cHudSeen readHud();
/// Checks that `seen` shows what the game held then (`where` names the frame in the failure): the score, the
/// lives besides the one in play, one gauge cell a point of the maximum vital with the vital its target, the
/// player's weapon points and a face for each member of the party.
void expectShowsTheGame(const cHudSeen& seen, const std::string& where);
/// The characters of the HUD's party row, slot by slot.
std::vector<int32_t> partyRow();

/// Records bossState, fellowState, the stage state, the map task's hold on play and input and the player's
/// x (to 16 px) among the road's records, so a wait that fails shows how far the road came.
void watchStageOne(cRoadRunner& road);
/// The last `count` records of watched values and scenes (and every record of the last frames), one a
/// line.
std::string lastRecords(const cRoadRunner& road, size_t count = 80);
/// Runs the road with a frame limit; on a failure the last records are printed with it.
bool runRoad(cRoadRunner& road, int32_t frameLimit);

/// Where the stage's floor has a gap the walk must jump: the upper corridor's pit (x 2992-3008), taken
/// just before the feet (6 pixels each side of x) reach its edge, so that they land past it.
inline const std::vector<float> kStageOneJumps = {2978.0f};

/// How a walk goes: the gaps it jumps (x, ascending), and whether it strikes what stands in its way.
struct cWalk
{
    std::vector<float> jumps = kStageOneJumps;
    /// Strikes at a hittable work of the enemies' layer just ahead (off where a work there must not be hit,
    /// such as the recruitable character).
    bool strike = true;
};

/// Walks the player right until its x is at least `x`: holds right, jumps at each of the walk's gaps once it
/// gets there, strikes at an enemy just ahead, and jumps when it has not moved for a few frames while in
/// play (a step, a ledge, a breakable in the way). Right is let go at the end. Frames where the stage is not
/// in play (a wipe, a scripted walk) just wait.
void walkRightTo(cRoadRunner& road, float x, int32_t limit, const cWalk& walk = {});
/// The same walk until `done` answers true (asked once a frame, before the walker steers).
void walkRightUntil(cRoadRunner& road, std::function<bool()> done, int32_t limit, const cWalk& walk = {});
/// Whether a hittable work of the enemies' layer stands within reach ahead of the player (right of him).
bool enemyAhead();

/// The values the road's watch `name` took, in order, each once in a row.
std::vector<int32_t> watchedValues(const cRoadRunner& road, const std::string& name);

/// Whether `wanted` appears in `seen` in its order (other values may lie between), and values as "1 2 3 ".
bool inOrder(const std::vector<int32_t>& seen, const std::vector<int32_t>& wanted);
std::string text(const std::vector<int32_t>& values);

/// Until bossState is `value` (or, with `atLeast`, `value` or more).
void waitForBossState(cRoadRunner& road, int32_t value, int32_t limit, bool atLeast = false);
/// Until fellowState is `value`.
void waitForFellowState(cRoadRunner& road, int32_t value, int32_t limit);
/// Until scene `id` is on top now (not merely came on top once).
void waitForTop(cRoadRunner& road, int32_t id, int32_t limit);
} // namespace cStageOneRoad
