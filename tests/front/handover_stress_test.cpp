// One audio thread processing while other threads reconfigure everything: run under
// ThreadSanitizer (tools/tsan.sh) this shows the hand-over is free of data races.
#include "engine/front/ModelProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <random>
#include <thread>

using namespace vek;

TEST(HandOverStress, ReconfiguringWhileProcessingStaysFinite)
{
    auto engine = std::make_unique<ModelProcessor>();
    engine->SetRoutingAndOversampling(2, 2, 1);
    engine->SetModelTS(0);
    engine->SetStateTS(16, 16, 32);
    engine->SetInputGain(0.33f);
    engine->SetBaseSamplerate(48000.0);

    // Each writer takes one off after its last call, so the audio loop cannot end while a writer
    // still has changes to make.
    std::atomic<int> writersLeft{2};
    std::atomic<bool> finite{true};
    std::atomic<long> blocks{0};

    std::thread audio(
        [&]
        {
            juce::AudioSampleBuffer block(2, 64);
            float phase = 0.0f;
            // The minimum of 50 blocks keeps the audio side running for a while even if both
            // writers finish before it gets going.
            while (writersLeft.load() > 0 || blocks.load() < 50)
            {
                // phase carries over from block to block, so the input stays continuous and jumps
                // in the output come from the reconfiguring.
                for (int n = 0; n < 64; ++n, phase += 0.07f)
                {
                    block.setSample(0, n, 0.5f * std::sin(phase));
                    block.setSample(1, n, 0.5f * std::cos(phase));
                }
                engine->Process(block);
                for (int ch = 0; ch < 2; ++ch)
                    for (int n = 0; n < 64; ++n)
                        if (!std::isfinite(block.getSample(ch, n)))
                            finite = false;
                ++blocks;
            }
        });

    // Host automation: pots, model and gain.
    std::thread automation(
        [&]
        {
            // Each writer owns its generator, since sharing one would itself be a data race. Fixed
            // seeds repeat the same draws, though not the same interleaving.
            std::mt19937 random(1);
            for (int k = 0; k < 120; ++k)
            {
                engine->SetModelTS(static_cast<int>(random() % 2));
                // The remainder by 33 spans 0 to 32, both ends of the pot range included.
                engine->SetStateTS(random() % 33, random() % 33, random() % 33);
                engine->SetInputGain(static_cast<float>(random() % 1000) / 1000.0f);
            }
            --writersLeft;
        });

    // The editor and the host's preparation: routing, quality and rate.
    std::thread preparation(
        [&]
        {
            std::mt19937 random(2);
            const double rates[] = {44100.0, 48000.0, 88200.0, 96000.0};
            for (int k = 0; k < 60; ++k)
            {
                // Counts of 0 to 2 mix pass-through with the mono and stereo routings, while the
                // setting switches between x2 and x4.
                engine->SetRoutingAndOversampling(static_cast<int>(random() % 3),
                                                  static_cast<int>(random() % 3), 1 + random() % 2);
                engine->SetBaseSamplerate(rates[random() % 4]);
            }
            --writersLeft;
        });

    // All three threads use the engine and the atomics by reference, so they must be joined before
    // these locals go away.
    automation.join();
    preparation.join();
    audio.join();
    EXPECT_TRUE(finite.load());
    EXPECT_GT(blocks.load(), 0);
}
