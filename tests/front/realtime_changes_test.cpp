// Knob, switch and rate changes as VST 3 and LV2 hosts deliver them: on the audio thread,
// between blocks. They must allocate nothing, wait for nothing, and cost one derivation per
// stage they change however many arrive between two blocks.
#include "engine/circuit/PotentiometerLaw.h"
#include "engine/front/FloatingPointScope.h"
#include "engine/front/ModelProcessor.h"
#include "front/AllocationGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using namespace vek;

namespace
{

std::unique_ptr<ModelProcessor> PreparedEngine()
{
    auto engine = std::make_unique<ModelProcessor>();
    engine->SetRoutingAndOversampling(2, 2, 2);
    engine->SetModelTS(0);
    engine->SetStateTS(0, 16, 32);
    engine->SetInputGain(0.33f);
    engine->SetBaseSamplerate(48000.0);
    return engine;
}

juce::AudioSampleBuffer Block()
{
    juce::AudioSampleBuffer block(2, 64);
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < 64; ++n)
            block.setSample(ch, n, 0.3f * std::sin(0.07f * static_cast<float>(n + 9 * ch)));
    return block;
}

/** Heap allocations made by `change` and the block after it, on this thread; Eigen's own
    check is on as well, for builds where the guard sees only operator new. */
int AllocationsOf(ModelProcessor& engine, const std::function<void(ModelProcessor&)>& change)
{
    juce::AudioSampleBuffer block = Block();
    const FloatingPointScope floatingPointMode;
    const AllocationGuard guard;
    Eigen::internal::set_is_malloc_allowed(false);
    change(engine);
    engine.Process(block);
    Eigen::internal::set_is_malloc_allowed(true);
    return guard.Allocations();
}

} // namespace

TEST(RealtimeChanges, KnobSwitchAndModelChangesOnTheAudioThreadAllocateNothing)
{
    auto engine = PreparedEngine();
    const unsigned long before = engine->DerivationCount();
    for (unsigned step = 0; step < 33; ++step)
    {
        EXPECT_EQ(0, AllocationsOf(*engine, [step](ModelProcessor& e) { e.SetStateTS(step, 16, 32); })) << step;
        EXPECT_EQ(0, AllocationsOf(*engine, [step](ModelProcessor& e) { e.SetStateTS(32, step, 32); })) << step;
        EXPECT_EQ(0, AllocationsOf(*engine, [step](ModelProcessor& e) { e.SetStateTS(32, 0, step); })) << step;
    }
    const std::function<void(ModelProcessor&)> switches[] = {
        [](ModelProcessor& e) { e.SetModelTS(1); },
        [](ModelProcessor& e) { e.SetModelTS(0); },
        [](ModelProcessor& e) { e.SetRoutingAndOversampling(2, 2, 1); }, // Quality Low
        [](ModelProcessor& e) { e.SetRoutingAndOversampling(2, 2, 2); },
        [](ModelProcessor& e) { e.SetRoutingAndOversampling(1, 2, 2); }, // Processing Mono
        [](ModelProcessor& e) { e.SetRoutingAndOversampling(0, 0, 2); }, // Vek off
        [](ModelProcessor& e) { e.SetRoutingAndOversampling(2, 2, 2); },
        [](ModelProcessor& e) { e.SetInputGain(0.9f); },
        [](ModelProcessor& e) { e.ResetState(); },
        [](ModelProcessor& e) // a program change: everything at once
        {
            const ModelProcessor::ChangeBatch batch(e);
            e.SetRoutingAndOversampling(1, 2, 1);
            e.SetModelTS(1);
            e.SetStateTS(32, 16, 16);
            e.SetInputGain(0.5f);
        },
    };
    for (const auto& change : switches)
        EXPECT_EQ(0, AllocationsOf(*engine, change));
    EXPECT_GT(engine->DerivationCount(), before + 99) << "the changes were derived inside the guard";
}

TEST(RealtimeChanges, ChangesBetweenTwoBlocksDeriveEachStageOnce)
{
    struct Case
    {
        const char* what;
        std::function<void(ModelProcessor&)> changes;
        unsigned long derivations; // design stages: TS9 body, TS808 input, TS808 body
    };
    const Case cases[] = {
        {"three pots and the gain",
         [](ModelProcessor& e)
         {
             e.SetStateTS(5, 16, 32);
             e.SetStateTS(5, 20, 32);
             e.SetStateTS(5, 20, 10);
             e.SetInputGain(0.7f);
         },
         2},
        {"a pot moved and moved back", [](ModelProcessor& e) { e.SetStateTS(9, 16, 32), e.SetStateTS(0, 16, 32); }, 0},
        {"the same step again", [](ModelProcessor& e) { e.SetStateTS(0, 16, 32); }, 0},
        {"routing only", [](ModelProcessor& e) { e.SetRoutingAndOversampling(1, 2, 2), e.SetRoutingAndOversampling(0, 0, 2); }, 0},
        {"the model", [](ModelProcessor& e) { e.SetModelTS(1); }, 2},
        {"quality and pots", [](ModelProcessor& e) { e.SetRoutingAndOversampling(2, 2, 1), e.SetStateTS(7, 7, 7); }, 3},
    };
    for (const Case& c : cases)
    {
        auto engine = PreparedEngine();
        juce::AudioSampleBuffer block = Block();
        engine->Process(block);
        const unsigned long before = engine->DerivationCount();
        c.changes(*engine);
        EXPECT_EQ(before, engine->DerivationCount()) << c.what << ": requests derive nothing yet";
        engine->Process(block);
        engine->Process(block);
        EXPECT_EQ(before + c.derivations, engine->DerivationCount()) << c.what;
    }
}

TEST(HandOver, TheAudioThreadDoesNotWaitForADerivationElsewhere)
{
    auto engine = PreparedEngine();
    juce::AudioSampleBuffer block = Block();
    engine->Process(block);

    // A configuring thread held inside its derivation, as a slow or preempted one would be.
    struct Hold
    {
        std::atomic<bool> inside{false};
        std::atomic<bool> release{false};
    } hold;
    engine->derivationHookContext = &hold;
    engine->derivationHook = [](void* context) noexcept
    {
        auto& h = *static_cast<Hold*>(context);
        h.inside = true;
        while (!h.release)
            std::this_thread::yield();
    };
    std::thread configuring([&] { engine->SetBaseSamplerate(96000.0); });
    while (!hold.inside)
        std::this_thread::yield();

    // This thread is the audio thread: its change and its block go through meanwhile.
    const unsigned long derived = engine->DerivationCount();
    engine->SetStateTS(20, 16, 32);
    for (int k = 0; k < 3; ++k)
        engine->Process(block);
    EXPECT_EQ(derived, engine->DerivationCount()) << "it left the derivation to the thread inside";
    EXPECT_EQ(192000.0, engine->ts808Holder.solvers[0].Stage<1>().sampleRate) << "the old configuration played";

    hold.release = true;
    configuring.join();
    engine->derivationHook = nullptr;
    engine->Process(block);

    // The held thread took the audio thread's change along before it left.
    const PotentiometerResistances pots = PotentiometerLaw(PackPotentiometers(20, 16, 32), 0, 0.03125f);
    EXPECT_EQ(pots.Rdrive, engine->Ts808BodyDesign().Rdrive);
    EXPECT_EQ(384000.0, engine->ts808Holder.solvers[0].Stage<1>().sampleRate);
    StageCoefficients<Ts808Body> designed, live;
    designed.Capture(engine->Ts808BodyDesign());
    live.Capture(engine->ts808Holder.solvers[1].Stage<1>());
    EXPECT_EQ(designed.A, live.A);
    EXPECT_EQ(designed.K, live.K);
}
