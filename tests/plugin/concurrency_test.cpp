// Hosts automate, switch programs and save and restore state from threads of their own
// while blocks run. This drives all of it at once; under ThreadSanitizer
// (VEK_TSAN=ON) it shows any unsynchronised access, and in every build the state
// must still be whole afterwards.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace
{
TEST(Concurrency, HostThreadsAgainstTheAudioThread)
{
    Processor p;
    vektest::prepare(p, 2, 2, 48000.0, 128);
    std::atomic<bool> running{true};

    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> block(2, 128);
            juce::MidiBuffer midi;
            while (running)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int n = 0; n < 128; ++n)
                        block.setSample(ch, n, 0.3f * std::sin(0.01f * static_cast<float>(n + ch)));
                const juce::ScopedLock lock(p.getCallbackLock()); // as the wrappers hold it
                if (!p.isSuspended())
                    p.processBlock(block, midi);
            }
        });
    std::thread automation(
        [&]
        {
            juce::Random random(1);
            for (int k = 0; k < 400; ++k)
            {
                const int index = random.nextInt(8);
                p.params[static_cast<size_t>(index)]->setValue(random.nextFloat());
                (void)p.params[static_cast<size_t>(random.nextInt(8))]->getLabel();
            }
        });
    std::thread programs(
        [&]
        {
            juce::Random random(2);
            for (int k = 0; k < 60; ++k)
            {
                p.setCurrentProgram(random.nextInt(4));
                p.changeProgramName(random.nextInt(4), "name " + juce::String(random.nextInt(100)));
                (void)p.getProgramName(random.nextInt(4));
            }
        });
    std::thread state(
        [&]
        {
            for (int k = 0; k < 60; ++k)
            {
                juce::MemoryBlock chunk;
                p.getStateInformation(chunk);
                p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
            }
        });

    for (auto* t : {&automation, &programs, &state})
        t->join();
    running = false;
    audio.join();

    // The state written after all that is whole: a fresh instance reads back every slot
    // (Input Gain may come back one single-precision step away) and every name.
    juce::MemoryBlock chunk;
    p.getStateInformation(chunk);
    Processor fresh;
    fresh.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    EXPECT_EQ(fresh.getCurrentProgram(), p.getCurrentProgram());
    for (int slot = 0; slot < 4; ++slot)
    {
        EXPECT_EQ(fresh.getProgramName(slot), p.getProgramName(slot));
        for (size_t i = 0; i < p.params.size(); ++i)
        {
            const float expected = p.params[i]->programValues[static_cast<size_t>(slot)].load();
            EXPECT_NEAR(fresh.params[i]->programValues[static_cast<size_t>(slot)].load(), expected,
                        1e-5f * std::max(1.0f, std::abs(expected)))
                << "slot " << slot << " parameter " << i;
        }
    }
    EXPECT_FALSE(p.isSuspended());
    for (auto* param : p.params)
        EXPECT_EQ(param->liveSlot(), p.getCurrentProgram());
}

TEST(Concurrency, OneLockOrderWithAWrapperThatPreparesUnderTheCallbackLock)
{
    // The AAX wrapper prepares on the audio thread while it holds the callback lock.
    // Reading state and switching programs must then never wait for the callback lock
    // while holding configLock: that would deadlock here, and ThreadSanitizer reports
    // the inverted order even when the threads miss each other.
    Processor p;
    vektest::prepare(p, 2, 2, 48000.0, 128);
    juce::MemoryBlock chunk;
    p.getStateInformation(chunk);
    std::atomic<bool> running{true};

    std::thread audio(
        [&]
        {
            for (int block = 64; running; block = block == 64 ? 128 : 64)
            {
                const juce::ScopedLock lock(p.getCallbackLock());
                p.prepareToPlay(48000.0, block);
            }
        });
    for (int k = 0; k < 40; ++k)
    {
        p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
        p.setCurrentProgram(k % 4);
    }
    running = false;
    audio.join();
    EXPECT_FALSE(p.isSuspended());
}
} // namespace
