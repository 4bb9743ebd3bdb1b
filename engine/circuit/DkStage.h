#pragma once

#include "engine/circuit/Inline.h"
#include "engine/circuit/LinearStep.h"
#include "engine/circuit/Traits.h"

#include <Eigen/Dense>
#include <cfloat>
#include <cmath>
#include <array>
#include <cstdint>

namespace vek
{

/** Beyond this many volts no node or capacitor of the pedal can be, whatever a host sends
    within reason: the supply is 9 V and the hottest input (full scale at the highest input
    gain) is 10 V. A state out there is the residue of a failed solve, not audio. */
constexpr double physicalLimitVolts = 1000.0;

/** The discrete nonlinear state-space model of one circuit stage (nodal DK method):

        p = G x + H u             linear prediction of the port voltages
        v = p + K i(v)            solved by Newton iteration
        y = D x + E u + F i
        x <- A x + B u + C i

    The nine matrices are derived from the stage's netlist by modified nodal analysis
    with trapezoidal capacitor companions (a conductance Gc = 2 C fs beside a history
    current), so x holds the capacitors' history currents: x_k <- 2 Gc_k w_k - x_k.

    Derived supplies the netlist (UpdateMatrixes, through the stamping helpers here)
    and its devices (EvaluateDevices, which sets i and Jd from v). */
template <class Derived, class MT, class ST>
class DkStage
{
public:
    using Traits = ST;
    using T = typename ST::Scalar;
    static constexpr int Nx = ST::Nx, Nu = ST::Nu, Nv = ST::Nv, Ni = ST::Ni, Ny = ST::Ny, N = ST::N;
    /** Audio inputs first, then constant ones (the supplies), as the stage's model traits say. */
    static constexpr int Nc = MT::Nc, Na = MT::Na;
    static_assert(MT::Nin == Nu, "the model's inputs are the stage's sources");

    template <int R, int C>
    using Mat =
        Eigen::Matrix<T, R, C,
                      (C == 1 && R != 1) ? Eigen::ColMajor : (R == 1 ? Eigen::RowMajor : Eigen::ColMajor)>;
    template <int R>
    using Vec = Eigen::Matrix<T, R, 1>;
    template <int R>
    using VecD = Eigen::Matrix<double, R, 1>;
    template <int R, int C>
    using MatD =
        Eigen::Matrix<double, R, C,
                      (C == 1 && R != 1) ? Eigen::ColMajor : (R == 1 ? Eigen::RowMajor : Eigen::ColMajor)>;

    EIGEN_MAKE_ALIGNED_OPERATOR_NEW

    // ---- Solve block: what the per-sample path reads and writes ----
    Vec<Nv> p = Vec<Nv>::Zero();
    Mat<Nv, Nx> G = Mat<Nv, Nx>::Zero();
    Vec<Nx> x = Vec<Nx>::Zero();
    Mat<Nv, Nu> H = Mat<Nv, Nu>::Zero();
    Vec<Nu> u = Vec<Nu>::Zero();
    Vec<Ny> y = Vec<Ny>::Zero();
    Mat<Ny, Nx> D = Mat<Ny, Nx>::Zero();
    Mat<Ny, Nu> E = Mat<Ny, Nu>::Zero();
    Mat<Ny, Ni> F = Mat<Ny, Ni>::Zero();
    Vec<Ni> i = Vec<Ni>::Zero();
    Mat<Nx, Nx> A = Mat<Nx, Nx>::Zero();
    Mat<Nx, Nu> B = Mat<Nx, Nu>::Zero();
    Mat<Nx, Ni> C = Mat<Nx, Ni>::Zero();
    Mat<Nv, Ni> K = Mat<Nv, Ni>::Zero();
    Mat<Nv, Nv> minusIdentity = -Mat<Nv, Nv>::Identity();
    Vec<Nx> xNext = Vec<Nx>::Zero();
    Vec<Nv> v = Vec<Nv>::Zero();
    Mat<Ni, Nv> Jd = Mat<Ni, Nv>::Zero();
    Mat<Nv, Nv> J = Mat<Nv, Nv>::Zero();
    Vec<Nv> r = Vec<Nv>::Zero();
    Vec<Nv> pLast = Vec<Nv>::Zero(); // p of the last sample, for the predicted start
    int maxIter = 70;
    T tol = T(4e-5);
    bool converged = false; // the last iteration met tol

    /** A - I, derived in double precision: in stages with constant inputs the state advances
        by its increment (UpdateOutputAndState). */
    Mat<Nx, Nx> AminusI = Mat<Nx, Nx>::Zero();
    /** The part of x below its last digit: what rounding took from the increments. */
    Vec<Nx> xLow = Vec<Nx>::Zero();

    /** The constant inputs' share of p, y and the next x (H, E and B times the supplies),
        folded once per derivation; zero in stages without constant inputs. */
    Vec<Nv> pConst = Vec<Nv>::Zero();
    Vec<Ny> yConst = Vec<Ny>::Zero();
    Vec<Nx> xConst = Vec<Nx>::Zero();

    /** |x| a capacitor history can reach within the physical limit: x ~ Gc w. */
    Vec<Nx> stateLimit = Vec<Nx>::Zero();

    /** Newton passes and fallback solves so far (diagnostics; the audio path only counts). */
    std::uint64_t passes = 0;
    std::uint64_t fallbacks = 0;

    // ---- Per-sample solve ----

    /** p = G x + H u, the constant inputs' share folded. */
    VEK_INLINE void Predict() noexcept
    {
        p = G.lazyProduct(x) + H.template leftCols<Na>().lazyProduct(u.template head<Na>());
        if constexpr (Nc > 0)
            p += pConst;
    }

    /** Solves v = p + K i(v): the Newton iteration from a predicted start, and where that
        fails (no convergence within maxIter, a NaN, or a junction the circuit cannot reach)
        the sample again from p by the fallback. */
    VEK_INLINE void SolveNonlinear() noexcept
    {
        Iterate();
        AcceptOrSolveAgain();
    }

    /** Newton iteration on r(v) = v - p - K i(v), whose Jacobian is -J, J = K Jd - I.
        Passes stop once |r| <= tol (a NaN residual also stops them); the pass that meets
        the tolerance still applies its step, so v ends one step past the evaluated i. */
    VEK_INLINE void Iterate() noexcept
    {
        if (!BeginIterate())
            return;
        for (int pass = 0; pass < maxIter; ++pass)
            if (!NewtonPass())
                break;
    }

    /** The state after a change of rate: the capacitor histories follow the companion
        conductances, which scale with it. */
    void RescaleState(T ratio) noexcept
    {
        x *= ratio;
        xLow *= ratio;
    }

    /** Readies an iteration from a first-order prediction of the solution: the last one moved
        by the last Jacobian's response to the change in p, (I - K Jd) dv = dp, so dv = -J^-1 dp.
        False when it is to make no pass at all. */
    VEK_INLINE bool BeginIterate() noexcept
    {
        v -= LinearStep<T, Nv>(J, p - pLast);
        pLast = p;
        converged = !NewtonStarts();
        return !converged;
    }

    /** The error starts at tol + 1: passes begin only if that exceeds tol. */
    VEK_INLINE bool NewtonStarts() const noexcept { return tol + T(1) > tol; }

    /** One Newton pass; true while the residual of this pass is above tol. */
    VEK_INLINE bool NewtonPass() noexcept
    {
        ++passes;
        derived().EvaluateDevices();
        J = K.lazyProduct(Jd) + minusIdentity;
        r = v - p - K.lazyProduct(i);
        v += LinearStep<T, Nv>(J, r);
        // With one voltage sqrt(r * r) is |r| exactly (binary floating point).
        T error;
        if constexpr (Nv == 1)
            error = std::abs(r(0));
        else
            error = std::sqrt(r.squaredNorm());
        converged = error <= tol;
        return error > tol;
    }

    /** Keeps what the iteration found when it converged to a voltage the circuit can reach. */
    VEK_INLINE void AcceptOrSolveAgain() noexcept
    {
        if (!converged || !derived().JunctionsInRange())
            SolveRobust();
    }

    /** The fallback: v = p + K i(v) solved again from the prediction p, in double precision.
        Each pass takes the Newton step, shortens forward junction steps as circuit simulators
        do (pnjlim), and backtracks until |r| falls (Armijo), retrying with the plain Newton step
        when the limited one does not descend. |r| falls at every pass, and since the devices are
        monotone and the network passive, -J stays regular, so for any finite start within the
        physical limit the passes reach the root; beyond it they end, finite, when no step
        descends or the passes run out, and the range check resets the channel. i and Jd are
        those at the last iterate. */
    [[gnu::noinline, gnu::cold]] void SolveRobust() noexcept
    {
        ++fallbacks;
        const VecD<Nv> pd = p.template cast<double>();
        const MatD<Nv, Ni> Kd = K.template cast<double>();
        VecD<Nv> vd = pd;
        VecD<Ni> id;
        MatD<Ni, Nv> Jdd;
        VecD<Nv> rd;
        const auto evaluate = [&](const VecD<Nv>& at, VecD<Ni>& iAt, MatD<Ni, Nv>& JdAt, VecD<Nv>& rAt)
        {
            derived().EvaluateDevicesExact(at, iAt, JdAt);
            rAt = at - pd;
            rAt.noalias() -= Kd * iAt;
            return rAt.norm();
        };
        double norm = evaluate(vd, id, Jdd, rd);
        const double target = robustTol * (1.0 + pd.norm());

        // Steps along direction until |r| falls enough; false when no step length does.
        const auto descend = [&](const VecD<Nv>& direction)
        {
            VecD<Nv> at, rAt;
            VecD<Ni> iAt;
            MatD<Ni, Nv> JdAt;
            double lambda = 1.0;
            for (int halving = 0; halving < 30; ++halving, lambda *= 0.5)
            {
                at = vd + lambda * direction;
                const double atNorm = evaluate(at, iAt, JdAt, rAt);
                if (atNorm < (1.0 - 1e-4 * lambda) * norm)
                {
                    vd = at, id = iAt, Jdd = JdAt, rd = rAt, norm = atNorm;
                    return true;
                }
            }
            return false;
        };

        for (int pass = 0; pass < robustMaxIter && norm > target; ++pass)
        {
            MatD<Nv, Nv> slope = MatD<Nv, Nv>::Identity(); // d r / d v = I - K Jd
            slope.noalias() -= Kd * Jdd;
            const VecD<Nv> step = -LinearStep<double, Nv>(slope, rd);
            VecD<Nv> limited = vd + step;
            derived().LimitJunctions(vd, limited);
            const VecD<Nv> limitedStep = limited - vd;
            if (!descend(limitedStep) && (limitedStep == step || !descend(step)))
                break; // |r| is as small as double precision lets it be
        }

        v = vd.template cast<T>();
        i = id.template cast<T>();
        Jd = Jdd.template cast<T>();
        r = rd.template cast<T>();
        J.noalias() = K * Jd; // the next sample's prediction starts from here
        J += minusIdentity;
        converged = norm <= target;
    }

    /** True while the stage holds what the circuit can: the junctions, and every capacitor,
        port and output voltage within the physical limit. False for NaN. */
    bool IsInPhysicalRange() const noexcept
    {
        constexpr T limit = T(physicalLimitVolts);
        return derived().JunctionsInRange() && (x.array().abs() <= stateLimit.array()).all() &&
               (v.array().abs() <= limit).all() && (y.array().abs() <= limit).all();
    }

    /** Residual tolerance and pass limit of the fallback: relative to the prediction, near
        what double precision resolves. */
    static constexpr double robustTol = 1e-10;
    static constexpr int robustMaxIter = 200;

    /** y = D x + E u + F i, then x <- A x + B u + C i, the constant inputs' share folded.

        A stage fed by constant inputs rests at a bias point away from zero. There the state
        advances as x + dx, dx = (A - I) x + B u + C i, with the rounding error of that sum kept
        in xLow and added to the next increment (TwoSum): near a slow pole dx falls below x's
        last digit long before x reaches rest, and without the carry the state, and with it the
        output, would stay parked off its rest value. Stages that rest at zero need no carry. */
    VEK_INLINE void UpdateOutputAndState() noexcept
    {
        const auto ua = u.template head<Na>();
        y = D.lazyProduct(x) + E.template leftCols<Na>().lazyProduct(ua) + F.lazyProduct(i);
        if constexpr (Nc > 0)
        {
            y += yConst;
            const Vec<Nx> dx = xLow + AminusI.lazyProduct(x) + B.template leftCols<Na>().lazyProduct(ua) +
                               C.lazyProduct(i) + xConst;
            xNext = x + dx;
            const Vec<Nx> dxKept = xNext - x;
            xLow = (x - (xNext - dxKept)) + (dx - dxKept);
        }
        else
        {
            xNext = A.lazyProduct(x) + B.lazyProduct(u) + C.lazyProduct(i);
        }
        x = xNext;
    }

    /** One sample of this stage on its own, u already written. */
    VEK_INLINE void Solve() noexcept
    {
        Predict();
        SolveNonlinear();
        UpdateOutputAndState();
    }

    // ---- Derivation members ----
    using CapPairs = std::array<NodePair, Nx>;
    using NonlinearPairs = std::array<NodePair, Nv>;
    using OutputPairs = std::array<NodePair, Ny>;

    MatD<N, N> S = MatD<N, N>::Zero();
    MatD<N, Nx> capIncidence = MatD<N, Nx>::Zero();
    MatD<N, Nu> inputIncidence = MatD<N, Nu>::Zero();
    MatD<N, Ni> currentIncidence = MatD<N, Ni>::Zero();
    MatD<Nx, Nx> capGain = MatD<Nx, Nx>::Zero();
    MatD<Nx, Nx> capOffset = MatD<Nx, Nx>::Zero();
    CapPairs capPairs{};
    NonlinearPairs nonlinearPairs{};
    OutputPairs outputPairs{};
    double sampleRate = 1.0;

    /** Derives A..K from the stamped matrices; all arithmetic in double, results narrowed.
        Every size is the stage's own, so a derivation touches no heap and may run on the
        audio thread. */
    void numSolve(const CapPairs& capPairList, const NonlinearPairs& nonlinearPairList,
                  const OutputPairs& outputPairList) noexcept
    {
        constexpr int n = N - 1;
        using Square = Eigen::Matrix<double, n, n>;

        // Ground row and column dropped: node 0 is the reference. The responses of every
        // variable to the capacitor histories, the sources and the device currents, solved
        // together from one factorisation, with a zero row for node 0 in front.
        constexpr int Nr = Nx + Nu + Ni;
        const Square reduced = S.template bottomRightCorner<n, n>();
        const Eigen::PartialPivLU<Square> lu(reduced);
        Eigen::Matrix<double, n, Nr> incidence;
        incidence << capIncidence.template bottomRows<n>(), inputIncidence.template bottomRows<n>(),
            currentIncidence.template bottomRows<n>();
        MatD<N, Nr> X;
        X.row(0).setZero();
        X.template bottomRows<n>() = lu.solve(incidence);
        const auto Xx = X.template leftCols<Nx>();
        const auto Xu = X.template middleCols<Nu>(Nx);
        const auto Xn = X.template rightCols<Ni>();

        // Row of a pair's voltage in the responses X, and those rows for a list of pairs.
        const auto pairRow = [](const auto& X, const NodePair& pair) { return X.row(pair.positive) - X.row(pair.negative); };
        const auto pairRows = [&](const auto& X, const auto& pairs)
        {
            constexpr int rows = static_cast<int>(std::tuple_size_v<std::decay_t<decltype(pairs)>>);
            constexpr int cols = std::decay_t<decltype(X)>::ColsAtCompileTime;
            MatD<rows, cols> result;
            for (int k = 0; k < rows; ++k)
                result.row(k) = pairRow(X, pairs[static_cast<size_t>(k)]);
            return result;
        };

        const MatD<Nx, Nx> Vx = pairRows(Xx, capPairList);
        const MatD<Nx, Nu> Vu = pairRows(Xu, capPairList);
        const MatD<Nx, Ni> Vn = pairRows(Xn, capPairList);
        for (int k = 0; k < Nx; ++k)
            stateLimit(k) = static_cast<T>(0.5 * capGain(k, k) * physicalLimitVolts);
        const MatD<Nx, Nx> Ad = capGain * Vx + capOffset;
        const MatD<Nx, Nu> Bd = capGain * Vu;
        A = Ad.template cast<T>();
        AminusI = (Ad - MatD<Nx, Nx>::Identity()).template cast<T>();
        B = Bd.template cast<T>();
        C = (capGain * Vn).template cast<T>();

        const MatD<Nv, Nu> Hd = pairRows(Xu, nonlinearPairList);
        const MatD<Ny, Nu> Ed = pairRows(Xu, outputPairList);
        G = pairRows(Xx, nonlinearPairList).template cast<T>();
        H = Hd.template cast<T>();
        K = pairRows(Xn, nonlinearPairList).template cast<T>();
        D = pairRows(Xx, outputPairList).template cast<T>();
        E = Ed.template cast<T>();
        F = pairRows(Xn, outputPairList).template cast<T>();

        // The constant inputs' share, in double precision before narrowing.
        if constexpr (Nc > 0)
        {
            const Eigen::Matrix<double, Nc, 1> supplies = u.template tail<Nc>().template cast<double>();
            pConst = (Hd.template rightCols<Nc>() * supplies).template cast<T>();
            yConst = (Ed.template rightCols<Nc>() * supplies).template cast<T>();
            xConst = (Bd.template rightCols<Nc>() * supplies).template cast<T>();
        }
    }

protected:
    DkStage() = default;

    // ---- Stamping helpers: modified nodal analysis, node 0 stamped like any node ----

    /** Clears everything that a derivation stamps, so nothing carries over. */
    void BeginStamp() noexcept
    {
        S.setZero();
        capIncidence.setZero();
        inputIncidence.setZero();
        currentIncidence.setZero();
        capGain.setZero();
        capOffset = -MatD<Nx, Nx>::Identity();
    }

    void StampConductance(int a, int b, double g) noexcept
    {
        S(a, a) += g;
        S(b, b) += g;
        S(a, b) -= g;
        S(b, a) -= g;
    }

    void Resistor(int a, int b, double R) noexcept { StampConductance(a, b, 1.0 / R); }

    /** Capacitor k of the state, across capPairs[k]:
        trapezoidal companion Gc = 2 C fs, history injected at the positive node. */
    void Capacitor(int k, double capacitance) noexcept
    {
        const NodePair& pair = capPairs[static_cast<size_t>(k)];
        const double Gc = capacitance * (sampleRate + sampleRate);
        StampConductance(pair.positive, pair.negative, Gc);
        capIncidence(pair.positive, k) += 1.0;
        capIncidence(pair.negative, k) -= 1.0;
        capGain(k, k) = Gc + Gc;
    }

    /** Ideal op-amp (nullor): output current variable k enters node out; row k holds V(inv) = V(nonInv). */
    void OpAmp(int nonInverting, int inverting, int out, int k) noexcept
    {
        S(out, k) = 1.0;
        S(k, inverting) = 1.0;
        S(k, nonInverting) = -1.0;
    }

    /** Ideal voltage source u[j] from node to ground, current variable k. */
    void Source(int node, int k, int j) noexcept
    {
        S(node, k) = 1.0;
        S(0, k) = -1.0;
        S(k, node) = 1.0;
        S(k, 0) = -1.0;
        inputIncidence(k, j) = 1.0;
    }

    /** Device current m flows into node `into` and leaves node `from`. */
    void Current(int m, int into, int from) noexcept
    {
        currentIncidence(into, m) += 1.0;
        currentIncidence(from, m) -= 1.0;
    }

    /** Derives A..K from what was just stamped. */
    void FinishStamp() { numSolve(capPairs, nonlinearPairs, outputPairs); }

private:
    VEK_INLINE Derived& derived() noexcept { return static_cast<Derived&>(*this); }
    VEK_INLINE const Derived& derived() const noexcept { return static_cast<const Derived&>(*this); }
};

} // namespace vek
