#pragma once

#include "engine/circuit/Inline.h"
#include "engine/oversampling/FilterTables.h"
#include "engine/oversampling/OversamplingTrait.h"

#include <Eigen/Core>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace vek
{

template <typename Trait>
class Oversampler;

/** One oversampling filter over a ring of recent inputs.
 *
 *  The coefficient table is rotated in advance, so every output is one dot product of the whole
 *  ring with one table row, wherever the write index stands.
 *
 *  Interpolator (L > 1): Push one base-rate sample, then call Interpolate L times. Output q of
 *  the n-th push is
 *
 *      y[q] = L * sum_{j=0..15} h[q + L*j] * x[n - j]
 *
 *  the input stuffed with L - 1 zeros per sample and filtered by L·h.
 *
 *  Decimator (L = 1): Push every stage-rate sample; Decimate after each group returns
 *
 *      y = sum_{j=0..N-1} h[j] * w[s - j]
 *
 *  the prototype evaluated at the latest stage-rate sample w[s].
 *
 *  Samples before the first push count as 0. Construction allocates the table and may throw
 *  std::bad_alloc; everything after it runs on the audio thread, allocation-free. */
template <unsigned L, unsigned N>
class Oversampler<OversamplingTrait<L, N>>
{
public:
    using Trait = OversamplingTrait<L, N>;
    using Table = Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

    static constexpr unsigned ringSize = Trait::ringSize;
    static constexpr unsigned tableRows = Trait::tableRows;

    /** Builds the table from the prototype `filter` (N taps). `scaleByFactor` multiplies the
     *  interpolator's taps by L, which restores the unity gain that zero-stuffing takes away;
     *  interpolators pass true. A decimator's L is 1, so there the flag changes nothing. */
    Oversampler(const float* filter, bool scaleByFactor)
        : writeIndex(initialWriteIndex), phaseIndex(initialPhaseIndex),
          table(Table::Zero(tableRows, ringSize))
    {
        set_phase_impulses(filter, scaleByFactor);
        ring.fill(0.0f);
    }

    /** Fills the rotated table from `filter`; see the constructor for the flag. */
    void set_phase_impulses(const float* filter, bool scaleByFactor)
    {
        if constexpr (Trait::isDecimator)
        {
            (void)scaleByFactor;
            // Row i serves the ring when its newest sample sits in slot i - 1, so column k
            // holds the tap for the sample pushed (i + N - 1 - k) mod N pushes ago.
            for (unsigned i = 0; i < N; ++i)
                for (unsigned k = 0; k < N; ++k)
                    table(i, k) = filter[(i + N - 1 - k) & ringMask];
        }
        else
        {
            const float gain = scaleByFactor ? static_cast<float>(L) : 1.0f;
            std::array<float, 16> phase{};
            for (unsigned p = 0; p < L; ++p)
            {
                for (unsigned j = 0; j < 16; ++j)
                    phase[j] = gain * filter[p + L * j];
                // Row p + L·m is used while the newest sample sits in slot (m + 15) mod 16,
                // so column k meets the sample pushed (m + 15 - k) mod 16 pushes ago.
                for (unsigned m = 0; m < 16; ++m)
                    for (unsigned k = 0; k < 16; ++k)
                        table(p + L * m, k) = phase[(m + 15 - k) & ringMask];
            }
        }
    }

    /** Interpolator: one base-rate sample. Decimator: one stage-rate sample. */
    VEK_INLINE void Push(float sample) noexcept
    {
        ring[writeIndex] = sample;
        writeIndex = static_cast<std::uint16_t>((writeIndex + 1u) & ringMask);
        if constexpr (Trait::isDecimator)
            phaseIndex = static_cast<std::uint16_t>((phaseIndex + 1u) & rowMask);
    }

    /** The next of the L stage-rate samples that follow the last Push. */
    VEK_INLINE float Interpolate() noexcept
    {
        static_assert(!Trait::isDecimator, "Interpolate belongs to interpolators (L > 1)");
        phaseIndex = static_cast<std::uint16_t>((phaseIndex + 1u) & rowMask);
        return Dot(phaseIndex);
    }

    /** The base-rate output for the stage-rate samples pushed so far. */
    VEK_INLINE float Decimate() const noexcept
    {
        static_assert(Trait::isDecimator, "Decimate belongs to decimators (L = 1)");
        return Dot(phaseIndex);
    }

    /** Forgets the signal history: ring zeroed, indices as after construction; the table stays. */
    void Reset() noexcept
    {
        ring.fill(0.0f);
        writeIndex = initialWriteIndex;
        phaseIndex = initialPhaseIndex;
    }

    /** False once a NaN or an infinity has entered the ring. */
    bool IsFinite() const noexcept
    {
        for (float v : ring)
            if (!std::isfinite(v))
                return false;
        return true;
    }

    /** Ring slot that the next pushed sample takes. */
    std::uint16_t writeIndex;
    /** Table row of the last interpolated output, or of the next decimated output. */
    std::uint16_t phaseIndex;
    /** The last ringSize inputs, in push order starting at slot 15 (interpolator) or N - 1. */
    alignas(16) std::array<float, ringSize> ring;
    /** The rotated coefficients, tableRows × ringSize; row r is read against the whole ring. */
    Table table;

private:
    static constexpr unsigned ringMask = ringSize - 1;
    static constexpr unsigned rowMask = tableRows - 1;
    static constexpr std::uint16_t initialWriteIndex = ringSize - 1;
    static constexpr std::uint16_t initialPhaseIndex = tableRows - 1;

    /** One table row against the ring, in eight interleaved partial sums: a fixed order of
        additions that any vector width can keep, so the result does not depend on it (only the
        AVX2 routines' fused multiply-adds round differently). */
    VEK_INLINE float Dot(std::uint16_t row) const noexcept
    {
        constexpr unsigned lanes = 8;
        static_assert(ringSize % lanes == 0, "rings hold whole groups of lanes");
        const float* h = table.data() + std::size_t{row} * ringSize;
        const float* x = ring.data();
        float sum[lanes] = {};
        for (unsigned k = 0; k < ringSize; k += lanes)
            for (unsigned j = 0; j < lanes; ++j)
                sum[j] += h[k + j] * x[k + j];
        return ((sum[0] + sum[4]) + (sum[2] + sum[6])) + ((sum[1] + sum[5]) + (sum[3] + sum[7]));
    }
};

/** The x4, x8 and x16 decimators, each built on its own prototype. (The x2 decimator is
 *  Oversampler<OversamplingTrait<1, 32>> on _filter_x2.) */
template <Oversampling factor>
class DownsamplerX : public Oversampler<OversamplingTrait<1, (32u << static_cast<unsigned>(factor))>>
{
    static_assert(factor == Oversampling::X4 || factor == Oversampling::X8 || factor == Oversampling::X16,
                  "DownsamplerX covers the x4, x8 and x16 decimators");

public:
    using Base = Oversampler<OversamplingTrait<1, (32u << static_cast<unsigned>(factor))>>;

    DownsamplerX() : Base(Prototype(), false) {}

private:
    static const float* Prototype() noexcept
    {
        if constexpr (factor == Oversampling::X4)
            return _filter_x4;
        else if constexpr (factor == Oversampling::X8)
            return _filter_x8;
        else
            return _filter_x16;
    }
};

} // namespace vek
