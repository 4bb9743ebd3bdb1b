// Reference derivations of the three stages and the structural identities of the method.
#include "engine/stages/Stages.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <type_traits>
#include <vector>

using namespace vek;

namespace
{

// Six significant digits, as the reference values are quoted.
void ExpectSig6(double expected, double actual, const char* what)
{
    // Rounding to six digits can shift a value by up to 5e-6 of itself (1.00000 stands for 1 ±
    // 0.000005), so 6e-6 leaves a little room for float storage. For 1516.38 the tolerance is
    // about 0.0091.
    const double tolerance = std::max(std::abs(expected) * 6e-6, 1e-12);
    EXPECT_NEAR(expected, actual, tolerance) << what;
}

template <class M>
void ExpectRows(const M& m, std::initializer_list<std::initializer_list<double>> rows, const char* what,
                double zeroScale = 1e-9)
{
    int r = 0;
    for (auto row : rows)
    {
        int c = 0;
        for (double value : row)
        {
            // A zero has no size to scale a relative tolerance by, so it gets the caller's
            // absolute zeroScale, chosen to suit the magnitude of the matrix's other entries.
            if (value == 0.0)
            {
                EXPECT_NEAR(0.0, m(r, c), zeroScale) << what << "(" << r << "," << c << ")";
            }
            else
            {
                ExpectSig6(value, m(r, c), what);
            }
            ++c;
        }
        ++r;
    }
}

// Builds a stage in the order the derivation needs: rate, mod switch and pots first,
// UpdateMatrixes last. A negative packed value leaves the pots at their construction values, while
// 0 is a real setting and is passed on.
template <class Stage>
Stage Derived(double rate, int packed = -1, int modded = 0)
{
    Stage stage;
    stage.sampleRate = rate;
    // Ts808Input takes neither modded nor packed. As the condition is a template constant, the
    // branch is not instantiated for it, and both arguments are ignored.
    if constexpr (!std::is_same_v<Stage, Ts808Input>)
    {
        stage.modded = modded;
        if (packed >= 0)
            stage.UpdateParams(static_cast<unsigned>(packed));
    }
    stage.UpdateMatrixes();
    return stage;
}

} // namespace

TEST(Ts9Body, ReferenceDerivationAtConstructionValues)
{
    const auto s = Derived<Ts9Body>(88200.0);
    ExpectRows(s.K, {{-55940.9, 55940.9}}, "K");
    ExpectRows(s.H, {{-11.5896}}, "H");
    ExpectRows(s.E, {{0.341229}}, "E");
    ExpectRows(s.F, {{1516.38, -1516.38}}, "F");
    // The zeros sit beside entries as large as 55940.9, hence the wider 1e-6. The third entry
    // equals K's first, just as D's third equals F's first (1516.38).
    ExpectRows(s.G, {{-3285.03, 1399.69, -55940.9, 0, 0}}, "G", 1e-6);
    ExpectRows(s.D, {{96.7201, -37.9410, 1516.38, -27.1068, 2.36493}}, "D");
    const double diagonal[] = {0.997427, 0.949958, 0.776236, 0.940239, 0.990199};
    for (int k = 0; k < 5; ++k)
        ExpectSig6(diagonal[k], s.A(k, k), "diag A");
}

TEST(Ts9Body, ReferenceDerivationsAcrossPotentiometerSettings)
{
    struct Case
    {
        unsigned drive, tone, level;
        int modded;
        double k, h, e;
    };
    // H follows K in a fixed ratio across the settings: 9.04702 / 43668.4 and 5.83859 / 28181.8
    // both give about 2.0718e-4. E does not follow that ratio.
    const Case cases[] = {
        {16, 16, 16, 0, -43668.4, -9.04702, 0.138904},
        {32, 0, 32, 1, -56526.3, -11.7109, 0.289174},
        {0, 32, 0, 0, -28181.8, -5.83859, 0.00868383},
    };
    for (const Case& c : cases)
    {
        const auto s = Derived<Ts9Body>(
            88200.0, static_cast<int>(PackPotentiometers(c.drive, c.tone, c.level)), c.modded);
        // The three cases share the labels K, H and E, so the trace is what tells which setting
        // failed.
        SCOPED_TRACE(testing::Message() << c.drive << "/" << c.tone << "/" << c.level);
        ExpectRows(s.K, {{c.k, -c.k}}, "K");
        ExpectRows(s.H, {{c.h}}, "H");
        ExpectRows(s.E, {{c.e}}, "E");
    }

    const auto mid = Derived<Ts9Body>(88200.0, static_cast<int>(PackPotentiometers(16, 16, 16)));
    ExpectRows(mid.F, {{603.809, -603.809}}, "F");
    // Only the third entry moves with the pots: 0.386559 here against 0.776236 at the construction
    // values.
    const double diagonal[] = {0.997427, 0.949958, 0.386559, 0.940239, 0.990199};
    for (int k = 0; k < 5; ++k)
        ExpectSig6(diagonal[k], mid.A(k, k), "diag A");
}

// The first two states must not depend on anything behind them. Their rows are compared bit for
// bit between opposite pot extremes with the mod switch off and on, and their C entries are
// exactly zero, so no diode current reaches them.
TEST(Ts9Body, InputCouplingStatesIgnoreThePotsAndTheDiodes)
{
    const auto a = Derived<Ts9Body>(88200.0, static_cast<int>(PackPotentiometers(0, 0, 0)));
    const auto b = Derived<Ts9Body>(88200.0, static_cast<int>(PackPotentiometers(32, 32, 32)), 1);
    for (int row = 0; row < 2; ++row)
    {
        EXPECT_EQ(a.A.row(row), b.A.row(row));
        EXPECT_EQ(a.B.row(row), b.B.row(row));
        EXPECT_EQ(0.0f, a.C(row, 0));
        EXPECT_EQ(0.0f, a.C(row, 1));
        // Starting at row + 1 checks only what lies above the diagonal: state 0 sees itself alone,
        // while state 1 may also see state 0.
        for (int col = row + 1; col < 5; ++col)
            EXPECT_NEAR(0.0, a.A(row, col), 1e-12);
    }
}

TEST(Ts808Input, ReferenceDerivation)
{
    const auto s = Derived<Ts808Input>(2 * 44100.0);
    ExpectRows(s.A, {{0.998891, 0}, {0, 0.999433}}, "A");
    // The non-zero entries are only 3.9e-6, so the default zero tolerance of 1e-9 would be loose
    // here.
    ExpectRows(s.B, {{-3.91172e-6, 3.91172e-6, 0}, {0, 0, 0}}, "B", 1e-12);
    ExpectRows(s.C, {{-1.99498, 0}, {-0.999717, -0.999717}}, "C");
    ExpectRows(s.D, {{0, 2.83366}}, "D");
    ExpectRows(s.E, {{0, 0, 0}}, "E");
    ExpectRows(s.F, {{4998.58, 4998.58}}, "F");
    ExpectRows(s.G, {{282.735, 2.83366}, {-282.735, 0}}, "G");
    ExpectRows(s.H, {{0.997490, 0.00251024, 0}, {-0.997490, -0.00251024, 1}}, "H");
    // The zero at K(1,1) ties the other entries together: the first column sums to -6281.64 +
    // 1280.22 = -5001.42, which is K(0,1).
    ExpectRows(s.K, {{-6281.64, -5001.42}, {1280.22, 0}}, "K");
}

TEST(Ts808Input, CollectorOnTheSupplyAtEveryRate)
{
    for (double rate : {44100.0, 88200.0, 192000.0 * 16})
    {
        const auto s = Derived<Ts808Input>(rate);
        // K has large entries, so its zero is judged against K(0,0): at 88200 Hz the tolerance is
        // about 6.3e-6.
        EXPECT_NEAR(0.0, s.K(1, 1), 1e-9 * std::abs(s.K(0, 0)));
        EXPECT_NEAR(1.0, s.H(1, 2), 1e-6);
        EXPECT_NEAR(0.0, s.B(0, 2), 1e-9);
        EXPECT_NEAR(0.0, s.B(1, 2), 1e-9);
        EXPECT_LT(s.E.cwiseAbs().maxCoeff(), 1e-9f);
    }
}

TEST(Ts808Body, ReferenceDerivation)
{
    const auto s = Derived<Ts808Body>(2 * 44100.0);
    ExpectRows(s.A,
               {{0.940239, 54.6795, 1.36812, 0.00476535},
                {0, -0.105170, 0.0223894, 0},
                {0, 0, 0.949958, 0},
                {0.00953070, 0.268593, 0.00672040, 0.990199}},
               "A", 1e-12);
    ExpectRows(s.B, {{0.0132831}, {0.000185626}, {-0.000414885}, {6.52482e-5}}, "B");
    // The first column repeats A's second, except on the diagonal, where A also carries an offset
    // of -1: 0.894830 - 1 = -0.105170.
    ExpectRows(s.C, {{54.6795, -54.6795}, {0.894830, -0.894830}, {0, 0}, {0.268593, -0.268593}}, "C");
    ExpectRows(s.D, {{27.1068, 763.919, 19.1139, -2.36493}}, "D");
    ExpectRows(s.E, {{0.185576}}, "E");
    ExpectRows(s.F, {{763.919, -763.919}}, "F");
    ExpectRows(s.G, {{0, -28181.8, -705.132, 0}}, "G", 1e-9);
    ExpectRows(s.H, {{-5.84611}}, "H");
    ExpectRows(s.K, {{-28181.8, 28181.8}}, "K");
}

TEST(Ts808Body, DiodePairIdentitiesHoldAtEverySetting)
{
    for (unsigned drive : {0u, 16u, 32u})
    {
        for (double rate : {88200.0, 768000.0})
        {
            const auto s = Derived<Ts808Body>(rate, static_cast<int>(PackPotentiometers(drive, 7, 29)), 1);
            for (int row = 0; row < 4; ++row)
                EXPECT_EQ(s.C(row, 1), -s.C(row, 0));
            // Opposite entries mean that only the difference of the two diode currents counts. The
            // sign flip is exact, so no tolerance is needed.
            EXPECT_EQ(s.F(0, 1), -s.F(0, 0));
            EXPECT_EQ(s.K(0, 1), -s.K(0, 0));
            // C2 and DiodeTS share a node pair and orientation.
            for (int row = 0; row < 4; ++row)
                EXPECT_NEAR(s.A(row, 1), s.C(row, 0) - (row == 1 ? 1.0f : 0.0f), 1e-4 * std::abs(s.C(0, 0)));
            // These pairs are solved as separate columns and may round differently, hence a
            // relative tolerance.
            EXPECT_NEAR(s.D(0, 1), s.F(0, 0), 1e-5 * std::abs(s.F(0, 0)));
            EXPECT_NEAR(s.G(0, 1), s.K(0, 0), 1e-5 * std::abs(s.K(0, 0)));
            // The 47 nF state sees only its own history.
            EXPECT_EQ(0.0f, s.C(2, 0));
            for (int col = 0; col < 4; ++col)
            {
                if (col != 2)
                {
                    EXPECT_NEAR(0.0, s.A(2, col), 1e-9);
                }
            }
        }
    }
}

TEST(Ts808Body, InputResistorHasNoEffect)
{
    auto a = Derived<Ts808Body>(88200.0, 12345);
    Ts808Body b;
    b.sampleRate = 88200.0;
    b.UpdateParams(12345);
    // R5 has to change before UpdateMatrixes; set afterwards, it would leave b derived with the
    // same value as a, and the comparison would prove nothing.
    b.R5 = 1234.0;
    b.UpdateMatrixes();
    EXPECT_TRUE(a.A.isApprox(b.A, 1e-6f));
    EXPECT_TRUE(a.B.isApprox(b.B, 1e-6f));
    EXPECT_TRUE(a.D.isApprox(b.D, 1e-6f));
    EXPECT_TRUE(a.E.isApprox(b.E, 1e-6f));
    EXPECT_TRUE(a.K.isApprox(b.K, 1e-6f));
}

// ---- Properties of the derivation itself, shown on the TS9 body ----

TEST(Derivation, GroundRowAndColumnAreNeverRead)
{
    Ts9Body s = Derived<Ts9Body>(88200.0);
    Ts9Body t = s;
    t.S.row(0).setConstant(123.0);
    t.S.col(0).setConstant(-7.0);
    t.capIncidence.row(0).setConstant(5.0);
    t.inputIncidence.row(0).setConstant(5.0);
    t.currentIncidence.row(0).setConstant(5.0);
    // numSolve is called directly because UpdateMatrixes would stamp the matrices again and wipe
    // out the junk written above.
    t.numSolve(t.capPairs, t.nonlinearPairs, t.outputPairs);
    EXPECT_EQ(s.A, t.A);
    EXPECT_EQ(s.B, t.B);
    EXPECT_EQ(s.C, t.C);
    EXPECT_EQ(s.D, t.D);
    EXPECT_EQ(s.E, t.E);
    EXPECT_EQ(s.F, t.F);
    EXPECT_EQ(s.G, t.G);
    EXPECT_EQ(s.H, t.H);
    EXPECT_EQ(s.K, t.K);
}

// Pairs only choose how a solved response is read; the stamped incidences stay as they were.
// Reversing a pair therefore negates its row and no column, so G changes sign once even in the
// column of the reversed capacitor.
TEST(Derivation, ReversedPairsNegateTheirRows)
{
    Ts9Body s = Derived<Ts9Body>(88200.0);
    Ts9Body t = s;
    auto caps = t.capPairs;
    const decltype(t.nonlinearPairs) nonlinear = {{{4, 9}}};
    const decltype(t.outputPairs) outputs = {{{0, 11}}};
    std::swap(caps[2].positive, caps[2].negative);
    t.numSolve(caps, nonlinear, outputs);

    EXPECT_EQ(t.G, -s.G);
    EXPECT_EQ(t.H, -s.H);
    EXPECT_EQ(t.K, -s.K);
    EXPECT_EQ(t.D, -s.D);
    EXPECT_EQ(t.E, -s.E);
    EXPECT_EQ(t.F, -s.F);
    for (int row = 0; row < 5; ++row)
    {
        const float sign = row == 2 ? -1.0f : 1.0f;
        EXPECT_EQ(t.B(row, 0), sign * s.B(row, 0));
        EXPECT_EQ(t.C.row(row), sign * s.C.row(row));
        for (int col = 0; col < 5; ++col)
        {
            // The offset is added after the row is read and does not flip with it. For A(2,2) =
            // 0.776236 the response is 1.776236, so the reversed row gives -1.776236 - 1 =
            // -2.776236.
            const double offset = row == col ? -1.0 : 0.0;
            EXPECT_NEAR(t.A(row, col) - offset, sign * (s.A(row, col) - offset),
                        1e-6 * std::max(1.0f, std::abs(s.A(row, col))));
        }
    }
}

TEST(Derivation, CapOffsetIsAddedToA)
{
    Ts9Body s = Derived<Ts9Body>(88200.0);
    Ts9Body t = s;
    t.capOffset.setZero();
    t.numSolve(t.capPairs, t.nonlinearPairs, t.outputPairs);
    EXPECT_TRUE((t.A - Eigen::Matrix<float, 5, 5>::Identity()).isApprox(s.A, 1e-6f));

    // A pair of ground with ground reads no response at all, which leaves only the offset in A and
    // exact zeros in B and C.
    decltype(t.capPairs) grounded;
    grounded.fill(NodePair{0, 0});
    // Copying s again restores the offset that was zeroed above; without it A would come out as
    // zero instead of minus the identity.
    t = s;
    t.numSolve(grounded, t.nonlinearPairs, t.outputPairs);
    EXPECT_EQ(t.A, (-Eigen::Matrix<float, 5, 5>::Identity()).eval());
    EXPECT_TRUE(t.B.isZero(0.0f));
    EXPECT_TRUE(t.C.isZero(0.0f));
}

TEST(Derivation, GroundedCapacitorPairReadsTheNegatedNodeRow)
{
    // (0, 3) for C4 must come out as minus the response of node 3: reversing to (3, 0) negates it.
    Ts9Body s = Derived<Ts9Body>(88200.0);
    Ts9Body t = s;
    auto caps = t.capPairs;
    caps[3] = {3, 0};
    t.numSolve(caps, t.nonlinearPairs, t.outputPairs);
    // Only B and C are compared, since A's row also holds the offset, which keeps its sign.
    EXPECT_EQ(t.B(3, 0), -s.B(3, 0));
    EXPECT_EQ(t.C.row(3), -s.C.row(3));
}

// Runs t at another rate, then fills its stamps with junk. Stamps added onto leftovers would make
// S differ from that of s, which was derived once.
TEST(Derivation, StampingStartsAfreshEveryTime)
{
    Ts9Body s = Derived<Ts9Body>(88200.0);
    Ts9Body t;
    t.sampleRate = 1.0;
    t.UpdateMatrixes();
    t.S.setConstant(99.0);
    t.capGain.setConstant(99.0);
    t.sampleRate = 88200.0;
    t.UpdateMatrixes();
    EXPECT_EQ(s.S, t.S);
    EXPECT_EQ(s.A, t.A);
    EXPECT_EQ(s.K, t.K);
}
