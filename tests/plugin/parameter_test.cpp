// FloatParameter: plain units, the normalised exchange, labels, typed text and which
// engine work each change causes.
#include "TestSupport.h"
#include "plugin/DecimalReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using vektest::plain;

// A freshly built processor is checked against exact figures: the float comparisons allow no
// tolerance, so an expected value that went through a multiplication is written as the same
// single-precision product.
TEST(Parameters, TableAfterConstruction)
{
    struct Row
    {
        const char* name;
        float defaultValue;
        // This differs from the default column for the input gain. The default 0.33 is stored as
        // 16.17 plain units, and reading it back multiplies by 0.020408163, a rounded 1/49.
        float value; // normalised, program 0
        const char* label;
    };
    const Row rows[] = {
        {"Vek", 1.0f, 1.0f, "Enabled"},
        {"TS Drive", 0.0f, 0.0f, " [0]"},
        {"TS Tone", 0.5f, 0.5f, " [16]"},
        {"TS Level", 1.0f, 1.0f, " [32]"},
        {"Input Gain", 0.33f, 16.17f * 0.020408163f, " [16]"},
        {"Processing", 0.0f, 0.0f, "Mono"},
        {"Quality", 1.0f, 1.0f, "High"},
        {"TS Model", 0.0f, 0.0f, "Original"},
    };

    Processor p;
    // These stop the test on a wrong size, because the loop below indexes both lists from 0 to 7.
    ASSERT_EQ(p.params.size(), 8u);
    ASSERT_EQ(p.getParameters().size(), 8);
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(rows[i].name);
        auto* param = p.params[static_cast<size_t>(i)];
        EXPECT_EQ(p.getParameters()[i], param) << "framework index and list index agree";
        EXPECT_EQ(param->getParameterIndex(), i);
        EXPECT_EQ(param->paramId, i);
        EXPECT_EQ(param->getName(100), rows[i].name);
        EXPECT_EQ(param->getDefaultValue(), rows[i].defaultValue);
        EXPECT_EQ(param->getValue(), rows[i].value);
        EXPECT_EQ(param->getLabel(), rows[i].label);
        EXPECT_TRUE(param->isAutomatable());
        EXPECT_FALSE(param->isMetaParameter());
        // The largest int is the framework's own default step count, so a host sees even the
        // two-position parameters as continuous.
        EXPECT_EQ(param->getNumSteps(), 0x7fffffff);
    }
}

TEST(Parameters, SetValueStoresPlainUnits)
{
    struct Case
    {
        int parameter;
        float sent;
        float storedPlain;
        float readBack;
        const char* label;
    };
    // The three pots store the sent value times 32 and read back through 0.03125, which is exact:
    // 0.5 becomes 16 and returns as 0.5. The input gain uses 49 and a rounded reciprocal, so its
    // read-back is expected as a product. Labels carry the plain value as a whole number, 22.08 as
    // [22].
    const Case cases[] = {
        {Processor::tsTone, 0.5f, 16.0f, 0.5f, " [16]"},
        {Processor::tsDrive, 1.0f, 32.0f, 1.0f, " [32]"},
        {Processor::tsLevel, 0.69f, 32.0f * 0.69f, 32.0f * 0.69f * 0.03125f, " [22]"},
        {Processor::inputGain, 0.33f, 49.0f * 0.33f, 49.0f * 0.33f * 0.020408163f, " [16]"},
        {Processor::inputGain, 1.0f, 49.0f, 49.0f * 0.020408163f, " [49]"},
        // Switches: on from +0.5, which the editor sends; -0.5 is its "off".
        {Processor::vekOn, -0.5f, 0.0f, 0.0f, "Disabled"},
        {Processor::vekOn, 0.5f, 1.0f, 1.0f, "Enabled"},
        {Processor::processing, 0.49f, 0.0f, 0.0f, "Mono"},
        {Processor::processing, 1.0f, 1.0f, 1.0f, "Stereo"},
        {Processor::quality, 0.0f, 0.0f, 0.0f, "Low"},
        {Processor::tsModel, 0.5f, 1.0f, 1.0f, "Modded"},
        // Outside 0 to 1 nothing is limited.
        {Processor::tsDrive, -0.5f, -16.0f, -0.5f, " [-16]"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "parameter " << c.parameter << " sent " << c.sent);
        // A new processor for each case keeps the starting point at program 0, so no result
        // depends on what an earlier case stored.
        Processor p;
        auto* param = p.params[static_cast<size_t>(c.parameter)];
        param->setValue(c.sent);
        EXPECT_EQ(plain(p, c.parameter, 0), c.storedPlain);
        EXPECT_EQ(param->getValue(), c.readBack);
        EXPECT_EQ(param->getLabel(), c.label);
    }
}

TEST(Parameters, SwitchBelowMinusOneHalfStoresPlusZero)
{
    // trunc(-0.2) is -0: written back it would read "-0" in the chunk and "-0.00" in the host.
    Processor p;
    p.params[Processor::vekOn]->setValue(-0.7f);
    EXPECT_EQ(plain(p, Processor::vekOn, 0), 0.0f);
    // The comparison above cannot tell the two zeros apart, since 0.0f == -0.0f holds. The sign
    // bit has to be tested separately.
    EXPECT_FALSE(std::signbit(plain(p, Processor::vekOn, 0)));
}

// Storing 0.33 multiplies by 49 and reading multiplies by 0.020408163. Both products round, and
// the result lands just below the float nearest to 0.33. Code that compares a read-back value with
// the one it sent must therefore expect a small difference for this parameter.
TEST(Parameters, InputGainReadsBackOneRoundingAway)
{
    Processor p;
    p.params[Processor::inputGain]->setValue(0.33f);
    EXPECT_FLOAT_EQ(plain(p, Processor::inputGain, 0), 16.17f);
    EXPECT_EQ(p.params[Processor::inputGain]->getValue(), 0.32999998f);
    EXPECT_NE(p.params[Processor::inputGain]->getValue(), 0.33f);
}

TEST(Parameters, FrameworkTextShowsTheNormalisedValueAndReadsBack)
{
    Processor p;
    for (auto* param : p.params)
    {
        SCOPED_TRACE(param->paramName);
        // The text carries the normalised value and not the plain one: a drive at 0.5 reads "0.50"
        // here, although it stores 16.
        EXPECT_EQ(param->getText(0.5f, 100), "0.50");
        EXPECT_EQ(param->getText(1.0f, 100), "1.00");
        // Two decimals hold 0.5 exactly, so this round trip loses nothing. A value with more
        // digits, such as 0.125, would come back changed.
        EXPECT_EQ(param->getValueForText(param->getText(0.5f, 100)), 0.5f);
    }
}

TEST(Parameters, TypedTextIsTheNormalisedNumberAtItsStart)
{
    // Leading blanks are skipped, a sign and an exponent are accepted, and reading stops at the
    // first character that cannot continue the number, so "1.00 Enabled" gives 1. Text that does
    // not start with a number gives 0, which includes a label: " [16]" is not read as 16.
    const std::pair<const char*, float> cases[] = {
        {"0.75", 0.75f}, {"  0.25", 0.25f},  {"1.00 Enabled", 1.0f},
        {"-0.5", -0.5f}, {"+0.125", 0.125f}, {"5e-1", 0.5f},
        {"abc", 0.0f},   {"", 0.0f},         {" [16]", 0.0f},
    };
    Processor p;
    // Switches take part too, and their text is not snapped to on or off: "0.75" stays 0.75 for
    // them. The snapping happens later, in setValue.
    for (auto* param : p.params)
        for (const auto& [text, expected] : cases)
            EXPECT_EQ(param->getValueForText(text), expected) << param->paramName << " \"" << text << "\"";
}

TEST(Parameters, GetNameIgnoresTheLengthLimit)
{
    Processor p;
    // A limit of 4 would leave "Proc" if it were applied. A caller with a fixed amount of room has
    // to shorten the name itself.
    EXPECT_EQ(p.params[Processor::processing]->getName(4), "Processing");
}

TEST(Parameters, SwitchHoldingTwoShowsItsOnLabel)
{
    Processor p;
    // Loading a document does not fold switches to 0 or 1 as setValue does, so the 2 stays in the
    // slot. The labels must therefore cope with values other than those two. Indices 0, 5, 6 and 7
    // are the four switches.
    vektest::load(p, vektest::document(R"(<program programname="x" p0="2" p5="2" p6="2" p7="2"/>)"));
    EXPECT_EQ(plain(p, Processor::vekOn, 0), 2.0f);
    EXPECT_EQ(p.params[Processor::vekOn]->getLabel(), "Enabled");
    EXPECT_EQ(p.params[Processor::processing]->getLabel(), "Stereo");
    EXPECT_EQ(p.params[Processor::quality]->getLabel(), "High");
    EXPECT_EQ(p.params[Processor::tsModel]->getLabel(), "Modded");
}

TEST(Parameters, UnchangedOrNaNValuesDoNoEngineWork)
{
    Processor p;
    vektest::prepare(p, 2, 2);
    auto* drive = p.params[Processor::tsDrive];

    drive->setValue(0.5f);
    const auto afterFirst = p.engine.DerivationCount();
    EXPECT_EQ(plain(p, Processor::tsDrive, 0), 16.0f);

    drive->setValue(0.5f);
    // NaN compares unequal to everything, so a check for an unchanged value does not catch it by
    // itself. The 16 stored before must survive.
    drive->setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(p.engine.DerivationCount(), afterFirst);
    EXPECT_EQ(plain(p, Processor::tsDrive, 0), 16.0f);

    for (int id : {Processor::vekOn, Processor::processing, Processor::quality, Processor::tsModel})
    {
        p.params[static_cast<size_t>(id)]->setValue(std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ(p.engine.DerivationCount(), afterFirst) << "switch " << id;
    }
}

TEST(Parameters, EachChangeDerivesWhatItChanges)
{
    // Pot and model changes rebuild the two body design stages, a quality change all three;
    // switches that only route and the input gain derive nothing.
    struct Case
    {
        int parameter;
        float value;
        unsigned long derivations;
    };
    // Each value differs from the one in program 0, as an equal value would be dropped and derive
    // nothing. In the last case 0.01 is 0.32 in plain units, less than one unit, and the drive
    // derives nothing for it.
    const Case cases[] = {
        {Processor::tsDrive, 0.25f, 2}, {Processor::tsTone, 0.75f, 2},    {Processor::tsLevel, 0.5f, 2},
        {Processor::tsModel, 1.0f, 2},  {Processor::quality, 0.0f, 3},    {Processor::inputGain, 0.8f, 0},
        {Processor::vekOn, 0.0f, 0},    {Processor::processing, 1.0f, 0}, {Processor::tsDrive, 0.01f, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "parameter " << c.parameter << " to " << c.value);
        Processor p;
        vektest::prepare(p, 2, 2);
        // The baseline is taken after preparation, so whatever preparation derived is not counted.
        const auto before = p.engine.DerivationCount();
        p.params[static_cast<size_t>(c.parameter)]->setValue(c.value);
        EXPECT_EQ(p.engine.DerivationCount(), before) << "nothing derives before the next block";
        // Changing a parameter leaves the design work pending, and Commit carries it out. The two
        // checks around this call tell the request from the work.
        p.engine.Commit();
        EXPECT_EQ(p.engine.DerivationCount() - before, c.derivations);
    }
}

TEST(Parameters, EngineStepsFollowInTheirOrder)
{
    // "TS Model" runs the model step before the pot state, so the drive resistor at drive 0
    // is already the modded 10 k; "Vek", "Processing" and "Quality" end with both too.
    for (int id : {Processor::tsModel, Processor::vekOn, Processor::processing, Processor::quality})
    {
        SCOPED_TRACE(testing::Message() << "parameter " << id);
        Processor p;
        vektest::prepare(p, 2, 2);
        // Writing the slot directly goes around setValue, so the engine has not been told. A later
        // change of another switch must pick the new model up.
        p.params[Processor::tsModel]->programValues[0] = 1.0f; // modded, not yet applied
        // The value sent has to differ from the stored one or setValue drops it. Model and
        // processing start at 0 and are sent 1, while "Vek" and quality start at 1 and are sent 0.
        const bool risesFromDefault = id == Processor::tsModel || id == Processor::processing;
        p.params[static_cast<size_t>(id)]->setValue(risesFromDefault ? 1.0f : 0.0f);
        p.engine.Commit();
        if (id == Processor::tsModel)
        {
            EXPECT_EQ(p.engine.Ts9Design().Rdrive, 51000.0) << "equal value: nothing applied";
            // The slot already held 1, so sending 1 changed nothing and the resistor stayed at 51
            // k. Putting 0 back makes the next call a real change, which brings it to 10 k.
            p.params[Processor::tsModel]->programValues[0] = 0.0f;
            p.params[Processor::tsModel]->setValue(1.0f);
            p.engine.Commit();
        }
        EXPECT_EQ(p.engine.Ts9Design().Rdrive, 10000.0);
        EXPECT_EQ(p.engine.Ts808BodyDesign().Rdrive, 10000.0);
    }
    // Input gain reaches both holders' targets and nothing else.
    Processor p;
    vektest::prepare(p, 2, 2);
    p.params[Processor::inputGain]->setValue(0.5f);
    // A block without samples is enough to hand pending settings to the engine. The sent 0.5 is
    // stored as 24.5 and arrives as a target gain of 5.0; what is checked is the target, not the
    // gain ramping towards it.
    juce::AudioBuffer<float> block(2, 0);
    juce::MidiBuffer midi;
    p.processBlock(block, midi);
    EXPECT_EQ(p.engine.ts9Holder.targetInputGain, 5.0);
    EXPECT_EQ(p.engine.ts808Holder.targetInputGain, 5.0);
}

} // namespace

TEST(DecimalReader, ReadsAsTheFrameworkDoesAndSaturatesLongExponents)
{
    struct Case
    {
        const char* text;
        double value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Exponents such as 99999999999 do not fit a 32-bit int, so they must saturate to infinity or
    // zero instead of wrapping. Length alone does not matter: the zeros before the 3 add nothing
    // and the result is 1000. In the last case the blank ends the number, so the exponent after it
    // is not read.
    const Case cases[] = {
        {"0.75", 0.75},         {"  -2.5e1xyz", -25.0},   {"1e0000000000000000003", 1000.0},
        {"1e99999999999", inf}, {"-1e99999999999", -inf}, {"1e-99999999999", 0.0},
        {"abc", 0.0},           {"7E+1", 70.0},           {"0.5 e123456789012", 0.5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readDecimal(c.text), c.value) << c.text;
}
