#pragma once

#include "engine/circuit/DiodePair.h"
#include "engine/circuit/DkStage.h"
#include "engine/circuit/PotentiometerLaw.h"

namespace vek
{

/** TS808 clipping-and-tone stage, fed by the input buffer:

        input 7 (R5 to 0) = in+ of op-amp 1; in- 4, out 2
        feedback 2-4: Rdrive || C2 || diodes; gain leg 4 --C3-- 3 --R2-- 0
        2 --R1-- 1, R3 and C1 from 1 to 0 (= in+ of op-amp 2)
        op-amp 2: in+ 1, in- 6, out 5; R4 5-6
        tone: 1 --Rtone1-- 9 --Rtone2-- 6, 9 --C4-- 8 --R6-- 0
        level: 5 --RlevelTop-- 10 --Rlevel-- 0, output V(10) */
template <class Diode, class DiodeA, class MT, class ST>
class Model_ts808_body : public DkStage<Model_ts808_body<Diode, DiodeA, MT, ST>, MT, ST>,
                         public DiodePairPort<Model_ts808_body<Diode, DiodeA, MT, ST>>
{
public:
    using Model = MT;

    Diode diode;
    DiodeA diodeA;

    double R1 = 1e3, R2 = 4.7e3, Rdrive = 51e3, R3 = 10e3, R4 = 1e3, R5 = 1e6, R6 = 220.0;
    double C1 = 220e-9, C2 = 90e-12, C3 = 47e-9, C4 = 220e-9;
    double Rtone1 = 10e3, Rtone2 = 10e3, RlevelTop = 1e3, Rlevel = 99e3;

    float stepScale = 0.03125f;
    int modded = 0;

    Model_ts808_body()
    {
        this->capPairs = {{{1, 0}, {2, 4}, {3, 4}, {9, 8}}};
        this->nonlinearPairs = {{{4, 2}}};
        this->outputPairs = {{{10, 0}}};
    }

    void UpdateParams(unsigned int potState) noexcept { ApplyPotentiometerLaw(*this, potState); }

    void UpdateMatrixes()
    {
        this->BeginStamp();
        // In this order each node's sum builds up term by term as the netlist lists it.
        this->Resistor(3, 0, R2);
        this->Resistor(7, 0, R5);
        this->Resistor(8, 0, R6);
        this->Resistor(1, 0, R3);
        this->Resistor(10, 0, Rlevel);
        this->Resistor(2, 1, R1);
        this->Capacitor(2, C3);
        this->Capacitor(1, C2);
        this->Resistor(2, 4, Rdrive);
        this->Resistor(6, 9, Rtone2);
        this->Capacitor(3, C4);
        this->Resistor(1, 9, Rtone1);
        this->Capacitor(0, C1);
        this->Resistor(5, 6, R4);
        this->Resistor(5, 10, RlevelTop);
        this->OpAmp(7, 4, 2, 11);
        this->OpAmp(1, 6, 5, 12);
        this->Source(7, 13, 0);
        this->Current(0, 2, 4); // DiodeTS conducts from node 4 to node 2
        this->Current(1, 4, 2); // DiodeTS_A from node 2 to node 4
        this->FinishStamp();
    }
};

} // namespace vek
