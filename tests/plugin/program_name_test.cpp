// Program names: whatever bytes arrive, what is kept is UTF-8 that XML can carry.
#include "plugin/ProgramName.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(ProgramName, CharactersXmlCannotCarryBecomeReplacementCharacters)
{
    const std::string r = "\xef\xbf\xbd";
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb8", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb8"},
        {std::string("a\0b", 3), "a" + r + "b"},
        {"\x1f\x20\x7e\x7f", r + " ~" + r},
        {"\xc2\x80\xc2\x9f\xc2\xa0", r + r + "\xc2\xa0"},             // C1 controls; no-break space stays
        {"\xef\xbf\xbe\xef\xbf\xbf", r + r},                           // U+FFFE, U+FFFF
        {"\xed\xa0\xbc\xed\xbe\xb8", "\xf0\x9f\x8e\xb8"},              // a surrogate pair joins
        {"\xed\xa0\xbcx", r + "x"},                                    // high surrogate alone
        {"\xed\xbe\xb8\xed\xa0\xbc", r + r},                           // pair in the wrong order
        {"\xe7ra", r + "ra"},                                          // cut off before ASCII
        {"\xe2\x82", r + r},                                           // cut off at the end
        {"\xc0\xaf", r + r},                                           // overlong
        {"\xf4\x90\x80\x80", r + r + r + r},                           // beyond U+10FFFF
        {"\xff\x80", r + r},
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(statechunk::sanitiseNameBytes(bytes).toStdString(), expected) << testing::PrintToString(bytes);
}

TEST(ProgramName, LongNamesAreCut)
{
    const std::string euros = [] {
        std::string s;
        for (int i = 0; i < statechunk::maximumNameLength + 10; ++i)
            s += "\xe2\x82\xac";
        return s;
    }();
    const auto name = statechunk::sanitiseNameBytes(euros);
    EXPECT_EQ(name.length(), statechunk::maximumNameLength);
    EXPECT_EQ(statechunk::sanitiseName(name), name) << "sanitising twice changes nothing";
}
} // namespace
