#pragma once

#include "engine/circuit/Inline.h"

#include <Eigen/Core>
#include <cmath>
#include <limits>
#include <utility>

namespace vek
{

/** Solves J delta = r for the one- or two-voltage Newton step. Two voltages: Gaussian
    elimination with partial pivoting, since the transistor's J is not symmetric. A pivot not
    above 1 / max contributes nothing to the step, so a singular J moves v no further. */
template <class T, int Nv>
VEK_INLINE Eigen::Matrix<T, Nv, 1> LinearStep(const Eigen::Matrix<T, Nv, Nv>& J,
                                              const Eigen::Matrix<T, Nv, 1>& r) noexcept
{
    constexpr T pivotFloor = T(1) / std::numeric_limits<T>::max();
    Eigen::Matrix<T, Nv, 1> delta;
    if constexpr (Nv == 1)
    {
        delta(0) = std::abs(J(0, 0)) > pivotFloor ? r(0) / J(0, 0) : T(0);
    }
    else
    {
        static_assert(Nv == 2, "the stages have one or two nonlinear voltages");
        // The rows exchanged by selection rather than indexing, so the step stays in registers.
        const bool swap = std::abs(J(1, 0)) > std::abs(J(0, 0));
        const T a00 = swap ? J(1, 0) : J(0, 0), a01 = swap ? J(1, 1) : J(0, 1), b0 = swap ? r(1) : r(0);
        const T a10 = swap ? J(0, 0) : J(1, 0), a11 = swap ? J(0, 1) : J(1, 1), b1 = swap ? r(0) : r(1);
        const bool pivot0 = std::abs(a00) > pivotFloor;
        const T l = pivot0 ? a10 / a00 : T(0);
        const T u11 = a11 - l * a01, c1 = b1 - l * b0;
        delta(1) = std::abs(u11) > pivotFloor ? c1 / u11 : T(0);
        delta(0) = pivot0 ? (b0 - a01 * delta(1)) / a00 : T(0);
    }
    return delta;
}

} // namespace vek
