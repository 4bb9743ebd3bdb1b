#pragma once

#include <Eigen/Core>
#include <cfloat>
#include <cmath>
#include <utility>

namespace vek
{

/** LDLT of a symmetric 2x2 matrix from its lower triangle, with diagonal pivoting, step for
    step as Eigen's LDLT<Matrix2f, Lower> computes it (the larger diagonal magnitude first,
    ties keep the order), without its general-size bookkeeping. Pivots not above 1/FLT_MAX
    contribute nothing to a solve. */
struct Ldlt2
{
    float d0 = 0.0f, d1 = 0.0f; // D
    float l10 = 0.0f;           // the one entry of the unit lower L
    bool swapped = false;       // P exchanges the two rows

    void compute(const Eigen::Matrix2f& J) noexcept
    {
        float a00 = J(0, 0), a11 = J(1, 1);
        l10 = J(1, 0);
        swapped = std::abs(a11) > std::abs(a00);
        if (swapped)
            std::swap(a00, a11);
        d0 = a00;
        if (std::abs(d0) > 0.0f)
        {
            l10 /= d0;
            d1 = a11 - l10 * (d0 * l10);
        }
        else
        {
            // An all-zero (or NaN-led) diagonal ends the factorisation as it stands.
            d1 = a11;
        }
    }

    /** delta = J^-1 r through P, L, D, L^T and P^T. */
    Eigen::Vector2f solve(const Eigen::Vector2f& r) const noexcept
    {
        constexpr float pivotFloor = 1.0f / FLT_MAX;
        float x0 = r(0), x1 = r(1);
        if (swapped)
            std::swap(x0, x1);
        x1 = x1 - l10 * x0;
        x0 = std::abs(d0) > pivotFloor ? x0 / d0 : 0.0f;
        x1 = std::abs(d1) > pivotFloor ? x1 / d1 : 0.0f;
        x0 = x0 - l10 * x1;
        if (swapped)
            std::swap(x0, x1);
        return {x0, x1};
    }
};

} // namespace vek
