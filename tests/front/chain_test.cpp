// Channel chains: factor bookkeeping, the filter delay, the TS808 lag and plain signal sanity.
#include "engine/chain/Chains.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace vek;

namespace
{

// A stage that hands its input straight on and counts its solves.
struct PassThrough
{
    // The initialisers run in declaration order, so x has to come first: v, i, y and u copy its
    // zero.
    Eigen::Matrix<float, 1, 1> x = Eigen::Matrix<float, 1, 1>::Zero(), v = x, i = x, y = x, u = x;
    int solves = 0;
    int maxIter = 70;
    void Predict() noexcept {}
    void SolveNonlinear() noexcept { ++solves; }
    bool BeginIterate() noexcept { return true; }
    void AcceptOrSolveAgain() noexcept {}
    // Counts like SolveNonlinear, so a solve is tallied whether a chain solves the stage in one go
    // or pass by pass.
    bool NewtonPass() noexcept
    {
        ++solves;
        return false;
    }
    // The output equals the input and depends on no earlier sample, so whatever a chain adds to
    // the signal comes from its resampling filters.
    void UpdateOutputAndState() noexcept { y = u; }
};

// stageRate is the rate the stages run at, oversampling included: 88200 is 44100 at x2, 176400 is
// 44100 at x4. All stages get their rate first, then each gets its pots and matrices in turn.
template <class Solver>
std::unique_ptr<Solver> DerivedSolver(double stageRate)
{
    auto solver = std::make_unique<Solver>();
    std::apply(
        [&](auto&... stage)
        {
            ((stage.sampleRate = stageRate), ...);
            (
                [&](auto& s)
                {
                    // The discarded branch is not instantiated for Ts808Input, so that stage needs
                    // no UpdateParams.
                    if constexpr (!std::is_same_v<std::decay_t<decltype(s)>, Ts808Input>)
                        s.UpdateParams(PackPotentiometers(0, 16, 32));
                    s.UpdateMatrixes();
                }(stage),
                ...);
        },
        solver->stages);
    return solver;
}

template <unsigned L>
void ExpectDelayAndSolveCount()
{
    auto solver = std::make_unique<TupleSolver<PassThrough>>();
    std::vector<float> out;
    for (int n = 0; n < 40; ++n)
    {
        float s = n == 0 ? 1.0f : 0.0f;
        solver->template ProcessX<L>(s);
        out.push_back(s);
    }
    // At x4, 40 calls must make 160 solves. A skipped or doubled stage sample shows here even when
    // the output looks plausible.
    EXPECT_EQ(40 * static_cast<int>(L), solver->template Stage<0>().solves);
    int peak = 0;
    for (int n = 1; n < 40; ++n)
        if (std::abs(out[static_cast<size_t>(n)]) > std::abs(out[static_cast<size_t>(peak)]))
            peak = n;
    EXPECT_EQ(15, peak) << "factor " << L;
    // Equal neighbours mean the response is centred on sample 15 itself, so the delay is a whole
    // number of samples.
    EXPECT_FLOAT_EQ(out[14], out[16]) << "factor " << L;
}

} // namespace

TEST(TupleSolver, RunsLSolvesPerSampleAndDelaysFifteenSamples)
{
    ExpectDelayAndSolveCount<2>();
    ExpectDelayAndSolveCount<4>();
    ExpectDelayAndSolveCount<8>();
    ExpectDelayAndSolveCount<16>();
}

TEST(TupleSolver, SwitchingFactorResumesTheOldHistory)
{
    auto a = std::make_unique<TupleSolver<PassThrough>>();
    auto b = std::make_unique<TupleSolver<PassThrough>>();
    // a: x2 for 10 samples, x4 for 10, x2 again; b: x2 throughout minus the x4 stretch.
    std::vector<float> outA, outB;
    for (int n = 0; n < 30; ++n)
    {
        float sa = std::sin(0.3f * static_cast<float>(n));
        float sb = sa;
        if (n >= 10 && n < 20)
        {
            a->ProcessX4(sa);
            // Nothing is stored for these ten samples, which keeps the two lists aligned: entry 9
            // is n = 9 and entry 10 is n = 20 in both.
            continue;
        }
        a->ProcessX2(sa);
        b->ProcessX2(sb);
        outA.push_back(sa);
        outB.push_back(sb);
    }
    // b saw the x4 stretch's samples never; a's x2 filters neither: both resume identically.
    for (size_t k = 0; k < outA.size(); ++k)
        EXPECT_EQ(outB[k], outA[k]) << k;
}

TEST(TupleSolver, Ts808BodyRunsOneStageSampleBehindItsInput)
{
    // The chain's body must answer at call k to the input stage's output of call k - 1:
    // a lone body stage fed that delayed sequence reproduces the chain bit for bit.
    auto solver = DerivedSolver<Ts808Solver>(88200.0);
    auto reference = DerivedSolver<Ts808Solver>(88200.0);
    Ts808Input& input = solver->Stage<0>();
    Ts808Body& lone = reference->Stage<1>();
    float previousInputOutput = 0.0f; // the body's input before the first call
    for (int n = 0; n < 400; ++n)
    {
        // The step at n = 100 gives the output a sharp edge, so a lag of zero or two stage samples
        // would break the exact match below.
        float s = n >= 100 ? 0.5f : 0.0f;
        solver->Process(s);
        lone.u(0) = previousInputOutput;
        lone.Solve();
        ASSERT_EQ(lone.y(0), s) << n;
        // Saved after the comparison for use in the next round. Reading it before lone.u is set
        // would feed the body the current output and remove the lag under test.
        previousInputOutput = input.y(0);
    }
}

TEST(TupleSolver, SilenceThroughTheTs9ChainStaysSilent)
{
    auto solver = DerivedSolver<Ts9Solver>(88200.0);
    for (int n = 0; n < 4096; ++n)
    {
        float s = 0.0f;
        solver->ProcessX2(s);
        ASSERT_EQ(0.0f, s) << n;
    }
}

TEST(TupleSolver, SineComesOutFinitePeriodicAndDriven)
{
    struct Case
    {
        bool ts808;
        unsigned factor;
    };
    for (Case c : {Case{false, 2}, Case{false, 4}, Case{true, 2}, Case{true, 4}})
    {
        SCOPED_TRACE(testing::Message() << (c.ts808 ? "TS808" : "TS9") << " x" << c.factor);
        const double base = 48000.0;
        const int period = 240; // 200 Hz
        std::vector<float> out;
        auto run = [&](auto& solver)
        {
            for (int n = 0; n < 48000; ++n)
            {
                // Wrapping n keeps the sine's argument small and makes the input repeat exactly,
                // so any drift between periods comes from the chain.
                float s = 0.3f * std::sin(2.0f * float(M_PI) * static_cast<float>(n % period) / period);
                if (c.factor == 2)
                    solver.ProcessX2(s);
                else
                    solver.ProcessX4(s);
                out.push_back(s);
            }
        };
        // The temporary owner lives until the end of the full expression, so the reference passed
        // to run stays valid for the whole second.
        if (c.ts808)
            run(*DerivedSolver<Ts808Solver>(base * c.factor));
        else
            run(*DerivedSolver<Ts9Solver>(base * c.factor));

        float peak = 0.0f, drift = 0.0f;
        // Covers the last four periods, 960 samples, after the start has had time to settle. The
        // comparison reaches one period further back, which is still well inside out.
        for (size_t n = out.size() - 4 * period; n < out.size(); ++n)
        {
            ASSERT_TRUE(std::isfinite(out[n]));
            peak = std::max(peak, std::abs(out[n]));
            drift = std::max(drift, std::abs(out[n] - out[n - period]));
        }
        EXPECT_GT(peak, 0.05f);
        EXPECT_LT(peak, 5.0f);
        EXPECT_LT(drift, 0.01f * peak);
    }
}

TEST(TupleSolver, ChannelsSolvedSideBySideMatchSolvingThemInTurn)
{
    const auto compare = [](auto pairA, auto pairB, auto aloneA, auto aloneB)
    {
        for (int n = 0; n < 3000; ++n)
        {
            // A slow sine beside sparse spikes makes the two channels need different work in the
            // same call, and a mix-up between them would be visible.
            float a = 0.8f * std::sin(0.01f * static_cast<float>(n)), b = n % 97 == 0 ? 1.5f : 0.0f;
            // Copies are taken first because ProcessPair overwrites a and b with the outputs.
            float x = a, y = b;
            std::decay_t<decltype(*pairA)>::template ProcessPair<4>(*pairA, *pairB, a, b);
            aloneA->ProcessX4(x);
            aloneB->ProcessX4(y);
            ASSERT_EQ(x, a) << n;
            ASSERT_EQ(y, b) << n;
        }
    };
    compare(DerivedSolver<Ts9Solver>(176400.0), DerivedSolver<Ts9Solver>(176400.0),
            DerivedSolver<Ts9Solver>(176400.0), DerivedSolver<Ts9Solver>(176400.0));
    compare(DerivedSolver<Ts808Solver>(176400.0), DerivedSolver<Ts808Solver>(176400.0),
            DerivedSolver<Ts808Solver>(176400.0), DerivedSolver<Ts808Solver>(176400.0));
}
