#pragma once

#include "plugin/lv2/Lv2Instance.h"

#include <lv2/core/lv2.h>

#include <optional>

namespace vek::lv2
{

/** The settings an instance needs from the host's rate and features: nothing when the
    rate is not one the circuit can run at. The block length comes from the options
    feature (bufsz:maxBlockLength, else bufsz:nominalBlockLength); any option that is
    malformed is ignored. Hosts that give no URID map (lv2apply) get an instance without
    state. */
std::optional<HostSettings> readHostSettings(double sampleRate, const LV2_Feature* const* features) noexcept;

/** Rates the plug-in instantiates at; the filters and the derivation are made for audio
    rates, and hosts that hand anything else are refused rather than run. */
constexpr double lowestRate = 1000.0;
constexpr double highestRate = 1536000.0;

} // namespace vek::lv2
