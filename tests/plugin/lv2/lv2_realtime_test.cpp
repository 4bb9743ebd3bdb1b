// run() allocates nothing: not on steady ports, not when a control changes, not when the
// host's bypass switches. The guard counts every allocation of this thread, the plug-in's
// included; sanitised builds have an allocator of their own, so the count runs in plain
// builds only.
#include "Comparison.h"
#include "LilvHost.h"
#include "front/AllocationGuard.h"

namespace vektest::lv2
{
namespace
{

TEST(Lv2Realtime, RunAllocatesNothing)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitiser's allocator cannot be wrapped";
#else
    for (const auto& c : configurationCases)
    {
        SCOPED_TRACE(c.uri);
        Instance instance(c.uri, rate, blockSize);
        ASSERT_TRUE(instance.valid());
        const auto in = input(c.inputs);
        juce::AudioBuffer<float> inputs(c.inputs, blockSize), outputs(c.outputs, blockSize);
        inputs.copyFrom(0, 0, in, 0, 0, blockSize);
        for (int ch = 0; ch < c.inputs; ++ch)
            lilv_instance_connect_port(instance.instance, instance.audioIn[static_cast<size_t>(ch)], inputs.getWritePointer(ch));
        for (int ch = 0; ch < c.outputs; ++ch)
            lilv_instance_connect_port(instance.instance, instance.audioOut[static_cast<size_t>(ch)], outputs.getWritePointer(ch));
        lilv_instance_run(instance.instance, blockSize); // the first run applies every port

        struct Step
        {
            const char* symbol;
            float value;
        };
        const Step steps[] = {{"tone", 0.5f}, {"drive", 0.8f}, {"input_gain", 0.6f}, {"model", 1.0f},
                              {"quality", 0.0f}, {"processing", 1.0f}, {"vek", 0.0f}, {"enabled", 0.0f},
                              {"enabled", 1.0f}, {"vek", 1.0f}};
        for (const auto& step : steps)
        {
            SCOPED_TRACE(step.symbol);
            instance.set(step.symbol, step.value);
            const AllocationGuard guard;
            lilv_instance_run(instance.instance, blockSize);
            lilv_instance_run(instance.instance, blockSize);
            EXPECT_EQ(guard.Allocations(), 0);
        }
    }
#endif
}

} // namespace
} // namespace vektest::lv2
