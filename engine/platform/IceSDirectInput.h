#pragma once

#include "engine/core/IceShared.h"
#include "engine/platform/IceSInputEng.h"

#include <cstdint>
#include <vector>

struct IceHostPadState;

/// The game-pad side of the input engine. Opened once by the input engine's constructor, it registers every
/// pad the host found as input device 16 + n; each frame it reads every pad and writes 48 button states and
/// four analog values into that pad's device. Main thread only.
///
/// Button indices of a pad: 0..31 the buttons, then the axis directions and the hat:
///   32/33 x left/right, 34/35 y up/down, 36/37 z ≥ 120 / ≤ −120, 38/39 x rotation, 40/41 y rotation,
///   42/43 z rotation at −127 / 127, 44..47 hat up, right, down, left (a diagonal holds two).
class IceSDirectInput : public IceTSingleton<IceSDirectInput>
{
public:
    static constexpr int32_t kPadButtonCount = 48;
    static constexpr int32_t kFirstAxisIndex = 32;
    static constexpr int32_t kFirstHatIndex = 44;

    explicit IceSDirectInput(IceSInputEng& input);
    ~IceSDirectInput() override;
    IceSDirectInput(const IceSDirectInput&) = delete;
    IceSDirectInput& operator=(const IceSDirectInput&) = delete;

    /// Creates the service and registers the host's pads with `input`; when the service exists already it is
    /// returned as it is.
    static IceSDirectInput* open(IceSInputEng& input);

    /// Reads every pad into its device (previous := current first). A pad that cannot be read, even after
    /// being taken back, reads as a pad at rest: nothing held, hat centred.
    void poll();

    /// Writes one reading into a pad device: buttons 0..47 shift into previous, the analog values follow. A
    /// button the reading marks as pressed since the last frame reads held, even when it is up again.
    static void applyPadState(const IceHostPadState& state, IceSInputEng::IceDevice& device);

    int32_t padCount() const { return static_cast<int32_t>(mPads.size()); }

private:
    IceSInputEng& mInput;
    /// Host pad numbers in enumeration order; entry n is input device 16 + n.
    std::vector<int32_t> mPads;
};
