// One frame of stage 1 in play on the null back end: the stage's own event, scroll map and placements (the
// upper corridor's walkers, candles, doors and checkpoints made and ended by the set layers as the camera
// moves), the game's own first character walking right along the corridor, and the in-stage HUD pushing its
// parts. The stage is loaded and its banner run before the timed frames; every timed frame runs the whole
// scene. The walk starts again at its west end before the corridor's pit, outside the timing.

#include "bench/cBenchRoom.h"

#include "game/event/cEvent01.h"
#include "game/event/cEventBase.h"
#include "game/framework/cGameData.h"
#include "game/framework/sDataManager.h"
#include "game/framework/cSystemData.h"
#include "game/player/cPlBase.h"
#include "tests/game/event/cStageOneEvent.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace
{
constexpr int32_t kButtonRight = 1;
/// Frames the stage may take to load and show its banner. Its files load on worker threads while the frames
/// run on without waiting, and an optimised frame is far quicker than a load: the limit is generous.
constexpr int32_t kStartFrameLimit = 100000;
/// The walk: from just past the start marker to before the pit in the corridor's column 7.
constexpr float kWalkFromX = 600.0f;
constexpr float kWalkToX = 2900.0f;
constexpr float kFloorY = 1712.0f;
/// The casual mode: no life is lost.
constexpr int32_t kCasual = 1;

class cStageOneRoom : public cBenchRoom
{
public:
    ~cStageOneRoom() override { setEventFactory(nullptr); }

    /// Stage 1 of a new casual game whose opening was seen, in play; false when it never got there.
    bool open()
    {
        setEventFactory(&makeStageOneEvent);
        startGame({});
        // The game's own characters, not the tests' stand-in.
        cEventBase::setPlayerFactory(nullptr);
        registerTypes({});
        startNewGame(0, kCasual).setFlag(cEvent01::kFlagOpeningSeen);
        sDataManager::instance()->getSystemData()->setCurrentSlot(0);
        return stepUntil([&] { return playing(); }, kStartFrameLimit);
    }

    cEvent01* stage() const { return dynamic_cast<cEvent01*>(stageEvent()); }
    cPlBase* player() const { return stage() != nullptr ? dynamic_cast<cPlBase*>(stage()->getPlayer()) : nullptr; }
    bool playing() const
    {
        return stage() != nullptr && stage()->getPhase() == cEvent01::kPhasePlay &&
               stage()->getStageState() == cEventBase::kStagePlay && player() != nullptr;
    }
};

void BM_StageOneFrame(benchmark::State& state)
{
    cStageOneRoom room;
    if (!room.open())
    {
        state.SkipWithError("stage 1 did not come into play");
        room.stopGame();
        return;
    }
    room.script(room.frame() + 1, kButtonRight, cRoomRunner::cAction::kHold);
    int64_t restarts = 0;
    float farthest = 0.0f;
    for (auto _ : state)
    {
        cPlBase* player = room.player();
        if (player == nullptr || player->getPos().x > kWalkToX)
        {
            state.PauseTiming();
            if (player != nullptr)
            {
                player->setPos({kWalkFromX, kFloorY, 0.0f});
                player->framePos = player->getPos();
            }
            ++restarts;
            state.ResumeTiming();
        }
        if (player != nullptr)
        {
            // The walkers may touch but never end the walk.
            player->invincibleTimer = 60.0f;
            farthest = std::max(farthest, player->getPos().x);
        }
        room.step(1);
    }
    state.counters["walks"] = static_cast<double>(restarts);
    state.counters["farthest_x"] = static_cast<double>(farthest);
    room.stopGame();
}
BENCHMARK(BM_StageOneFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);
} // namespace
