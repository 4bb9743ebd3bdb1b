// The per-sample solve against a double-precision, tight-tolerance solve of the same stages on
// guitar-level material, and the fallback's convergence from any start.
#include "ReferenceSolve.h"
#include "engine/stages/Stages.h"

#include <gtest/gtest.h>

#include <Eigen/Cholesky>
#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

using namespace vek;

namespace
{

constexpr double stageRate = 4 * 44100.0;

template <class Stage>
Stage Derived(unsigned drive = 16)
{
    Stage s;
    s.sampleRate = stageRate;
    if constexpr (!std::is_same_v<Stage, Ts808Input>)
        s.UpdateParams(PackPotentiometers(drive, 16, 32));
    s.UpdateMatrixes();
    return s;
}

/** Chain-input signals of a guitar through the default input gain: a plucked low note with
    its harmonics, a held high note and a strummed chord, peaks of 0.3 to 1.5 V. */
std::vector<float> GuitarSignal(int kind, int samples)
{
    std::vector<float> s(static_cast<size_t>(samples));
    const double twoPi = 6.283185307179586;
    for (int n = 0; n < samples; ++n)
    {
        const double t = n / stageRate;
        double value = 0.0;
        if (kind == 0)
            for (int h = 1; h <= 6; ++h)
                value += 1.2 / h * std::exp(-3.0 * h * t) * std::sin(twoPi * 82.4 * h * t);
        else if (kind == 1)
            value = 0.3 * std::sin(twoPi * 659.3 * t) * (1.0 - std::exp(-200.0 * t));
        else
            for (const double f : {110.0, 146.8, 196.0, 246.9, 329.6})
                value += 0.25 * std::exp(-2.0 * t) * std::sin(twoPi * f * t + f);
        s[static_cast<size_t>(n)] = static_cast<float>(value);
    }
    return s;
}

/** The buffer's step as it was: Eigen's LDLT of J's lower triangle, which solves the
    symmetrised system instead of J's own. */
void SolveWithLowerTriangleStep(Ts808Input& s)
{
    s.Predict();
    for (int pass = 0; pass < s.maxIter; ++pass)
    {
        s.EvaluateDevices();
        s.J = s.K * s.Jd + s.minusIdentity;
        s.r = s.v - s.p - s.K * s.i;
        const Eigen::LDLT<Eigen::Matrix2f, Eigen::Lower> ldlt(s.J);
        Eigen::Vector2f step = ldlt.transpositionsP() * s.r;
        ldlt.matrixL().solveInPlace(step);
        for (int k = 0; k < 2; ++k)
            step(k) = std::abs(ldlt.vectorD()(k)) > 1.0f / FLT_MAX ? step(k) / ldlt.vectorD()(k) : 0.0f;
        ldlt.matrixU().solveInPlace(step);
        const Eigen::Vector2f delta = ldlt.transpositionsP().transpose() * step;
        s.v += delta;
        if (!(s.r.norm() > s.tol))
            break;
    }
    s.UpdateOutputAndState();
}

/** The largest output errors of one run against the reference; stages as the chain links them. */
struct Errors
{
    double ts9 = 0.0, ts808 = 0.0, ts808LowerTriangle = 0.0;
    unsigned ts9Fallbacks = 0, bodyFallbacks = 0;
};

Errors Measure(const std::vector<float>& input, unsigned drive)
{
    Errors e;
    Ts9Body ts9 = Derived<Ts9Body>(drive);
    Ts808Input in = Derived<Ts808Input>();
    Ts808Body body = Derived<Ts808Body>(drive);
    ReferenceStage<Ts9Body> ts9Ref(ts9);
    ReferenceStage<Ts808Input> inRef(in);
    ReferenceStage<Ts808Body> bodyRef(body);
    Ts808Input inBefore = in;
    Ts808Body bodyBefore = body;

    // The buffer's bias settles first, in both.
    for (int n = 0; n < static_cast<int>(0.2 * stageRate); ++n)
    {
        in.Solve(), inRef.Solve();
        body.u(0) = in.y(0), bodyRef.u(0) = inRef.y;
        body.Solve(), bodyRef.Solve();
        SolveWithLowerTriangleStep(inBefore);
        bodyBefore.u(0) = inBefore.y(0);
        bodyBefore.Solve();
    }
    for (const float sample : input)
    {
        ts9.u(0) = sample, ts9Ref.u(0) = sample;
        ts9.Solve(), ts9Ref.Solve();
        e.ts9 = std::max(e.ts9, std::abs(ts9.y(0) - ts9Ref.y));

        in.u(0) = sample, inRef.u(0) = sample;
        const float bodyInput = in.y(0);
        const double bodyInputRef = inRef.y;
        in.Solve(), inRef.Solve();
        body.u(0) = bodyInput, bodyRef.u(0) = bodyInputRef;
        body.Solve(), bodyRef.Solve();
        e.ts808 = std::max(e.ts808, std::abs(body.y(0) - bodyRef.y));

        inBefore.u(0) = sample;
        bodyBefore.u(0) = inBefore.y(0);
        SolveWithLowerTriangleStep(inBefore);
        bodyBefore.Solve();
        e.ts808LowerTriangle = std::max(e.ts808LowerTriangle, std::abs(bodyBefore.y(0) - bodyRef.y));
    }
    EXPECT_EQ(0, ts9Ref.unconverged + inRef.unconverged + bodyRef.unconverged);
    e.ts9Fallbacks = ts9.fallbacks;
    e.bodyFallbacks = body.fallbacks;
    return e;
}

/** How far a stage's v is from the root of v = p + K i(v): one Newton step in double precision. */
template <class Stage>
double DistanceToRoot(const Stage& s)
{
    using Reference = ReferenceStage<Stage>;
    typename Reference::template M<Stage::Ni, 1> i;
    typename Reference::template M<Stage::Ni, Stage::Nv> Jd;
    const typename Reference::template M<Stage::Nv, 1> v = s.v.template cast<double>();
    s.EvaluateDevicesExact(v, i, Jd);
    const auto K = s.K.template cast<double>();
    const typename Reference::template M<Stage::Nv, 1> r = v - s.p.template cast<double>() - K * i;
    const typename Reference::template M<Stage::Nv, Stage::Nv> slope =
        Reference::template M<Stage::Nv, Stage::Nv>::Identity() - K * Jd;
    return LinearStep<double, Stage::Nv>(slope, r).norm();
}

} // namespace

TEST(Accuracy, GuitarLevelChainsStayCloseToTheExactSolve)
{
    // Measured at the stage output: TS9 1e-5 to 3.4e-5 V; TS808 2.4e-4 to 3.1e-4 V with the full
    // transistor step, 2.4e-4 to 1e-3 V with the lower-triangle step it replaced.
    for (const unsigned drive : {0u, 16u, 32u})
        for (int kind = 0; kind < 3; ++kind)
        {
            const Errors e = Measure(GuitarSignal(kind, static_cast<int>(0.15 * stageRate)), drive);
            std::printf("drive %2u signal %d: TS9 %.3g V, TS808 %.3g V (lower-triangle step %.3g V)\n", drive,
                        kind, e.ts9, e.ts808, e.ts808LowerTriangle);
            EXPECT_LT(e.ts9, 1e-4) << drive << " " << kind;
            EXPECT_LT(e.ts808, 5e-4) << drive << " " << kind;
            EXPECT_LE(e.ts808, e.ts808LowerTriangle) << "the full step lands closer " << drive << " " << kind;
            // Where the Newton iteration converges it is kept as it is: no fallback on this material.
            EXPECT_EQ(0u, e.ts9Fallbacks + e.bodyFallbacks) << drive << " " << kind;
        }
}

TEST(Accuracy, EverySolveConvergesFromAnyFiniteStart)
{
    // Predictions and starting points from millivolts to megavolts, either sign: the iteration
    // and its fallback together always end at the solution.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> decades(-3.0, 6.0);
    std::bernoulli_distribution negative(0.5);
    const auto voltage = [&]
    { return static_cast<float>((negative(random) ? -1 : 1) * std::pow(10.0, decades(random))); };

    const auto check = [&](auto stage, const char* name)
    {
        for (int n = 0; n < 20000; ++n)
        {
            for (int k = 0; k < stage.Nv; ++k)
                stage.p(k) = voltage(), stage.v(k) = voltage();
            stage.SolveNonlinear();
            ASSERT_TRUE(stage.converged) << name << " p " << stage.p.transpose();
            ASSERT_TRUE(stage.v.allFinite() && stage.i.allFinite()) << name;
            ASSERT_LT(DistanceToRoot(stage), 1e-6 * (1.0 + stage.v.norm()))
                << name << " p " << stage.p.transpose();
        }
    };
    check(Derived<Ts9Body>(32), "TS9 body");
    check(Derived<Ts808Input>(), "TS808 input");
    check(Derived<Ts808Body>(0), "TS808 body");
}
