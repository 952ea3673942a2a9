#pragma once

// What every boss unit shares beyond its base class: name tables hashed at compile time, the game-type
// tables, and the rule for when a motion counts as ended.

#include "engine/core/IceNameHash.h"
#include "engine/core/IceTask.h"
#include "engine/core/IceVector3.h"
#include "game/actor/cHitWork.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace TitleUtil
{
class cObjSeq;
}

namespace cBsKit
{
/// The entries of a game-type table: game types 0, 1 and 2.
inline constexpr size_t kGameTypeCount = 3;
template <class T> using GameTypeTable = std::array<T, kGameTypeCount>;

/// The name hashes of `names`, in order; the table is as long as the list.
template <size_t N> constexpr std::array<uint32_t, N> hashNames(const char* const (&names)[N])
{
    std::array<uint32_t, N> out{};
    for (size_t i = 0; i < N; ++i)
    {
        out[i] = IceNameHash(names[i]);
    }
    return out;
}

/// The game type of the record in use; 0 without one (no data manager, or no current slot).
int32_t gameType();
/// The entry of `table` for the game type in use; a type outside the table reads entry 0.
template <class T> const T& byGameType(const GameTypeTable<T>& table)
{
    const int32_t type = gameType();
    return table[type >= 0 && static_cast<size_t>(type) < kGameTypeCount ? static_cast<size_t>(type) : 0];
}

/// The running application's camera position (the centre of the screen); the origin without one.
IceVector3 cameraPos();

/// Whether a wait on the boss-battle state may end: the state is `state`, or there is no battle to wait on
/// (no stage event, or its word reads none).
bool bossStateReached(int32_t state);

/// Whether the holder's current motion is over: nothing held, no player, a motion that does not loop and
/// has ended, or a motion the sprite set lacks (which never starts, so waiting for it would never end).
bool isSeqEnded(const TitleUtil::cObjSeq& holder);

/// A coroutine body for the life of `work`: every frame the work moves by the change its animator handed
/// out (the work's own post-process advances the animator; the move is applied here).
bool stepByMotionEachFrame(cHitWork& work, IceTask::IceContext& ctx, IceTask::IceContext::Stack& st);

/// The same move made with `body` against the map and nothing else (no standing, no solid bodies); `body`
/// outlives the coroutine (a class constant).
bool moveByMotionEachFrame(cHitWork& work, const cHitWork::MoveBody& body, IceTask::IceContext& ctx,
                           IceTask::IceContext::Stack& st);
} // namespace cBsKit
