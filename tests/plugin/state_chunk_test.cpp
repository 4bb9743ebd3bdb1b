// The state chunk: the document written after construction, the reading rules and
// the chunks that must be rejected without changing anything.
#include "TestSupport.h"

#include "plugin/StateChunk.h"
#include "plugin/StateDocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using vektest::document;
using vektest::load;
using vektest::plain;

juce::MemoryBlock save(Processor& p)
{
    juce::MemoryBlock chunk;
    p.getStateInformation(chunk);
    return chunk;
}

// setStateInformation returns nothing, so a test using this helper sees a refused chunk only by
// looking at the state afterwards.
void restore(Processor& p, const juce::MemoryBlock& chunk)
{
    p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
}

TEST(StateChunk, NumbersAreWrittenAsPercentTwentyG)
{
    // The float cases are widened to double first, so the text shows the value the float really
    // holds: 0.69f comes out as 0.68999999761581420898. Trailing zeros are dropped, so 1.0 is just
    // "1". The product of 16.17f and 0.020408163f is the p4 of the first program in the document
    // expected below.
    const std::pair<double, const char*> cases[] = {
        {1.0, "1"},
        {0.0, "0"},
        {0.5, "0.5"},
        {static_cast<double>(0.69f), "0.68999999761581420898"},
        {static_cast<double>(16.17f * 0.020408163f), "0.32999998331069946289"},
        {static_cast<double>(0.000001f), "9.9999999747524270788e-07"},
        {-2.0, "-2"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(statechunk::formatNumber(value), text);
}

TEST(StateChunk, DocumentAfterConstruction)
{
    // The whole text is compared, so the order of attributes, the spacing and each digit count. A
    // change to a built-in program or to the number format has to be made here too.
    const char* expected =
        R"(<Vek cprog="0" version="1"><programs>)"
        R"(<program programname="1 Default" p0="1" p1="0" p2="0.5" p3="1" p4="0.32999998331069946289" p5="0" p6="1" p7="0"/>)"
        R"(<program programname="2 TS9 Drive@Min" p0="1" p1="0" p2="0.5" p3="0.68999999761581420898" p4="0.31999999284744262695" p5="0" p6="1" p7="0"/>)"
        R"(<program programname="3 Clean" p0="1" p1="0" p2="0.5" p3="1" p4="0.5" p5="0" p6="1" p7="1"/>)"
        R"(<program programname="4 Fat" p0="1" p1="1" p2="0.5" p3="0.5" p4="0.5" p5="0" p6="1" p7="0"/>)"
        R"(</programs></Vek>)";

    Processor p;
    const auto chunk = save(p);
    const auto* bytes = static_cast<const char*>(chunk.getData());
    // The header is two 4-byte numbers, so the reads below need more than 8 bytes. ASSERT ends the
    // test here instead of letting them run past the end.
    ASSERT_GT(chunk.getSize(), 8u);
    // Stored low byte first, this number is the bytes 0x56, 0x43, 0x32, 0x21 with which the
    // hand-made chunks further down begin.
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes), 0x21324356u);
    // The length counts the text without its closing zero byte, but the string comparison on the
    // next line relies on that byte being in the chunk.
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), std::strlen(expected));
    EXPECT_STREQ(bytes + 8, expected);

    const vektest::Snapshot before(p);
    restore(p, chunk);
    EXPECT_TRUE(vektest::Snapshot(p) == before) << "loading the chunk back changes no slot";
}

TEST(StateChunk, InputGainComesBackExactly)
{
    // The last value lies just above the smallest normal float, about 1.175e-38, where a text with
    // too few digits or a flush to zero would show.
    for (float value : {0.1f, 0.3f, 0.33f, 0.7f, 0.9f, 0.123456f, 1.53534107e-38f})
    {
        SCOPED_TRACE(value);
        Processor p;
        p.params[Processor::inputGain]->setValue(value);
        // The expected value is what the parameter holds after setValue, not the value passed in,
        // so that the comparison covers only the way through the chunk.
        const float set = p.params[Processor::inputGain]->getValue();
        const auto written = save(p);
        restore(p, written);
        EXPECT_EQ(p.params[Processor::inputGain]->getValue(), set);
        EXPECT_EQ(save(p), written);
    }
}

TEST(StateChunk, WrittenValuesReadBackToThemselves)
{
    // Every plain value a host's normalised value can give, written and read back,
    // must be written as the same number again; 49 x in single precision misses by
    // one step for about one value in fourteen, and trunc(x + 0.5) moves negative
    // switch states.
    Processor p;
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    juce::Random random(7);
    for (auto* parameter : p.params)
        for (int k = 0; k < 20000; ++k)
        {
            // The first 10000 steps cover 0 to 1 with both ends, as 9999 / 9999 is exactly 1. The
            // other 10000 are random from -5000 up to 5000, because values outside 0 to 1 are kept
            // and not clamped.
            const float host = k < 10000 ? static_cast<float>(k) / 9999.0f : (random.nextFloat() - 0.5f) * 1.0e4f;
            const float written = parameter->normalisedFromPlain(parameter->plainFromNormalised(host));
            const float read = parameter->plainFromWritten(written);
            // The written numbers are compared, not the plain ones: the plain value that is read
            // must lead back to the number it was read from, or a second save would differ from
            // the first.
            ASSERT_EQ(parameter->normalisedFromPlain(read), written)
                << parameter->paramName << " from " << host;
        }
}

// Slot 3 is edited and then left for program 1, so the chunk has to carry values of a program that
// is not current. The name needs escaping in XML, and -0.5 lies outside the usual 0 to 1.
TEST(StateChunk, SavedStateRestoresEverythingInAFreshInstance)
{
    Processor a;
    a.setCurrentProgram(3);
    a.params[Processor::tsTone]->setValue(0.25f);
    a.params[Processor::tsModel]->setValue(1.0f);
    a.changeProgramName(3, "Mine & <yours>");
    a.setCurrentProgram(1);
    a.params[Processor::vekOn]->setValue(-0.5f);

    Processor b;
    restore(b, save(a));
    EXPECT_TRUE(vektest::Snapshot(b) == vektest::Snapshot(a));
}

// One document and what must be found after reading it. Only the slots and parameters listed are
// checked, so an empty list checks nothing beyond the current program.
struct ReadCase
{
    const char* what;
    std::string text;
    int currentProgram;
    std::vector<std::pair<int, const char*>> names;  // slot, name
    // The value is the plain one, not the written one. For parameter 1 a written 0.25 is 8, 0.5 is
    // 16 and 1.5 is 48, a factor of 32.
    std::vector<std::tuple<int, int, float>> values; // slot, parameter, plain
};

// GoogleTest finds this function by its name and argument type and prints the title for a failing
// case, where it would otherwise dump the bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.what;
}

class StateReading : public testing::TestWithParam<ReadCase>
{
};

TEST_P(StateReading, FollowsTheRules)
{
    const auto& c = GetParam();
    // Each case starts from a new instance, so expected names such as "3 Clean" are those of the
    // built-in programs that the document left alone.
    Processor p;
    load(p, c.text);
    EXPECT_EQ(p.getCurrentProgram(), c.currentProgram);
    for (const auto& [slot, name] : c.names)
        EXPECT_EQ(p.getProgramName(slot), name) << "slot " << slot;
    for (const auto& [slot, parameter, value] : c.values)
        EXPECT_EQ(plain(p, parameter, slot), value) << "slot " << slot << " parameter " << parameter;
    // The number that getCurrentProgram reports is not enough: each parameter must also have moved
    // to that slot.
    for (auto* param : p.params)
        EXPECT_EQ(param->liveSlot(), c.currentProgram) << "the current program is applied";
}

// This fragment and the one called b differ in name and in p1, which reads as 8 here and as 16
// there, so a slot shows which of the two reached it.
const char* const a = R"(<program programname="A" p1="0.25"/>)";

/** A root with cprog 1 holding elements nested to the given depth, the root counted. */
std::string nested(int depth)
{
    std::string s = "<Vek cprog=\"1\">";
    // Both loops start at 1 because the root is the first level: depth 1 gives the bare root, and
    // depth 3 gives two <a> elements inside it. As <a> is not <programs>, an accepted text changes
    // only the current program.
    for (int i = 1; i < depth; ++i)
        s += "<a>";
    for (int i = 1; i < depth; ++i)
        s += "</a>";
    return s + "</Vek>";
}
const char* const b = R"(<program programname="B" p1="0.5"/>)";

// Three fallbacks are kept apart here. A number that cannot be parsed reads as 0, so p3="abc"
// gives 0. A missing value or a NaN gives the number the first built-in program has, so p3="NaN"
// gives 32. A program number outside 0 to 3 selects program 0. An element, text or CDATA section
// ahead of <programs> means that no slot is read, yet cprog still applies; blanks, comments and
// processing instructions there do no harm.
INSTANTIATE_TEST_SUITE_P(
    Rules, StateReading,
    testing::Values(
        ReadCase{"two programs rewrite two slots",
                 document(std::string(a) + b, R"(cprog="1")"),
                 1,
                 {{0, "A"}, {1, "B"}, {2, "3 Clean"}, {3, "4 Fat"}},
                 {{0, 1, 8.0f}, {1, 1, 16.0f}, {3, 1, 32.0f}}},
        ReadCase{"a fifth program is ignored",
                 document(std::string(a) + a + a + a + b),
                 0,
                 {{3, "A"}},
                 {{3, 1, 8.0f}}},
        ReadCase{"another element uses no slot",
                 document(std::string(a) + "<preset programname=\"X\"/>" + b),
                 0,
                 {{0, "A"}, {1, "B"}, {2, "3 Clean"}},
                 {}},
        ReadCase{"element names ignore case",
                 "<VEK cprog=\"2\"><PROGRAMS><Program programname=\"A\"/></PROGRAMS></VEK>",
                 2,
                 {{0, "A"}},
                 {}},
        ReadCase{"cprog 9 applies program 0", document(a, R"(cprog="9")"), 0, {}, {}},
        ReadCase{"cprog -1 applies program 0", document(a, R"(cprog="-1")"), 0, {}, {}},
        ReadCase{"cprog digit then letters", document(a, R"(cprog="2abc")"), 2, {}, {}},
        ReadCase{"cprog with blanks and sign", document(a, R"(cprog="  +3")"), 3, {}, {}},
        ReadCase{"cprog with a huge number", document(a, R"(cprog="99999999999999999999")"), 0, {}, {}},
        ReadCase{"attribute names are exact", document(a, R"(CPROG="2")"), 0, {}, {}},
        ReadCase{"missing name and values",
                 document("<program p3=\"0.5\"/>"),
                 0,
                 {{0, "Not Saved"}},
                 {{0, 3, 16.0f}, {0, 2, 16.0f}, {0, 4, 49.0f * 0.33f}}},
        ReadCase{"an unparsable number reads as 0",
                 document(R"(<program programname="A" p3="abc" p0="x"/>)"),
                 0,
                 {},
                 {{0, 3, 0.0f}, {0, 0, 0.0f}}},
        ReadCase{"values outside 0 to 1 are kept",
                 document(R"(<program programname="A" p0="2" p1="1.5"/>)"),
                 0,
                 {},
                 {{0, 0, 2.0f}, {0, 1, 48.0f}}},
        ReadCase{"a NaN is never stored",
                 document(R"(<program programname="A" p1="nan" p3="NaN"/>)"),
                 0,
                 {},
                 {{0, 1, 0.0f}, {0, 3, 32.0f}}},
        ReadCase{"root without children applies cprog",
                 R"(<Vek cprog="3" version="1"/>)",
                 3,
                 {{0, "1 Default"}},
                 {{3, 1, 32.0f}}},
        ReadCase{"first child not programs reads nothing",
                 "<Vek cprog=\"1\"><other/><programs><program programname=\"A\"/></programs></Vek>",
                 1,
                 {{0, "1 Default"}},
                 {}},
        ReadCase{"text before programs reads nothing",
                 "<Vek cprog=\"2\">text<programs>" + std::string(a) + "</programs></Vek>",
                 2,
                 {{0, "1 Default"}},
                 {}},
        ReadCase{"a leading XML declaration",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?> " + document(a, R"(cprog="1")"),
                 1,
                 {{0, "A"}},
                 {}},
        ReadCase{"comments and CDATA",
                 "<Vek cprog=\"1\"><!-- a --><programs><![CDATA[x]]><!--b-->" + std::string(a) +
                     "</programs></Vek>",
                 1,
                 {{0, "A"}},
                 {}},
        ReadCase{"escaped names",
                 document(R"(<program programname="&lt;x&gt; &amp; &quot;&apos; &#65;&#x42;&#233;"/>)"),
                 0,
                 {{0, "<x> & \"' AB\xc3\xa9"}},
                 {}},
        ReadCase{"references XML does not allow, as older chunks hold them",
                 document(R"(<program programname="a&#1;b&#55296;c&#xdfff;&#65535;&#0;&#99999999999;"/>)"
                          R"(<program programname="B" p1="&#xD800;"/>)"),
                 0,
                 {{0, "a\xef\xbf\xbd" "b\xef\xbf\xbd" "c\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"}, {1, "B"}},
                 {{1, 1, 0.0f}}},
        ReadCase{"control characters in a name",
                 document("<program programname=\"tab\tline&#10;del\x7f\xc2\x85\"/>"),
                 0,
                 // a literal tab is a blank in an attribute value, as XML normalises it
                 {{0, "tab line\xef\xbf\xbd" "del\xef\xbf\xbd\xef\xbf\xbd"}},
                 {}},
        ReadCase{"a processing instruction and text before programs",
                 "<Vek cprog=\"1\"><?x?>text<programs>" + std::string(a) + "</programs></Vek>",
                 1,
                 {{0, "1 Default"}},
                 {}},
        ReadCase{"a CDATA section before programs",
                 "<Vek cprog=\"1\"><![CDATA[]]><programs>" + std::string(a) + "</programs></Vek>",
                 1,
                 {{0, "1 Default"}},
                 {}},
        ReadCase{"blanks, comments and references to blanks before programs",
                 "<Vek cprog=\"1\"> \n\t<!-- c -->&#32;<?pi?><programs>" + std::string(a) + "</programs></Vek>",
                 1,
                 {{0, "A"}},
                 {}},
        ReadCase{"a negative switch state reads as itself",
                 document(R"(<program programname="A" p0="-3" p5="-0.7"/>)"),
                 0,
                 {},
                 {{0, 0, -3.0f}, {0, 5, 0.0f}}},
        ReadCase{"nesting up to the bound",
                 nested(statechunk::maximumDepth),
                 1,
                 {{0, "1 Default"}},
                 {}}),
    [](const testing::TestParamInfo<ReadCase>& info)
    {
        // GoogleTest accepts only letters, digits and underscores in these names and wants each to
        // be unique. "cprog -1 applies program 0" becomes "cprog_1_applies_program_0", so two
        // titles must differ in more than punctuation.
        auto name = juce::String(info.param.what)
                        .retainCharacters("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
        return name.replaceCharacter(' ', '_').toStdString();
    });

/** Chunks that must be rejected: afterwards nothing may differ, not even the current
    program number, and the engine must not have been touched. */
TEST(StateChunk, RejectedChunksChangeNothing)
{
    const std::string valid = document(R"(<program programname="A" p1="0.25"/>)", R"(cprog="0")");
    const auto good = vektest::wrap(valid);
    const auto* goodBytes = static_cast<const char*>(good.getData());

    // Takes numbers because a string built from a plain literal would end at the first zero byte,
    // and these chunks have zeros in the header.
    auto bytes = [](std::initializer_list<int> list)
    {
        std::string s;
        for (int v : list)
            s += static_cast<char>(v);
        return s;
    };
    // Copies the good chunk and overwrites only bytes 4 to 7, low byte first; -5 becomes fb ff ff
    // ff. The text stays intact, so the length alone is the reason for the refusal.
    auto withLength = [&](int length)
    {
        std::string s(goodBytes, good.getSize());
        s[4] = static_cast<char>(length & 0xff);
        s[5] = static_cast<char>((length >> 8) & 0xff);
        s[6] = static_cast<char>((length >> 16) & 0xff);
        s[7] = static_cast<char>((length >> 24) & 0xff);
        return s;
    };
    // Gives the text a matching header, so that only the XML itself can be the reason for the
    // refusal.
    auto wrapped = [](const std::string& text)
    {
        const auto chunk = vektest::wrap(text);
        return std::string(static_cast<const char*>(chunk.getData()), chunk.getSize());
    };
    std::string otherMagic(goodBytes, good.getSize());
    otherMagic[0] = 'X';

    // The first cases break the header, the rest the XML. "eight bytes" is a header without text,
    // and the one after it promises one byte that does not follow. The text beyond the size limit
    // is well formed: its blanks alone reach maximumTextBytes and the tags take it over. The byte
    // 0xe9 under a declared ISO-8859-1 is refused because the text is read as UTF-8 whatever it
    // declares.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"eight bytes", std::string(goodBytes, 8)},
        {"header only plus nothing", bytes({0x56, 0x43, 0x32, 0x21, 1, 0, 0, 0})},
        {"another magic number", otherMagic},
        {"length 0", withLength(0)},
        {"negative length", withLength(-5)},
        {"length cuts the document", withLength(20)},
        {"text starts with a zero byte", bytes({0x56, 0x43, 0x32, 0x21, 4, 0, 0, 0, 0, '<', 'a', '>'})},
        {"not XML", wrapped("hello")},
        {"unclosed root", wrapped("<Vek cprog=\"1\"><programs>")},
        {"another root", wrapped("<Bank cprog=\"1\"/>")},
        {"a leading blank before the XML declaration",
         wrapped(" <?xml version=\"1.0\"?><Vek cprog=\"1\"/>")},
        {"a document type declaration", wrapped("<!DOCTYPE Vek><Vek cprog=\"1\"/>")},
        {"an entity declaration", wrapped("<!DOCTYPE Vek [<!ENTITY a \"b\">]><Vek cprog=\"1\">&a;</Vek>")},
        {"an undeclared entity", wrapped("<Vek cprog=\"1\">&nbsp;</Vek>")},
        {"a bare ampersand", wrapped("<Vek cprog=\"1\">S&<p/></Vek>")},
        {"nesting beyond the bound", wrapped(nested(statechunk::maximumDepth + 1))},
        {"a text beyond the size limit",
         wrapped("<Vek cprog=\"1\">" + std::string(statechunk::maximumTextBytes, ' ') + "</Vek>")},
        {"an end tag in other case", wrapped("<Vek cprog=\"1\"></vek>")},
        {"two roots", wrapped("<Vek cprog=\"1\"/><Vek/>")},
        {"an unquoted attribute", wrapped("<Vek cprog=1/>")},
        {"a repeated attribute", wrapped("<Vek cprog=\"1\" cprog=\"2\"/>")},
        {"'<' in a value", wrapped("<Vek cprog=\"1\" a=\"<\"/>")},
        {"invalid UTF-8",
         wrapped("<Vek cprog=\"1\"><programs><program programname=\"\xe7ra\"/></programs></Vek>")},
        {"UTF-8 cut off", wrapped("<Vek cprog=\"1\"/><!--\xe2\x82")},
        {"a UTF-8 surrogate", wrapped("<Vek cprog=\"1\" a=\"\xed\xa0\x80\"/>")},
        {"a literal control character", wrapped("<Vek cprog=\"1\" a=\"\x01\"/>")},
        {"another declared encoding does not change the reading",
         wrapped("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Vek cprog=\"1\" a=\"\xe9\"/>")},
        {"a hexadecimal reference cut off", wrapped("<Vek cprog=\"1\" a=\"&#x4")},
        {"a reference without its semicolon", wrapped("<Vek cprog=\"1\" a=\"&#1\"/>")},
        {"a second XML declaration",
         wrapped("<?xml version=\"1.0\"?><?xml version=\"1.0\"?><Vek cprog=\"1\"/>")},
        {"'--' inside a comment", wrapped("<Vek cprog=\"1\"><!-- a -- b --></Vek>")},
        {"an unterminated CDATA section", wrapped("<Vek cprog=\"1\"><![CDATA[x</Vek>")},
        // It once hung the host: a comment that is not one, hiding a document after it.
        {"a comment broken by '--' before a document",
         wrapped("<!--<a><![CDATA[-- --><Vek cprog=\"1\"><?x?>text</Vek>]]></a>")},
    };

    Processor p;
    vektest::prepare(p, 2, 2);
    // Program 2 and a tone of 0.25 are neither the state after construction nor what the texts
    // with cprog="1" ask for, so a reset or a half-applied chunk would show in the snapshot.
    p.setCurrentProgram(2);
    p.params[Processor::tsTone]->setValue(0.25f);
    const vektest::Snapshot before(p);
    // Counted after the setup above, so that a later difference can only come from the loading.
    const auto derivations = p.engine.DerivationCount();

    for (const auto& [what, chunk] : cases)
    {
        // loadStateChunk is called directly because it reports the refusal. The same instance
        // takes all the cases in turn, so a trace left by one would also fail those after it.
        EXPECT_FALSE(p.loadStateChunk(chunk.data(), static_cast<int>(chunk.size()))) << what;
        EXPECT_TRUE(vektest::Snapshot(p) == before) << what;
        EXPECT_EQ(p.engine.DerivationCount(), derivations) << what;
    }
    // The size claims 100 bytes where there are none, so the pointer has to be checked before
    // anything is read through it.
    p.setStateInformation(nullptr, 100);
    EXPECT_TRUE(vektest::Snapshot(p) == before) << "no data";

    // Shows that the refusals did not leave the instance unable to load.
    p.setStateInformation(good.getData(), static_cast<int>(good.getSize()));
    EXPECT_EQ(p.getProgramName(0), "A") << "a good chunk is still read afterwards";
}

TEST(StateChunk, LengthShorterThanTheChunkLimitsTheText)
{
    // The length field covers only the document; trailing bytes are not read.
    auto chunk = vektest::wrap(document(R"(<program programname="A"/>)", R"(cprog="2")"));
    // Added after the header was written, so the stored length still ends at the document. If the
    // added bytes were parsed, "<<<" would make the text malformed and the chunk would be refused.
    chunk.append("garbage<<<", 10);
    Processor p;
    p.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    EXPECT_EQ(p.getCurrentProgram(), 2);
    EXPECT_EQ(p.getProgramName(0), "A");
}

TEST(StateChunk, ProgramNumberReading)
{
    // The last case is 2 to the power of 32 plus 2: cut to 32 bits it would select program 2, but
    // it has to count as out of range and give 0. "03" is read as decimal, and "4" is the first
    // number past the four programs.
    const std::pair<const char*, int> cases[] = {
        {"0", 0},  {"3", 3}, {"4", 0},  {"-1", 0}, {"-0", 0},          {" 2", 2},         {"+1", 1},
        {"2x", 2}, {"", 0},  {"x2", 0}, {"03", 3}, {"-2147483648", 0}, {"4294967298", 0},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(statechunk::readProgramNumber(text), expected) << '"' << text << '"';
}

TEST(StateChunk, ElementNamesFoldOnlyAsciiCase)
{
    // Case is ignored, but the lengths must agree: a name that is only a beginning of the other
    // does not match, whichever of the two is the shorter.
    EXPECT_TRUE(statechunk::nameMatches("vEk", "Vek"));
    EXPECT_FALSE(statechunk::nameMatches("Ve", "Vek"));
    EXPECT_FALSE(statechunk::nameMatches("Veks", "Vek"));
    EXPECT_FALSE(statechunk::nameMatches("Ve\xe2\x84\xaa", "Vek"))
        << "the Kelvin sign folds to k only under Unicode rules";
}

} // namespace
