/*
 * Holds the project's 2x2 LDLT solver to the results of Eigen's own LDLT. EigenStep builds the
 * expected step from Eigen's factors, and the first test compares it with compute followed by
 * solve over random and hand-picked matrices. The second shows that the upper entry has no
 * influence, so a matrix that is not symmetric is solved as if its lower entry stood on both
 * sides.
 */
#include "engine/circuit/Ldlt2.h"

#include <Eigen/Cholesky>
#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace vek;

namespace
{
// The step as Eigen's LDLT gives it, with the 1/FLT_MAX pivot rule.
Eigen::Vector2f EigenStep(const Eigen::Matrix2f& J, const Eigen::Vector2f& r)
{
    Eigen::LDLT<Eigen::Matrix2f, Eigen::Lower> ldlt(J);
    Eigen::Vector2f x = ldlt.transpositionsP() * r;
    ldlt.matrixL().solveInPlace(x);
    // A pivot no larger than about 2.9e-39 gives a zero component instead of a division that could
    // overflow.
    for (int k = 0; k < 2; ++k)
        x(k) = std::abs(ldlt.vectorD()(k)) > 1.0f / FLT_MAX ? x(k) / ldlt.vectorD()(k) : 0.0f;
    ldlt.matrixU().solveInPlace(x);
    return ldlt.transpositionsP().transpose() * x;
}
} // namespace

TEST(Ldlt2, StepsEqualEigensLdltBitForBit)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> entry(-1e4f, 1e4f);
    std::vector<Eigen::Matrix2f> cases;
    for (int n = 0; n < 5000; ++n)
        cases.push_back(
            (Eigen::Matrix2f() << entry(random), entry(random), entry(random), entry(random)).finished());
    cases.push_back((Eigen::Matrix2f() << 0, 5, 3, 0).finished());     // zero diagonal
    cases.push_back((Eigen::Matrix2f() << 2, 9, 2, 2).finished());     // tie: keeps the order
    // The second pivot is 1 - 1 * 1 = 0, so its component of the step is zero.
    cases.push_back((Eigen::Matrix2f() << 1, 0, 1, 1).finished());     // singular after one step
    // 7 is larger in magnitude than -3, so it becomes the first pivot.
    cases.push_back((Eigen::Matrix2f() << -3, 0, 0.5f, 7).finished()); // pivots swapped
    for (const auto& J : cases)
    {
        Ldlt2 ldlt;
        ldlt.compute(J);
        const Eigen::Vector2f r(entry(random), entry(random));
        const Eigen::Vector2f ours = ldlt.solve(r), theirs = EigenStep(J, r);
        ASSERT_EQ(0, std::memcmp(ours.data(), theirs.data(), sizeof(float) * 2)) << J << "\n"
                                                                                 << ours << "\n"
                                                                                 << theirs;
    }
}

TEST(Ldlt2, ReadsOnlyTheLowerTriangle)
{
    Eigen::Matrix2f J;
    J << 2.0f, 123.0f, 0.5f, -3.0f;
    Ldlt2 a, b;
    a.compute(J);
    // Changes the upper entry alone, after a has been computed from the old value.
    J(0, 1) = -9.0f;
    b.compute(J);
    const Eigen::Vector2f r(1.0f, 2.0f);
    EXPECT_EQ(a.solve(r), b.solve(r));
}
