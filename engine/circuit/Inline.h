#pragma once

/** Marks the per-sample path: its small fixed-size steps are inlined into the block routine,
    where the compiler can schedule them together (and, in the AVX2 routines, encode them with
    that instruction set). Sanitized builds, where speed does not matter and forced inlining of
    instrumented code takes the compiler many minutes, leave the choice to the compiler. */
#ifdef VEK_NO_FORCED_INLINE
#define VEK_INLINE inline
#else
#define VEK_INLINE [[gnu::always_inline]] inline
#endif
