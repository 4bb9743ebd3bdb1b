#pragma once

#include "engine/circuit/DkStage.h"

#include <cmath>

namespace vek
{

/** The nine derived matrices of a stage, its folded supply terms and its state limits, as handed from a
 * rebuild to the audio thread.
 */
template <class Stage>
struct StageCoefficients
{
    decltype(Stage::A) A = decltype(Stage::A)::Zero();
    decltype(Stage::B) B = decltype(Stage::B)::Zero();
    decltype(Stage::C) C = decltype(Stage::C)::Zero();
    decltype(Stage::D) D = decltype(Stage::D)::Zero();
    decltype(Stage::E) E = decltype(Stage::E)::Zero();
    decltype(Stage::F) F = decltype(Stage::F)::Zero();
    decltype(Stage::G) G = decltype(Stage::G)::Zero();
    decltype(Stage::H) H = decltype(Stage::H)::Zero();
    decltype(Stage::K) K = decltype(Stage::K)::Zero();
    decltype(Stage::AminusI) AminusI = decltype(Stage::AminusI)::Zero();
    decltype(Stage::pConst) pConst = decltype(Stage::pConst)::Zero();
    decltype(Stage::yConst) yConst = decltype(Stage::yConst)::Zero();
    decltype(Stage::xConst) xConst = decltype(Stage::xConst)::Zero();
    decltype(Stage::stateLimit) stateLimit = decltype(Stage::stateLimit)::Zero();

    void Capture(const Stage& s) noexcept
    {
        A = s.A, B = s.B, C = s.C, D = s.D, E = s.E, F = s.F, G = s.G, H = s.H, K = s.K;
        AminusI = s.AminusI, pConst = s.pConst, yConst = s.yConst, xConst = s.xConst,
        stateLimit = s.stateLimit;
    }

    void ApplyTo(Stage& s) const noexcept
    {
        s.A = A, s.B = B, s.C = C, s.D = D, s.E = E, s.F = F, s.G = G, s.H = H, s.K = K;
        s.AminusI = AminusI, s.pConst = pConst, s.yConst = yConst, s.xConst = xConst,
        s.stateLimit = stateLimit;
    }
};

/** What a stage carries from sample to sample: state, Newton start and its prediction,
    currents, output, inputs. */
template <class Stage>
struct StageState
{
    decltype(Stage::x) x = decltype(Stage::x)::Zero();
    decltype(Stage::xLow) xLow = decltype(Stage::xLow)::Zero();
    decltype(Stage::v) v = decltype(Stage::v)::Zero();
    decltype(Stage::i) i = decltype(Stage::i)::Zero();
    decltype(Stage::y) y = decltype(Stage::y)::Zero();
    decltype(Stage::u) u = decltype(Stage::u)::Zero();
    decltype(Stage::J) J = decltype(Stage::J)::Zero();             // with pLast, the next start's
    decltype(Stage::pLast) pLast = decltype(Stage::pLast)::Zero(); // prediction

    void Capture(const Stage& s) noexcept
    {
        x = s.x, xLow = s.xLow, v = s.v, i = s.i, y = s.y, u = s.u, J = s.J, pLast = s.pLast;
    }
    void ApplyTo(Stage& s) const noexcept
    {
        s.x = x, s.xLow = xLow, s.v = v, s.i = i, s.y = y, s.u = u, s.J = J, s.pLast = pLast;
    }

    /** Capacitor histories follow the companion conductances, which scale with the rate. */
    void Rescale(float ratio) noexcept
    {
        x *= ratio;
        xLow *= ratio;
    }

    /** The state a stage is made with: all zero but its constant inputs. */
    static StageState Initial() noexcept
    {
        StageState state;
        state.Capture(Stage{});
        return state;
    }
};

template <class Stage>
bool IsStateFinite(const Stage& s) noexcept
{
    return s.x.allFinite() && s.xLow.allFinite() && s.v.allFinite() && s.i.allFinite() && s.y.allFinite() &&
           s.u.allFinite() && s.J.allFinite() && s.pLast.allFinite();
}

} // namespace vek
