#pragma once

#include "engine/circuit/StageSnapshot.h"
#include "engine/circuit/Traits.h"
#include "engine/oversampling/Oversampler.h"

#include <tuple>
#include <utility>

namespace vek
{

template <class Stage>
inline void Forward(Stage&) noexcept
{
}

// Last link first, so every stage receives an output of the call just made.
template <class First, class Second, class... Rest>
inline void Forward(First& first, Second& second, Rest&... rest) noexcept
{
    Forward(second, rest...);
    second.u(0) = first.y(0);
}

/** Advances a chain of stages by one sample, in four passes over the stages so that each stage
    takes its predecessor's output of the previous call (a one-sample lag per link). */
template <class... Stages>
inline void SolveChain(Stages&... stages) noexcept
{
    (stages.Predict(), ...);
    (stages.SolveNonlinear(), ...);
    (stages.UpdateOutputAndState(), ...);
    Forward(stages...);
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
    void Process(float& sample) noexcept
    {
        std::get<0>(stages).u(0) = sample;
        Solve_opt(I2T<lastStage>{});
        sample = std::get<lastStage>(stages).y(0);
    }

    template <int n>
    void Solve_opt(I2T<n>) noexcept
    {
        static_assert(n == lastStage, "the tag names the chain's last stage");
        std::apply([](auto&... s) { SolveChain(s...); }, stages);
    }

    void ProcessX2(float& s) noexcept { Run<2>(up2, down2, s); }
    void ProcessX4(float& s) noexcept { Run<4>(up4, down4, s); }
    void ProcessX8(float& s) noexcept { Run<8>(up8, down8, s); }
    void ProcessX16(float& s) noexcept { Run<16>(up16, down16, s); }

    /** One base-rate sample at factor L (2, 4, 8 or 16). */
    template <unsigned L>
    void ProcessX(float& s) noexcept
    {
        if constexpr (L == 2)
            ProcessX2(s);
        else if constexpr (L == 4)
            ProcessX4(s);
        else if constexpr (L == 8)
            ProcessX8(s);
        else
            ProcessX16(s);
    }

    /** False once a NaN or an infinity has reached a stage or a filter history. */
    bool IsFinite() const noexcept
    {
        const bool stagesFinite =
            std::apply([](const auto&... s) { return (IsStateFinite(s) && ...); }, stages);
        return stagesFinite && up2.IsFinite() && up4.IsFinite() && up8.IsFinite() && up16.IsFinite() &&
               down2.IsFinite() && down4.IsFinite() && down8.IsFinite() && down16.IsFinite();
    }

    /** Forgets every filter history; the stages are left alone. */
    void ResetFilters() noexcept
    {
        up2.Reset(), up4.Reset(), up8.Reset(), up16.Reset();
        down2.Reset(), down4.Reset(), down8.Reset(), down16.Reset();
    }

private:
    template <unsigned L, class Up, class Down>
    void Run(Up& up, Down& down, float& s) noexcept
    {
        up.Push(s);
        for (unsigned k = 0; k < L; ++k)
        {
            s = up.Interpolate();
            Process(s);
            down.Push(s);
        }
        s = down.Decimate();
    }
};

} // namespace vek
