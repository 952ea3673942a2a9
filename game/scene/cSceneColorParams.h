#pragma once

#include "game/framework/cSceneManager.h"

#include <array>

/// The colour the colour scene (20) clears the under screen to.
class cSceneColorParams : public cSceneParams
{
public:
    cSceneColorParams(float red, float green, float blue, float alpha) : rgba{red, green, blue, alpha} {}
    ~cSceneColorParams() override = default;

    std::array<float, 4> rgba;
};
