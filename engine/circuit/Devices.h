#pragma once

namespace vek
{

/** e^40 in double: where the junction exponentials turn linear. */
constexpr double expOf40 = 2.3538526683702e17;

/** exp(z), continued above z = 40 by its tangent (z - 39) * e^40, so far-off Newton
    iterates stay finite while value and slope remain continuous. Single-precision exp. */
float LimitedExp(float z) noexcept;

/** The same with the exponential taken in double precision (the transistor's). */
float LimitedExpDouble(float z) noexcept;

/** Shockley diode conducting for v >= 0: current = Is * (e^(v / (N Vt)) - 1). */
struct DiodeTS
{
    float Vt = 0.0258f;
    float N = 1.7423f;
    float Is = 2.52e-9f;
    float a = 1.0f / (N * Vt);
    float current = 0.0f;
    float conductance = 0.0f;

    void Evaluate(float v) noexcept;
};

/** The opposed diode of the clipping pair: conducts for v <= 0, current positive then. */
struct DiodeTS_A
{
    float Vt = 0.0258f;
    float N = 1.79f;
    float Is = 2.52e-9f;
    float a = 1.0f / (N * Vt);
    float current = 0.0f;
    float conductance = 0.0f;

    /** Sets current (>= 0) and conductance = -d current / dv. */
    void Evaluate(float v) noexcept;
};

/** A value with its partial derivatives with respect to vBE and vBC (forward mode). */
struct DualValue
{
    float value = 0.0f;
    float dBE = 0.0f;
    float dBC = 0.0f;

    friend DualValue operator+(DualValue x, DualValue y) noexcept
    {
        return {x.value + y.value, x.dBE + y.dBE, x.dBC + y.dBC};
    }
    friend DualValue operator-(DualValue x, DualValue y) noexcept
    {
        return {x.value - y.value, x.dBE - y.dBE, x.dBC - y.dBC};
    }
    friend DualValue operator*(DualValue x, DualValue y) noexcept
    {
        return {x.value * y.value, x.value * y.dBE + y.value * x.dBE, x.value * y.dBC + y.value * x.dBC};
    }
};

/** NPN transistor, Ebers-Moll transport form, evaluated at both junctions for either polarity. */
struct TransistorNPN_vek
{
    float Vt = 0.026f;
    float betaF = 130.444f;
    float betaR = 7.21620989f;
    float alphaR = betaR / (1.0f + betaR);
    float Is = 8.12038978e-11f;

    DualValue vBE, vBC, iB, iC;

    DualValue constIs{Is};
    DualValue constIsOverAlphaR{Is / alphaR};
    DualValue constIsOverBetaF{Is / betaF};
    DualValue constIsOverBetaR{Is / betaR};
    DualValue constInvVt{1.0f / Vt};
    DualValue constOne{1.0f};

    /** vBEValue is v[0] of the stage; vBCValue = -v[1], the collector-base voltage negated. */
    void Evaluate(float vBEValue, float vBCValue) noexcept;
};

} // namespace vek
