#pragma once

// What a road of the whole program through a stage needs, for every stage: the running stage's event and
// player as the running scene has them, its boss road, slot 0's file read back through the game's own reader,
// a walker that holds right and jumps the stage's gaps and when it is stuck, waits on the stage's hand-shake
// values (bossState, fellowState, the scene on top) that fail with the trace and the road's watched values, a
// way into the stage at a chosen point, and scripted stand-ins for a stage's boss and recruitable character.
// A stage's own kit (cStageOneRoad for the first) gives the numbers of its stage.

#include "engine/core/IceVector3.h"
#include "engine/world/IceSSetEng.h"
#include "game/framework/cGameData.h"
#include "game/framework/cScene.h"
#include "game/framework/cWork.h"
#include "game/framework/sApplication.h"
#include "tests/game/support/cDrawnBoxes.h"
#include "tests/game/support/cRoadRunner.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

class cEventBase;
class cEventMapTask;
class cEventMapTaskBoss;
class cPlBase;

namespace cStageRoad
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

/// What the kit needs to know of a stage.
struct cStage
{
    /// The phase of the stage's sequence in which it is played.
    int32_t playPhase = 0;
    /// Where the stage's floor has gaps a walk must jump (x, ascending), each taken just before the feet
    /// reach its edge.
    std::vector<float> jumps;
};

/// The running scene's stage event, or null; as its class E, or null when it is another.
cEventBase* stageEvent();
template <class E> E* stageEventAs()
{
    return dynamic_cast<E*>(stageEvent());
}
/// Its player, or null.
cPlBase* stagePlayer();
/// The stage in its play phase with its player, not in a scene of its own (start, clear, fellow).
bool isPlaying(const cStage& stage);
/// The id of the scene on top of the main stack; 0 without one.
int32_t topSceneId();
/// The map task the stage's scroll runs now, and the boss road when that is the one.
cEventMapTask* stageMapTask();
cEventMapTaskBoss* bossRoad();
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

/// A play-through record as a save file's bytes hold it; null when they do not read.
std::unique_ptr<cGameData> readRecord(const std::vector<uint8_t>& bytes);

/// The play-through chain: the stage roads run one after the other from the title's new game to the ending,
/// each continuing slot 0 from the file the road before it left in the chain's folder, as a player goes on
/// from one stage to the next. The folder is ICE_PLAY_CHAIN's (the test runner sets it for the chained roads,
/// cmake/IceTestGroups.cmake); empty when the road runs alone, from the data set's save of its stage.
std::string playChainFolder();
/// The file the chain's roads pass slot 0 on in: the save the road before left, once it passed.
std::string chainedSave();
/// Whether the road is a chain's first link that continues a play-through (ICE_PLAY_CHAIN_FIRST set): it
/// starts from the data set's save of its stage, as when it runs alone, and passes its last save on.
bool beginsPlayChain();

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
    /// Once the first start has made the set: slot 0's file is still `bytes` (the save the chain passed on).
    void checkKeptAtFirstStart(const std::vector<uint8_t>& bytes);
    /// After the run: the file was kept (or found empty) at the first start, every save was read back as
    /// expected and no save went unchecked. In the play-through chain, the last save is then checked against
    /// the one the road began from (its stage cleared, the next one current or the game's clear flag set, the
    /// score and the flags kept, the play time grown) and passed on to the next road.
    void verify() const;

    /// The road continues slot 0 from the chain's `record` (null for a new game): what verify() checks the
    /// last save against.
    void beganFrom(std::shared_ptr<const cGameData> record) { mBegan = std::move(record); }
    const cGameData* began() const { return mBegan.get(); }
    /// The last save the road read back, as a failure names it.
    std::string lastSave() const;

private:
    void passOn() const;

    cRoadRunner& mRoad;
    std::shared_ptr<const cGameData> mBegan;
    /// The last save read back; stage −1 before the first.
    cSlot mLastRead;
    bool mKept = false;
    std::vector<std::pair<cSlot, cSlot>> mSeen;
    int32_t mKeptSaves = 0;
};

/// A button pressed for one frame, then `frames` frames.
void press(cRoadRunner& road, int32_t button, int32_t frames = 3);

/// From the title on top: its prompt and its menu's GAME_START, to the save selection settled.
void toTheSaveSelection(cRoadRunner& road);
/// From a first start with slot 0's file taken from the data set's `save` to the stage scene on top, before
/// the stage is built: the title's GAME_START, slot 0 continued in the style it was saved in (a save
/// checked against `stored`), the stage map's fly-over.
void continueToTheStage(cRoadRunner& road, cSaveWatch& saves, const char* save, const cSlot& stored);
/// The same road on to the stage in play: on the way the stage's banner must name the stage of the record in
/// play (expectBannerNamedTheStage), and once in play the HUD must be up and show the game's values
/// (expectShowsTheGame).
void continueFrom(cRoadRunner& road, cSaveWatch& saves, const char* save, const cSlot& stored,
                  const cStage& stage);

/// Frames the way from the first start to a stage in play may take, and the placement.
inline constexpr int32_t kToStageFrames = 3000;
/// A test-only way into a stage at a chosen point, for roads that need not walk the way before it: the
/// program starts with slot 0's file taken from the data set's saves (one that has seen the stage's opening,
/// if it has one), the title's GAME_START continues slot 0, and once the stage is in play the player is put
/// at `at`, facing right. The camera goes with him at once, so the rooms under it make their map tasks,
/// camera locks and set layers as if he had walked there, and the stage event's own per-frame rules see him
/// there; the steps go on once the new rooms' set layers have loaded. Checkpoints on the skipped way are not
/// passed: a death restarts where the stage begins.
void stageAt(cRoadRunner& road, cSaveWatch& saves, const char* save, const cSlot& stored, const cStage& stage,
             const IceVector3& at);
/// Scripts the placement alone, for a road already in the stage's play.
void placeAt(cRoadRunner& road, const IceVector3& at);

/// Frames from the credits coming on top to the auto-save: the staff roll, the epilogue and the
/// announcements (the roll alone about 4,500, with the epilogue about 5,900), with room to spare.
inline constexpr int32_t kCreditsToTitleFrames = 6600;
/// From the credits on top: the staff roll run whole, the epilogue where the game type has one, each
/// announcement of a mode the clear opened confirmed with decide, and the auto-save, read back into
/// `cleared`, until the title is on top.
void creditsToTheTitle(cRoadRunner& road, cSaveWatch& saves, std::shared_ptr<cGameData>& cleared,
                       int32_t limit = kCreditsToTitleFrames);

/// What the stage's HUD shows at one frame, and what the game holds then.
struct cHudSeen
{
    bool hud = false;
    /// Whether the band has a score row (a boss rush has none), and whether a boss rush runs.
    bool scoreRow = false;
    bool bossRush = false;
    uint32_t score = 0;
    uint32_t gameScore = 1;
    /// The lives counter shows the lives besides the one in play, or the infinite sign in the casual style.
    uint32_t lives = 0;
    uint32_t gameLives = 1;
    bool infiniteLives = false;
    bool casual = false;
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
    /// Where each part of the band is drawn (the gauge, each row of words and digits, each face, its weapon
    /// icons, the face cursor), by name; a part that draws nothing is left out.
    std::vector<std::pair<std::string, cScreenBox>> parts;
    /// The character in play: whether the row has its face and the record gives it life; whether the face
    /// cursor is shown, and whether it sits on that face.
    int32_t inPlay = -1;
    bool inPlayFace = false;
    bool inPlayAlive = false;
    bool cursorShown = false;
    bool cursorOnFace = false;
};
std::ostream& operator<<(std::ostream& out, const cHudSeen& s);
/// The HUD of the stage's event now; `hud` is false without the HUD's parts or a player.
cHudSeen readHud();
/// Checks that `seen` shows what the game held then (`where` names the frame in the failure): the score (a
/// score row exactly when no boss rush runs), the lives besides the one in play (the infinite sign exactly in
/// the casual style), one gauge cell a point of the maximum vital with the vital its target, the player's
/// weapon points, a face for each member of the party and the cursor on the face of the character in play
/// while it lives (none when the row has no face for it); and that its parts are drawn on the screen's top
/// band, none over another.
void expectShowsTheGame(const cHudSeen& seen, const std::string& where);
/// How the HUD's band across the top of the screen looks in a picture: the share of its pixels that are
/// black (the band's frame) and how many are bright (its words, digits and gauge).
struct cHudBandSeen
{
    double black = 0.0;
    int32_t bright = 0;
};
cHudBandSeen hudBandIn(const cRoadRunner::cShot& shot);
/// Checks that the picture shows the band drawn over the stage: its frame black across the top of the
/// screen, its rows lit on it.
void expectHudBandDrawn(const cRoadRunner::cShot& shot, const std::string& where);
/// The stage banner as a road saw it: the stage number it was made for and the motion its name played, both
/// 0 until one was seen in place.
struct cBannerSeen
{
    uint32_t stageNo = 0;
    uint32_t name = 0;
};
/// Notes the banner of the running stage once it has come in, when one is there.
void noteBanner(cBannerSeen& seen);
/// Checks that the banner seen named the record's stage in play with the name the data set draws for it.
void expectBannerNamedTheStage(const cBannerSeen& seen);
/// The characters of the HUD's party row, slot by slot.
std::vector<int32_t> partyRow();

/// Records bossState, fellowState, the stage state, the map task's hold on play and input and the player's
/// x and y (to 16 px) among the road's records, so a wait that fails shows how far the road came.
void watchStage(cRoadRunner& road);
/// The last `count` records of watched values and scenes (and every record of the last frames), one a
/// line.
std::string lastRecords(const cRoadRunner& road, size_t count = 80);
/// Runs the road with a frame limit; on a failure the last records are printed with it.
bool runRoad(cRoadRunner& road, int32_t frameLimit);

/// How a walk goes: the gaps it jumps (x, ascending; the stage's without them), and whether it strikes what
/// stands in its way.
struct cWalk
{
    std::optional<std::vector<float>> jumps;
    /// Strikes at a hittable work of the enemies' layer just ahead (off where a work there must not be hit,
    /// such as the recruitable character).
    bool strike = true;
};

/// Walks the player right until its x is at least `x`: holds right, jumps at each of the walk's gaps once it
/// gets there, strikes at an enemy just ahead, and jumps when it has not moved for a few frames while in
/// play (a step, a ledge, a breakable in the way). Right is let go at the end. Frames where the stage is not
/// in play (a wipe, a scripted walk) just wait.
void walkRightTo(cRoadRunner& road, const cStage& stage, float x, int32_t limit, const cWalk& walk = {});
/// The same walk until `done` answers true (asked once a frame, before the walker steers).
void walkRightUntil(cRoadRunner& road, const cStage& stage, std::function<bool()> done, int32_t limit,
                    const cWalk& walk = {});
/// Whether a hittable work of the enemies' layer stands within reach ahead of the player (right of him).
bool enemyAhead();

/// The values the road's watch `name` took, in order, each once in a row.
std::vector<int32_t> watchedValues(const cRoadRunner& road, const std::string& name);

/// The ids of the scenes that came on top in the road's run, in order.
std::vector<int32_t> topIds(const cRoadRunner& road);

/// Whether `wanted` appears in `seen` in its order (other values may lie between), and values as "1 2 3 ".
bool inOrder(const std::vector<int32_t>& seen, const std::vector<int32_t>& wanted);
std::string text(const std::vector<int32_t>& values);

/// Until bossState is `value` (or, with `atLeast`, `value` or more).
void waitForBossState(cRoadRunner& road, int32_t value, int32_t limit, bool atLeast = false);
/// Until fellowState is `value`.
void waitForFellowState(cRoadRunner& road, int32_t value, int32_t limit);
/// Until scene `id` is on top now (not merely came on top once).
void waitForTop(cRoadRunner& road, int32_t id, int32_t limit);
} // namespace cStageRoad

/// A stage boss's side of the hand-shake on a timetable: on the intro (1) it appears (4, with the reward
/// flag) after `appear` frames; on the fight (5) it is defeated after `fight` frames (6 unless told not to,
/// then 7); on the acknowledgement (8) it starts its death scene (9) and the soul-out (10), and after
/// `deathScene` frames ends it (11) (a boss without one writes nothing more); it removes itself on the
/// fellow scene's 12, and otherwise idles until removed. Each state it writes and each it saw is journalled.
/// It stands in for the boss type of its row (typeRow), made where the placement puts that boss, or at a
/// point of the test's (spawn) while the stage's map places no boss.
class cScriptedBoss : public cWork
{
public:
    struct cTimetable
    {
        int32_t appear = 40;
        int32_t fight = 60;
        int32_t deathScene = 120;
        /// With false it never appears: a boss that stays in its intro.
        bool appears = true;
        /// With false it writes nothing after the defeat: a boss without a death scene.
        bool deathScenePlays = true;
        /// With false it goes from the fight to its defeat without writing 6 (dying) first, as boss 4 does.
        bool writesDying = true;
    };
    /// The boss it stands in for: its object type, how far right of its placement the real boss stands,
    /// and the spawn margin of its row.
    struct cBossType
    {
        uint32_t type = 0;
        float spawnOffsetX = 0.0f;
        float spawnMargin = 0.0f;
    };

    cScriptedBoss(uint32_t flags, uint32_t p1, uint32_t p2, uint32_t p3);
    ~cScriptedBoss() override;

    static cTimetable& timetable() { return sTimetable; }
    /// The boss made last, while it lives.
    static cScriptedBoss* current() { return sCurrent; }
    /// An object-type row that makes the stand-in in place of boss `boss`; the last row asked for gives the
    /// offset of every stand-in the placements make.
    static IceSetObjInfo typeRow(const cBossType& boss);
    static IceWorkBase* make(const IceVector3& position, uint32_t type, uint8_t flags, uint32_t p1,
                             uint32_t p2, uint32_t p3, uint32_t layerHash);
    /// Makes one under scene layer 6 of the running scene at (x, y); null without a scene.
    static cScriptedBoss* spawn(float x, float y);

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool acceptsRemoveRequest() override { return false; }

    /// The states it wrote, in order.
    std::vector<int32_t> written;

private:
    void write(int32_t state);

    static cTimetable sTimetable;
    static inline float sSpawnOffsetX = 0.0f;
    static inline cScriptedBoss* sCurrent = nullptr;
};

/// The recruitable character's side of the fellow-select scene: once the event is ready (1) it lets the
/// player act (2) after `ready` frames, then after `choose` frames writes its choice: 3 (no choice), 4 then 5
/// once the player's walk up to it is done (a member joins), or 6 then, after the event's 7, 8 (refused).
/// Its tutorial waits for the covered screen (9 or 10) and writes 11 after `tutorial` frames.
class cScriptedFellow : public cWork
{
public:
    enum class cChoice
    {
        kNoChoice,
        kJoin,
        kRefuse,
    };

    struct cScript
    {
        cChoice choice = cChoice::kJoin;
        int32_t ready = 20;
        int32_t choose = 30;
        int32_t tutorial = 40;
    };

    explicit cScriptedFellow(const cScript& script);
    ~cScriptedFellow() override;

    /// Makes one under scene layer 6 of the running scene at (x, y).
    static cScriptedFellow* spawn(const cScript& script, float x, float y);

    bool main(IceContext& ctx, IceContext::Stack& st) override;
    bool acceptsRemoveRequest() override { return false; }

    std::vector<int32_t> written;

private:
    void write(int32_t state);

    cScript mScript;
};
