/*
 * Checks how packed potentiometer steps become resistances in ohms. Each test packs three steps in
 * the order drive, tone, level and hands the number to the law, or to UpdateParams of both body
 * stages. The table pins absolute values at chosen steps, while agreement between a carried and a
 * plain packing, and between the two stages, is checked exactly.
 */
#include "engine/circuit/PotentiometerLaw.h"
#include "engine/stages/Stages.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vek;

namespace
{
// A NaN reference marks a value the table leaves out. Otherwise the tolerance is relative with a
// floor of 1e-6: 51000 allows about 0.0102, 1 allows 1e-6.
void ExpectOhms(double expected, double actual, const char* what)
{
    if (std::isnan(expected))
        return;
    EXPECT_NEAR(expected, actual, std::max(std::abs(expected) * 2e-7, 1e-6)) << what;
}
} // namespace

TEST(PotentiometerLaw, TableOfSteps)
{
    const double x = NAN;
    struct Row
    {
        unsigned step;
        double drive, driveModded, tone1, tone2, level, levelTop;
    };
    const Row rows[] = {
        {0, 51000, 10000, 1.0172485, 19998.982, 1000, 99000},
        {1, 53582.598, 12794.369, 50.330555, 19949.670, 4093.71875, 95906.28125},
        {16, 142372, 108864.5, 10000.5, 9999.5, 50499.5, 49500.5},
        {31, x, x, 19950.670, 49.330078, x, x},
        {32, 551000, 551000, 19999.982, 0.017578125, 99999, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.step);
        const unsigned packed = PackPotentiometers(row.step, row.step, row.step);
        // 0.03125 is 1/32, so step 16 is half travel: the table's level is 1000 + 98999 * 0.5 =
        // 50499.5.
        const auto plain = PotentiometerLaw(packed, 0, 0.03125f);
        const auto modded = PotentiometerLaw(packed, 1, 0.03125f);
        ExpectOhms(row.drive, plain.Rdrive, "Rdrive");
        ExpectOhms(row.driveModded, modded.Rdrive, "Rdrive modded");
        ExpectOhms(row.tone1, plain.Rtone1, "Rtone1");
        ExpectOhms(row.tone2, plain.Rtone2, "Rtone2");
        ExpectOhms(row.level, plain.Rlevel, "Rlevel");
        ExpectOhms(row.levelTop, plain.RlevelTop, "RlevelTop");
        EXPECT_EQ(100000.0, plain.Rlevel + plain.RlevelTop);
    }
}

TEST(PotentiometerLaw, PackingIsBaseThirtyThree)
{
    // Drive is the highest digit and level the lowest: 32 * 1089 + 0 * 33 + 16 = 34864.
    EXPECT_EQ(34864u, PackPotentiometers(32, 0, 16));
    EXPECT_EQ(35936u, PackPotentiometers(32, 32, 32));
    // Tone 33 carries into drive: the law then sees drive + 1 and tone 0.
    const auto carried = PotentiometerLaw(PackPotentiometers(3, 33, 5), 0, 0.03125f);
    // Both calls pass the same number, 4361: 3 * 1089 + 33 * 33 + 5 equals 4 * 1089 + 5.
    const auto plain = PotentiometerLaw(PackPotentiometers(4, 0, 5), 0, 0.03125f);
    EXPECT_EQ(plain.Rdrive, carried.Rdrive);
    EXPECT_EQ(plain.Rtone1, carried.Rtone1);
    // Drive beyond 32 continues the law past 551 k.
    EXPECT_GT(PotentiometerLaw(PackPotentiometers(33, 0, 0), 0, 0.03125f).Rdrive, 551000.0);
}

TEST(PotentiometerLaw, BothBodyStagesApplyTheSameLaw)
{
    Ts9Body ts9;
    Ts808Body ts808;
    ts9.modded = ts808.modded = 1;
    ts9.UpdateParams(PackPotentiometers(5, 27, 11));
    ts808.UpdateParams(PackPotentiometers(5, 27, 11));
    EXPECT_EQ(ts9.Rdrive, ts808.Rdrive);
    EXPECT_EQ(ts9.Rtone1, ts808.Rtone1);
    EXPECT_EQ(ts9.Rtone2, ts808.Rtone2);
    EXPECT_EQ(ts9.RlevelTop, ts808.RlevelTop);
    EXPECT_EQ(ts9.Rlevel, ts808.Rlevel);
    EXPECT_EQ(1.0, ts9.R6 / 1000.0); // untouched by the law
}
