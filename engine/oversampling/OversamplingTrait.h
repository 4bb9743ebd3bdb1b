#pragma once

namespace vek
{

/** Oversampling factor of a chain, by its exponent: factor = 2^(value + 1). */
enum class Oversampling : unsigned
{
    X2 = 0,
    X4 = 1,
    X8 = 2,
    X16 = 3,
};

/** Compile-time shape of one oversampling filter: factor L and prototype length N.
 *  L > 1 is an interpolator over the last 16 base-rate inputs (N = 16·L); L = 1 is a decimator
 *  over the last N stage-rate inputs, decimating by N / 16. */
template <unsigned L, unsigned N>
struct OversamplingTrait
{
    static constexpr unsigned factor = L;
    static constexpr unsigned taps = N;
    static constexpr bool isDecimator = L == 1;

    /** Ring entries, which are also the table columns. */
    static constexpr unsigned ringSize = isDecimator ? N : 16;
    /** Table rows: one per output phase of the interpolator, one per ring position of the decimator. */
    static constexpr unsigned tableRows = N;

    static_assert(L >= 1 && (L & (L - 1)) == 0, "the factor must be a power of two");
    static_assert(N >= 32 && (N & (N - 1)) == 0, "the indices wrap by masking, so N must be a power of two");
    static_assert(isDecimator || N == 16 * L, "an interpolator's prototype has 16 taps per phase");
};

} // namespace vek
