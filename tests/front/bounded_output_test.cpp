// Both chains stay within the swing their circuit allows for every hostile input, rate,
// factor, input gain and drive, and silence comes back after any sequence of calls.
// The bounds and their derivation are in support/OutputBound.h.
#include "engine/front/FloatingPointScope.h"
#include "engine/front/ModelProcessor.h"
#include "support/OutputBound.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace vektest;

namespace
{

constexpr int rowLength = 4096;
constexpr int blockSize = 256;
constexpr unsigned toneStep = 16;
constexpr unsigned levelStep = 32; // the level divider fully open: the largest output
constexpr double tableRates[] = {44100.0, 48000.0, 96000.0, 192000.0};
constexpr unsigned settings[] = {1, 2, 3, 4};
constexpr float gains[] = {0.33f, 0.6f, 1.0f};
constexpr unsigned driveSteps[] = {0, 32};

unsigned FactorOf(unsigned setting)
{
    return 1u << setting;
}

int ModelSwitchFor(Chain chain)
{
    return chain == Chain::Ts9 ? 1 : 0;
}

// The gain ramps have tests of their own: here a run starts at its gains.
template <class Holder>
void SkipRamps(Holder& holder)
{
    holder.inputGain = holder.targetInputGain;
    holder.outputGain = holder.targetOutputGain;
}

/** An engine at one rate and factor, brought to its rest state once; every row starts from
    that state with fresh filter histories, so rows neither wait for a settle nor inherit
    what an earlier row left. */
class RestingEngine
{
public:
    RestingEngine(double rate, unsigned setting)
    {
        engine->SetRoutingAndOversampling(2, 2, setting);
        engine->SetModelTS(0);
        engine->SetStateTS(0, toneStep, levelStep);
        engine->SetBaseSamplerate(rate);
        engine->PullConfiguration();
        ts9.Capture(engine->ts9Holder.solvers[0].Stage<0>());
        input.Capture(engine->ts808Holder.solvers[0].Stage<0>());
        body.Capture(engine->ts808Holder.solvers[0].Stage<1>());
    }

    void StartRow(Chain chain, float gain, unsigned drive)
    {
        engine->SetModelTS(ModelSwitchFor(chain));
        engine->SetStateTS(drive, toneStep, levelStep);
        engine->SetInputGain(gain);
        engine->PullConfiguration();
        for (auto& solver : engine->ts9Holder.solvers)
        {
            ts9.ApplyTo(solver.Stage<0>());
            solver.ResetFilters();
        }
        for (auto& solver : engine->ts808Holder.solvers)
        {
            input.ApplyTo(solver.Stage<0>());
            body.ApplyTo(solver.Stage<1>());
            solver.ResetFilters();
        }
        SkipRamps(engine->ts9Holder);
        SkipRamps(engine->ts808Holder);
    }

    /** The signal through the engine in blocks, outside the processor's flush-to-zero scope
        so that a subnormal the engine makes on its own shows. */
    Findings Run(const juce::AudioBuffer<float>& in)
    {
        Findings findings;
        juce::AudioSampleBuffer block(2, blockSize);
        for (int start = 0; start < in.getNumSamples(); start += blockSize)
        {
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom(ch, 0, in, ch, start, blockSize);
            engine->Process(block);
            Inspect(block, start, findings);
        }
        return findings;
    }

private:
    std::unique_ptr<vek::ModelProcessor> engine = std::make_unique<vek::ModelProcessor>();
    vek::StageState<vek::Ts9Body> ts9;
    vek::StageState<vek::Ts808Input> input;
    vek::StageState<vek::Ts808Body> body;
};

struct TableCase
{
    Chain chain;
    unsigned setting;
    double rate;
};

std::vector<TableCase> TableCases()
{
    std::vector<TableCase> cases;
    for (Chain chain : {Chain::Ts9, Chain::Ts808})
        for (unsigned setting : settings)
            for (double rate : tableRates)
                cases.push_back({chain, setting, rate});
    return cases;
}

std::string CaseName(const TableCase& c)
{
    return std::string(NameOf(c.chain)) + "_x" + std::to_string(FactorOf(c.setting)) + "_" + RateName(c.rate);
}

void PrintTo(const TableCase& c, std::ostream* out)
{
    *out << CaseName(c);
}

class BoundedOutput : public testing::TestWithParam<TableCase>
{
};

// A case runs its thirty rows of input, input gain and drive on one resting engine.
TEST_P(BoundedOutput, ForEveryInputGainAndDrive)
{
    const TableCase c = GetParam();
    RestingEngine engine(c.rate, c.setting);
    const double toneGain = ToneGain(c.chain, toneStep);
    for (Signal signal : allSignals)
    {
        const auto in = Make(signal, c.rate, rowLength);
        for (float gain : gains)
            for (unsigned drive : driveSteps)
            {
                const std::string row = CaseName(c) + "_" + NameOf(signal) + "_" + GainName(gain) + "_drive" +
                                        std::to_string(drive);
                engine.StartRow(c.chain, gain, drive);
                const Findings findings = engine.Run(in);
                const double bound = PeakBound(c.chain, FactorOf(c.setting), toneGain, gain, PeakOf(signal));
                RecordProperty(row, std::to_string(findings.peak));
                EXPECT_TRUE(Within(findings, bound)) << Describe(row, findings, bound);
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BoundedOutput, testing::ValuesIn(TableCases()),
                         [](const testing::TestParamInfo<TableCase>& info) { return CaseName(info.param); });

// ---- Call sequences ----
// They run in the processor's flush-to-zero scope, as a host's blocks do: the silence at
// their end decays into the subnormal range otherwise.

std::unique_ptr<vek::ModelProcessor> EngineFor(Chain chain, unsigned setting, float gain)
{
    auto engine = std::make_unique<vek::ModelProcessor>();
    engine->SetRoutingAndOversampling(2, 2, setting);
    engine->SetModelTS(ModelSwitchFor(chain));
    engine->SetStateTS(0, toneStep, levelStep);
    engine->SetInputGain(gain);
    return engine;
}

/** Peak after one second of silence, over the next tenth of a second. */
float SilencePeakAfterOneSecond(vek::ModelProcessor& engine, double rate)
{
    juce::AudioSampleBuffer block(2, blockSize);
    const int settleBlocks = static_cast<int>(rate) / blockSize + 1;
    const int measuredBlocks = static_cast<int>(rate) / (10 * blockSize) + 1;
    float peak = 0.0f;
    for (int n = 0; n < settleBlocks + measuredBlocks; ++n)
    {
        block.clear();
        engine.Process(block);
        if (n >= settleBlocks)
            for (int ch = 0; ch < 2; ++ch)
            {
                const float magnitude = block.getMagnitude(ch, 0, blockSize);
                // A NaN compares false: make it fail the floor.
                peak = std::isfinite(magnitude) ? std::max(peak, magnitude) : INFINITY;
            }
    }
    return peak;
}

class QualitySwitch : public testing::TestWithParam<Chain>
{
};

TEST_P(QualitySwitch, WhileSinesPlay)
{
    const Chain chain = GetParam();
    constexpr double rate = 44100.0;
    constexpr int block = 128;
    auto engine = EngineFor(chain, 1, 0.33f);
    engine->SetBaseSamplerate(rate);
    const vek::FloatingPointScope floatingPointMode;

    const double bound = PeakBoundOver({chain}, {2, 4}, false, toneStep, 0.33f, twoSinesPeak);
    const int switchBlock = static_cast<int>(0.5 * rate) / block;
    const auto sines = TwoSines(rate, static_cast<int>(rate));
    juce::AudioSampleBuffer buffer(2, block);
    Findings findings;
    for (int n = 0; n < sines.getNumSamples() / block; ++n)
    {
        if (n == switchBlock)
            engine->SetRoutingAndOversampling(2, 2, 2);
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom(ch, 0, sines, ch, n * block, block);
        engine->Process(buffer);
        Inspect(buffer, n * block, findings);
    }
    EXPECT_TRUE(Within(findings, bound))
        << Describe(std::string(NameOf(chain)) + " quality switch", findings, bound);
    EXPECT_LT(SilencePeakAfterOneSecond(*engine, rate), silenceFloor);
}

INSTANTIATE_TEST_SUITE_P(BothChains, QualitySwitch, testing::Values(Chain::Ts9, Chain::Ts808),
                         [](const testing::TestParamInfo<Chain>& info)
                         { return std::string(NameOf(info.param)); });

struct BurstCase
{
    const char* name;
    std::vector<Chain> chains; // what the model switch may select
};

void PrintTo(const BurstCase& c, std::ostream* out)
{
    *out << c.name;
}

class ParameterBursts : public testing::TestWithParam<BurstCase>
{
};

// Between every block of full-scale noise, one to six calls that set the pots (the tone
// included), the model, the factor and the input gain (up to its top) to random values.
TEST_P(ParameterBursts, BetweenEveryBlock)
{
    const BurstCase c = GetParam();
    constexpr double rate = 48000.0;
    constexpr int block = 128;
    auto engine = EngineFor(c.chains.front(), 2, 0.33f);
    engine->SetBaseSamplerate(rate);
    const vek::FloatingPointScope floatingPointMode;

    double bound = 0.0;
    for (Chain chain : c.chains)
        bound = std::max(bound, PeakBoundOver({chain}, {2, 4, 8, 16}, true, toneStep, 1.0, 1.0));
    Noise choices(0xb0b);
    Noise noise(0x5eed);
    const auto pick = [&choices](std::size_t count)
    {
        const auto n = static_cast<std::size_t>((choices.Next() + 1.0f) * 0.5f * static_cast<float>(count));
        return static_cast<unsigned>(std::min(n, count - 1));
    };
    juce::AudioSampleBuffer buffer(2, block);
    Findings findings;
    for (int n = 0; n < 400; ++n)
    {
        for (unsigned call = 0, calls = 1 + pick(6); call < calls; ++call)
        {
            switch (pick(4))
            {
                case 0:
                    engine->SetStateTS(pick(33), pick(33), pick(33));
                    break;
                case 1:
                    engine->SetModelTS(ModelSwitchFor(c.chains[pick(c.chains.size())]));
                    break;
                case 2:
                    engine->SetRoutingAndOversampling(2, 2, 1 + pick(4));
                    break;
                default:
                    engine->SetInputGain(static_cast<float>(pick(101)) * 0.01f);
                    break;
            }
        }
        FillNoise(buffer, noise);
        engine->Process(buffer);
        Inspect(buffer, n * block, findings);
    }
    EXPECT_TRUE(Within(findings, bound))
        << Describe(std::string(c.name) + " parameter bursts", findings, bound);

    engine->SetModelTS(ModelSwitchFor(c.chains.back()));
    engine->SetStateTS(0, toneStep, levelStep);
    engine->SetRoutingAndOversampling(2, 2, 2);
    EXPECT_LT(SilencePeakAfterOneSecond(*engine, rate), silenceFloor);
}

INSTANTIATE_TEST_SUITE_P(Models, ParameterBursts,
                         testing::Values(BurstCase{"TS9", {Chain::Ts9}}, BurstCase{"TS808", {Chain::Ts808}},
                                         BurstCase{"EitherChain", {Chain::Ts9, Chain::Ts808}}),
                         [](const testing::TestParamInfo<BurstCase>& info)
                         { return std::string(info.param.name); });

// ---- Rate sequences ----

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

struct RateStep
{
    double rate;
    unsigned setting; // 0 leaves the factor as it is
};

struct RateSequence
{
    const char* name;
    std::vector<RateStep> steps;
    double finalRate;
    unsigned finalSetting;
};

const RateSequence rateSequences[] = {
    {"OneHertzThen48k", {{48000.0, 1}, {1.0, 0}}, 48000.0, 1},
    {"OneHertzFirst", {{1.0, 2}}, 48000.0, 2},
    {"InvalidRatesBetweenBlocks",
     {{48000.0, 1}, {0.0, 0}, {-48000.0, 0}, {nan, 0}, {inf, 0}, {-inf, 0}, {nan, 2}, {0.0, 1}},
     48000.0,
     1},
    {"InvalidRatesBeforeAnyRate", {{0.0, 2}, {nan, 0}, {-1.0, 0}, {inf, 0}}, 48000.0, 2},
    {"SweepUp",
     {{1.0, 1},
      {100.0, 2},
      {8000.0, 3},
      {22050.0, 4},
      {44100.0, 1},
      {96000.0, 2},
      {192000.0, 3},
      {384000.0, 4},
      {768000.0, 1}},
     48000.0,
     2},
    {"SweepDown",
     {{768000.0, 4},
      {384000.0, 3},
      {192000.0, 2},
      {96000.0, 1},
      {44100.0, 4},
      {22050.0, 3},
      {8000.0, 2},
      {100.0, 1},
      {1.0, 4}},
     44100.0,
     1},
    {"Scattered",
     {{768000.0, 2},
      {1.0, 1},
      {192000.0, 3},
      {3.0, 2},
      {96000.0, 4},
      {11025.0, 1},
      {768000.0, 4},
      {2.0, 2},
      {44100.0, 0}},
     96000.0,
     2},
};

bool IsRealRate(double rate)
{
    return std::isfinite(rate) && rate > 0.0;
}

struct RateCase
{
    Chain chain;
    const RateSequence* sequence;
};

std::vector<RateCase> RateCases()
{
    std::vector<RateCase> cases;
    for (Chain chain : {Chain::Ts9, Chain::Ts808})
        for (const RateSequence& sequence : rateSequences)
            cases.push_back({chain, &sequence});
    return cases;
}

void PrintTo(const RateCase& c, std::ostream* out)
{
    *out << NameOf(c.chain) << " " << c.sequence->name;
}

class RateSequences : public testing::TestWithParam<RateCase>
{
};

// Blocks of full-scale noise at every step, then silence at a real rate: the output must
// come down below -90 dBFS within one second, and the front keeps the last rate it could use.
TEST_P(RateSequences, EndInSilence)
{
    const auto [chain, sequence] = GetParam();
    auto engine = EngineFor(chain, 1, 0.33f);
    engine->PullConfiguration();
    SkipRamps(engine->ts9Holder);
    SkipRamps(engine->ts808Holder);
    const vek::FloatingPointScope floatingPointMode;

    Noise noise(0x5eed);
    juce::AudioSampleBuffer buffer(2, blockSize);
    double lastRealRate = 0.0;
    unsigned setting = 1;
    for (const RateStep& step : sequence->steps)
    {
        if (step.setting != 0)
        {
            setting = step.setting;
            engine->SetRoutingAndOversampling(2, 2, setting);
        }
        engine->SetBaseSamplerate(step.rate);
        if (IsRealRate(step.rate))
            lastRealRate = step.rate;
        std::ostringstream where;
        where << NameOf(chain) << " " << sequence->name << ", rate " << step.rate;
        EXPECT_EQ(engine->baseSampleRate, lastRealRate) << where.str();

        Findings findings;
        for (int n = 0; n < 4; ++n)
        {
            FillNoise(buffer, noise);
            engine->Process(buffer);
            Inspect(buffer, n * blockSize, findings);
        }
        // The derivation of the bound needs stage rates far above the circuit's corners.
        const bool boundHolds = lastRealRate * FactorOf(setting) >= 88200.0;
        const double bound =
            boundHolds ? PeakBoundOver({chain}, {FactorOf(setting)}, false, toneStep, 0.33f, 1.0) : INFINITY;
        EXPECT_TRUE(Within(findings, bound)) << Describe(where.str(), findings, bound);
    }

    engine->SetRoutingAndOversampling(2, 2, sequence->finalSetting);
    engine->SetBaseSamplerate(sequence->finalRate);
    EXPECT_LT(SilencePeakAfterOneSecond(*engine, sequence->finalRate), silenceFloor);
}

INSTANTIATE_TEST_SUITE_P(BothChains, RateSequences, testing::ValuesIn(RateCases()),
                         [](const testing::TestParamInfo<RateCase>& info)
                         { return std::string(NameOf(info.param.chain)) + "_" + info.param.sequence->name; });

// A host that drops from a high rate to a very low one: the capacitor histories are rescaled
// with the companion conductances, so the voltages they hold carry over and the chain plays on
// as a chain that had always run at the low rate does; histories kept as they were would stand
// for charges up to the ratio of the rates larger.
TEST(RateDrops, LeaveNoTransient)
{
    const vek::FloatingPointScope floatingPointMode;
    // The peak of four blocks of noise through an engine.
    const auto play = [](vek::ModelProcessor& engine, std::uint32_t seed)
    {
        Noise noise(seed);
        juce::AudioSampleBuffer buffer(2, blockSize);
        Findings findings;
        for (int n = 0; n < 4; ++n)
        {
            FillNoise(buffer, noise);
            engine.Process(buffer);
            Inspect(buffer, n * blockSize, findings);
        }
        return findings;
    };
    for (Chain chain : {Chain::Ts9, Chain::Ts808})
        for (double high : {192000.0, 768000.0})
            for (double low : {100.0, 8000.0})
            {
                const auto engineAt = [chain](double rate)
                {
                    auto engine = EngineFor(chain, 1, 1.0f);
                    engine->SetBaseSamplerate(rate);
                    engine->PullConfiguration();
                    SkipRamps(engine->ts9Holder);
                    SkipRamps(engine->ts808Holder);
                    return engine;
                };
                auto dropped = engineAt(high);
                play(*dropped, 0x5eed);
                dropped->SetBaseSamplerate(low);
                const Findings after = play(*dropped, 0xd209);
                const Findings always = play(*engineAt(low), 0xd209);

                std::ostringstream where;
                where << NameOf(chain) << " from " << high << " Hz to " << low << " Hz, against "
                      << always.peak << " at that rate alone";
                const double bound = 1.5 * always.peak + 0.05;
                EXPECT_TRUE(Within(after, bound)) << Describe(where.str(), after, bound);
            }
}

} // namespace
