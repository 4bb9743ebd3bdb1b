/*
 * Checks the diode and transistor models on their own, without a stage around them. Currents and
 * slopes are compared with closed formulas, finite differences, the double-precision evaluations
 * and a second route through the dual-number rules. Many checks ask for exact equality, so a
 * change in rounding order or in where a value narrows to float fails them even when the formula
 * stays right. The inputs cover conduction, reverse bias and the region where the exponential
 * continues as a straight line.
 */
#include "engine/circuit/Devices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

using namespace vek;

TEST(Devices, ParametersAsFormedInSinglePrecision)
{
    EXPECT_FLOAT_EQ(22.246277f, DiodeTS{}.a);
    EXPECT_FLOAT_EQ(21.653458f, DiodeTS_A{}.a);
    const TransistorNPN_vek q;
    EXPECT_FLOAT_EQ(0.8782894f, q.alphaR);
    EXPECT_FLOAT_EQ(9.2456882e-11f, q.constIsOverAlphaR.value);
    EXPECT_FLOAT_EQ(6.2251923e-13f, q.constIsOverBetaF.value);
    EXPECT_FLOAT_EQ(1.1252985e-11f, q.constIsOverBetaR.value);
    EXPECT_FLOAT_EQ(38.461536f, q.constInvVt.value);
}

TEST(Devices, LimitedExponentialTurnsLinearAbove40)
{
    EXPECT_EQ(std::exp(40.0f), LimitedExp(40.0f));
    const float above = std::nextafter(40.0f, 50.0f);
    // The continuation is e^40 * (z - 39), the tangent at 40: it gives e^40 at z = 40 and twice
    // that at z = 41.
    EXPECT_EQ(static_cast<float>((static_cast<double>(above) - 39.0) * 2.3538526683702e17),
              LimitedExp(above));
    EXPECT_EQ(static_cast<float>(2.0 * 2.3538526683702e17), LimitedExp(41.0f));
    EXPECT_EQ(static_cast<float>(std::exp(12.5)), LimitedExpDouble(12.5f));
    EXPECT_EQ(LimitedExp(45.0f), LimitedExpDouble(45.0f));
    // Value and slope continuous at the boundary.
    EXPECT_NEAR(1.0, LimitedExp(above) / std::exp(40.0), 1e-5);
}

TEST(Devices, DiodePairAtAndAroundZero)
{
    DiodeTS d;
    DiodeTS_A da;
    d.Evaluate(0.0f);
    da.Evaluate(0.0f);
    EXPECT_EQ(0.0f, d.current);
    EXPECT_EQ(0.0f, da.current);
    // Zero volts belongs to the conducting side, so the current is zero but the slope is a * Is.
    // With a zero slope here the Newton step would miss the diode at its usual starting point.
    EXPECT_EQ(d.a * d.Is, d.conductance);
    EXPECT_EQ(da.a * da.Is, da.conductance);

    d.Evaluate(-0.0f); // -0 counts as >= 0
    EXPECT_EQ(d.a * d.Is, d.conductance);

    // The two types conduct in opposite directions: DiodeTS for positive voltages, DiodeTS_A for
    // negative ones. Here both are blocked, and current and slope are exactly zero.
    d.Evaluate(-0.1f);
    da.Evaluate(0.1f);
    EXPECT_EQ(0.0f, d.current);
    EXPECT_EQ(0.0f, d.conductance);
    EXPECT_EQ(0.0f, da.current);
    EXPECT_EQ(0.0f, da.conductance);

    d.Evaluate(0.5f);
    da.Evaluate(-0.5f);
    EXPECT_NEAR(d.Is * (std::exp(d.a * 0.5) - 1.0), d.current, 1e-6 * d.current);
    EXPECT_NEAR(da.Is * (std::exp(da.a * 0.5) - 1.0), da.current, 1e-6 * da.current);
    EXPECT_GT(da.current, 0.0f);

    // NaN counts as blocked, so neither the current nor the conductance carries it on.
    d.Evaluate(NAN);
    EXPECT_EQ(0.0f, d.current);
    EXPECT_EQ(0.0f, d.conductance);
}

TEST(Devices, DiodeContinuationBoundary)
{
    DiodeTS d;
    DiodeTS_A da;
    const float atBoundary = 40.0f / d.a;
    d.Evaluate(atBoundary);
    const float z = d.a * atBoundary;
    // 40 / a is rounded, so multiplying back by a can land just above 40, where the exponential no
    // longer applies.
    if (z <= 40.0f)
    {
        EXPECT_EQ((d.a * d.Is) * std::exp(z), d.conductance);
    }
    // a * 3 is about 66.7, well past 40, so the conductance stays at its boundary value while the
    // current keeps growing linearly.
    d.Evaluate(3.0f);
    const double e40 = 2.3538526683702e17;
    EXPECT_EQ(static_cast<float>(static_cast<double>(d.a * d.Is) * e40), d.conductance);
    // The order of narrowing matters for equality: the continued exponential becomes a float
    // first, then 1 is subtracted and Is multiplied in double.
    EXPECT_EQ(
        static_cast<float>((static_cast<double>(static_cast<float>((d.a * 3.0f - 39.0) * e40)) - 1.0) * d.Is),
        d.current);
    da.Evaluate(-3.0f);
    EXPECT_EQ(static_cast<float>(static_cast<double>(da.a * da.Is) * e40), da.conductance);
}

TEST(Devices, TransistorDerivativesMatchFiniteDifferences)
{
    TransistorNPN_vek q;
    struct Point
    {
        float vbe, vbc;
    };
    for (Point pt : {Point{0.6f, -4.0f}, Point{0.1f, 0.2f}, Point{-0.3f, -0.5f}})
    {
        q.Evaluate(pt.vbe, pt.vbc);
        const DualValue iB = q.iB, iC = q.iC;
        // A central difference is off by about (h / Vt)^2 / 6, here 0.038^2 / 6 = 2.5e-4, which
        // fits the 1e-3 tolerance. A much smaller h would lose the difference in float rounding.
        const float h = 1e-3f;
        auto at = [&](float be, float bc)
        {
            TransistorNPN_vek t;
            t.Evaluate(be, bc);
            return std::pair<double, double>(t.iB.value, t.iC.value);
        };
        const auto pBE = at(pt.vbe + h, pt.vbc), mBE = at(pt.vbe - h, pt.vbc);
        const auto pBC = at(pt.vbe, pt.vbc + h), mBC = at(pt.vbe, pt.vbc - h);
        const auto close = [](double expected, double actual)
        { EXPECT_NEAR(expected, actual, 1e-3 * std::abs(expected) + 1e-15); };
        close((pBE.first - mBE.first) / (2 * h), iB.dBE);
        close((pBE.second - mBE.second) / (2 * h), iC.dBE);
        close((pBC.first - mBC.first) / (2 * h), iB.dBC);
        close((pBC.second - mBC.second) / (2 * h), iC.dBC);
    }
    // Transport form: both junctions off gives the two leakage terms.
    q.Evaluate(0.0f, 0.0f);
    EXPECT_EQ(0.0f, q.iB.value);
    EXPECT_EQ(0.0f, q.iC.value);
}

TEST(Devices, TransistorContinuationTakesItsOwnSlope)
{
    // The Newton step needs d/dv of the function it solves: on the continuation that is
    // e^40 / Vt, not the continued value times 1 / Vt.
    for (const bool dual : {false, true})
    {
        TransistorNPN_vek q;
        const float vbe = 1.2f; // z = 46 > 40
        dual ? q.EvaluateDual(vbe, vbe) : q.Evaluate(vbe, vbe);
        // At z = 46.15 the continued value is 7.15 times e^40, so a slope taken from the value
        // would be about seven times too steep.
        const float slope = static_cast<float>(expOf40) * q.constInvVt.value;
        EXPECT_EQ(q.constIs.value * slope, q.iC.dBE) << dual;
        EXPECT_EQ(q.constIsOverBetaR.value * slope, q.iB.dBC) << dual;
    }
}

TEST(Devices, ExactEvaluationsAgreeWithSinglePrecision)
{
    const auto close = [](double expected, float actual)
    { EXPECT_NEAR(expected, actual, 2e-6 * std::abs(expected) + 1e-20); };
    TransistorNPN_vek q;
    // The last pair puts both junctions on the continuation: 1.3 V gives z = 50 and 1.1 V gives z
    // = 42.3.
    for (const auto& [vbe, vbc] : {std::pair{0.65f, -4.0f}, {-0.3f, 0.55f}, {1.3f, 1.1f}})
    {
        q.Evaluate(vbe, vbc);
        // Index 0 is the base current and 1 the collector current; the columns of d are the slopes
        // over vbe and vbc.
        double i[2], d[2][2];
        q.EvaluateExact(vbe, vbc, i, d);
        close(i[0], q.iB.value), close(i[1], q.iC.value);
        close(d[0][0], q.iB.dBE), close(d[0][1], q.iB.dBC);
        close(d[1][0], q.iC.dBE), close(d[1][1], q.iC.dBC);
    }
    DiodeTS diode;
    for (const float v : {0.0f, 0.4f, 1.9f})
    {
        diode.Evaluate(v);
        double i, g;
        // The exact diode takes the product a * v, formed here in double, while Evaluate takes the
        // voltage itself.
        diode.EvaluateExact(static_cast<double>(diode.a) * v, i, g);
        close(i, diode.current), close(g, diode.conductance);
    }
}

TEST(Devices, JunctionLimitingShortensOnlyLargeForwardSteps)
{
    // The first argument of LimitJunctionStep is the proposed voltage, the second the one it
    // starts from.
    const double nVt = 0.026, vCrit = CriticalVoltage(nVt, 8.12038978e-11);
    EXPECT_NEAR(0.5, vCrit, 0.05);
    EXPECT_EQ(0.3, LimitJunctionStep(0.3, 0.0, nVt, vCrit)) << "below the critical voltage";
    EXPECT_EQ(-5.0, LimitJunctionStep(-5.0, 0.7, nVt, vCrit)) << "a step back";
    EXPECT_EQ(0.71, LimitJunctionStep(0.71, 0.7, nVt, vCrit)) << "a small step";
    const double limited = LimitJunctionStep(20.0, 0.7, nVt, vCrit);
    EXPECT_GT(limited, 0.7);
    // From 0.7 V a proposed 20 V must end below 0.7 + 10 * 0.026 = 0.96 V.
    EXPECT_LT(limited, 0.7 + 10 * nVt) << "a jump of decades in the current becomes a few nVt";
}

TEST(Devices, TransistorClosedFormEqualsTheDualRules)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> voltage(-12.0f, 2.0f);
    // A byte comparison also tells 0 from -0, which == would take as equal.
    const auto same = [](const DualValue& a, const DualValue& b)
    { return std::memcmp(&a, &b, sizeof(DualValue)) == 0; };
    for (int n = 0; n < 20000; ++n)
    {
        const float vbe = voltage(random), vbc = voltage(random);
        TransistorNPN_vek closed, dual;
        closed.Evaluate(vbe, vbc);
        dual.EvaluateDual(vbe, vbc);
        ASSERT_TRUE(same(closed.iB, dual.iB) && same(closed.iC, dual.iC)) << vbe << " " << vbc;
    }
}

TEST(Devices, DeepReverseBiasNarrowsToZeroEitherWay)
{
    // Half of the smallest float is about e^-103.97, so results below it round to zero. At -104.5
    // that has happened, while e^-103 still gives the smallest subnormal.
    for (float z = -104.5f; z > -140.0f; z -= 0.37f)
    {
        EXPECT_EQ(0.0f, static_cast<float>(std::exp(static_cast<double>(z)))) << z;
        EXPECT_EQ(0.0f, LimitedExpDouble(z));
    }
    EXPECT_GT(LimitedExpDouble(-103.0f), 0.0f);
}
