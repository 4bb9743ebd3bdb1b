// The engine front: routing, rates, potentiometers, model choice, hand-over and recovery.
#include "engine/front/FloatingPointScope.h"
#include "engine/front/ModelProcessor.h"
#include "front/AllocationGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace vek;

namespace
{

// Each call builds a fresh engine, so derivation counts start at zero and no state carries over
// from another test.
std::unique_ptr<ModelProcessor> Engine()
{
    return std::make_unique<ModelProcessor>();
}

// Largest absolute sample over the channels of the buffer; a buffer without channels gives 0.
float Peak(const juce::AudioSampleBuffer& b)
{
    float peak = 0.0f;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        peak = std::max(peak, b.getMagnitude(ch, 0, b.getNumSamples()));
    return peak;
}

} // namespace

TEST(ModelProcessor, RoutingTableClampingAndSettings)
{
    using R = BlockRoutine;
    // One request and what must come of it: the block routine both holders end up with, and the
    // oversampling setting the engine keeps.
    struct Case
    {
        int inputs, outputs;
        unsigned setting;
        R routine;
        unsigned stored;
    };
    // Channel counts above two act as two, so 3 in and 3 out gives X2_SS. Setting 0 runs as 1 and
    // is stored as 1, whereas 5 selects the idle routine X0 yet stays stored as 5. An idle routing
    // keeps its setting too: 0 in, 0 out at setting 2 stores 2.
    const Case cases[] = {
        {2, 0, 1, R::X2_MS, 1}, {1, 0, 1, R::X0, 1},    {0, 2, 1, R::X0, 1},     {-1, 1, 1, R::X0, 1},
        {3, 3, 1, R::X2_SS, 1}, {1, 1, 0, R::X2_MM, 1}, {1, 1, 2, R::X4_MM, 2},  {0, 0, 2, R::X0, 2},
        {1, 1, 5, R::X0, 5},    {2, 1, 3, R::X8_MM, 3}, {1, 2, 4, R::X16_MS, 4}, {2, 2, 4, R::X16_SS, 4},
        {2, 2, 1, R::X2_SS, 1}, {1, 2, 2, R::X4_MS, 2},
    };
    auto engine = Engine();
    const InstructionSet set = engine->CurrentInstructionSet();
    for (const Case& c : cases)
    {
        engine->SetRoutingAndOversampling(c.inputs, c.outputs, c.setting);
        engine->PullConfiguration();
        SCOPED_TRACE(testing::Message() << c.inputs << " in, " << c.outputs << " out, setting " << c.setting);
        // The expected pointer is looked up for the instruction set this engine runs with, so the
        // table holds on whichever CPU executes the test. Both holders are checked because a
        // routing change reaches the one that is not playing as well.
        EXPECT_TRUE(engine->ts9Holder.processRoutine == ModelHolder<Ts9Solver>::RoutineFor(c.routine, set));
        EXPECT_TRUE(engine->ts808Holder.processRoutine ==
                    ModelHolder<Ts808Solver>::RoutineFor(c.routine, set));
        EXPECT_EQ(c.stored, engine->oversamplingSetting);
    }
    // The last row asks for X4_MS, so the pointer must now differ from the idle routine. Without
    // this, a lookup that returned one routine for everything would pass the comparisons above.
    EXPECT_TRUE(engine->ts9Holder.processRoutine != &ModelHolder<Ts9Solver>::ProcessX0);
    EXPECT_EQ(0u, engine->DerivationCount()) << "no rate yet, nothing derived";
}

TEST(ModelProcessor, RateChangesRebuildOnlyWhatChangedAndRescaleStates)
{
    auto engine = Engine();
    engine->SetRoutingAndOversampling(1, 1, 1);
    engine->SetBaseSamplerate(44100.0);
    engine->PullConfiguration();
    EXPECT_EQ(3u, engine->DerivationCount());
    // Setting 1 runs the stages at twice the base rate: 2 * 44100 = 88200.
    EXPECT_EQ(88200.0, engine->ts808Holder.solvers[1].Stage<1>().sampleRate);

    // These are references into the live solvers, so the checks below read the states after each
    // pull; the two "before" values are copies.
    auto& input = engine->ts808Holder.solvers[0].Stage<0>();
    auto& body = engine->ts808Holder.solvers[1].Stage<1>();
    auto& ts9 = engine->ts9Holder.solvers[0].Stage<0>();
    const auto inputBefore = input.x;
    const auto bodyBefore = body.x;
    // A known non-zero value is needed here, since a zero state would look right after any
    // scaling.
    ts9.x.setConstant(0.125f);

    engine->SetBaseSamplerate(44100.0);
    engine->PullConfiguration();
    EXPECT_EQ(3u, engine->DerivationCount()) << "same rate, no rebuild";
    EXPECT_EQ(inputBefore, input.x);

    engine->SetBaseSamplerate(48000.0);
    engine->PullConfiguration();
    // States scale by new stage rate over old, 96000 / 88200. The comparisons are exact, so the
    // engine has to apply this very float factor, once.
    const float ratio = 1.0884354f;
    EXPECT_EQ(ratio, static_cast<float>(96000.0 / 88200.0));
    EXPECT_EQ((inputBefore * ratio).eval(), input.x);
    EXPECT_EQ((bodyBefore * ratio).eval(), body.x);
    EXPECT_EQ(0.125f * ratio, ts9.x(0)) << "TS9 states rescale as the TS808 ones";
    // The gain step follows the base rate, not the oversampled one: the stages run at 96000 here,
    // but the divisor is 48000.
    EXPECT_EQ(8.0 / 48000.0, engine->ts9Holder.gainStep);
    EXPECT_EQ(8.0 / 48000.0, engine->ts808Holder.gainStep);

    const auto atDouble = input.x;
    engine->SetRoutingAndOversampling(1, 1, 2);
    engine->PullConfiguration();
    // Three stages for each of the three stage rates so far: 88200, 96000 and 192000. The last
    // step doubles the rate, so the states double exactly.
    EXPECT_EQ(9u, engine->DerivationCount());
    EXPECT_EQ(192000.0, ts9.sampleRate);
    EXPECT_EQ((atDouble * 2.0f).eval(), input.x);
}

TEST(ModelProcessor, PotentiometersModelAndGains)
{
    auto engine = Engine();
    engine->SetModelTS(1);
    engine->SetStateTS(0, 16, 16);
    EXPECT_EQ(500e3, engine->Ts9Design().Rdrive) << "requests wait for a commit";
    engine->Commit();
    EXPECT_EQ(10000.0, engine->Ts9Design().Rdrive);
    EXPECT_EQ(10000.0, engine->Ts808BodyDesign().Rdrive);
    EXPECT_EQ(0u, engine->DerivationCount()) << "no rate yet: the law applies, the matrices wait";
    engine->SetModelTS(0);
    engine->Commit();
    EXPECT_EQ(51000.0, engine->Ts9Design().Rdrive) << "the model alone changes the drive resistor";
    EXPECT_EQ(51000.0, engine->Ts808BodyDesign().Rdrive);

    engine->SetInputGain(0.33f);
    engine->PullConfiguration();
    // This is ten times 0.33f with the product taken in double. Rounding the product to float
    // would give a different number and fail the exact comparison.
    EXPECT_EQ(3.3000001311302185, engine->ts9Holder.targetInputGain);
    EXPECT_EQ(3.3000001311302185, engine->ts808Holder.targetInputGain);
    EXPECT_EQ(0.35, engine->ts808Holder.targetOutputGain);
    EXPECT_EQ(&engine->ts808Holder, engine->currentHolder) << "Original runs the TS808 chain";

    engine->SetModelTS(1);
    engine->PullConfiguration();
    EXPECT_EQ(&engine->ts9Holder, engine->currentHolder);
    // The model also reaches the TS808 solvers, although the TS9 holder is the one now selected.
    EXPECT_EQ(1, engine->ts808Holder.solvers[1].Stage<1>().modded);
}

// Peak of one second of silence through the engine, in dBFS, inside the block scope.
float SilencePeakDb(ModelProcessor& engine, double rate)
{
    const FloatingPointScope floatingPointMode;
    juce::AudioSampleBuffer block(2, 480);
    float peak = 0.0f;
    // Integer division drops the remainder: 44100 / 480 gives 91 blocks, or 43680 samples,
    // slightly under a second.
    for (int n = 0; n < static_cast<int>(rate) / 480; ++n)
    {
        // Process writes its output over its input, so without clearing, the next block would be
        // fed the previous output instead of silence.
        block.clear();
        engine.Process(block);
        peak = std::max(peak, Peak(block));
    }
    // The floor keeps the logarithm finite for an all-zero output, which reads as -240 dB.
    return 20.0f * std::log10(std::max(peak, 1e-12f));
}

TEST(ModelProcessor, Ts808StartsAtItsBiasPoint)
{
    for (double rate : {44100.0, 48000.0, 96000.0, 192000.0})
    {
        for (unsigned setting : {1u, 2u, 3u, 4u})
        {
            auto engine = Engine();
            engine->SetRoutingAndOversampling(1, 2, setting);
            engine->SetModelTS(0);
            engine->SetStateTS(0, 16, 32);
            engine->SetInputGain(1.0f);
            engine->SetBaseSamplerate(rate);
            SCOPED_TRACE(testing::Message() << rate << " Hz, setting " << setting);
            if (setting <= 2)
            {
                // The factors the parameters select: no thump at all.
                EXPECT_LT(SilencePeakDb(*engine, rate), -90.0f);
            }
            else
            {
                // At eight- and sixteen-fold the rest state carries a small constant offset
                // (single-precision residue), but once the output gain has ramped up nothing moves.
                EXPECT_LT(SilencePeakDb(*engine, rate), -70.0f);
                // The scope inside SilencePeakDb ended when that function returned, so this block
                // needs its own.
                const FloatingPointScope floatingPointMode;
                juce::AudioSampleBuffer block(2, 4800);
                block.clear();
                engine->Process(block);
                const auto range = block.findMinMax(0, 0, 4800);
                // The length of the range is highest minus lowest sample, so a constant offset
                // passes here and is bounded separately below. That bound, 3e-4, is about -70.5
                // dBFS, in line with the limit above.
                EXPECT_LT(range.getLength(), 1e-6f);
                EXPECT_LT(std::abs(range.getEnd()), 3e-4f);
            }
            EXPECT_EQ(&engine->ts808Holder, engine->currentHolder);
        }
    }
}

TEST(ModelProcessor, RateChangesBetweenBlocksAllReachTheStates)
{
    // Quality toggled many times while no block runs: the states must end up at the last rate.
    auto engine = Engine();
    engine->SetRoutingAndOversampling(1, 1, 1);
    engine->SetModelTS(0);
    engine->SetStateTS(0, 16, 32);
    engine->SetBaseSamplerate(44100.0);
    juce::AudioSampleBuffer block(1, 64);
    block.clear();
    // One block runs first so that the states are in use at the first rate before the toggling
    // starts.
    engine->Process(block);
    for (int toggles : {1, 16, 17, 40})
    {
        for (int k = 0; k < toggles; ++k)
            engine->SetRoutingAndOversampling(1, 1, k % 2 == 0 ? 2u : 1u);
        // Whichever setting the loop ended on, these two calls finish at setting 1. The engine is
        // shared by all four toggle counts, so a scaling error would carry into the next round.
        engine->SetRoutingAndOversampling(1, 1, 2);
        engine->SetRoutingAndOversampling(1, 1, 1);
        EXPECT_LT(SilencePeakDb(*engine, 44100.0), -90.0f) << toggles << " toggles";
    }
}

TEST(ModelProcessor, NonFiniteInputResetsTheChannel)
{
    for (int modded : {0, 1})
    {
        SCOPED_TRACE(testing::Message() << "modded " << modded);
        auto engine = Engine();
        engine->SetRoutingAndOversampling(2, 2, 1);
        engine->SetModelTS(modded);
        engine->SetStateTS(16, 16, 16);
        engine->SetInputGain(0.33f);
        engine->SetBaseSamplerate(48000.0);

        juce::AudioSampleBuffer block(2, 256);
        block.clear();
        // One channel gets a NaN and the other an infinity, so both kinds of bad input and both
        // channels are exercised in one block.
        block.setSample(0, 10, NAN);
        block.setSample(1, 20, INFINITY);
        engine->Process(block);
        // Recovery restores the rest state: silence follows, not a start from zero.
        EXPECT_LT(SilencePeakDb(*engine, 48000.0), -90.0f);

        for (int pass = 0; pass < 4; ++pass)
        {
            for (int n = 0; n < 256; ++n)
                block.setSample(0, n, 0.1f * std::sin(0.05f * static_cast<float>(n)));
            // The second channel still holds the previous pass's output and must be silenced
            // again.
            block.clear(1, 0, 256);
            engine->Process(block);
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < 256; ++n)
                ASSERT_TRUE(std::isfinite(block.getSample(ch, n)));
        // Finite samples alone would also come from an engine that had gone mute; this shows that
        // the signal passes again.
        EXPECT_GT(block.getMagnitude(0, 0, 256), 0.0f);
    }
}

TEST(ModelProcessor, StatesBeyondTheCircuitResetTheChannel)
{
    // Finite but far beyond the supplies: what a failed solve would leave, poked in directly.
    for (int modded : {0, 1})
    {
        SCOPED_TRACE(testing::Message() << "modded " << modded);
        auto engine = Engine();
        engine->SetRoutingAndOversampling(2, 2, 2);
        engine->SetModelTS(modded);
        engine->SetStateTS(16, 16, 16);
        engine->SetInputGain(0.33f);
        engine->SetBaseSamplerate(44100.0);
        juce::AudioSampleBuffer block(2, 256);
        block.clear();
        engine->Process(block);

        // A reference to one state value in the chain that is playing, so the check after the
        // block sees what the engine left there.
        auto& poked = modded ? engine->ts9Holder.solvers[1].Stage<0>().x(1)
                             : engine->ts808Holder.solvers[1].Stage<1>().x(2);
        // The value is finite, so a test for NaN or infinity on the state would not catch it; its
        // size has to be checked.
        poked = 1e30f;
        engine->Process(block);
        EXPECT_LT(std::abs(poked), 1.0f) << "reset to the rest state after the block";
        EXPECT_LT(SilencePeakDb(*engine, 44100.0), -90.0f);
    }
}

TEST(ModelProcessor, RatesThatAreNoAudioRatesAreIgnored)
{
    auto engine = Engine();
    engine->SetRoutingAndOversampling(1, 1, 2);
    engine->SetModelTS(0);
    engine->SetStateTS(16, 16, 16);
    engine->SetBaseSamplerate(48000.0);
    const unsigned long derivations = engine->DerivationCount();
    // Besides zero, negatives and non-finite values, the list holds positive finite ones: 1e-42 is
    // subnormal as a float, 0.5 is merely too low, and 1e300 fits a double but overflows a float.
    for (const double rate :
         {0.0, -48000.0, 1e-42, 0.5, double(NAN), double(INFINITY), -double(INFINITY), 1e300})
    {
        engine->SetBaseSamplerate(rate);
        EXPECT_EQ(48000.0, engine->baseSampleRate) << rate;
    }
    engine->SetRoutingAndOversampling(1, 1, 1); // re-derives at the rate kept
    engine->Commit();
    EXPECT_EQ(derivations + 3, engine->DerivationCount()) << "the three design stages";
    EXPECT_EQ(96000.0, engine->Ts808InputDesign().sampleRate);
    EXPECT_LT(SilencePeakDb(*engine, 48000.0), -90.0f);
}

TEST(ModelProcessor, ProcessAllocatesNothing)
{
    auto engine = Engine();
    engine->SetRoutingAndOversampling(2, 2, 2);
    engine->SetModelTS(0);
    engine->SetStateTS(10, 20, 30);
    engine->SetInputGain(1.0f);
    engine->SetBaseSamplerate(44100.0);
    juce::AudioSampleBuffer block(2, 128);
    block.clear();
    block.setSample(0, 3, 0.5f);
    engine->SetStateTS(11, 20, 30); // a fresh configuration for the audio side to adopt
    block.setSample(1, 5, NAN);     // and a recovery
    for (int n = 16; n < 128; ++n)  // and a hot square, which takes the fallback solve
        block.setSample(0, n, (n / 8) % 2 ? 4000.0f : -4000.0f);
    {
        // The guard starts after the engine and buffer are built, so their own allocations are not
        // counted. Adopting the configuration, the recovery and the fallback all fall inside it.
        const AllocationGuard guard;
        engine->Process(block);
        engine->Process(block);
        EXPECT_EQ(0, guard.Allocations());
    }
    EXPECT_TRUE(std::isfinite(block.getSample(0, 127)));
    // Proves that the fallback solve was really taken, without which the zero count would say
    // nothing about that path.
    EXPECT_GT(engine->ts808Holder.solvers[0].Stage<0>().fallbacks, 0u);
}

TEST(FloatingPointScope, SetsFlushToZeroAndRestoresTheCallersBits)
{
    const unsigned int original = _mm_getcsr();
    // Clearing both flush bits makes the scope's change visible even if the process already had
    // them set. The unusual rounding mode shows up a scope that restores defaults instead of the
    // caller's word.
    _mm_setcsr((original & ~0x8040u) | 0x6000u); // round toward zero, FTZ/DAZ off
    const unsigned int callers = _mm_getcsr();
    {
        const FloatingPointScope scope;
        // Just the two flush bits may be added; the caller's rounding mode stays in force inside
        // the scope.
        EXPECT_EQ(callers | 0x8040u, _mm_getcsr());
    }
    EXPECT_EQ(callers, _mm_getcsr());
    try
    {
        const FloatingPointScope scope;
        // Leaves the scope by unwinding, so the restore has to happen in the destructor.
        throw 1;
    }
    catch (int)
    {
    }
    EXPECT_EQ(callers, _mm_getcsr());
    // Later tests on this thread would otherwise run with rounding toward zero.
    _mm_setcsr(original);
}
