// Program slots: the built-in bank, switching, names and out-of-range indices.
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using vektest::plain;

TEST(Programs, BuiltInBankAfterConstruction)
{
    const char* names[] = {"1 Default", "2 TS9 Drive@Min", "3 Clean", "4 Fat"};
    // Plain values of parameters 0 to 7 in slots 0 to 3, as single-precision products.
    const float values[4][8] = {
        {1, 0, 16, 32, 49.0f * 0.33f, 0, 1, 0},
        {1, 0, 16, 32.0f * 0.69f, 49.0f * 0.32f, 0, 1, 0},
        {1, 0, 16, 32, 24.5f, 0, 1, 1},
        {1, 32, 16, 16, 24.5f, 0, 1, 0},
    };

    Processor p;
    EXPECT_EQ(p.getNumPrograms(), 4);
    EXPECT_EQ(p.getCurrentProgram(), 0);
    for (int s = 0; s < 4; ++s)
    {
        EXPECT_EQ(p.getProgramName(s), names[s]);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(plain(p, i, s), values[s][i]) << "slot " << s << " parameter " << i;
    }
    EXPECT_FLOAT_EQ(plain(p, Processor::tsLevel, 1), 22.08f);
    EXPECT_FLOAT_EQ(plain(p, Processor::inputGain, 1), 15.68f);
    // The first program holds no values: every parameter at its default.
    for (auto* param : p.params)
        EXPECT_EQ(param->plainFromNormalised(param->getDefaultValue()), plain(p, param->paramId, 0));
}

TEST(Programs, SwitchingPointsEveryParameterAtTheSlot)
{
    Processor p;
    p.setCurrentProgram(2);
    EXPECT_EQ(p.getCurrentProgram(), 2);
    for (auto* param : p.params)
        EXPECT_EQ(param->liveSlot(), 2);
    EXPECT_EQ(p.params[Processor::tsModel]->getLabel(), "Modded");
    EXPECT_EQ(p.params[Processor::inputGain]->getValue(), 24.5f * 0.020408163f);
    // The switch must not leave the processor suspended, or audio would stay off.
    EXPECT_FALSE(p.isSuspended());
}

TEST(Programs, OutOfRangeIndicesChangeNothing)
{
    Processor p;
    // Starting from slot 1 makes a fall-back to slot 0 visible as a change. Index 4 is the first
    // one past the end.
    p.setCurrentProgram(1);
    const vektest::Snapshot before(p);
    for (int index : {4, -1, 100})
    {
        p.setCurrentProgram(index);
        p.changeProgramName(index, "renamed");
        EXPECT_EQ(p.getProgramName(index), "");
    }
    EXPECT_TRUE(vektest::Snapshot(p) == before);
    EXPECT_FALSE(p.isSuspended());
}

TEST(Programs, RenamingChangesOnlyThatSlot)
{
    Processor p;
    p.changeProgramName(3, "Mine");
    EXPECT_EQ(p.getProgramName(3), "Mine");
    EXPECT_EQ(p.getProgramName(2), "3 Clean");
}

TEST(Programs, EditsSurviveSwitchingAwayAndBack)
{
    Processor p;
    p.setCurrentProgram(1);
    // The edit goes into the slot that is current, here slot 1, as 24 plain units. Slot 3 keeps
    // its own 32, which reads as 1.0.
    p.params[Processor::tsDrive]->setValue(0.75f);
    p.setCurrentProgram(3);
    EXPECT_EQ(p.params[Processor::tsDrive]->getValue(), 1.0f);
    p.setCurrentProgram(1);
    EXPECT_EQ(p.params[Processor::tsDrive]->getValue(), 0.75f);

    juce::MemoryBlock chunk;
    p.getStateInformation(chunk);
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary(chunk.getData(), static_cast<int>(chunk.getSize()));
    ASSERT_NE(xml, nullptr);
    // The saved state carries the normalised 0.75 and not the stored 24. Element 1 is the second
    // program, the edited one.
    EXPECT_EQ(xml->getChildByName("programs")->getChildElement(1)->getStringAttribute("p1"), "0.75");
}

TEST(Programs, SwitchingDerivesEachChangedStageOnce)
{
    Processor p;
    vektest::prepare(p, 2, 2);
    const auto before = p.engine.DerivationCount();
    p.setCurrentProgram(p.getCurrentProgram());
    p.engine.Commit();
    EXPECT_EQ(p.engine.DerivationCount(), before) << "the same settings again derive nothing";

    p.setCurrentProgram(3); // "4 Fat": other pots, the same rate
    p.engine.Commit();
    // Drive and level both change, yet each body stage is rebuilt once and not once per parameter.
    // The third stage stays because quality is the same in both programs.
    EXPECT_EQ(p.engine.DerivationCount(), before + 2) << "the two body stages, once each";
    // 551 k is the 51 k found at drive 0 plus 500 k at full drive.
    EXPECT_NEAR(p.engine.Ts808BodyDesign().Rdrive, 551000.0, 0.1) << "drive at its top";
}

} // namespace
