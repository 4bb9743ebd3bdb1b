/*
 * Supplies the layout PortWriter works with: parameter and port numbers match, and portValueFor
 * picks the value to send.
 */
#include "plugin/lv2/ui/ParameterPorts.h"

#include "plugin/lv2/Lv2Ports.h"

namespace vek::lv2
{

namespace
{
bool reproduces(const FloatParameter& parameter, float value) noexcept
{
    const bool inRange = value >= controlMinimum && value <= controlMaximum; // false for NaN
    return inRange && parameter.plainFromNormalised(value) == parameter.livePlain();
}
} // namespace

float portValueFor(const FloatParameter& parameter, float sent) noexcept
{
    const float own = parameter.getValue();
    // The sent value is used only where it reproduces the plain value and the parameter's own does
    // not. If neither does, the own value goes out.
    if (!reproduces(parameter, own) && reproduces(parameter, sent))
        return sent;
    return own;
}

ControlPorts parameterPorts() noexcept
{
    ControlPorts ports;
    for (uint32_t i = 0; i < numParameterPorts; ++i)
        ports.portOf[i] = i;
    ports.portValue = portValueFor;
    return ports;
}

} // namespace vek::lv2
