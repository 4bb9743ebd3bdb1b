#pragma once

namespace vek
{

/** The five resistances that the drive, tone and level potentiometers set in a body stage. */
struct PotentiometerResistances
{
    double Rdrive;
    double Rtone1;
    double Rtone2;
    double RlevelTop;
    double Rlevel;
};

/** Packs three steps (0..32 each) as base-33 digits, drive the most significant. */
constexpr unsigned int PackPotentiometers(unsigned int drive, unsigned int tone, unsigned int level) noexcept
{
    return drive * 1089u + tone * 33u + level;
}

/** The potentiometer law shared by both body stages: an audio-taper drive from its series
    resistor (51 k, or 10 k when modded) to 551 k, a tanh-shaped tone split of 20 k and a
    linear 100 k level divider. */
PotentiometerResistances PotentiometerLaw(unsigned int packed, int modded, float stepScale) noexcept;

/** Sets a body stage's five potentiometer resistances from the packed steps, with its own
    modded flag and step scale. */
template <class BodyStage>
void ApplyPotentiometerLaw(BodyStage& stage, unsigned int packed) noexcept
{
    const PotentiometerResistances pots = PotentiometerLaw(packed, stage.modded, stage.stepScale);
    stage.Rdrive = pots.Rdrive;
    stage.Rtone1 = pots.Rtone1;
    stage.Rtone2 = pots.Rtone2;
    stage.RlevelTop = pots.RlevelTop;
    stage.Rlevel = pots.Rlevel;
}

} // namespace vek
