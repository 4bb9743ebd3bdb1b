// The per-sample solve: Newton stopping rule, step solves and the output/state update.
#include "engine/stages/Stages.h"

#include <gtest/gtest.h>

using namespace vek;

namespace
{

// Shared by the tests in this namespace, so each one that counts sets it to zero first. The stage
// has one CountingDiode, so the number equals the device evaluations.
int evaluations = 0;

struct CountingDiode : DiodeTS
{
    // The stage takes its diode type as a template parameter, so its calls arrive here and are
    // counted before the real model runs.
    void Evaluate(float v) noexcept
    {
        ++evaluations;
        DiodeTS::Evaluate(v);
    }
};

using CountingStage = Model_ts9_body<CountingDiode, DiodeTS_A, ModelTraits<33, 1, 0, 1>,
                                     SolverTraitsN<5, 1, 1, 2, 1, 15, float>>;

// The sample rate and potentiometers are set before UpdateMatrixes, which derives the matrices
// from them.
CountingStage DerivedStage()
{
    CountingStage s;
    s.sampleRate = 88200.0;
    s.UpdateParams(PackPotentiometers(16, 16, 16));
    s.UpdateMatrixes();
    return s;
}

} // namespace

TEST(Newton, WithinToleranceMakesOnePassAndStillSteps)
{
    CountingStage s = DerivedStage();
    // With v = 0 and no current the residual is -1e-6, already within tolerance.
    s.p(0) = 1e-6f;
    evaluations = 0;
    s.SolveNonlinear();
    EXPECT_EQ(1, evaluations);
    EXPECT_EQ(0.0f, s.i(0)); // evaluated at v = 0, before the step
    EXPECT_EQ(0.0f, s.i(1));
    // J is K * Jd - 1, the negative of the residual's slope, so the step added to v is r / J.
    const float J = s.K(0, 0) * s.Jd(0, 0) + s.K(0, 1) * s.Jd(1, 0) - 1.0f;
    EXPECT_FLOAT_EQ(-1e-6f / J, s.v(0));
}

TEST(Newton, ZeroJacobianGivesZeroStepUntilPassesRunOutThenTheFallbackSolves)
{
    CountingStage s = DerivedStage();
    // With K and minusIdentity both zero, J is zero too. Its pivot is skipped, v never moves and
    // the residual stays at 0 - 0.25 on each pass.
    s.K.setZero();
    s.minusIdentity.setZero();
    s.p(0) = 0.25f;
    s.v(0) = 0.0f;
    evaluations = 0;
    s.Iterate();
    EXPECT_EQ(s.maxIter, evaluations);
    EXPECT_EQ(0.0f, s.v(0));
    EXPECT_EQ(-0.25f, s.r(0));
    EXPECT_FALSE(s.converged);

    s.v(0) = 0.0f;
    s.SolveNonlinear();
    EXPECT_TRUE(s.converged);
    EXPECT_EQ(0.25f, s.v(0)) << "with K = 0 the solution is p";
    // Only SolveNonlinear counts a fallback; the direct call to Iterate above added none.
    EXPECT_EQ(1u, s.fallbacks);
}

TEST(Newton, NanResidualEndsThePasses)
{
    CountingStage s = DerivedStage();
    // A NaN residual cannot recover by iterating, so one pass is enough, and stopping early must
    // not be reported as convergence.
    s.p(0) = NAN;
    evaluations = 0;
    s.Iterate();
    EXPECT_EQ(1, evaluations);
    EXPECT_FALSE(s.converged);
}

TEST(Newton, ConvergesToTheImplicitEquation)
{
    CountingStage s = DerivedStage();
    // Both signs are used so that each diode gets to conduct. v is not reset, so each solve starts
    // from the previous solution.
    for (float p : {0.3f, -0.3f, 2.0f, -5.0f})
    {
        s.p(0) = p;
        s.SolveNonlinear();
        // The step that met the tolerance moved v past the evaluated currents by under tol.
        s.EvaluateDevices();
        const float residual = s.v(0) - s.p(0) - (s.K * s.i)(0);
        EXPECT_LT(std::abs(residual), 1e-3f) << p;
    }
}

TEST(Newton, TwoVoltageStepSolvesTheWholeJacobian)
{
    // Pivoting either way, and a singular J whose zero pivot contributes nothing.
    struct Case
    {
        Eigen::Matrix2f J;
        Eigen::Vector2f r;
    };
    Eigen::Matrix2f a, b, singular;
    a << 2.0f, 123.0f, 0.5f, -3.0f;
    // In the first column -4 outweighs 0.01, so the rows swap; in a the 2 already leads. Unequal
    // off-diagonal entries expose a solver that reads one triangle only.
    b << 0.01f, 1.0f, -4.0f, 0.25f;
    singular << 1.0f, 2.0f, 2.0f, 4.0f;
    for (const Case& c : {Case{a, {1.0f, 2.0f}}, Case{b, {-3.0f, 0.5f}}})
    {
        const Eigen::Vector2f delta = LinearStep<float, 2>(c.J, c.r);
        const Eigen::Vector2f expected = c.J.cast<double>().inverse().cast<float>() * c.r;
        EXPECT_NEAR(expected(0), delta(0), 1e-5f);
        EXPECT_NEAR(expected(1), delta(1), 1e-5f);
    }
    // Eliminating with the row 2, 4 leaves a second pivot of 2 - 0.5 * 4 = 0, so delta(1) is 0 and
    // delta(0) is 4 / 2 = 2.
    const Eigen::Vector2f delta = LinearStep<float, 2>(singular, Eigen::Vector2f(2.0f, 4.0f));
    EXPECT_TRUE(delta.allFinite());
    EXPECT_EQ(0.0f, delta(1));
    EXPECT_EQ(2.0f, delta(0));
}

TEST(Newton, OutputUsesTheStateBeforeItsUpdate)
{
    Ts9Body s;
    s.sampleRate = 88200.0;
    s.UpdateParams(0);
    s.UpdateMatrixes();
    s.x << 1e-3f, -2e-3f, 3e-4f, 5e-4f, -1e-4f;
    s.u(0) = 0.1f;
    // Copied because Solve overwrites x, while the expected output and the next state both start
    // from the old one.
    const Eigen::Matrix<float, 5, 1> before = s.x;
    s.Solve();
    const Eigen::Matrix<float, 1, 1> y = s.D * before + s.E * s.u + s.F * s.i;
    // In double: the state advances by its increment, with what rounding took kept in xLow.
    const Eigen::Matrix<double, 5, 1> next = s.A.cast<double>() * before.cast<double>() +
                                             s.B.cast<double>() * s.u.cast<double>() +
                                             s.C.cast<double>() * s.i.cast<double>();
    EXPECT_FLOAT_EQ(y(0), s.y(0));
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(next(k), static_cast<double>(s.x(k)) + s.xLow(k), 1e-6 * std::abs(next(k)) + 1e-12) << k;
}

TEST(Newton, PerSampleSolveDoesNotAllocate)
{
    Ts9Body body;
    Ts808Input input;
    body.sampleRate = input.sampleRate = 176400.0;
    body.UpdateParams(PackPotentiometers(32, 16, 16));
    body.UpdateMatrixes();
    input.UpdateMatrixes();
    // Makes Eigen assert on its own heap allocations from here on. The flag is global, so it is
    // switched back on before the test ends.
    Eigen::internal::set_is_malloc_allowed(false);
    for (int n = 0; n < 64; ++n)
    {
        // Runs from -1.5 to 1.5 V in steps of 0.5 and then drops by 3 V, so small and large
        // changes both occur.
        body.u(0) = input.u(0) = 0.5f * static_cast<float>(n % 7 - 3);
        body.Solve();
        input.Solve();
    }
    Eigen::internal::set_is_malloc_allowed(true);
    EXPECT_TRUE(std::isfinite(body.y(0)));
    EXPECT_TRUE(std::isfinite(input.y(0)));
}
