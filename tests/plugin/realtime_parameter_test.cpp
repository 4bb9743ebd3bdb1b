// Parameter and program changes the way VST 3 and LV2 hosts make them, on the audio thread
// between blocks, and the way the editor makes them, on another thread while blocks run.
#include "TestSupport.h"
#include "engine/front/FloatingPointScope.h"
#include "front/AllocationGuard.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace
{

constexpr int blockSize = 64;

/** The changes of one case: parameter values, then a program (or none). */
struct Change
{
    std::string what;
    std::vector<std::pair<int, float>> values;
    // Program 0 is a valid choice, so "none" has to be negative.
    int program = -1;

    // The order matters. Values edit the slot that is current when they arrive, so a program
    // change after them leaves the edit behind in the old slot. Values are applied in list order,
    // and a parameter may appear twice, in which case the later one stands.
    void ApplyTo(Processor& p) const
    {
        for (const auto& [index, value] : values)
            p.params[static_cast<size_t>(index)]->setValue(value);
        if (program >= 0)
            p.setCurrentProgram(program);
    }
};

std::vector<Change> AllChanges()
{
    std::vector<Change> changes;
    // 0.03125 is 1/32, so each step is a whole plain unit: step 8 sends 0.25 and stores 8. The
    // sweep includes the values the knobs already have, so changes that do nothing are covered as
    // well.
    for (int knob : {Processor::tsDrive, Processor::tsTone, Processor::tsLevel})
        for (int step = 0; step <= 32; ++step)
            changes.push_back({"knob " + std::to_string(knob) + " step " + std::to_string(step),
                               {{knob, static_cast<float>(step) * 0.03125f}}});
    changes.push_back({"input gain", {{Processor::inputGain, 0.6f}}});
    changes.push_back({"Vek off", {{Processor::vekOn, -0.5f}}});
    changes.push_back({"Stereo", {{Processor::processing, 0.5f}}});
    changes.push_back({"Quality Low", {{Processor::quality, 0.0f}}});
    changes.push_back({"Modded", {{Processor::tsModel, 1.0f}}});
    changes.push_back({"burst of pots and gain",
                       {{Processor::tsDrive, 0.75f}, {Processor::tsTone, 0.25f}, {Processor::tsLevel, 0.5f},
                        {Processor::inputGain, 0.2f}, {Processor::tsDrive, 0.5f}}});
    // The model goes to 1 and back to 0 within one burst, before a block has run. The engine must
    // end with the last value and not with one in between.
    changes.push_back({"burst of switches and pots",
                       {{Processor::tsModel, 1.0f}, {Processor::quality, 0.0f}, {Processor::processing, 1.0f},
                        {Processor::tsDrive, 1.0f}, {Processor::tsModel, 0.0f}}});
    for (int program = 1; program < 4; ++program)
        changes.push_back({"program " + std::to_string(program), {}, program});
    changes.push_back({"a change, then a program", {{Processor::tsLevel, 0.1f}}, 2});
    return changes;
}

juce::AudioBuffer<float> Silence()
{
    juce::AudioBuffer<float> block(2, blockSize);
    block.clear();
    return block;
}

void Play(Processor& p, int blocks)
{
    juce::MidiBuffer midi;
    for (int k = 0; k < blocks; ++k)
    {
        // A new silent block is needed each time, because processBlock writes its output into the
        // buffer it is given.
        auto block = Silence();
        p.processBlock(block, midi);
    }
}

/** The output for a guitar-like phrase after the settings have settled. */
juce::AudioBuffer<float> Phrase(Processor& p)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> out(2, 40 * blockSize);
    for (int k = 0; k < 40; ++k)
    {
        juce::AudioBuffer<float> block(2, blockSize);
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < blockSize; ++n)
            {
                // Time runs on across block borders, so the phrase has no jumps between blocks.
                // Below, the channel number shifts the phase, which keeps the two channels
                // different and lets a mix-up between them show.
                const float t = static_cast<float>(k * blockSize + n);
                block.setSample(ch, n, 0.4f * std::sin(0.031f * t + ch) * std::exp(-t / 2000.0f));
            }
        p.processBlock(block, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom(ch, k * blockSize, block, ch, 0, blockSize);
    }
    return out;
}

// Long enough for the slowest gain ramp (0 to 10 at 8 per second) and the circuit to rest.
constexpr int settleBlocks = 1200;
// 20 blocks of 64 samples are about 27 ms at 48 kHz, so the engine is already running when a live
// change arrives. The settling time above is 76800 samples or 1.6 s, longer than the 1.25 s of the
// slowest ramp.
constexpr int leadBlocks = 20;

} // namespace

TEST(RealtimeParameters, ChangesOnTheAudioThreadAllocateNothing)
{
    Processor p;
    vektest::prepare(p, 2, 2, 48000.0, blockSize);
    Play(p, 4);
    juce::MidiBuffer midi;
    // One processor goes through the whole list without a reset, so each change starts from the
    // settings the previous one left.
    for (const Change& change : AllChanges())
    {
        // The buffer is created before the guard, since its own allocation would otherwise be
        // counted.
        auto block = vektest::testBlock(2, blockSize);
        const vek::FloatingPointScope floatingPointMode;
        const AllocationGuard guard;
        // Eigen is told to refuse heap use for the change and the block that applies it. The
        // permission must be given back afterwards, as the setting outlives this loop pass and
        // would hit later code that may allocate.
        Eigen::internal::set_is_malloc_allowed(false);
        change.ApplyTo(p);
        p.processBlock(block, midi);
        Eigen::internal::set_is_malloc_allowed(true);
        EXPECT_EQ(guard.Allocations(), 0) << change.what;
    }
}

TEST(RealtimeParameters, LiveChangesEndWhereTheSameSettingsMadeBeforePlaybackDo)
{
    enum class From
    {
        audioThread,
        otherThread
    };
    for (const Change& change : AllChanges())
        for (const From from : {From::audioThread, From::otherThread})
        {
            SCOPED_TRACE(change.what + (from == From::audioThread ? ", audio thread" : ", another thread"));
            Processor before;
            vektest::prepare(before, 2, 2, 48000.0, blockSize);
            change.ApplyTo(before);
            // Both processors run the same number of blocks before the phrase, 20 + 1200 here and
            // 20 + 8 + 1192 on the threaded path, so they differ in when the change came and not
            // in how much they have played.
            Play(before, leadBlocks + settleBlocks);

            Processor live;
            vektest::prepare(live, 2, 2, 48000.0, blockSize);
            Play(live, leadBlocks);
            if (from == From::audioThread)
            {
                change.ApplyTo(live);
                Play(live, settleBlocks);
            }
            else
            {
                // The change lands while blocks run, wherever it falls between them.
                std::thread editor([&] { change.ApplyTo(live); });
                Play(live, 8);
                // Joining before the long run means the change is complete by then and still has
                // 1192 blocks to settle. It also ends the thread's use of the captured references.
                editor.join();
                Play(live, settleBlocks - 8);
            }

            // The phrase starts once ramps and circuit are at rest. A setting lost or half applied
            // during the live change would show as a difference between the two outputs.
            const auto expected = Phrase(before);
            const auto actual = Phrase(live);
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_TRUE(vektest::sameSamples(expected, actual, ch, ch)) << "channel " << ch;
        }
}
