#pragma once

#include "game/framework/cSceneManager.h"

#include <cstdint>

/// The record the congratulations screen (scene 15) may be pushed with: the screen writes its result here
/// before it pops itself. The screen runs without one as well.
class cSceneCongratulationsParams : public cSceneParams
{
public:
    explicit cSceneCongratulationsParams(int32_t r = 0) : result(r) {}
    ~cSceneCongratulationsParams() override = default;

    /// Written by the screen as it closes: always 0, the only choice it offers.
    int32_t result;
};
