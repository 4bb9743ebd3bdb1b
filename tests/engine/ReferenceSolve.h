/*
 * Gives the engine tests a double-precision twin of a stage to measure errors against. The caller
 * writes the input into u and calls Solve once per sample, which finds the device voltages v and
 * currents i, forms the output y and then advances the state x. The solved v carries over as the
 * next starting point.
 */
#pragma once

// A stage solved in double precision to a tight tolerance: the same matrices (widened), the
// devices in double, a Newton iteration with backtracking from the last sample's solution.
#include "engine/circuit/DkStage.h"

#include <Eigen/Core>

template <class Stage>
struct ReferenceStage
{
    static constexpr int Nx = Stage::Nx, Nu = Stage::Nu, Nv = Stage::Nv, Ni = Stage::Ni;
    template <int R, int C>
    using M =
        Eigen::Matrix<double, R, C,
                      (C == 1 && R != 1) ? Eigen::ColMajor : (R == 1 ? Eigen::RowMajor : Eigen::ColMajor)>;

    // Held by reference and read again on each Solve, so the stage must outlive this object.
    const Stage& stage;
    M<Nx, 1> x = M<Nx, 1>::Zero();
    M<Nu, 1> u;
    M<Nv, 1> v = M<Nv, 1>::Zero();
    M<Ni, 1> i = M<Ni, 1>::Zero();
    double y = 0.0;
    int unconverged = 0;

    explicit ReferenceStage(const Stage& s) : stage(s), u(s.u.template cast<double>()) {}

    void Solve(double tolerance = 1e-10)
    {
        const M<Nv, 1> p = stage.G.template cast<double>() * x + stage.H.template cast<double>() * u;
        const M<Nv, Ni> K = stage.K.template cast<double>();
        M<Ni, Nv> Jd;
        const auto residual = [&](const M<Nv, 1>& at, M<Ni, 1>& iAt, M<Ni, Nv>& JdAt)
        {
            stage.EvaluateDevicesExact(at, iAt, JdAt);
            return M<Nv, 1>(at - p - K * iAt);
        };
        M<Nv, 1> r = residual(v, i, Jd);
        int pass = 0;
        for (; pass < 500 && r.norm() > tolerance; ++pass)
        {
            // The derivative of v - p - K i(v) with respect to v, hence the minus sign on the step
            // below.
            const M<Nv, Nv> slope = M<Nv, Nv>::Identity() - K * Jd;
            const M<Nv, 1> step = -vek::LinearStep<double, Nv>(slope, r);
            // Tries lambda 1, 0.5, 0.25 and so on until the residual norm falls. When no trial
            // helps, v stays where it is and the solve is counted in unconverged.
            for (double lambda = 1.0; lambda > 1e-12; lambda *= 0.5)
            {
                M<Ni, 1> iAt;
                M<Ni, Nv> JdAt;
                const M<Nv, 1> at = v + lambda * step;
                const M<Nv, 1> rAt = residual(at, iAt, JdAt);
                if (rAt.norm() < r.norm())
                {
                    v = at, i = iAt, Jd = JdAt, r = rAt;
                    break;
                }
            }
        }
        unconverged += r.norm() > tolerance;
        y = (stage.D.template cast<double>() * x + stage.E.template cast<double>() * u +
             stage.F.template cast<double>() * i)(0);
        // Must come after y, which reads the state before this update.
        x = stage.A.template cast<double>() * x + stage.B.template cast<double>() * u +
            stage.C.template cast<double>() * i;
    }
};
