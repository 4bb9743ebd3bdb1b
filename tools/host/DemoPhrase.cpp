#include "DemoPhrase.h"

#include <cmath>
#include <vector>

namespace vekhost
{
namespace
{
struct Note
{
    double start;    // seconds
    double midi;     // MIDI note number
    double duration; // seconds until the string is damped
};

// E minor pentatonic riff, then an E5 power chord (E2, B2, E3) left to ring.
const Note phrase[] = {
    {0.00, 40, 0.40}, {0.40, 43, 0.20}, {0.60, 45, 0.40}, {1.00, 47, 0.20},
    {1.20, 50, 0.40}, {1.60, 52, 0.60}, {2.20, 50, 0.20}, {2.40, 47, 0.20},
    {2.60, 45, 0.40}, {3.00, 40, 3.00}, {3.01, 47, 2.99}, {3.02, 52, 2.98},
};
constexpr double phraseLength = 6.2;

/** One plucked string: a delay line of one period filled with a noise burst, fed
    back through a two-point average (the string's loss) and a decay factor,
      y[n] = x[n] + g * (y[n - N] + y[n - N - 1]) / 2. */
void pluck(float* out, int length, double sampleRate, const Note& note, juce::Random& random)
{
    const double frequency = 440.0 * std::pow(2.0, (note.midi - 69.0) / 12.0);
    const int period = std::max(2, static_cast<int>(std::lround(sampleRate / frequency)));
    std::vector<float> line(static_cast<size_t>(period));
    for (auto& s : line)
        s = random.nextFloat() * 2.0f - 1.0f;

    // Pick position a quarter along the string: comb the burst once.
    for (int i = period - 1; i >= period / 4; --i)
        line[static_cast<size_t>(i)] -= line[static_cast<size_t>(i - period / 4)];

    const int start = static_cast<int>(note.start * sampleRate);
    const int ringing = static_cast<int>(note.duration * sampleRate);
    const int damping = static_cast<int>(0.05 * sampleRate);
    const float decay = 0.996f;
    float previous = 0.0f;
    for (int n = 0; n < ringing + damping && start + n < length; ++n)
    {
        auto& s = line[static_cast<size_t>(n % period)];
        const float current = s;
        const float gain =
            n < ringing ? 1.0f : 1.0f - static_cast<float>(n - ringing) / static_cast<float>(damping);
        out[start + n] += 0.25f * current * gain;
        s = decay * 0.5f * (current + previous);
        previous = current;
    }
}
} // namespace

juce::AudioBuffer<float> demoPhrase(double sampleRate)
{
    const int length = static_cast<int>(phraseLength * sampleRate);
    juce::AudioBuffer<float> buffer(1, length);
    buffer.clear();
    juce::Random random(0x5665); // fixed seed: the demo is the same every time
    for (const auto& note : phrase)
        pluck(buffer.getWritePointer(0), length, sampleRate, note, random);

    const float peak = buffer.getMagnitude(0, 0, length);
    if (peak > 0.0f)
        buffer.applyGain(0.5f / peak);
    return buffer;
}

juce::AudioBuffer<float> demoInput(double sampleRate, int channels)
{
    const auto phrase = demoPhrase(sampleRate);
    juce::AudioBuffer<float> b(channels, static_cast<int>(sampleRate));
    for (int ch = 0; ch < channels; ++ch)
        for (int n = 0; n < b.getNumSamples(); ++n)
            b.setSample(ch, n, phrase.getSample(0, (n + 4000 * ch) % phrase.getNumSamples()));
    return b;
}

} // namespace vekhost
