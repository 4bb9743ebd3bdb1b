#pragma once

namespace vek
{

/** The instruction sets the block routines are compiled for: the x86-64 baseline (SSE2), and
    AVX2 with fused multiply-add, which the processor takes where the CPU has both. */
enum class InstructionSet : unsigned char
{
    Baseline,
    Avx2Fma,
};

/** What this CPU runs best: asked once, when an engine is built. */
inline InstructionSet DetectInstructionSet() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? InstructionSet::Avx2Fma
                                                                           : InstructionSet::Baseline;
}

} // namespace vek
