/*
 * Checks the oversampling filters at two levels. The coefficient tables are first measured
 * directly, by summing taps and evaluating their frequency response at single points. The filter
 * objects are then run on real samples and compared with plain convolution sums over the same
 * tables. In the round trip a base-rate sample is pushed into the interpolator, which is read L
 * times; each result goes into the decimator, which is read once at the end of the group. The
 * filter tests are typed and run for factors 2, 4, 8 and 16, while the table tests use the
 * prototypes array.
 */
#include "engine/oversampling/FilterTables.h"
#include "engine/oversampling/Oversampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

namespace vek
{
namespace
{

constexpr double pi = 3.14159265358979323846;

// ---------------------------------------------------------------------------------------------
// The prototypes

struct Prototype
{
    // Used as the trace label, so a failure inside a loop shows which table it came from.
    const char* name;
    // Points at a coefficient table that this struct does not own; taps gives its length.
    const float* h;
    unsigned taps;
    // The oversampling factor L. In each entry taps is 16 * L, so a polyphase component has 16
    // taps.
    unsigned factor;
};

// The order matters: tests pick entries by index, and expectedSum below runs parallel to this
// array.
const Prototype prototypes[] = {
    {"x2", _filter_x2, 32, 2},
    {"x4", _filter_x4, 64, 4},
    {"x8", _filter_x8, 128, 8},
    {"x16", _filter_x16, 256, 16},
};

/** Level in dB relative to 0 Hz, at f given as a fraction of the base-rate Nyquist frequency:
 *  the stage rate is L times the base rate, so omega = pi * f / L. */
double LevelDb(const Prototype& p, double f)
{
    // f = 1 is the base-rate Nyquist frequency and f = L the stage-rate one. For x4, f = 1 gives
    // omega = pi / 4 and f = 4 gives pi.
    const double omega = pi * f / p.factor;
    std::complex<double> at{};
    double dc = 0.0;
    for (unsigned k = 0; k < p.taps; ++k)
    {
        // One point of the Fourier sum over the taps. Dividing by the plain tap sum makes the
        // level at f = 0 exactly the reference, even for the x2 table, whose taps do not sum to 1.
        at += double(p.h[k]) * std::polar(1.0, -omega * k);
        dc += double(p.h[k]);
    }
    return 20.0 * std::log10(std::abs(at) / dc);
}

/** First f at or above `from` where the level falls to `levelDb`, found to 1e-7. */
double FirstCrossing(const Prototype& p, double levelDb, double from = 0.0)
{
    // Walks up in steps of 1e-3 until the level is no longer above the target, then bisects the
    // last step. If the level at the start is already at or below the target, lo equals hi and the
    // start itself is returned. The walk has no upper limit, so the target must be one that the
    // response reaches.
    double lo = from;
    double hi = from;
    while (LevelDb(p, hi) > levelDb)
    {
        lo = hi;
        hi += 1e-3;
    }
    // Here lo is above the target level and hi is at or below it, and each halving keeps it so. A
    // step of 1e-3 needs 14 halvings to get below 1e-7.
    while (hi - lo > 1e-7)
    {
        const double mid = 0.5 * (lo + hi);
        if (LevelDb(p, mid) > levelDb)
            lo = mid;
        else
            hi = mid;
    }
    return 0.5 * (lo + hi);
}

/** Highest level over [from, to]. Side lobes are 2L/N = 0.125 wide in f, so a 1e-3 grid finds
 *  each peak to well under 0.01 dB. */
double MaxLevelDb(const Prototype& p, double from, double to)
{
    // Starting from minus infinity lets the first grid point replace it, however low its level is.
    double highest = -std::numeric_limits<double>::infinity();
    for (double f = from; f <= to; f += 1e-3)
        highest = std::max(highest, LevelDb(p, f));
    return highest;
}

TEST(FilterTables, AreSymmetricAndSumToTheirDcGain)
{
    // Indexed like prototypes. Only the x2 table has a sum that differs from 1, and its settled
    // gain in Factor<2> follows from this value.
    const double expectedSum[] = {1.000576, 1.0, 1.0, 1.0};
    for (std::size_t i = 0; i < std::size(prototypes); ++i)
    {
        const Prototype& p = prototypes[i];
        SCOPED_TRACE(p.name);
        double sum = 0.0;
        for (unsigned k = 0; k < p.taps; ++k)
        {
            // Mirrored taps must be equal to the bit, not just close. The impulse test relies on
            // this symmetry for its peak position and its equal neighbours.
            EXPECT_EQ(p.h[k], p.h[p.taps - 1 - k]) << "k = " << k;
            sum += p.h[k];
        }
        EXPECT_NEAR(sum, expectedSum[i], 1e-6);
    }
}

// Phase q of the interpolator uses only taps q, q + L, q + 2L and so on. With constant input its
// output is the sum of those taps times the gain, so unequal sums would show up as a ripple at the
// stage rate. For x4 each sum must be within 0.0003 of 0.25.
TEST(FilterTables, EveryPolyphaseComponentSumsToOneOverL)
{
    for (const Prototype& p : prototypes)
    {
        SCOPED_TRACE(p.name);
        for (unsigned phase = 0; phase < p.factor; ++phase)
        {
            double sum = 0.0;
            for (unsigned j = 0; j < 16; ++j)
                sum += p.h[phase + p.factor * j];
            EXPECT_NEAR(sum, 1.0 / p.factor, 0.0003) << "phase " << phase;
        }
    }
}

TEST(FilterTables, TwoFoldTableHoldsTheFixedDesign)
{
    const float firstHalf[16] = {
        -0.00032448888f, -0.00059540203f, 0.00054770155f, 0.0031600806f, 0.003150685f, -0.003818592f,
        -0.012281874f,   -0.0068119387f,  0.017125072f,   0.033466768f,  0.00589994f,  -0.05684182f,
        -0.07919692f,    0.016293664f,    0.20975196f,    0.370763f,
    };
    // Comparing half the table is enough, because the symmetry test ties the other 16 taps to
    // these.
    for (unsigned k = 0; k < 16; ++k)
        EXPECT_EQ(_filter_x2[k], firstHalf[k]) << "k = " << k;
}

TEST(FilterTables, KaiserDesignsMatchTheirReferenceTaps)
{
    struct Case
    {
        // A reference into the namespace-scope array, which outlives the test.
        const Prototype& p;
        float first[4];
        float centre;
    };
    const Case cases[] = {
        {prototypes[1], {0.00055654446f, 0.0011387694f, 0.0013313375f, 0.0007819894f}, 0.21089174f},
        {prototypes[2], {1.4359299e-05f, 3.2033855e-05f, 5.4417313e-05f, 7.7681005e-05f}, 0.1071766f},
        {prototypes[3], {6.030236e-06f, 9.950049e-06f, 1.4674957e-05f, 2.0087624e-05f}, 0.053788252f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.p.name);
        for (unsigned k = 0; k < 4; ++k)
            EXPECT_EQ(c.p.h[k], c.first[k]) << "k = " << k;
        // An even number of taps has two equal middle ones; for x4 these are taps 31 and 32.
        EXPECT_EQ(c.p.h[c.p.taps / 2 - 1], c.centre);
        EXPECT_EQ(c.p.h[c.p.taps / 2], c.centre);
    }
}

TEST(FilterTables, ResponsesMeetTheirFigures)
{
    struct StopBand
    {
        // The band runs from this f up to the stage-rate Nyquist frequency, f = L.
        double from;
        double maxDb;
    };
    struct Case
    {
        const Prototype& p;
        // The first f at which the level has fallen to -3 dB; minus6 and first60 are the same for
        // -6 and -60 dB.
        double minus3;
        double minus6;
        // The level at f = 1, the base-rate Nyquist frequency. Its tolerance is set per table, as
        // the figures are quoted with different precision.
        double nyquistDb;
        double nyquistTolerance;
        double first60;
        std::vector<StopBand> stopBands;
    };
    const Case cases[] = {
        {prototypes[0], 0.707, 0.755, -52.0, 0.5, 1.016, {{1.1, -85.0}}},
        {prototypes[1], 0.816, 0.861, -30.0, 0.5, 1.037, {{1.1, -51.0}, {1.5, -59.0}, {2.0, -66.0}}},
        {prototypes[2], 0.803, 0.861, -20.6, 0.05, 1.131, {{1.15, -70.7}, {1.5, -82.0}}},
        {prototypes[3], 0.803, 0.861, -20.7, 0.05, 1.130, {{1.15, -70.8}, {1.5, -82.0}}},
    };
    // Frequencies are quoted to three decimals; levels to the last digit shown.
    const double frequencyTolerance = 0.001;
    // Widens a stop-band limit by half of its last digit, so -85.0 is tested as -84.95.
    const double roundingDb = 0.05;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.p.name);
        EXPECT_NEAR(FirstCrossing(c.p, -3.0), c.minus3, frequencyTolerance);
        EXPECT_NEAR(FirstCrossing(c.p, -6.0), c.minus6, frequencyTolerance);
        EXPECT_NEAR(LevelDb(c.p, 1.0), c.nyquistDb, c.nyquistTolerance);
        EXPECT_NEAR(FirstCrossing(c.p, -60.0), c.first60, frequencyTolerance);
        for (const StopBand& band : c.stopBands)
            EXPECT_LE(MaxLevelDb(c.p, band.from, c.p.factor), band.maxDb + roundingDb)
                << "from " << band.from;
    }
}

// Covers x4, x8 and x16 only. The x2 response has a peak of its own in this range and gets a
// separate test.
TEST(FilterTables, KaiserPassbandsAreFlatToSixTenths)
{
    struct Case
    {
        const Prototype& p;
        double lowDb;
        double highDb;
    };
    const Case cases[] = {
        {prototypes[1], -0.04, 0.01},
        {prototypes[2], -0.02, 0.02},
        {prototypes[3], -0.02, 0.02},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.p.name);
        for (double f = 0.0; f <= 0.6; f += 1e-3)
        {
            const double level = LevelDb(c.p, f);
            EXPECT_GE(level, c.lowDb) << "f = " << f;
            EXPECT_LE(level, c.highDb) << "f = " << f;
        }
    }
}

TEST(FilterTables, TwoFoldPassbandPeaksBeforeTheCutoff)
{
    // Scans on a 1e-4 grid and keeps the highest point, which must be about 0.87 dB near f = 0.52.
    const Prototype& p = prototypes[0];
    double peakAt = 0.0;
    double peakDb = -std::numeric_limits<double>::infinity();
    for (double f = 0.0; f <= 0.6; f += 1e-4)
    {
        const double level = LevelDb(p, f);
        if (level > peakDb)
        {
            peakDb = level;
            peakAt = f;
        }
    }
    EXPECT_NEAR(peakDb, 0.87, 0.01);
    EXPECT_NEAR(peakAt, 0.52, 0.01);
    // The search has to start at the peak. At f = 0 the level is already 0 dB, so a search from
    // there would return 0 at once instead of the crossing near 0.62.
    EXPECT_NEAR(FirstCrossing(p, 0.0, peakAt), 0.62, 0.005);
}

// ---------------------------------------------------------------------------------------------
// The filters

template <unsigned L>
struct Factor;

// For x2 the decimator is the general Oversampler with factor 1 and 32 taps, so it is handed the
// table and told not to scale. The other factors use a decimator type that is built without
// arguments.
template <>
struct Factor<2>
{
    using Decimator = Oversampler<OversamplingTrait<1, 32>>;
    static const float* Filter() { return _filter_x2; }
    static Decimator MakeDecimator() { return Decimator(_filter_x2, false); }
    // Highest output of the impulse round trip. As the taps are symmetric, it equals L times the
    // sum of their squares.
    static constexpr float peak = 0.7716f;
    // The tap sum squared, since a constant passes through the same table twice: 1.000576 *
    // 1.000576 is about 1.001152.
    static constexpr double settled = 1.001152;
};
template <>
struct Factor<4>
{
    using Decimator = DownsamplerX<Oversampling::X4>;
    static const float* Filter() { return _filter_x4; }
    static Decimator MakeDecimator() { return Decimator(); }
    static constexpr float peak = 0.8159f;
    static constexpr double settled = 1.0;
};
template <>
struct Factor<8>
{
    using Decimator = DownsamplerX<Oversampling::X8>;
    static const float* Filter() { return _filter_x8; }
    static Decimator MakeDecimator() { return Decimator(); }
    static constexpr float peak = 0.8036f;
    static constexpr double settled = 1.0;
};
template <>
struct Factor<16>
{
    using Decimator = DownsamplerX<Oversampling::X16>;
    static const float* Filter() { return _filter_x16; }
    static Decimator MakeDecimator() { return Decimator(); }
    static constexpr float peak = 0.8038f;
    static constexpr double settled = 1.0;
};

template <typename T>
class OversamplerTest : public testing::Test
{
};

// Gathers what a typed test needs for one factor, so that the test bodies never name a table or a
// decimator type themselves.
template <unsigned L>
struct Case
{
    static constexpr unsigned factor = L;
    static constexpr unsigned taps = 16 * L;
    using Interpolator = Oversampler<OversamplingTrait<L, 16 * L>>;
    using Decimator = typename Factor<L>::Decimator;
    static const float* Filter() { return Factor<L>::Filter(); }
    // With scale on, the taps are multiplied by L. Without it each phase would pass a constant at
    // only about 1 / L of its level, as the polyphase sums show.
    static Interpolator MakeInterpolator(bool scale = true) { return Interpolator(Filter(), scale); }
    static Decimator MakeDecimator() { return Factor<L>::MakeDecimator(); }
};

using Cases = testing::Types<Case<2>, Case<4>, Case<8>, Case<16>>;
TYPED_TEST_SUITE(OversamplerTest, Cases);

// The fixed seed gives the same values on each call, so a failure repeats, and a shorter signal is
// the start of a longer one.
std::vector<float> RandomSignal(std::size_t length)
{
    std::mt19937 generator(1234);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> x(length);
    for (float& v : x)
        v = uniform(generator);
    return x;
}

/** One base-rate sample through interpolator and decimator, stage-rate samples passed straight on. */
template <typename Interpolator, typename Decimator>
float RoundTrip(Interpolator& up, Decimator& down, float x, unsigned factor)
{
    // The order is fixed: one push, then exactly L reads, each passed on, then one decimated
    // result. The result therefore belongs to the last stage-rate sample of the group, index L * n
    // + L - 1.
    up.Push(x);
    for (unsigned q = 0; q < factor; ++q)
        down.Push(up.Interpolate());
    return down.Decimate();
}

TYPED_TEST(OversamplerTest, StartsWithItsConstructionState)
{
    constexpr unsigned L = TypeParam::factor;
    constexpr unsigned N = TypeParam::taps;
    auto up = TypeParam::MakeInterpolator();
    auto down = TypeParam::MakeDecimator();

    EXPECT_EQ(up.writeIndex, 15u);
    // Starts on the last table row, so that the first Interpolate() steps round to row 0, as the
    // next test checks.
    EXPECT_EQ(up.phaseIndex, 16 * L - 1);
    EXPECT_EQ(up.ring.size(), 16u);
    EXPECT_EQ(up.table.rows(), Eigen::Index{16 * L});
    EXPECT_EQ(up.table.cols(), 16);

    EXPECT_EQ(down.writeIndex, N - 1);
    EXPECT_EQ(down.phaseIndex, N - 1);
    EXPECT_EQ(down.ring.size(), N);
    // One row for each position in the ring of N samples, against 16 * L rows of 16 taps in the
    // interpolator.
    EXPECT_EQ(down.table.rows(), Eigen::Index{N});
    EXPECT_EQ(down.table.cols(), Eigen::Index{N});

    for (float v : up.ring)
        EXPECT_EQ(v, 0.0f);
    for (float v : down.ring)
        EXPECT_EQ(v, 0.0f);
}

TYPED_TEST(OversamplerTest, FirstPushTakesTheLastSlotAndFirstOutputUsesRowZero)
{
    constexpr unsigned L = TypeParam::factor;
    constexpr unsigned N = TypeParam::taps;
    // A ramp prototype makes every table entry tell which tap it came from.
    std::vector<float> ramp(N);
    // Tap k holds k + 1, so no two taps are equal and none is zero.
    for (unsigned k = 0; k < N; ++k)
        ramp[k] = float(k + 1);

    typename TypeParam::Interpolator up(ramp.data(), true);
    up.Push(1.0f);
    EXPECT_EQ(up.ring[15], 1.0f);
    const float first = up.Interpolate();
    EXPECT_EQ(up.phaseIndex, 0u);
    // Only slot 15 is non-zero, so the output is that single table entry. For x4 it is 4 * 1 = 4,
    // which shows that the newest sample meets tap 0 and that the gain is L.
    EXPECT_EQ(first, up.table(0, 15));
    EXPECT_EQ(first, float(L) * ramp[0]);

    Oversampler<OversamplingTrait<1, N>> down(ramp.data(), false);
    down.Push(1.0f);
    EXPECT_EQ(down.ring[N - 1], 1.0f);
    EXPECT_EQ(down.Decimate(), ramp[0]);
}

TYPED_TEST(OversamplerTest, InterpolatorIsTheZeroStuffedPolyphaseFilter)
{
    constexpr unsigned L = TypeParam::factor;
    const float* h = TypeParam::Filter();
    const std::vector<float> x = RandomSignal(40); // wraps the ring twice
    for (bool scale : {true, false})
    {
        SCOPED_TRACE(scale ? "scaled by L" : "unscaled");
        auto up = TypeParam::MakeInterpolator(scale);
        const double gain = scale ? L : 1.0;
        for (std::size_t n = 0; n < x.size(); ++n)
        {
            up.Push(x[n]);
            for (unsigned q = 0; q < L; ++q)
            {
                double expected = 0.0;
                for (std::size_t j = 0; j < 16 && j <= n; ++j)
                    expected += gain * h[q + L * j] * x[n - j];
                // The expected value is the sum over j of h[q + L * j] * x[n - j]. For x4 and q =
                // 1 that pairs tap 1 with the newest sample, tap 5 with the one before it, and so
                // on. The limit j <= n stands for the zeros in a new ring and keeps the unsigned
                // index from wrapping.
                ASSERT_NEAR(up.Interpolate(), expected, 1e-6) << "n = " << n << ", q = " << q;
            }
        }
    }
}

TYPED_TEST(OversamplerTest, DecimatorIsThePrototypeAtTheLatestSample)
{
    constexpr unsigned N = TypeParam::taps;
    const float* h = TypeParam::Filter();
    // Three times the ring length, so the write position wraps and old samples are overwritten.
    const std::vector<float> w = RandomSignal(3 * N);
    auto down = TypeParam::MakeDecimator();
    // Every position of the ring, not only the one ending each group of L.
    for (std::size_t s = 0; s < w.size(); ++s)
    {
        down.Push(w[s]);
        double expected = 0.0;
        for (std::size_t j = 0; j < N && j <= s; ++j)
            expected += double(h[j]) * w[s - j];
        ASSERT_NEAR(down.Decimate(), expected, 1e-6) << "s = " << s;
    }
}

TYPED_TEST(OversamplerTest, ImpulseRoundTripPeaksFifteenSamplesLate)
{
    constexpr unsigned L = TypeParam::factor;
    constexpr unsigned N = TypeParam::taps;
    const float* h = TypeParam::Filter();
    auto up = TypeParam::MakeInterpolator();
    auto down = TypeParam::MakeDecimator();

    std::vector<float> y;
    for (unsigned n = 0; n < 32; ++n)
        y.push_back(RoundTrip(up, down, n == 0 ? 1.0f : 0.0f, L));

    // L·(h*h)[L·n + L - 1]
    for (unsigned n = 0; n < y.size(); ++n)
    {
        // The decimator is read after the last sample of group n, hence the L - 1. For x4, n = 15
        // gives m = 63 = N - 1, the centre of the convolved response.
        const unsigned m = L * n + L - 1;
        double expected = 0.0;
        for (unsigned k = 0; k < N; ++k)
            if (m >= k && m - k < N)
                expected += double(L) * h[k] * h[m - k];
        EXPECT_NEAR(y[n], expected, 1e-6) << "n = " << n;
    }
    EXPECT_EQ(std::max_element(y.begin(), y.end()) - y.begin(), 15);
    EXPECT_NEAR(y[15], Factor<L>::peak, 5e-5);
    // These outputs lie L stage-rate samples either side of the centre, so the symmetry of the
    // taps makes them equal up to rounding.
    EXPECT_NEAR(y[14], y[16], 1e-6);
}

TYPED_TEST(OversamplerTest, ConstantInputSettlesToTheDcGain)
{
    constexpr unsigned L = TypeParam::factor;
    auto up = TypeParam::MakeInterpolator();
    auto down = TypeParam::MakeDecimator();
    float y = 0.0f;
    // 16 base-rate samples fill each ring; the rest confirm it stays put.
    for (unsigned n = 0; n < 64; ++n)
    {
        y = RoundTrip(up, down, 1.0f, L);
        // The interpolator holds only ones from n = 15, and the decimator needs 16 groups made
        // from such a ring, which is complete at n = 30. Checking from 32 leaves out the run-in.
        if (n >= 32)
        {
            ASSERT_NEAR(y, Factor<L>::settled, 1e-6) << "n = " << n;
        }
    }
}

TYPED_TEST(OversamplerTest, ResetRecoversFromNonFiniteInput)
{
    constexpr unsigned L = TypeParam::factor;
    const std::vector<float> x = RandomSignal(48);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(bad);
        auto up = TypeParam::MakeInterpolator();
        auto down = TypeParam::MakeDecimator();
        EXPECT_TRUE(up.IsFinite());
        EXPECT_TRUE(down.IsFinite());
        RoundTrip(up, down, x[0], L);
        RoundTrip(up, down, bad, L);
        // One good sample after the bad one does not push it out of either ring, so both filters
        // must still report a non-finite state.
        RoundTrip(up, down, x[1], L);
        EXPECT_FALSE(up.IsFinite());
        EXPECT_FALSE(down.IsFinite());

        up.Reset();
        down.Reset();
        EXPECT_TRUE(up.IsFinite());
        EXPECT_TRUE(down.IsFinite());

        // A reset filter continues exactly like a new one.
        auto freshUp = TypeParam::MakeInterpolator();
        auto freshDown = TypeParam::MakeDecimator();
        // The indices are compared before more samples go in, since cleared rings with a shifted
        // position would still be finite.
        EXPECT_EQ(up.writeIndex, freshUp.writeIndex);
        EXPECT_EQ(up.phaseIndex, freshUp.phaseIndex);
        EXPECT_EQ(down.writeIndex, freshDown.writeIndex);
        EXPECT_EQ(down.phaseIndex, freshDown.phaseIndex);
        // Exact equality is intended: equal state and equal input must take the same arithmetic
        // path. The 48 samples refill both rings three times over.
        for (float v : x)
            ASSERT_EQ(RoundTrip(up, down, v, L), RoundTrip(freshUp, freshDown, v, L));
    }
}

TYPED_TEST(OversamplerTest, PerSampleOperationsDoNotAllocate)
{
#ifdef EIGEN_NO_DEBUG
    GTEST_SKIP() << "Eigen's heap check is an assertion, compiled out under NDEBUG";
#endif
    constexpr unsigned L = TypeParam::factor;
    auto up = TypeParam::MakeInterpolator();
    auto down = TypeParam::MakeDecimator();
    const std::vector<float> x = RandomSignal(64);
    float sum = 0.0f;

    // This switch is global to Eigen, so the filters and the signal are built before it is turned
    // off, and it is turned on again before the expectations. It catches allocations made through
    // Eigen, not those from other code.
    Eigen::internal::set_is_malloc_allowed(false);
    for (float v : x)
        sum += RoundTrip(up, down, v, L);
    const bool finite = up.IsFinite() && down.IsFinite();
    up.Reset();
    down.Reset();
    Eigen::internal::set_is_malloc_allowed(true);

    EXPECT_TRUE(finite);
    // Checking the sum also puts the outputs of the loop to use.
    EXPECT_TRUE(std::isfinite(sum));
}

} // namespace
} // namespace vek
