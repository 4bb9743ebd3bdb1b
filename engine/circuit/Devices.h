#pragma once

#include "engine/circuit/Inline.h"

#include <cmath>

namespace vek
{

/** e^40 in double: where the junction exponentials turn linear. */
constexpr double expOf40 = 2.3538526683702e17;

/** exp(z), continued above z = 40 by its tangent (z - 39) * e^40, so far-off Newton
    iterates stay finite while value and slope remain continuous. Single-precision exp. */
inline float LimitedExp(float z) noexcept;

/** The same with the exponential taken in double precision (the transistor's). */
inline float LimitedExpDouble(float z) noexcept;

/** The slope of the limited exponential, given its value e at z: e itself, e^40 on the
    continuation. */
inline float LimitedExpSlope(float z, float e) noexcept;

/** Limited exponential and its slope in double precision, for the fallback solve. */
inline void LimitedExpExact(double z, double& e, double& slope) noexcept;

/** Junction-voltage limiting as circuit simulators do it (pnjlim): a forward step beyond the
    critical voltage, where the exponential would overshoot by many decades, is shortened to
    the logarithm of what it asked for. nVt is the junction's N Vt, vCrit its critical voltage. */
inline double LimitJunctionStep(double vNew, double vOld, double nVt, double vCrit) noexcept;

/** The critical voltage of a junction, where its current's curvature takes over. */
inline double CriticalVoltage(double nVt, double Is) noexcept;

/** Junction parameters of a clipping diode: current = Is * (e^(|v| / (N Vt)) - 1) when it conducts. */
struct DiodeJunction
{
    explicit DiodeJunction(float emission) noexcept : N(emission) {}

    float Vt = 0.0258f;
    float N;
    float Is = 2.52e-9f;
    float a = 1.0f / (N * Vt);
    float current = 0.0f;
    float conductance = 0.0f; // |d current / dv|

    /** Current and |slope| of the conducting side at z = a |v|, in double precision. */
    void EvaluateExact(double z, double& current, double& conductance) const noexcept;
};

/** The diode of the clipping pair that conducts for v >= 0. */
struct DiodeTS : DiodeJunction
{
    DiodeTS() noexcept : DiodeJunction(1.7423f) {}
    void Evaluate(float v) noexcept;
};

/** The opposed diode: conducts for v <= 0, its current positive then. */
struct DiodeTS_A : DiodeJunction
{
    DiodeTS_A() noexcept : DiodeJunction(1.79f) {}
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

    /** The same through DualValue arithmetic term by term; Evaluate takes it for non-finite input. */
    void EvaluateDual(float vBEValue, float vBCValue) noexcept;

    /** [iB, iC] and their partial derivatives by [vBE, vBC] in double precision, for the
        fallback solve. */
    void EvaluateExact(double vBEValue, double vBCValue, double current[2],
                       double slope[2][2]) const noexcept;
};

// ---- Evaluation, inline: it runs several times per oversampled sample ----

VEK_INLINE float LimitedExp(float z) noexcept
{
    if (z > 40.0f)
        return static_cast<float>((static_cast<double>(z) - 39.0) * expOf40);
    return std::exp(z);
}

VEK_INLINE float LimitedExpDouble(float z) noexcept
{
    if (z > 40.0f)
        return static_cast<float>((static_cast<double>(z) - 39.0) * expOf40);
    // Below e^-105 < 2^-150 the result narrows to +0 in single precision anyway; a reverse-
    // biased junction sits there all the time, so the call is worth saving.
    if (z < -105.0f)
        return 0.0f;
    return static_cast<float>(std::exp(static_cast<double>(z)));
}

VEK_INLINE float LimitedExpSlope(float z, float e) noexcept
{
    return z > 40.0f ? static_cast<float>(expOf40) : e;
}

inline void LimitedExpExact(double z, double& e, double& slope) noexcept
{
    if (z > 40.0)
    {
        e = (z - 39.0) * expOf40;
        slope = expOf40;
    }
    else
        e = slope = std::exp(z);
}

inline double LimitJunctionStep(double vNew, double vOld, double nVt, double vCrit) noexcept
{
    if (vNew > vCrit && std::abs(vNew - vOld) > nVt + nVt)
    {
        if (vOld > 0.0)
        {
            const double arg = 1.0 + (vNew - vOld) / nVt;
            return arg > 0.0 ? vOld + nVt * std::log(arg) : vCrit;
        }
        return nVt * std::log(vNew / nVt);
    }
    return vNew;
}

inline double CriticalVoltage(double nVt, double Is) noexcept
{
    return nVt * std::log(nVt / (std::sqrt(2.0) * Is));
}

namespace detail
{
// Both diodes share the junction law; z = a * |v| on the conducting side.
VEK_INLINE void EvaluateJunction(float z, float a, float Is, float& current, float& conductance) noexcept
{
    const float e = LimitedExp(z);
    current = static_cast<float>((static_cast<double>(e) - 1.0) * static_cast<double>(Is));
    if (z > 40.0f)
        conductance = static_cast<float>(static_cast<double>(a * Is) * expOf40);
    else
        conductance = (a * Is) * e;
}
} // namespace detail

inline void DiodeJunction::EvaluateExact(double z, double& i, double& g) const noexcept
{
    double e, slope;
    LimitedExpExact(z, e, slope);
    i = (e - 1.0) * static_cast<double>(Is);
    g = static_cast<double>(a) * static_cast<double>(Is) * slope;
}

// The blocking side is zeroed whatever the junction law gives, so it is not evaluated.
VEK_INLINE void DiodeTS::Evaluate(float v) noexcept
{
    if (v >= 0.0f)
        detail::EvaluateJunction(a * v, a, Is, current, conductance);
    else
        current = conductance = 0.0f;
}

VEK_INLINE void DiodeTS_A::Evaluate(float v) noexcept
{
    if (v > 0.0f)
        current = conductance = 0.0f;
    else
        detail::EvaluateJunction(-(a * v), a, Is, current, conductance);
}

VEK_INLINE void TransistorNPN_vek::Evaluate(float vBEValue, float vBCValue) noexcept
{
    // The forward-mode rules below, written out: while the exponentials are finite every term
    // that multiplies a zero derivative part drops out exactly.
    const float invVt = constInvVt.value;
    const float eBE = LimitedExpDouble(invVt * vBEValue);
    const float eBC = LimitedExpDouble(invVt * vBCValue);
    if (std::isfinite(eBE) && std::isfinite(eBC) && std::isfinite(vBEValue) && std::isfinite(vBCValue))
    {
        const float EBE = eBE - 1.0f;
        const float EBC = eBC - 1.0f;
        const float dBE = LimitedExpSlope(invVt * vBEValue, eBE) * invVt; // d eBE / d vBE
        const float dBC = LimitedExpSlope(invVt * vBCValue, eBC) * invVt; // d eBC / d vBC

        vBE = {vBEValue, 1.0f, 0.0f};
        vBC = {vBCValue, 0.0f, 1.0f};
        iC = {constIs.value * EBE - constIsOverAlphaR.value * EBC, constIs.value * dBE,
              0.0f - constIsOverAlphaR.value * dBC};
        iB = {constIsOverBetaF.value * EBE + constIsOverBetaR.value * EBC, constIsOverBetaF.value * dBE,
              constIsOverBetaR.value * dBC};
        return;
    }
    EvaluateDual(vBEValue, vBCValue);
}

inline void TransistorNPN_vek::EvaluateDual(float vBEValue, float vBCValue) noexcept
{
    vBE = {vBEValue, 1.0f, 0.0f};
    vBC = {vBCValue, 0.0f, 1.0f};

    const DualValue zBE = constInvVt * vBE;
    const DualValue zBC = constInvVt * vBC;

    // The chain rule with the continuation's own slope, e^40, above z = 40.
    const float eBEValue = LimitedExpDouble(zBE.value);
    const float eBCValue = LimitedExpDouble(zBC.value);
    const float sBE = LimitedExpSlope(zBE.value, eBEValue);
    const float sBC = LimitedExpSlope(zBC.value, eBCValue);
    const DualValue eBE{eBEValue, sBE * zBE.dBE, sBE * zBE.dBC};
    const DualValue eBC{eBCValue, sBC * zBC.dBE, sBC * zBC.dBC};

    const DualValue EBE = eBE - constOne;
    const DualValue EBC = eBC - constOne;

    iC = constIs * EBE - constIsOverAlphaR * EBC;
    iB = constIsOverBetaF * EBE + constIsOverBetaR * EBC;
}

inline void TransistorNPN_vek::EvaluateExact(double vBEValue, double vBCValue, double current[2],
                                             double slope[2][2]) const noexcept
{
    const double invVt = 1.0 / static_cast<double>(Vt);
    const double isF = static_cast<double>(Is), isR = isF / static_cast<double>(alphaR);
    const double isB = isF / static_cast<double>(betaF), isBR = isF / static_cast<double>(betaR);
    double eBE, sBE, eBC, sBC;
    LimitedExpExact(vBEValue * invVt, eBE, sBE);
    LimitedExpExact(vBCValue * invVt, eBC, sBC);
    current[0] = isB * (eBE - 1.0) + isBR * (eBC - 1.0);
    current[1] = isF * (eBE - 1.0) - isR * (eBC - 1.0);
    slope[0][0] = isB * sBE * invVt;
    slope[0][1] = isBR * sBC * invVt;
    slope[1][0] = isF * sBE * invVt;
    slope[1][1] = -isR * sBC * invVt;
}

} // namespace vek
