#pragma once

#include "game/framework/cSceneManager.h"

#include <array>
#include <cstdint>

/// The record the calibration scene is pushed with and answers through: pairs of a settings calibration slot
/// and the raw pad button captured for it.
class cSceneCalibrationParams : public cSceneParams
{
public:
    static constexpr int32_t kEntryCount = 16;
    /// A slot index that names no calibration slot.
    static constexpr int32_t kNoSlot = 16;

    ~cSceneCalibrationParams() override = default;

    std::array<int32_t, kEntryCount> slots = filled(kNoSlot);
    std::array<int32_t, kEntryCount> buttons = filled(0);

private:
    static constexpr std::array<int32_t, kEntryCount> filled(int32_t value)
    {
        std::array<int32_t, kEntryCount> out{};
        out.fill(value);
        return out;
    }
};
