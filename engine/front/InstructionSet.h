#pragma once

#if defined(__x86_64__) || defined(__i386__)
#define VEK_X86 1
/** Compiles a routine for AVX2 with FMA (only ever run where the CPU has both). */
#define VEK_TARGET_AVX2_FMA [[gnu::target("avx2,fma")]]
#else
#define VEK_X86 0
#define VEK_TARGET_AVX2_FMA
#endif

namespace vek
{

/** The instruction sets the block routines are compiled for: the x86-64 baseline (SSE2), and
    AVX2 with fused multiply-add, which the processor takes where the CPU has both. */
enum class InstructionSet : unsigned char
{
    Baseline,
    Avx2Fma,
};

/** What this CPU runs best: asked once, when an engine is constructed. */
inline InstructionSet DetectInstructionSet() noexcept
{
#if VEK_X86
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma") ? InstructionSet::Avx2Fma
                                                                           : InstructionSet::Baseline;
#else
    return InstructionSet::Baseline;
#endif
}

} // namespace vek
