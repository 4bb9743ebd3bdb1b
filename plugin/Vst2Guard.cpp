#include "plugin/Vst2Guard.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace Vst2
{
#include <pluginterfaces/vst2.x/aeffect.h>
#include <pluginterfaces/vst2.x/aeffectx.h>
} // namespace Vst2

namespace vek::vst2guard
{
namespace
{

/** Host channel buffers and our own, for one sample type. Resized only while the host
    has processing stopped; the audio thread only reads and writes the samples. */
template <typename Sample>
struct Scratch
{
    std::vector<Sample> samples;
    std::vector<Sample*> inputs, outputs; // our channels, `frames` samples each
    std::vector<Sample*> hostInputs, hostOutputs; // the host's, moved to the current piece

    void allocate(int numInputs, int numOutputs, int frames)
    {
        const auto length = static_cast<size_t>(frames);
        std::vector<Sample> newSamples(static_cast<size_t>(numInputs + numOutputs) * length);
        inputs.resize(static_cast<size_t>(numInputs));
        outputs.resize(static_cast<size_t>(numOutputs));
        hostInputs.resize(inputs.size());
        hostOutputs.resize(outputs.size());
        samples.swap(newSamples);
        for (size_t c = 0; c < inputs.size(); ++c)
            inputs[c] = samples.data() + c * length;
        for (size_t c = 0; c < outputs.size(); ++c)
            outputs[c] = samples.data() + (inputs.size() + c) * length;
    }
};

struct Guard
{
    Vst2::AEffect* effect = nullptr;

    // The framework's entries, called by ours and put back on effClose.
    Vst2::AEffectDispatcherProc dispatcher = nullptr;
    Vst2::AEffectProcessProc process = nullptr;
    Vst2::AEffectProcessProc processReplacing = nullptr;
    Vst2::AEffectProcessDoubleProc processDoubleReplacing = nullptr;

    // Configuring threads only.
    int declaredBlock = defaultBlockSize;
    int capacity = 0; // frames per scratch channel

    // Read by the audio thread. `pieceLimit` never exceeds `capacity` nor the block the
    // framework prepared for; `running` is set from the first process call or
    // effMainsChanged(1) until effMainsChanged(0), and while it is set nothing is resized.
    std::atomic<int> pieceLimit{defaultBlockSize};
    std::atomic<int> numInputs{0}, numOutputs{0};
    std::atomic<bool> running{false};

    Scratch<float> floats;
    Scratch<double> doubles;

    /** Grows the scratch to the declared block when processing is stopped. Returns false
        when memory ran out; the old scratch and limit then stay. */
    bool prepare()
    {
        const int frames = std::max(declaredBlock, capacity);
        try
        {
            if (frames > capacity)
            {
                floats.allocate(effect->numInputs, effect->numOutputs, frames);
                doubles.allocate(effect->numInputs, effect->numOutputs, frames);
                capacity = frames;
            }
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        pieceLimit.store(std::min(declaredBlock, capacity), std::memory_order_relaxed);
        return true;
    }
};

/** Guards by effect, found by the audio thread without a lock: a fixed table whose
    keys are compared before any guard is touched, so a guard freed by another
    instance's effClose is never read. */
class Registry
{
public:
    bool add(Guard* guard) noexcept
    {
        const size_t start = home(guard->effect);
        for (size_t i = 0; i < slotCount; ++i)
        {
            Slot& slot = slots[(start + i) % slotCount];
            Vst2::AEffect* empty = nullptr;
            if (slot.key.compare_exchange_strong(empty, reserved(), std::memory_order_acq_rel))
            {
                slot.guard.store(guard, std::memory_order_relaxed);
                slot.key.store(guard->effect, std::memory_order_release);
                return true;
            }
        }
        return false;
    }

    Guard* find(const Vst2::AEffect* effect) const noexcept
    {
        const size_t start = home(effect);
        for (size_t i = 0; i < slotCount; ++i)
        {
            const Slot& slot = slots[(start + i) % slotCount];
            if (slot.key.load(std::memory_order_acquire) == effect)
                return slot.guard.load(std::memory_order_relaxed);
        }
        return nullptr;
    }

    void remove(const Vst2::AEffect* effect) noexcept
    {
        for (auto& slot : slots)
            if (slot.key.load(std::memory_order_acquire) == effect)
                slot.key.store(nullptr, std::memory_order_release);
    }

private:
    static constexpr size_t slotCount = 1024; // instances alive at once in one process

    struct Slot
    {
        std::atomic<Vst2::AEffect*> key{nullptr};
        std::atomic<Guard*> guard{nullptr};
    };

    static size_t home(const Vst2::AEffect* effect) noexcept
    {
        return (reinterpret_cast<std::uintptr_t>(effect) / alignof(Vst2::AEffect)) % slotCount;
    }

    /** A key that no effect has: the slot is being filled. */
    Vst2::AEffect* reserved() noexcept { return reinterpret_cast<Vst2::AEffect*>(&reservedMark); }

    std::array<Slot, slotCount> slots{};
    char reservedMark = 0;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

template <typename Sample>
bool overlap(const Sample* a, const Sample* b, int frames) noexcept
{
    const auto x = reinterpret_cast<std::uintptr_t>(a);
    const auto y = reinterpret_cast<std::uintptr_t>(b);
    const auto bytes = static_cast<std::uintptr_t>(frames) * sizeof(Sample);
    return x < y + bytes && y < x + bytes;
}

/** Whether the framework may have the host's buffers as they are: every pointer set, no
    two outputs sharing memory, and an output meeting an input only as the same channel
    processed in place. */
template <typename Sample>
bool usableAsTheyAre(Sample* const* in, Sample* const* out, int numIn, int numOut, int frames) noexcept
{
    if ((numIn > 0 && in == nullptr) || (numOut > 0 && out == nullptr))
        return false;
    for (int c = 0; c < numIn; ++c)
        if (in[c] == nullptr)
            return false;
    for (int c = 0; c < numOut; ++c)
    {
        if (out[c] == nullptr)
            return false;
        for (int k = 0; k < c; ++k)
            if (overlap(out[c], out[k], frames))
                return false;
        for (int k = 0; k < numIn; ++k)
            if (overlap(out[c], in[k], frames) && !(k == c && out[c] == in[c]))
                return false;
    }
    return true;
}

template <typename Sample, typename Entry>
void processGuarded(Vst2::AEffect* effect, Sample** in, Sample** out, int frames,
                    Scratch<Sample> Guard::*scratchOf, Entry Guard::*entryOf, bool accumulate) noexcept
{
    Guard* guard = registry().find(effect);
    if (guard == nullptr || frames <= 0)
        return;
    guard->running.store(true, std::memory_order_relaxed);

    Scratch<Sample>& s = guard->*scratchOf;
    const Entry entry = guard->*entryOf;
    const int effectIn = static_cast<int>(s.inputs.size());
    const int effectOut = static_cast<int>(s.outputs.size());
    const int numIn = std::clamp(guard->numInputs.load(std::memory_order_relaxed), 0, effectIn);
    const int numOut = std::clamp(guard->numOutputs.load(std::memory_order_relaxed), 0, effectOut);
    const int piece = guard->pieceLimit.load(std::memory_order_relaxed);
    const bool direct = !accumulate && usableAsTheyAre(in, out, numIn, numOut, frames);

    for (int start = 0; start < frames; start += piece)
    {
        const int n = std::min(piece, frames - start);
        const auto bytes = static_cast<size_t>(n) * sizeof(Sample);
        if (direct)
        {
            // Channels beyond the declared ones are never read; they get ours all the same.
            for (int c = 0; c < effectIn; ++c)
                s.hostInputs[static_cast<size_t>(c)] = c < numIn ? in[c] + start : s.inputs[static_cast<size_t>(c)];
            for (int c = 0; c < effectOut; ++c)
                s.hostOutputs[static_cast<size_t>(c)] =
                    c < numOut ? out[c] + start : s.outputs[static_cast<size_t>(c)];
            entry(effect, s.hostInputs.data(), s.hostOutputs.data(), n);
            continue;
        }

        // The inputs of the piece are all read before any output is written, so an output
        // that is an input at the same position (in place, or channels swapped) is safe.
        for (int c = 0; c < effectIn; ++c)
        {
            Sample* own = s.inputs[static_cast<size_t>(c)];
            if (c < numIn && in != nullptr && in[c] != nullptr)
                std::memmove(own, in[c] + start, bytes);
            else
                std::fill_n(own, n, Sample(0));
        }
        if (accumulate)
            for (auto* own : s.outputs)
                std::fill_n(own, n, Sample(0));
        entry(effect, s.inputs.data(), s.outputs.data(), n);

        for (int c = 0; c < numOut && out != nullptr; ++c)
        {
            if (out[c] == nullptr || std::find(out, out + c, out[c]) != out + c)
                continue;
            const Sample* own = s.outputs[static_cast<size_t>(c)];
            if (accumulate)
                for (int k = 0; k < n; ++k)
                    out[c][start + k] += own[k];
            else
                std::memmove(out[c] + start, own, bytes);
        }
    }
}

void processReplacing(Vst2::AEffect* effect, float** in, float** out, int frames)
{
    processGuarded(effect, in, out, frames, &Guard::floats, &Guard::processReplacing, false);
}

void processDoubleReplacing(Vst2::AEffect* effect, double** in, double** out, int frames)
{
    processGuarded(effect, in, out, frames, &Guard::doubles, &Guard::processDoubleReplacing, false);
}

void processAccumulating(Vst2::AEffect* effect, float** in, float** out, int frames)
{
    processGuarded(effect, in, out, frames, &Guard::floats, &Guard::process, true);
}

/** Takes the channel counts of a speaker arrangement the framework accepted; a side it
    left as it was (no arrangement, or a negative count) stays. */
void takeArrangement(Guard& guard, Vst2::VstIntPtr inputs, void* outputs)
{
    const auto* in = reinterpret_cast<const Vst2::VstSpeakerArrangement*>(inputs);
    const auto* out = static_cast<const Vst2::VstSpeakerArrangement*>(outputs);
    if (in != nullptr && in->numChannels >= 0)
        guard.numInputs.store(in->numChannels, std::memory_order_relaxed);
    if (out != nullptr && out->numChannels >= 0)
        guard.numOutputs.store(out->numChannels, std::memory_order_relaxed);
}

void restoreAndRelease(Guard* guard) noexcept
{
    Vst2::AEffect* effect = guard->effect;
    effect->dispatcher = guard->dispatcher;
    effect->process = guard->process;
    effect->processReplacing = guard->processReplacing;
    effect->processDoubleReplacing = guard->processDoubleReplacing;
    registry().remove(effect);
    delete guard;
}

Vst2::VstIntPtr dispatch(Vst2::AEffect* effect, int opcode, int index, Vst2::VstIntPtr value, void* ptr, float opt)
{
    Guard* guard = registry().find(effect);
    if (guard == nullptr)
        return 0;

    switch (opcode)
    {
    case Vst2::effSetBlockSize:
        if (value > 0)
        {
            guard->declaredBlock = static_cast<int>(std::min<Vst2::VstIntPtr>(value, largestBlock));
            if (guard->running.load(std::memory_order_relaxed))
                // Processing goes on at the size the framework prepared for; smaller is safe.
                guard->pieceLimit.store(std::min(guard->pieceLimit.load(std::memory_order_relaxed),
                                                 guard->declaredBlock),
                                        std::memory_order_relaxed);
            else
                guard->prepare();
        }
        break;
    case Vst2::effMainsChanged:
        if (value != 0)
        {
            guard->prepare();
            guard->running.store(true, std::memory_order_relaxed);
        }
        else
        {
            const auto result = guard->dispatcher(effect, opcode, index, value, ptr, opt);
            guard->running.store(false, std::memory_order_relaxed);
            return result;
        }
        break;
    case Vst2::effSetSpeakerArrangement:
    {
        const auto result = guard->dispatcher(effect, opcode, index, value, ptr, opt);
        if (result != 0)
            takeArrangement(*guard, value, ptr);
        return result;
    }
    case Vst2::effClose:
    {
        // The framework deletes the effect while closing: ours go first.
        const auto close = guard->dispatcher;
        restoreAndRelease(guard);
        return close(effect, opcode, index, value, ptr, opt);
    }
    default:
        break;
    }
    return guard->dispatcher(effect, opcode, index, value, ptr, opt);
}

} // namespace

Vst2::AEffect* guard(Vst2::AEffect* effect) noexcept
{
    auto* g = new (std::nothrow) Guard;
    if (g != nullptr)
    {
        g->effect = effect;
        g->dispatcher = effect->dispatcher;
        g->process = effect->process;
        g->processReplacing = effect->processReplacing;
        g->processDoubleReplacing = effect->processDoubleReplacing;
        g->numInputs = effect->numInputs;
        g->numOutputs = effect->numOutputs;
        if (g->prepare() && registry().add(g))
        {
            effect->dispatcher = dispatch;
            if (effect->process != nullptr)
                effect->process = processAccumulating;
            if (effect->processReplacing != nullptr)
                effect->processReplacing = processReplacing;
            if (effect->processDoubleReplacing != nullptr)
                effect->processDoubleReplacing = processDoubleReplacing;
            return effect;
        }
        delete g;
    }
    // An unguarded effect is not handed out.
    effect->dispatcher(effect, Vst2::effClose, 0, 0, nullptr, 0.0f);
    return nullptr;
}

} // namespace vek::vst2guard
