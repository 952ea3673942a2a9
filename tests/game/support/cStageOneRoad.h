#pragma once

// The first stage's numbers for the stage road kit (cStageRoad): its event, its boss road, its save files,
// the gaps its walk jumps; and the kit's names under this stage's namespace, so a road through the first
// stage reads them as its own.

#include "game/event/cEvent01.h"
#include "tests/game/support/cStageRoad.h"

#include <cstdint>
#include <functional>
#include <vector>

class cEvent01MapTaskBoss;

namespace cStageOneRoad
{
using cStageRoad::kAttack;
using cStageRoad::kCancel;
using cStageRoad::kDecide;
using cStageRoad::kDown;
using cStageRoad::kJump;
using cStageRoad::kLeft;
using cStageRoad::kMenuUp;
using cStageRoad::kPopupSwitch;
using cStageRoad::kRight;
using cStageRoad::kSettle;
using cStageRoad::kStart;
using cStageRoad::kUp;

using cStageRoad::bossState;
using cStageRoad::cHudSeen;
using cStageRoad::continueToTheStage;
using cStageRoad::cSaveWatch;
using cStageRoad::cSlot;
using cStageRoad::cTestCharacters;
using cStageRoad::cWalk;
using cStageRoad::enemyAhead;
using cStageRoad::expectShowsTheGame;
using cStageRoad::fellowState;
using cStageRoad::firstOn;
using cStageRoad::inOrder;
using cStageRoad::lastRecords;
using cStageRoad::layerHolds;
using cStageRoad::partyRow;
using cStageRoad::press;
using cStageRoad::readBytes;
using cStageRoad::readHud;
using cStageRoad::readSlotZero;
using cStageRoad::runRoad;
using cStageRoad::stageMapTask;
using cStageRoad::stagePlayer;
using cStageRoad::text;
using cStageRoad::topSceneId;
using cStageRoad::toTheSaveSelection;
using cStageRoad::waitForBossState;
using cStageRoad::waitForFellowState;
using cStageRoad::waitForTop;
using cStageRoad::watchedValues;

/// The data set's save files the roads start from.
constexpr const char* kCasualSave = "Casual/GameData00.bin";
constexpr const char* kTwoMembersSave = "TwoMembers/GameData00.bin";
constexpr const char* kOneLifeSave = "OneLife/GameData00.bin";
/// A normal play-through in stage 1 with one member and the opening seen.
constexpr const char* kOpeningSeenSave = "OpeningSeen/GameData00.bin";
/// A new play-through of the nightmare game type in stage 1 that has not seen its opening.
constexpr const char* kNightmareSave = "GameTypeOne/GameData00.bin";

/// A new play-through in the veteran style as its first save holds it: four lives, no score, stage 1, one
/// member.
inline const cSlot kNewVeteranSlot = {4, 0, 0, 1, false};
/// The nightmare play-through as the data set stores it: the second member (one who joined) in play.
inline const cSlot kNightmareSlot = {4, 0, 0, 1, true};

/// Where the stage's floor has a gap the walk must jump: the upper corridor's pit (x 2992-3008), taken
/// just before the feet (6 pixels each side of x) reach its edge, so that they land past it.
inline const std::vector<float> kStageOneJumps = {2978.0f};
/// The first stage, as the kit takes it.
inline const cStageRoad::cStage kStageOne = {cEvent01::kPhasePlay, kStageOneJumps};

/// Stage 1's event of the running scene, or null.
cEvent01* stageOne();
/// The stage in play with its player.
bool isPlaying();
/// The boss road, when the stage's scroll runs it now.
cEvent01MapTaskBoss* bossRoad();

/// From a first start with slot 0's file taken from the data set's `save` to stage 1 in play: the title's
/// GAME_START, slot 0 continued in the style it was saved in (a save), the stage map's fly-over, the stage.
void continueFrom(cRoadRunner& road, cSaveWatch& saves, const char* save, const cSlot& stored);

/// The kit's watch of the stage's values.
void watchStageOne(cRoadRunner& road);

/// The kit's walks through the first stage: its gaps unless the walk gives its own.
void walkRightTo(cRoadRunner& road, float x, int32_t limit, const cWalk& walk = {});
void walkRightUntil(cRoadRunner& road, std::function<bool()> done, int32_t limit, const cWalk& walk = {});
} // namespace cStageOneRoad
