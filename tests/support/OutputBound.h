#pragma once

// How far either chain's output can swing, from the circuit. The front's output is
// 0.35 × V(level wiper), filtered by the decimator; the stage sees the interpolated input.
// Node names are the TS808 body's; the TS9 body has the same clipping and tone sections.
//
// TS808 chain. The emitter follower runs from a 9 V collector supply and drives its output
// through C2 onto R4 to ground. The emitter stays between ground and the base, and the base
// cannot rise more than one junction drop (≈0.5–0.7 V) above the collector, so the emitter
// stays within 0..9.7 V and C2's voltage, which relaxes toward minus the emitter, within
// -9.7..0 V. Their sum, the buffer's output, stays within ±9.7 V whatever the input:
//   |Vbuffer| <= 10 V.
// Clipping stage: the first op-amp holds its inverting input at its input Vin+ = Vbuffer, so its
// output is Vin+ plus the feedback voltage, which the diode pair clamps:
//   |V2| <= |Vin+| + Vclamp,  Vclamp = N Vt ln(1 + I / Is) <= 0.75 V for any current the
// 4.7 k gain leg can pass here (|I| <= 2 |Vin+| / R2, below 25 mA), so Vclamp <= 1 V.
// R1 into R3 || C1, loaded by the tone network (a series R-C to ground as node 1 sees it),
// is an RC network whose capacitors all end at ground: its node voltages stay within the
// range of its drive (maximum principle), |V1| <= max |V2|.
// Tone stage: op-amp 2 holds its inverting input at V1, so
//   V5 = V1 + Rfb · Rtone1 / (Rtone1 + Rtone2) · Iz,  Iz = (V1 - Vc) / (Rp + Rshunt),
// with Rp = Rtone1 || Rtone2 and Vc the tone capacitor's voltage, itself within the range of
// V1; so |Iz| <= 2 max|V1| / (Rp + Rshunt):
//   toneGain = 1 + 2 Rfb Rtone1 / ((Rtone1 + Rtone2)(Rp + Rshunt))   (1.19 at the middle tone step).
// The level divider passes at most V5. Hence
//   peak(TS808) <= 0.35 · decimatorGain · toneGain · (10 V + 1 V),
// which does not grow with the input.
//
// TS9 chain. No buffer and ideal op-amps without rails: the input reaches op-amp 1 through
// the C1-R1 high-pass, whose output x - lowpass(x) lies within the peak-to-peak swing of its
// drive x, so |Vin+| <= 2 · interpolatorGain · 10 · gain · |input|. The rest is as above:
//   peak(TS9) <= 0.35 · decimatorGain · toneGain · (2 · interpolatorGain · 10 · gain · |input| + 1 V).
//
// The oversampling filters ring: the interpolator's output is at most max_p L Σ_j |h[p + L j]|
// times the input's peak, the decimator's at most Σ |h| times the stage's. Both gains are
// computed from the tables the chains run on. Every step above holds while the trapezoidal
// companions keep the RC sections' impulse responses positive, that is at stage rates far
// above the corners: 88.2 kHz and up, as every table row runs.

#include "engine/circuit/PotentiometerLaw.h"
#include "engine/oversampling/FilterTables.h"
#include "engine/stages/Stages.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <ostream>

namespace vektest
{

enum class Chain
{
    Ts9,
    Ts808,
};

inline const char* NameOf(Chain chain)
{
    return chain == Chain::Ts9 ? "TS9" : "TS808";
}

/** How the test framework prints a chain parameter. */
inline void PrintTo(Chain chain, std::ostream* out)
{
    *out << NameOf(chain);
}

constexpr double outputGain = 0.35;
constexpr double inputGainScale = 10.0;
constexpr double bufferSwing = 10.0;
constexpr double diodeClamp = 1.0;

inline const float* PrototypeFor(unsigned factor)
{
    switch (factor)
    {
        case 2:
            return vek::_filter_x2;
        case 4:
            return vek::_filter_x4;
        case 8:
            return vek::_filter_x8;
        default:
            return vek::_filter_x16;
    }
}

/** The largest factor by which the interpolator can exceed its input's peak. */
inline double InterpolatorGain(unsigned factor)
{
    const float* h = PrototypeFor(factor);
    double worst = 0.0;
    for (unsigned p = 0; p < factor; ++p)
    {
        double sum = 0.0;
        for (unsigned j = 0; j < 16; ++j)
            sum += std::abs(static_cast<double>(h[p + factor * j]));
        worst = std::max(worst, factor * sum);
    }
    return worst;
}

/** The largest factor by which the decimator can exceed the stage output's peak. */
inline double DecimatorGain(unsigned factor)
{
    const float* h = PrototypeFor(factor);
    double sum = 0.0;
    for (unsigned k = 0; k < 16 * factor; ++k)
        sum += std::abs(static_cast<double>(h[k]));
    return sum;
}

/** 1 + 2 Rfb Rtone1 / ((Rtone1 + Rtone2)(Rtone1 || Rtone2 + Rshunt)) at a tone step. */
inline double ToneGain(Chain chain, unsigned toneStep)
{
    const vek::PotentiometerResistances pots =
        vek::PotentiometerLaw(vek::PackPotentiometers(0, toneStep, 32), 0, 0.03125f);
    const double parallel = pots.Rtone1 * pots.Rtone2 / (pots.Rtone1 + pots.Rtone2);
    // The two bodies name the second op-amp's feedback and the tone shunt differently.
    const double feedback = chain == Chain::Ts808 ? vek::Ts808Body{}.R4 : vek::Ts9Body{}.R6;
    const double shunt = chain == Chain::Ts808 ? vek::Ts808Body{}.R6 : vek::Ts9Body{}.R5;
    return 1.0 + 2.0 * feedback * pots.Rtone1 / ((pots.Rtone1 + pots.Rtone2) * (parallel + shunt));
}

/** The worst tone gain over every step, for runs that move the tone control. */
inline double WorstToneGain(Chain chain)
{
    double worst = 0.0;
    for (unsigned step = 0; step <= 32; ++step)
        worst = std::max(worst, ToneGain(chain, step));
    return worst;
}

/** The bound on the output peak: normalised input gain (×10 into the chain) and the input's peak. */
inline double PeakBound(Chain chain, unsigned factor, double toneGain, double gain, double inputPeak)
{
    const double stageInput = chain == Chain::Ts808
                                  ? bufferSwing
                                  : 2.0 * InterpolatorGain(factor) * inputGainScale * gain * inputPeak;
    return outputGain * DecimatorGain(factor) * toneGain * (stageInput + diodeClamp);
}

/** The largest bound over the chains and factors a run visits, at one tone step or, for runs
    that move the tone control, at the worst of them. */
inline double PeakBoundOver(std::initializer_list<Chain> chains, std::initializer_list<unsigned> factors,
                            bool anyTone, unsigned toneStep, double gain, double inputPeak)
{
    double worst = 0.0;
    for (Chain chain : chains)
        for (unsigned factor : factors)
        {
            const double toneGain = anyTone ? WorstToneGain(chain) : ToneGain(chain, toneStep);
            worst = std::max(worst, PeakBound(chain, factor, toneGain, gain, inputPeak));
        }
    return worst;
}

} // namespace vektest
