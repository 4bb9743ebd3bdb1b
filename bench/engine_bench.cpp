// Cost of the engine per base-rate sample and channel, of one potentiometer change, and of a
// block in which the knobs move.
#include "engine/front/FloatingPointScope.h"
#include "engine/front/ModelProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace vek;

namespace
{

constexpr double rate = 48000.0;
constexpr int blockSize = 256;

// state.range(0): 0 TS9, 1 TS808; range(1): oversampling setting 1..4; range(2): channels 1 (MM) or 2 (SS);
// range(3): 0 the instruction set the CPU reports, 1 the baseline routines.
void BlockProcessing(benchmark::State& state)
{
    const bool ts808 = state.range(0) == 1;
    const auto setting = static_cast<unsigned>(state.range(1));
    const int channels = static_cast<int>(state.range(2));
    const bool baseline = state.range(3) == 1;

    auto engine = std::make_unique<ModelProcessor>();
    if (baseline)
        engine->UseInstructionSet(InstructionSet::Baseline);
    engine->SetRoutingAndOversampling(channels, channels, setting);
    // The model index runs opposite to range(0): benchmark argument 1 (TS808) selects model 0, and
    // argument 0 selects model 1.
    engine->SetModelTS(ts808 ? 0 : 1);
    engine->SetStateTS(16, 16, 32);
    engine->SetInputGain(0.33f);
    engine->SetBaseSamplerate(rate);

    juce::AudioSampleBuffer block(2, blockSize);
    float phase = 0.0f;
    const FloatingPointScope floatingPointMode;
    for (auto _ : state)
    {
        // Refilling outside the timed span keeps the cost of the sines out of the result. It is
        // repeated per iteration so that Process never starts from whatever the previous call left
        // in the block, and phase carries over so that the tone has no jump at a block edge.
        state.PauseTiming();
        for (int n = 0; n < blockSize; ++n, phase += 0.0261799f) // 200 Hz
            for (int ch = 0; ch < 2; ++ch)
                block.setSample(ch, n, 0.3f * std::sin(phase));
        state.ResumeTiming();
        engine->Process(block);
        benchmark::DoNotOptimize(block.getReadPointer(0));
    }
    // For example, 1000 iterations in stereo give 1000 * 256 * 2 = 512000 samples, counted at the
    // base rate.
    const double samples = static_cast<double>(state.iterations()) * blockSize * channels;
    // Newton passes per stage solve, over every stage of the chain and the channels in use.
    double passes = 0.0, solves = 0.0;
    const auto count = [&](auto& holder)
    {
        for (int ch = 0; ch < channels; ++ch)
            std::apply(
                [&](auto&... stage)
                {
                    ((passes += stage.passes), ...);
                    // One solve is counted per stage and oversampled sample of this channel. With
                    // 512000 samples in stereo at setting 2, that is 512000 / 2 * 4 = 1024000
                    // solves for a stage.
                    solves += static_cast<double>(sizeof...(stage)) * samples / channels * (1 << setting);
                },
                holder.solvers[ch].stages);
    };
    ts808 ? count(engine->ts808Holder) : count(engine->ts9Holder);
    state.counters["passes/solve"] = passes / solves;
    // The inverted rate is elapsed seconds per sample, so 512000 samples in 0.0512 s give 1e-7, or
    // 100 ns.
    state.counters["ns/sample/ch"] =
        benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds of audio per elapsed second; the channels play together, so they are divided out
    // first.
    state.counters["x realtime"] = benchmark::Counter(samples / channels / rate, benchmark::Counter::kIsRate);
    state.SetLabel(std::string(ts808 ? "TS808" : "TS9") + " x" + std::to_string(1 << setting) +
                   (channels == 2 ? " SS" : " MM") + (baseline ? " baseline" : ""));
}

// One drive change as the audio thread sees it: requested, then derived (both body stages)
// and adopted at the start of a block.
void PotentiometerChange(benchmark::State& state)
{
    auto engine = std::make_unique<ModelProcessor>();
    engine->SetRoutingAndOversampling(2, 2, 2);
    engine->SetBaseSamplerate(rate);
    unsigned drive = 0;
    const FloatingPointScope floatingPointMode;
    for (auto _ : state)
    {
        engine->SetStateTS(++drive % 33, 16, 16);
        engine->PullConfiguration();
    }
}

// A 64-frame stereo block at the default program (TS808, four-fold, mono processing to both
// outputs). range(0): 1 when drive, tone and level each move before the block, as automation
// of all three plays, 0 when nothing changes.
void BlockWithKnobChanges(benchmark::State& state)
{
    const bool changes = state.range(0) == 1;
    constexpr int frames = 64;
    auto engine = std::make_unique<ModelProcessor>();
    engine->SetRoutingAndOversampling(1, 2, 2);
    engine->SetModelTS(0);
    engine->SetStateTS(0, 16, 32);
    engine->SetInputGain(0.33f);
    engine->SetBaseSamplerate(rate);

    juce::AudioSampleBuffer block(2, frames);
    float phase = 0.0f;
    unsigned step = 0;
    const FloatingPointScope floatingPointMode;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int n = 0; n < frames; ++n, phase += 0.0261799f)
            for (int ch = 0; ch < 2; ++ch)
                block.setSample(ch, n, 0.3f * std::sin(phase));
        state.ResumeTiming();
        if (changes)
        {
            // One step of each knob, as the processor requests them: all three pots each time.
            ++step;
            engine->SetStateTS(step % 33, 16, 32);
            engine->SetStateTS(step % 33, (16 + step) % 33, 32);
            engine->SetStateTS(step % 33, (16 + step) % 33, (32 + step) % 33);
        }
        engine->Process(block);
        benchmark::DoNotOptimize(block.getReadPointer(0));
    }
    state.SetLabel(changes ? "drive, tone and level change" : "no change");
}

} // namespace

BENCHMARK(BlockProcessing)
    ->ArgsProduct({{0, 1}, {1, 2, 3, 4}, {1, 2}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.3);
BENCHMARK(PotentiometerChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BlockWithKnobChanges)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

BENCHMARK_MAIN();
