// Writes the bundle's Turtle files into the directory given, from a processor of this build.
#include "plugin/lv2/TurtleWriter.h"

#include <fstream>
#include <iostream>

// Exit codes tell a build step what went wrong: 2 for bad usage, 1 when the directory or a file
// could not be written.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: vek_lv2_turtle BUNDLE_DIRECTORY\n";
        return 2;
    }
    // Declared before the processor, so the framework is up when the processor is built and still
    // up when it is destroyed.
    const juce::ScopedJuceInitialiser_GUI framework;
    const juce::File bundle(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    if (!bundle.createDirectory())
    {
        std::cerr << "cannot create " << bundle.getFullPathName() << "\n";
        return 1;
    }

    Processor processor;
    const std::pair<const char*, std::string> files[] = {
        {"manifest.ttl", vek::lv2::turtle::manifest(processor)},
        {"vek.ttl", vek::lv2::turtle::plugins(processor)},
        {"presets.ttl", vek::lv2::turtle::presets(processor)},
    };
    // Stops at the first failure, leaving files already written in place. The fixed newline keeps
    // the output the same on every platform.
    for (const auto& [name, text] : files)
        if (!bundle.getChildFile(name).replaceWithText(text, false, false, "\n"))
        {
            std::cerr << "cannot write " << name << "\n";
            return 1;
        }
    return 0;
}
