#pragma once

#include "engine/circuit/Devices.h"

#include <Eigen/Core>

namespace vek
{

/** The antiparallel clipping pair on one port voltage v:
    i = [DiodeTS current, DiodeTS_A current], Jd = [g, -g_A]. */
template <class Stage, class Forward, class Reverse>
VEK_INLINE void EvaluateDiodePair(Stage& stage, Forward& forward, Reverse& reverse) noexcept
{
    const float v = stage.v(0);
    forward.Evaluate(v);
    reverse.Evaluate(v);
    stage.i(0) = forward.current;
    stage.i(1) = reverse.current;
    stage.Jd(0, 0) = forward.conductance;
    stage.Jd(1, 0) = -reverse.conductance;
}

/** The same law in double precision, for the fallback solve. */
template <class Forward, class Reverse>
inline void EvaluateDiodePairExact(const Forward& forward, const Reverse& reverse, double v,
                                   Eigen::Matrix<double, 2, 1>& i, Eigen::Matrix<double, 2, 1>& Jd) noexcept
{
    i.setZero();
    Jd.setZero();
    if (v >= 0.0)
        forward.EvaluateExact(static_cast<double>(forward.a) * v, i(0), Jd(0));
    if (v <= 0.0)
    {
        reverse.EvaluateExact(-(static_cast<double>(reverse.a) * v), i(1), Jd(1));
        Jd(1) = -Jd(1);
    }
}

/** Junction limiting of a fallback step on the pair's voltage: each diode limits its own
    forward side. */
template <class Forward, class Reverse>
inline double LimitDiodePairStep(const Forward& forward, const Reverse& reverse, double vNew,
                                 double vOld) noexcept
{
    const auto limit = [](const auto& diode, double to, double from)
    {
        const double nVt = 1.0 / static_cast<double>(diode.a);
        return LimitJunctionStep(to, from, nVt, CriticalVoltage(nVt, static_cast<double>(diode.Is)));
    };
    if (vNew > 0.0)
        return limit(forward, vNew, vOld);
    return -limit(reverse, -vNew, -vOld);
}

/** A pair voltage the circuit can reach: neither diode on the linear continuation of its
    exponential, which would take a current of some 10^8 A. False for NaN. */
template <class Forward, class Reverse>
VEK_INLINE bool DiodePairInRange(const Forward& forward, const Reverse& reverse, float v) noexcept
{
    return forward.a * v <= 40.0f && -(reverse.a * v) <= 40.0f;
}

/** The device side of a stage whose one port voltage carries the antiparallel pair, members
    `diode` and `diodeA` of Stage: what the Newton iteration and its fallback ask of devices. */
template <class Stage>
struct DiodePairPort
{
    VEK_INLINE void EvaluateDevices() noexcept { EvaluateDiodePair(stage(), stage().diode, stage().diodeA); }

    template <class V, class I, class Slope>
    void EvaluateDevicesExact(const V& at, I& current, Slope& slope) const noexcept
    {
        EvaluateDiodePairExact(stage().diode, stage().diodeA, at(0), current, slope);
    }

    template <class V>
    void LimitJunctions(const V& from, V& to) const noexcept
    {
        to(0) = LimitDiodePairStep(stage().diode, stage().diodeA, to(0), from(0));
    }

    VEK_INLINE bool JunctionsInRange() const noexcept
    {
        return DiodePairInRange(stage().diode, stage().diodeA, stage().v(0));
    }

private:
    VEK_INLINE Stage& stage() noexcept { return static_cast<Stage&>(*this); }
    VEK_INLINE const Stage& stage() const noexcept { return static_cast<const Stage&>(*this); }
};

} // namespace vek
