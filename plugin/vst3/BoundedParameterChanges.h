/*
 * Puts a read-only view over the host's change list without copying any points.
 * BoundedParameterChanges limits the number of queues and ties a BoundedQueue slot to each host
 * queue asked for; that slot then fetches and cleans points as they are read. The view holds bare
 * references and pointers, so the host's objects must outlive it.
 */
#pragma once

#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <array>
#include <cmath>

/** A host's parameter changes as the framework's wrapper reads them, with every point
    made a usable normalised value: NaN points are not there, others are limited to
    0..1. Lives on the audio thread's stack; allocates nothing. */
namespace vek::vst3guard
{

/** Answers for an object that lives in a scope of ours and is never handed over. */
#define VEK_VST3_SCOPED_UNKNOWN                                                                   \
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** object) override   \
    {                                                                                             \
        *object = nullptr;                                                                        \
        return Steinberg::kNoInterface;                                                           \
    }                                                                                             \
    Steinberg::uint32 PLUGIN_API addRef() override                                                \
    {                                                                                             \
        return 1;                                                                                 \
    }                                                                                             \
    Steinberg::uint32 PLUGIN_API release() override                                               \
    {                                                                                             \
        return 1;                                                                                 \
    }

// Source has no null check in the methods: getParameterData sets it before handing a queue out.
class BoundedQueue final : public Steinberg::Vst::IParamValueQueue
{
public:
    Steinberg::Vst::IParamValueQueue* source = nullptr;

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override
    {
        return source->getParameterId();
    }

    // NaN points are still counted and indices stay the host's, so a reader must check the result
    // of every getPoint.
    Steinberg::int32 PLUGIN_API getPointCount() override
    {
        return source->getPointCount();
    }

    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                           Steinberg::Vst::ParamValue& value) override
    {
        const Steinberg::tresult result = source->getPoint(index, sampleOffset, value);
        if (result != Steinberg::kResultTrue)
            return result;
        // Tested before limiting, because both comparisons below are false for NaN and would let
        // it through.
        if (std::isnan(value))
            return Steinberg::kResultFalse;
        // For example, -0.2 becomes 0, 1.5 becomes 1 and 0.4 stays.
        value = value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32, Steinberg::Vst::ParamValue, Steinberg::int32&) override
    {
        return Steinberg::kResultFalse;
    }

    // The fixed count of 1 means release never deletes; the queue lives and dies with the array
    // that holds it.
    VEK_VST3_SCOPED_UNKNOWN
};

class BoundedParameterChanges final : public Steinberg::Vst::IParameterChanges
{
public:
    /** More queues than the plug-in has parameters (eight, bypass and program) are
        passed over: a host sends one per parameter. */
    static constexpr int maxQueues = 32;

    explicit BoundedParameterChanges(Steinberg::Vst::IParameterChanges& hostChanges) noexcept
        : source(hostChanges)
    {
    }

    Steinberg::int32 PLUGIN_API getParameterCount() override
    {
        const Steinberg::int32 count = source.getParameterCount();
        // A host count of -1 gives 0, and 40 gives 32.
        return count < 0 ? 0 : (count > maxQueues ? maxQueues : count);
    }

    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override
    {
        // Checking against the limited count keeps the index inside the array of slots.
        if (index < 0 || index >= getParameterCount())
            return nullptr;
        Steinberg::Vst::IParamValueQueue* queue = source.getParameterData(index);
        if (queue == nullptr)
            return nullptr;
        // Each index has its own slot, so queues fetched for different indices stay usable
        // together.
        queues[static_cast<size_t>(index)].source = queue;
        return &queues[static_cast<size_t>(index)];
    }

    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID&,
                                                                   Steinberg::int32&) override
    {
        // Nothing is added to the host's list; callers get no queue to write to.
        return nullptr;
    }

    VEK_VST3_SCOPED_UNKNOWN

private:
    Steinberg::Vst::IParameterChanges& source;
    // Returned queue pointers point in here and end with this object, which process keeps alive
    // throughout the framework's call.
    std::array<BoundedQueue, maxQueues> queues;
};

} // namespace vek::vst3guard
