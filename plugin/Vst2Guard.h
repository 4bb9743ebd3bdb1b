#pragma once

namespace Vst2
{
struct AEffect;
}

/** A guard between a VST 2 host and the framework's wrapper, which trusts the host's
    audio buffers: given outputs that share memory or are null, it copies a whole call
    into scratch sized for the declared block, and a call longer than that block
    overflows the heap.

    The guard keeps the framework's effect, the one the host talks to, and puts its own
    entries in place of the dispatcher and the process entries. It then
    - splits every call into pieces no longer than the block the framework prepared for
      (the size declared with effSetBlockSize, or the framework's 1024 when none was);
    - hands the framework the host's buffers as they are when every pointer is set, no
      two outputs share memory and an output meets an input only as its own channel in
      place; otherwise it processes into scratch of its own and copies the result to
      each distinct, non-null output (the first channel that names a buffer fills it);
    - reads and writes host buffers only within the channels the host declared (the
      effect's counts, or those of the last accepted effSetSpeakerArrangement) and the
      frames of the call.

    Scratch is allocated on the host's configuring calls while processing is stopped,
    never on the audio thread; the process entries allocate nothing and take no lock.
    On effClose the framework's own entries are put back before it deletes the effect. */
namespace vek::vst2guard
{

/** The framework's block size until a host declares one. */
constexpr int defaultBlockSize = 1024;

/** Scratch is never allocated longer than this; a larger declared block is split by it. */
constexpr int largestBlock = 1 << 16;

/** Guards the framework's effect and returns it, or returns nullptr after closing the
    effect when no guard could be set up. */
Vst2::AEffect* guard(Vst2::AEffect* effect) noexcept;

} // namespace vek::vst2guard
