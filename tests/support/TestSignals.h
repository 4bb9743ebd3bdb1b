#pragma once

// The hostile inputs of the bounded-output tables, the same for the engine front and the
// plug-in binary: left carries the signal, right its negation, so both polarities of the
// biased TS808 chain are driven at once.

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

namespace vektest
{

enum class Signal
{
    Noise,   // full-scale white noise
    Square,  // ±1 at 100 Hz
    Bursts,  // full-scale noise, 512 samples on, 512 off
    Sine,    // 0 dBFS at 220 Hz
    DcSteps, // 0 → +2 → −2 → 0 → −2 → +2 → 0, holding each level long enough to settle
};

constexpr Signal allSignals[] = {Signal::Noise, Signal::Square, Signal::Bursts, Signal::Sine,
                                 Signal::DcSteps};

inline const char* NameOf(Signal s)
{
    switch (s)
    {
        case Signal::Noise:
            return "Noise";
        case Signal::Square:
            return "Square";
        case Signal::Bursts:
            return "Bursts";
        case Signal::Sine:
            return "Sine";
        default:
            return "DcSteps";
    }
}

/** "44k1", "48k", "192k": rates as test and row names carry them. */
inline std::string RateName(double rate)
{
    const int kilo = static_cast<int>(rate / 1000.0);
    const int tenth = static_cast<int>(std::lround(rate / 100.0)) % 10;
    return std::to_string(kilo) + "k" + (tenth != 0 ? std::to_string(tenth) : "");
}

/** "gain33" for a normalised input gain of 0.33. */
inline std::string GainName(float gain)
{
    return "gain" + std::to_string(static_cast<int>(std::lround(gain * 100.0f)));
}

inline float PeakOf(Signal s)
{
    return s == Signal::DcSteps ? 2.0f : 1.0f;
}

/** Uniform in [-1, 1), the same sequence on every platform. */
class Noise
{
public:
    explicit Noise(std::uint32_t seed) : state(seed) {}

    float Next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(static_cast<double>(state >> 8) / 8388608.0 - 1.0);
    }

private:
    std::uint32_t state;
};

inline juce::AudioBuffer<float> Make(Signal s, double rate, int length)
{
    juce::AudioBuffer<float> b(2, length);
    Noise noise(0x5eed);
    constexpr float steps[] = {2.0f, 2.0f, -2.0f, -2.0f, 0.0f, -2.0f, 2.0f, 0.0f};
    for (int k = 0; k < length; ++k)
    {
        const double t = k / rate;
        float x = 0.0f;
        switch (s)
        {
            case Signal::Noise:
                x = noise.Next();
                break;
            case Signal::Square:
                x = std::fmod(t * 100.0, 1.0) < 0.5 ? 1.0f : -1.0f;
                break;
            case Signal::Bursts:
                x = (k / 512) % 2 == 0 ? noise.Next() : 0.0f;
                break;
            case Signal::Sine:
                x = static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * 220.0 * t));
                break;
            case Signal::DcSteps:
                x = steps[(8 * k / length) % 8];
                break;
        }
        b.setSample(0, k, x);
        b.setSample(1, k, -x);
    }
    return b;
}

/** Full-scale noise on left, its negation on right, continuing the generator's sequence. */
inline void FillNoise(juce::AudioBuffer<float>& b, Noise& noise)
{
    for (int k = 0; k < b.getNumSamples(); ++k)
    {
        const float x = noise.Next();
        b.setSample(0, k, x);
        b.setSample(1, k, -x);
    }
}

/** Peak of the two sines that play through a quality switch. */
constexpr float twoSinesPeak = 0.5f;

/** A sine of 0.5 at 220 Hz on left and one of 0.4 at 330 Hz on right. */
inline juce::AudioBuffer<float> TwoSines(double rate, int length)
{
    constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;
    juce::AudioBuffer<float> b(2, length);
    for (int k = 0; k < length; ++k)
    {
        const double t = k / rate;
        b.setSample(0, k, static_cast<float>(0.5 * std::sin(twoPi * 220.0 * t)));
        b.setSample(1, k, static_cast<float>(0.4 * std::sin(twoPi * 330.0 * t)));
    }
    return b;
}

/** What a table row looks for in an output: its peak, and where it first went wrong. */
struct Findings
{
    float peak = 0.0f;
    int firstNonFinite = -1;
    int firstSubnormal = -1;
};

inline void Inspect(const juce::AudioBuffer<float>& b, int offset, Findings& f)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int k = 0; k < b.getNumSamples(); ++k)
        {
            const float x = b.getSample(ch, k);
            const int at = offset + k;
            const int kind = std::fpclassify(x);
            if (kind == FP_NAN || kind == FP_INFINITE)
            {
                if (f.firstNonFinite < 0 || at < f.firstNonFinite)
                    f.firstNonFinite = at;
                continue;
            }
            if (kind == FP_SUBNORMAL && (f.firstSubnormal < 0 || at < f.firstSubnormal))
                f.firstSubnormal = at;
            f.peak = std::max(f.peak, std::abs(x));
        }
}

/** True when nothing went wrong and the peak stays within bound. */
inline bool Within(const Findings& f, double bound)
{
    return f.firstNonFinite < 0 && f.firstSubnormal < 0 && f.peak <= bound;
}

/** The failure line of a row: its name, peak and bound, and where it first went wrong. */
inline std::string Describe(const std::string& row, const Findings& f, double bound)
{
    std::ostringstream out;
    out << row << ": peak " << f.peak << " (bound " << bound << "), first non-finite sample "
        << f.firstNonFinite << ", first subnormal sample " << f.firstSubnormal;
    return out.str();
}

/** −90 dBFS: what silence must come down to within one second of any call sequence. */
constexpr float silenceFloor = 3.16e-5f;

} // namespace vektest
