// Every chunk the plug-in writes reads back to the same state: written, read into
// another instance and written again, it gives the same bytes. Names are made safe
// where they enter, so that this holds for any name a host or the editor gives.
#include "TestSupport.h"

#include "plugin/FactoryBank.h"
#include "plugin/StateChunk.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
juce::MemoryBlock save(Processor& p)
{
    juce::MemoryBlock chunk;
    p.getStateInformation(chunk);
    return chunk;
}

/** The chunk read into a fresh instance and written again. */
juce::MemoryBlock throughAnotherInstance(const juce::MemoryBlock& chunk)
{
    static Processor reader; // every chunk the plug-in writes sets all four slots
    EXPECT_TRUE(reader.loadStateChunk(chunk.getData(), static_cast<int>(chunk.getSize())));
    return save(reader);
}

std::string text(const juce::MemoryBlock& chunk)
{
    return static_cast<const char*>(chunk.getData()) + 8;
}

juce::String fromCodePoints(std::initializer_list<juce::juce_wchar> codePoints)
{
    std::vector<juce::juce_wchar> s(codePoints);
    s.push_back(0);
    return juce::String(juce::CharPointer_UTF32(s.data()));
}

TEST(StateRoundTrip, NamesAreWrittenEscapedAndReadBackAsStored)
{
    const std::string fffd = "\xef\xbf\xbd";
    struct Case
    {
        const char* what;
        juce::String given;
        std::string stored;  // UTF-8
        std::string written; // the programname attribute's text in the chunk
    };
    const Case cases[] = {
        {"markup characters", "Mine & <yours> \"q\" 's'", "Mine & <yours> \"q\" 's'",
         "Mine &amp; &lt;yours&gt; &quot;q&quot; 's'"},
        {"non-ASCII", juce::String(juce::CharPointer_UTF8("Cr\xc3\xa8me \xf0\x9f\x8e\xb8")),
         "Cr\xc3\xa8me \xf0\x9f\x8e\xb8", "Cr&#232;me &#127928;"},
        {"control characters", "a\tb\x01" "c\x7f" "d\r\n", "a" + fffd + "b" + fffd + "c" + fffd + "d" + fffd + fffd,
         "a&#65533;b&#65533;c&#65533;d&#65533;&#65533;"},
        {"unpaired surrogates", fromCodePoints({'x', 0xD800, 'y', 0xDC00}), "x" + fffd + "y" + fffd,
         "x&#65533;y&#65533;"},
        {"a surrogate pair", fromCodePoints({0xD83C, 0xDFB8}), "\xf0\x9f\x8e\xb8", "&#127928;"},
        {"non-characters", fromCodePoints({0xFFFE, 0xFFFF, 0xFFFD}), fffd + fffd + fffd,
         "&#65533;&#65533;&#65533;"},
        {"empty", "", "", ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Processor p;
        p.changeProgramName(2, c.given);
        EXPECT_EQ(p.getProgramName(2).toStdString(), c.stored);

        const auto written = save(p);
        EXPECT_NE(text(written).find("programname=\"" + c.written + "\" p0"), std::string::npos) << text(written);
        EXPECT_EQ(throughAnotherInstance(written), written);
    }
}

TEST(StateRoundTrip, EveryProgramAtEveryParameterExtreme)
{
    // Host values at the ends of the range, just inside and beyond them.
    for (const float value : {0.0f, 1.0f, 0.5f, 1.0e-7f, 0.99999994f, -3.6f, 2.0f, 1.0e30f, -1.0e-30f})
    {
        SCOPED_TRACE(value);
        Processor p;
        for (int program = 0; program < Processor::numPrograms; ++program)
        {
            p.setCurrentProgram(program);
            for (auto* parameter : p.params)
                parameter->setValue(value);
            const auto written = save(p);
            EXPECT_EQ(throughAnotherInstance(written), written) << "program " << program;
        }
    }
}

TEST(StateRoundTrip, TheBuiltInBankLoadsAsAHostsChunk)
{
    juce::MemoryBlock file;
    ASSERT_TRUE(juce::File(VEK_BANK_FILE).loadFileAsData(file));
    juce::MemoryBlock chunk;
    statechunk::wrapText({static_cast<const char*>(file.getData()), file.getSize()}, chunk);

    Processor constructed;
    const vektest::Snapshot bank(constructed);
    constructed.setCurrentProgram(3);
    constructed.params[Processor::tsDrive]->setValue(0.25f);
    ASSERT_TRUE(constructed.loadStateChunk(chunk.getData(), static_cast<int>(chunk.getSize())));
    EXPECT_TRUE(vektest::Snapshot(constructed) == bank);
}

TEST(StateRoundTrip, ChunksWrappedByTheFrameworkWithADeclarationLoad)
{
    Processor a;
    a.setCurrentProgram(1);
    a.params[Processor::inputGain]->setValue(0.7f);
    a.changeProgramName(1, "Crunch & co");
    const auto ours = save(a);

    const auto document =
        juce::AudioProcessor::getXmlFromBinary(ours.getData(), static_cast<int>(ours.getSize()));
    ASSERT_NE(document, nullptr);
    juce::MemoryBlock framework;
    juce::AudioProcessor::copyXmlToBinary(*document, framework);
    ASSERT_EQ(text(framework).rfind("<?xml", 0), 0u) << "the framework writes a declaration";

    EXPECT_EQ(throughAnotherInstance(framework), ours);
}

} // namespace
