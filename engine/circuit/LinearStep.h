#pragma once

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
inline Eigen::Matrix<T, Nv, 1> LinearStep(const Eigen::Matrix<T, Nv, Nv>& J,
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
        const int top = std::abs(J(1, 0)) > std::abs(J(0, 0)) ? 1 : 0;
        const int bottom = 1 - top;
        const T a00 = J(top, 0), a01 = J(top, 1);
        T a11 = J(bottom, 1), b1 = r(bottom);
        const T b0 = r(top);
        if (std::abs(a00) > pivotFloor)
        {
            const T l = J(bottom, 0) / a00;
            a11 -= l * a01;
            b1 -= l * b0;
        }
        delta(1) = std::abs(a11) > pivotFloor ? b1 / a11 : T(0);
        delta(0) = std::abs(a00) > pivotFloor ? (b0 - a01 * delta(1)) / a00 : T(0);
    }
    return delta;
}

} // namespace vek
