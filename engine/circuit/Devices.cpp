/*
 * Turns junction voltages into currents together with their slopes, as a Newton solve needs. Each
 * Evaluate scales its voltage to an exponent, takes a limited exponential and leaves the results
 * in the device's own members until the next call. The diodes share one junction law, while the
 * transistor carries both partial derivatives through DualValue arithmetic.
 */
#include "engine/circuit/Devices.h"

#include <cmath>

namespace vek
{

float LimitedExp(float z) noexcept
{
    // Both branches give e^40 at z = 40; at z = 41 this one gives 2 e^40, not e^41.
    if (z > 40.0f)
        return static_cast<float>((static_cast<double>(z) - 39.0) * expOf40);
    return std::exp(z);
}

float LimitedExpDouble(float z) noexcept
{
    if (z > 40.0f)
        return static_cast<float>((static_cast<double>(z) - 39.0) * expOf40);
    return static_cast<float>(std::exp(static_cast<double>(z)));
}

namespace
{
// Both diodes share the junction law; z = a * |v| on the conducting side.
inline void EvaluateJunction(float z, float a, float Is, float& current, float& conductance) noexcept
{
    const float e = LimitedExp(z);
    current = static_cast<float>((static_cast<double>(e) - 1.0) * static_cast<double>(Is));
    if (z > 40.0f)
        conductance = static_cast<float>(static_cast<double>(a * Is) * expOf40);
    else
        conductance = (a * Is) * e;
}
} // namespace

void DiodeTS::Evaluate(float v) noexcept
{
    EvaluateJunction(a * v, a, Is, current, conductance);
    // The negated test also holds for NaN, which therefore gives zero current and slope.
    if (!(v >= 0.0f))
        current = conductance = 0.0f;
}

void DiodeTS_A::Evaluate(float v) noexcept
{
    EvaluateJunction(-(a * v), a, Is, current, conductance);
    // At v = 0 the current is zero but the slope stays a * Is.
    if (v > 0.0f)
        current = conductance = 0.0f;
}

void TransistorNPN_vek::Evaluate(float vBEValue, float vBCValue) noexcept
{
    // Each voltage has derivative 1 by itself and 0 by the other.
    vBE = {vBEValue, 1.0f, 0.0f};
    vBC = {vBCValue, 0.0f, 1.0f};

    const DualValue zBE = constInvVt * vBE;
    const DualValue zBC = constInvVt * vBC;

    // d/dv e^z = e^z * dz/dv, also on the linear continuation.
    const float eBEValue = LimitedExpDouble(zBE.value);
    const float eBCValue = LimitedExpDouble(zBC.value);
    const DualValue eBE{eBEValue, eBEValue * zBE.dBE, eBEValue * zBE.dBC};
    const DualValue eBC{eBCValue, eBCValue * zBC.dBE, eBCValue * zBC.dBC};

    const DualValue EBE = eBE - constOne;
    const DualValue EBC = eBC - constOne;

    iC = constIs * EBE - constIsOverAlphaR * EBC;
    iB = constIsOverBetaF * EBE + constIsOverBetaR * EBC;
}

} // namespace vek
