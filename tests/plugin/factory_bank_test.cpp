// The built-in bank: the exact 491 bytes, as kept in resources/ and compiled in.
#include "plugin/FactoryBank.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Blank runs matter: one before "/>" of the first program, nine and eleven after the
// third and fourth names, two before p4 and p5 in the third and fourth programs.
const char* const expectedBank =
    R"(<?xml version="1.0" encoding="UTF-8"?> <Vek cprog="0" version="1"> <programs>)"
    R"(     <program programname="1 Default" />)"
    R"(     <program programname="2 TS9 Drive@Min" p0="1" p1="0.0" p2="0.5" p3="0.69" p4="0.32" p5="0.0" p6="1.0" p7="0.0"/>)"
    R"(     <program programname="3 Clean"         p0="1" p1="0.0" p2="0.5" p3="1.0"  p4="0.5"  p5="0.0" p6="1.0" p7="1.0"/>)"
    R"(     <program programname="4 Fat"           p0="1" p1="1.0" p2="0.5" p3="0.5"  p4="0.5"  p5="0.0" p6="1.0" p7="0.0"/>)"
    R"(     </programs> </Vek>)";

TEST(FactoryBank, IsTheExact491Bytes)
{
    EXPECT_EQ(factoryBankXmlSize, 491u);
    EXPECT_EQ(std::strlen(factoryBankXml), 491u);
    EXPECT_STREQ(factoryBankXml, expectedBank);
    EXPECT_EQ(std::strchr(factoryBankXml, '\n'), nullptr);
}

TEST(FactoryBank, CompiledTextIsTheResourceFile)
{
    juce::MemoryBlock file;
    ASSERT_TRUE(juce::File(VEK_BANK_FILE).loadFileAsData(file));
    ASSERT_EQ(file.getSize(), factoryBankXmlSize);
    EXPECT_EQ(std::memcmp(file.getData(), factoryBankXml, factoryBankXmlSize), 0);
}

} // namespace
