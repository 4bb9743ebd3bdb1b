// Every input the fuzzer ever found, replayed through setStateInformation in every
// build. The table says what each must do; a file the table does not know, or an
// entry without its file, fails, so no finding drops out of the replay unseen.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
enum class Outcome
{
    rejected,
    read
};

const std::map<juce::String, Outcome> expectedOutcomes = {
    // A comment broken by '--' hid a document that the framework's reader never left.
    {"comment-dashes-hang", Outcome::rejected},
    // A character reference cut off by the end of the text was read past its end.
    {"entity-past-end", Outcome::rejected},
    // An exponent of twenty digits overflowed the framework's number reader; this
    // chunk also holds a control character, which XML does not allow.
    {"exponent-overflow", Outcome::rejected},
    {"exponent-overflow-well-formed", Outcome::read},
};

juce::MemoryBlock save(Processor& p)
{
    juce::MemoryBlock chunk;
    p.getStateInformation(chunk);
    return chunk;
}

TEST(FuzzRegressions, EveryFileIsReplayed)
{
    const juce::File folder(VEK_FUZZ_REGRESSIONS);
    ASSERT_TRUE(folder.isDirectory()) << folder.getFullPathName();

    Processor p;
    vektest::prepare(p, 2, 2);
    p.setCurrentProgram(2);

    std::set<juce::String> replayed;
    for (const auto& file : folder.findChildFiles(juce::File::findFiles, false))
    {
        const auto name = file.getFileName();
        SCOPED_TRACE(name);
        const auto expected = expectedOutcomes.find(name);
        ASSERT_NE(expected, expectedOutcomes.end()) << "a regression file the replay table does not list";

        juce::MemoryBlock chunk;
        ASSERT_TRUE(file.loadFileAsData(chunk));
        const auto before = save(p);
        const int programBefore = p.getCurrentProgram();

        const bool read = p.loadStateChunk(chunk.getData(), static_cast<int>(chunk.getSize()));
        EXPECT_EQ(read, expected->second == Outcome::read);
        if (read)
        {
            const auto written = save(p);
            p.setStateInformation(written.getData(), static_cast<int>(written.getSize()));
            EXPECT_EQ(save(p), written) << "what was read is written back the same";
        }
        else
        {
            EXPECT_EQ(p.getCurrentProgram(), programBefore);
            EXPECT_EQ(save(p), before) << "a rejected chunk changes nothing";
        }
        replayed.insert(name);
    }

    for (const auto& [name, outcome] : expectedOutcomes)
        EXPECT_EQ(replayed.count(name), 1u) << name << " is listed but has no file";
}
} // namespace
