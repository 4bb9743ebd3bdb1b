#pragma once

#include "engine/circuit/Devices.h"
#include "engine/circuit/DkStage.h"

namespace vek
{

/** TS808 input buffer: an emitter follower biased from 4.5 V, collector on 9 V.

        input 6 --C1-- 3 --R2-- 2 (base), R3 from 2 to the 4.5 V reference 4
        emitter 1 --R1-- 0, collector 7 = 9 V
        output 5 behind C2 (5-1), R4 from 5 to 0 */
template <class Transistor, class MT, class ST>
class Model_ts808_in : public DkStage<Model_ts808_in<Transistor, MT, ST>, MT, ST>
{
public:
    using Model = MT;

    Transistor transistor;

    double R1 = 10e3, R2 = 1e3, R3 = 510e3, R4 = 10e3;
    double C1 = 20e-9, C2 = 1e-6;

    Model_ts808_in()
    {
        this->capPairs = {{{3, 6}, {5, 1}}};
        this->nonlinearPairs = {{{2, 1}, {7, 2}}};
        this->outputPairs = {{{5, 0}}};
        this->u << 0.0f, 4.5f, 9.0f;
    }

    void UpdateMatrixes()
    {
        this->BeginStamp();
        this->Resistor(1, 0, R1);
        this->Resistor(3, 2, R2);
        this->Resistor(2, 4, R3);
        this->Resistor(5, 0, R4);
        this->Capacitor(0, C1);
        this->Capacitor(1, C2);
        this->Source(6, 8, 0);
        this->Source(4, 9, 1);
        this->Source(7, 10, 2);
        this->Current(0, 1, 2); // base current, base to emitter
        this->Current(1, 1, 7); // collector current, collector to emitter
        this->FinishStamp();
    }

    /** v = [vBE, vCB]; the device takes vBC = -vCB, so the vCB column of Jd is negated. */
    VEK_INLINE void EvaluateDevices() noexcept
    {
        transistor.Evaluate(this->v(0), -this->v(1));
        this->i(0) = transistor.iB.value;
        this->i(1) = transistor.iC.value;
        this->Jd(0, 0) = transistor.iB.dBE;
        this->Jd(0, 1) = -transistor.iB.dBC;
        this->Jd(1, 0) = transistor.iC.dBE;
        this->Jd(1, 1) = -transistor.iC.dBC;
    }

    /** The same in double precision, for the fallback solve. */
    template <class V, class I, class Slope>
    void EvaluateDevicesExact(const V& at, I& current, Slope& slope) const noexcept
    {
        double c[2], d[2][2];
        transistor.EvaluateExact(at(0), -at(1), c, d);
        for (int k = 0; k < 2; ++k)
        {
            current(k) = c[k];
            slope(k, 0) = d[k][0];
            slope(k, 1) = -d[k][1];
        }
    }

    /** Limits the forward steps of both junctions: vBE = v[0], vBC = -v[1]. */
    template <class V>
    void LimitJunctions(const V& from, V& to) const noexcept
    {
        const double nVt = static_cast<double>(transistor.Vt);
        const double vCrit = CriticalVoltage(nVt, static_cast<double>(transistor.Is));
        to(0) = LimitJunctionStep(to(0), from(0), nVt, vCrit);
        to(1) = -LimitJunctionStep(-to(1), -from(1), nVt, vCrit);
    }

    /** Neither junction on the continuation of its exponential (currents of some 10^7 A),
        the collector-base voltage within the physical limit. False for NaN. */
    VEK_INLINE bool JunctionsInRange() const noexcept
    {
        const float invVt = transistor.constInvVt.value;
        constexpr float limit = static_cast<float>(physicalLimitVolts);
        return invVt * this->v(0) <= 40.0f && -(invVt * this->v(1)) <= 40.0f && this->v(0) >= -limit &&
               this->v(1) <= limit;
    }
};

} // namespace vek
