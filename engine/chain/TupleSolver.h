#pragma once

#include "engine/circuit/Inline.h"
#include "engine/circuit/StageSnapshot.h"
#include "engine/circuit/Traits.h"
#include "engine/oversampling/Oversampler.h"

#include <tuple>
#include <utility>

namespace vek
{

template <class Stage>
VEK_INLINE void Forward(Stage&) noexcept
{
}

// Last link first, so every stage receives an output of the call just made.
template <class First, class Second, class... Rest>
VEK_INLINE void Forward(First& first, Second& second, Rest&... rest) noexcept
{
    Forward(second, rest...);
    second.u(0) = first.y(0);
}

/** Runs the Newton iterations of independent stages side by side, pass by pass, so that the
    processor can overlap their dependency chains; each stage makes exactly the passes it
    would make alone, and falls back alone where its iteration fails. */
template <class... Stages>
VEK_INLINE void SolveNonlinearTogether(Stages&... stages) noexcept
{
    if constexpr (sizeof...(Stages) == 1)
    {
        (stages.SolveNonlinear(), ...);
        return;
    }
    bool active[] = {stages.BeginIterate()...};
    for (int pass = 0;; ++pass)
    {
        bool any = false;
        std::size_t k = 0;
        ((active[k] = active[k] && pass < stages.maxIter && stages.NewtonPass(), any = any || active[k], ++k),
         ...);
        if (!any)
            break;
    }
    (stages.AcceptOrSolveAgain(), ...);
}

/** Advances a chain of stages by one sample, in four passes over the stages so that each stage
    takes its predecessor's output of the previous call (a one-sample lag per link). */
template <class... Stages>
VEK_INLINE void SolveChain(Stages&... stages) noexcept
{
    (stages.Predict(), ...);
    SolveNonlinearTogether(stages...);
    (stages.UpdateOutputAndState(), ...);
    Forward(stages...);
}

/** SolveChain for two independent chains (two channels) at once. Written out over the stage
    indices rather than through std::apply, whose lambdas the compiler may keep out of line and
    so out of the AVX2 routines. */
template <class... Stages, std::size_t... k>
VEK_INLINE void SolveChainPair(std::tuple<Stages...>& a, std::tuple<Stages...>& b,
                               std::index_sequence<k...>) noexcept
{
    (std::get<k>(a).Predict(), ...);
    (std::get<k>(b).Predict(), ...);
    SolveNonlinearTogether(std::get<k>(a)..., std::get<k>(b)...);
    (std::get<k>(a).UpdateOutputAndState(), ...);
    (std::get<k>(b).UpdateOutputAndState(), ...);
    Forward(std::get<k>(a)...);
    Forward(std::get<k>(b)...);
}

template <class... Stages>
VEK_INLINE void SolveChainPair(std::tuple<Stages...>& a, std::tuple<Stages...>& b) noexcept
{
    SolveChainPair(a, b, std::index_sequence_for<Stages...>{});
}

/** One audio channel of one circuit chain: its stages in signal order, and an interpolator and
    a decimator for each oversampling factor. */
template <class... Stages>
class TupleSolver
{
public:
    static constexpr int lastStage = static_cast<int>(sizeof...(Stages)) - 1;

    std::tuple<Stages...> stages;

    Oversampler<OversamplingTrait<2, 32>> up2{_filter_x2, true};
    Oversampler<OversamplingTrait<4, 64>> up4{_filter_x4, true};
    Oversampler<OversamplingTrait<8, 128>> up8{_filter_x8, true};
    Oversampler<OversamplingTrait<16, 256>> up16{_filter_x16, true};
    Oversampler<OversamplingTrait<1, 32>> down2{_filter_x2, false};
    DownsamplerX<Oversampling::X4> down4;
    DownsamplerX<Oversampling::X8> down8;
    DownsamplerX<Oversampling::X16> down16;

    TupleSolver() = default;
    TupleSolver(const TupleSolver&) = delete;
    TupleSolver& operator=(const TupleSolver&) = delete;

    template <int n>
    auto& Stage() noexcept
    {
        return std::get<n>(stages);
    }

    /** One stage-rate sample through the whole chain. */
    VEK_INLINE void Process(float& sample) noexcept
    {
        std::get<0>(stages).u(0) = sample;
        Solve_opt(I2T<lastStage>{});
        sample = std::get<lastStage>(stages).y(0);
    }

    template <int n>
    VEK_INLINE void Solve_opt(I2T<n>) noexcept
    {
        static_assert(n == lastStage, "the tag names the chain's last stage");
        SolveAll(std::index_sequence_for<Stages...>{});
    }

    template <std::size_t... k>
    VEK_INLINE void SolveAll(std::index_sequence<k...>) noexcept
    {
        SolveChain(std::get<k>(stages)...);
    }

    void ProcessX2(float& s) noexcept { ProcessX<2>(s); }
    void ProcessX4(float& s) noexcept { ProcessX<4>(s); }
    void ProcessX8(float& s) noexcept { ProcessX<8>(s); }
    void ProcessX16(float& s) noexcept { ProcessX<16>(s); }

    /** One base-rate sample at factor L (2, 4, 8 or 16): interpolate, L solves, decimate. */
    template <unsigned L>
    VEK_INLINE void ProcessX(float& s) noexcept
    {
        auto& up = Up<L>();
        auto& down = Down<L>();
        up.Push(s);
        for (unsigned k = 0; k < L; ++k)
        {
            s = up.Interpolate();
            Process(s);
            down.Push(s);
        }
        s = down.Decimate();
    }

    /** One base-rate sample on each of two channels at factor L; the same as a.ProcessX<L>(sa)
        followed by b.ProcessX<L>(sb), with the two chains solved side by side. */
    template <unsigned L>
    VEK_INLINE static void ProcessPair(TupleSolver& a, TupleSolver& b, float& sa, float& sb) noexcept
    {
        auto& upA = a.template Up<L>();
        auto& upB = b.template Up<L>();
        auto& downA = a.template Down<L>();
        auto& downB = b.template Down<L>();
        upA.Push(sa);
        upB.Push(sb);
        for (unsigned k = 0; k < L; ++k)
        {
            std::get<0>(a.stages).u(0) = upA.Interpolate();
            std::get<0>(b.stages).u(0) = upB.Interpolate();
            SolveChainPair(a.stages, b.stages);
            downA.Push(std::get<lastStage>(a.stages).y(0));
            downB.Push(std::get<lastStage>(b.stages).y(0));
        }
        sa = downA.Decimate();
        sb = downB.Decimate();
    }

    template <unsigned L>
    VEK_INLINE auto& Up() noexcept
    {
        if constexpr (L == 2)
            return up2;
        else if constexpr (L == 4)
            return up4;
        else if constexpr (L == 8)
            return up8;
        else
            return up16;
    }

    template <unsigned L>
    VEK_INLINE auto& Down() noexcept
    {
        if constexpr (L == 2)
            return down2;
        else if constexpr (L == 4)
            return down4;
        else if constexpr (L == 8)
            return down8;
        else
            return down16;
    }

    /** False once a NaN or an infinity has reached a stage or a filter history. */
    bool IsFinite() const noexcept
    {
        const bool stagesFinite =
            std::apply([](const auto&... s) { return (IsStateFinite(s) && ...); }, stages);
        return stagesFinite && up2.IsFinite() && up4.IsFinite() && up8.IsFinite() && up16.IsFinite() &&
               down2.IsFinite() && down4.IsFinite() && down8.IsFinite() && down16.IsFinite();
    }

    /** False once a stage holds more than the circuit can (see DkStage::IsInPhysicalRange). */
    bool IsInPhysicalRange() const noexcept
    {
        return std::apply([](const auto&... s) { return (s.IsInPhysicalRange() && ...); }, stages);
    }

    /** Forgets every filter history; the stages are left alone. */
    void ResetFilters() noexcept
    {
        up2.Reset(), up4.Reset(), up8.Reset(), up16.Reset();
        down2.Reset(), down4.Reset(), down8.Reset(), down16.Reset();
    }
};

} // namespace vek
