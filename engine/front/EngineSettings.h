#pragma once

#include "engine/circuit/PotentiometerLaw.h"
#include "engine/front/BlockRoutine.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vek
{

/** The knob settings a commit derives from: what the engine's request operations set, or what
    a settings source reads from its own parameters. */
struct EngineSettings
{
    std::uint64_t routing = 0;  // the block routine above 32 bits, the oversampling setting below
    std::uint64_t potState = 0; // the packed steps, and bit 32 once pots were set
    int modded = 0;
    std::uint64_t gain = 0;     // the normalised input gain's bits, and bit 32 once a gain was set
};

/** Marks a settings word that has been set at least once. */
constexpr std::uint64_t settingSetBit = std::uint64_t{1} << 32;

/** The routing word for the channel counts (clamped to 0..2) and the oversampling setting
    (0 raised to 1). */
inline std::uint64_t RoutingWord(int inputs, int outputs, unsigned int oversampling) noexcept
{
    inputs = std::clamp(inputs, 0, 2);
    outputs = std::clamp(outputs, 0, 2);
    constexpr Routing byIndex[] = {Routing::None, Routing::None, Routing::None, Routing::MM,
                                   Routing::MS,   Routing::MM,   Routing::SS};
    const unsigned int setting = oversampling == 0 ? 1u : oversampling;
    const BlockRoutine routine = SelectRoutine(byIndex[outputs + 2 * inputs], setting);
    return (static_cast<std::uint64_t>(routine) << 32) | setting;
}

inline std::uint64_t PotWord(unsigned int drive, unsigned int tone, unsigned int level) noexcept
{
    return settingSetBit | PackPotentiometers(drive, tone, level);
}

inline std::uint64_t GainWord(float normalisedGain) noexcept
{
    std::uint32_t bits;
    std::memcpy(&bits, &normalisedGain, sizeof bits);
    return settingSetBit | bits;
}

/** Where the engine reads the knob settings at each commit, instead of its own requests: the
    plug-in's parameters, read whole at the moment of the commit, so that no change made on
    another thread meanwhile can be overtaken by an older one. Called on the committing
    thread, the audio thread included: it must not block or allocate. */
class SettingsSource
{
public:
    virtual EngineSettings ReadSettings() const noexcept = 0;

protected:
    ~SettingsSource() = default;
};

} // namespace vek
