#pragma once

#include "engine/circuit/DiodePair.h"
#include "engine/circuit/DkStage.h"
#include "engine/circuit/PotentiometerLaw.h"

namespace vek
{

/** TS9 clipping-and-tone stage: op-amp 1 with the drive pot, C3 and the antiparallel
    diodes in its feedback, then op-amp 2 with the tone network and the level divider.

        node 8 --C1-- 1 (+op-amp 1)   R1 1-0
        op-amp 1: in+ 1, in- 9, out 4; feedback 4-9: Rdrive || C3 || diodes
        gain leg 9 --C2-- 2 --R2-- 0
        4 --R4-- 3, R3 and C4 from 3 to 0 (+op-amp 2)
        op-amp 2: in+ 3, in- 7, out 6; R6 6-7
        tone: 3 --Rtone1-- 10 --Rtone2-- 7, 10 --C5-- 5 --R5-- 0
        level: 6 --RlevelTop-- 11 --Rlevel-- 0, output V(11) */
template <class Diode, class DiodeA, class MT, class ST>
class Model_ts9_body : public DkStage<Model_ts9_body<Diode, DiodeA, MT, ST>, MT, ST>,
                       public DiodePairPort<Model_ts9_body<Diode, DiodeA, MT, ST>>
{
public:
    using Model = MT;

    Diode diode;
    DiodeA diodeA;

    double R1 = 220e3, R2 = 4.7e3, R3 = 10e3, R4 = 1e3, R5 = 220.0, R6 = 1e3;
    double C1 = 20e-9, C2 = 47e-9, C3 = 90e-12, C4 = 220e-9, C5 = 220e-9;
    double Rdrive = 500e3, Rtone1 = 10e3, Rtone2 = 10e3, RlevelTop = 1e3, Rlevel = 99e3;

    float stepScale = 0.03125f;
    int modded = 0;

    Model_ts9_body()
    {
        this->capPairs = {{{1, 8}, {9, 2}, {4, 9}, {0, 3}, {5, 10}}};
        this->nonlinearPairs = {{{9, 4}}};
        this->outputPairs = {{{11, 0}}};
    }

    void UpdateParams(unsigned int packed) noexcept { ApplyPotentiometerLaw(*this, packed); }

    void UpdateMatrixes()
    {
        this->BeginStamp();
        this->Resistor(1, 0, R1);
        this->Resistor(2, 0, R2);
        this->Resistor(3, 0, R3);
        this->Resistor(4, 3, R4);
        this->Resistor(5, 0, R5);
        this->Resistor(6, 7, R6);
        this->Resistor(4, 9, Rdrive);
        this->Resistor(3, 10, Rtone1);
        this->Resistor(7, 10, Rtone2);
        this->Resistor(6, 11, RlevelTop);
        this->Resistor(11, 0, Rlevel);
        this->Capacitor(0, C1);
        this->Capacitor(1, C2);
        this->Capacitor(2, C3);
        this->Capacitor(3, C4);
        this->Capacitor(4, C5);
        this->OpAmp(1, 9, 4, 12);
        this->OpAmp(3, 7, 6, 13);
        this->Source(8, 14, 0);
        this->Current(0, 4, 9); // DiodeTS, anode 9 to cathode 4
        this->Current(1, 9, 4); // DiodeTS_A, anode 4 to cathode 9
        this->FinishStamp();
    }
};

} // namespace vek
