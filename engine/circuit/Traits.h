#pragma once

#include <cstdint>

namespace vek
{

/** Compile-time dimensions of one stage's state-space model:
    Nx states (capacitors), Nu inputs (sources), Nv nonlinear port voltages,
    Ni nonlinear currents, Ny outputs, N node-equation variables with ground. */
template <int Nx_, int Nu_, int Nv_, int Ni_, int Ny_, int N_, typename Scalar_>
struct SolverTraitsN
{
    static constexpr int Nx = Nx_;
    static constexpr int Nu = Nu_;
    static constexpr int Nv = Nv_;
    static constexpr int Ni = Ni_;
    static constexpr int Ny = Ny_;
    static constexpr int N = N_;
    using Scalar = Scalar_;
};

/** P potentiometer steps per pot, Na audio inputs, Nc constant inputs, Nin = Na + Nc. */
template <int P_, int Na_, int Nc_, int Nin_>
struct ModelTraits
{
    static constexpr int P = P_;
    static constexpr int Na = Na_;
    static constexpr int Nc = Nc_;
    static constexpr int Nin = Nin_;
    static_assert(Na + Nc == Nin, "all inputs are audio or constant inputs");
};

/** Two node numbers, the positive node first; node 0 is ground. */
struct NodePair
{
    std::int32_t positive;
    std::int32_t negative;
};

/** Tag that selects a chain's solve by the index of its last stage. */
template <int n>
struct I2T
{
};

} // namespace vek
