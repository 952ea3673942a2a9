#pragma once

#include "game/framework/cWork.h"

#include <cstdint>

namespace TitleUtil
{
class cObjSeq;
}

/// The base of every HUD widget: a work of the HUD kind whose one creation value (a character, a language,
/// a picture index or a kind, by widget) is its first creation value.
class cHudWork : public cWork
{
public:
    explicit cHudWork(uint32_t value);
    ~cHudWork() override = default;

protected:
    /// Makes `holder` hold a new sequence of sprite set `osbName` under this widget, drawn in `drawLayer`,
    /// and plays `motionHash` on it from its start. False, the holder as it was, when the set is not loaded;
    /// a sequence held before keeps running (release it first to have it gone).
    bool showPicture(TitleUtil::cObjSeq& holder, const char* osbName, uint32_t motionHash, int32_t drawLayer);
};
