#pragma once

#include "plugin/lv2/ui/PortWriter.h"

namespace vek::lv2
{

/** The plug-in's own layout: each parameter at the control port of its index, carrying the
    normalised value (plugin/lv2/Lv2Ports.h). */
ControlPorts parameterPorts() noexcept;

/** The normalised value to write for a parameter the editor has just set: one that gives
    back the parameter's plain value exactly when the plug-in applies it from the port,
    so the host's copy never moves the state the editor made. That is the parameter's own
    normalised value (a switch, sent as +0.5 or -0.5, is written as 1 or 0), else, where
    that one misses by a rounding step (the input gain's 1/49), the value the editor sent. */
float portValueFor(const FloatParameter& parameter, float sent) noexcept;

} // namespace vek::lv2
