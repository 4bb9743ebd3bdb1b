/*
 * Turns one packed integer into the five resistances of a body stage: it splits out three steps,
 * scales them and applies one curve per pot.
 */
#include "engine/circuit/PotentiometerLaw.h"

#include <cmath>

namespace vek
{

PotentiometerResistances PotentiometerLaw(unsigned int packed, int modded, float stepScale) noexcept
{
    // Base-33 digits: 35384 gives drive 32, tone 16, level 8.
    const unsigned int drive = packed / 1089u;
    const unsigned int tone = (packed % 1089u) / 33u;
    const unsigned int level = packed % 33u;

    const float xd = static_cast<float>(drive) * stepScale;
    const float xt = static_cast<float>(tone) * stepScale;

    // Rdrive = Rm + (551k - Rm) (20^xd - 1) / 19
    const float Rm = modded != 0 ? 10000.0f : 51000.0f;
    const double a = (std::pow(20.0, static_cast<double>(xd)) - 1.0) * 0.05263157894736842;
    const double b = static_cast<double>(551000.0f - Rm);
    const float Rdrive = Rm + static_cast<float>(a * b);

    // At xt = 0.5 the tanh is zero, so t = 9999.5 and the split is 10000.5 to 9999.5.
    const float t =
        static_cast<float>(std::tanh((static_cast<double>(xt) - 0.5) * 5.0) * 10135.148831967046 + 9999.5);
    const float Rtone1 = t + 1.0f;
    const float Rtone2 = 19999.0f - t;

    // The 1000 offset keeps Rlevel off zero at step 0.
    const float L = static_cast<float>(level) * 98999.0f * stepScale + 1000.0f;

    return {static_cast<double>(Rdrive), static_cast<double>(Rtone1), static_cast<double>(Rtone2),
            100000.0 - static_cast<double>(L), static_cast<double>(L)};
}

} // namespace vek
