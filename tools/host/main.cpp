// vek_host: a headless host for the Vek VST 2 plug-in, on the framework's own plug-in
// hosting. It loads Vek.so as a DAW does and renders, describes, measures or shows it.
#include "DemoPhrase.h"
#include "Descriptor.h"
#include "PluginHost.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

#include <cmath>
#include <ctime>
#include <iostream>
#include <map>
#include <utility>

namespace
{
const char* const usage = R"(usage: vek_host MODE [options]

modes
  render [IN.wav OUT.wav]   render a WAV file at its own rate; with no files, render the
                            built-in guitar demo through every program into --out
  info                      print the descriptor, programs and parameters
  bench                     CPU time per second of audio, 48 kHz stereo, default program
  editor                    open the plug-in's editor and print parameter changes until killed

options
  --plugin PATH             the Vek.so to load (default: the one built with this tree)
  --program N               program 0 to 3 before rendering (default 0)
  --set INDEX=VALUE         set a parameter to a normalised value (repeatable)
  --block N                 host block size (default 512)
  --outputs N               output channels (default: as many as the input has)
  --out DIR                 where the demo files go (default ./vek-demo)
  --seconds S               audio length per bench case (default 20)
  --sine                    bench with a 200 Hz sine of amplitude 0.3 on both channels
                            (the engine benchmark's signal) instead of the guitar phrase
)";

// The command line after parsing. The initial values are the defaults for options not given; the
// mode functions only read it.
struct Options
{
    juce::String mode;
    juce::StringArray files;
    juce::File plugin = vekhost::defaultPluginFile();
    int program = 0;
    // Keyed by parameter index, so a repeated --set for one index keeps the last value.
    std::map<int, float> values;
    int block = 512;
    // 0 means as many outputs as the input file has channels; only renderFile reads this.
    int outputs = 0;
    juce::File outDir = juce::File::getCurrentWorkingDirectory().getChildFile("vek-demo");
    double seconds = 20.0;
    bool sine = false;
};

// Fills o from the arguments and returns false when they make no sense. The mode's name is not
// checked here but in main.
bool parse(int argc, char** argv, Options& o)
{
    if (argc < 2)
        return false;
    // Leading dashes are dropped, so "--info" selects the same mode as "info".
    o.mode = juce::String(argv[1]).trimCharactersAtStart("-");
    for (int i = 2; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        const bool hasValue = i + 1 < argc;
        // An option without its value fails its hasValue test, falls through to the last branch
        // and is rejected, as is a --set without '='. Paths are taken relative to the working
        // directory, and absolute ones stay as they are. The block size is kept at 1 or more
        // because render advances by it and would never end with 0.
        if (arg == "--plugin" && hasValue)
            o.plugin = juce::File::getCurrentWorkingDirectory().getChildFile(argv[++i]);
        else if (arg == "--program" && hasValue)
            o.program = juce::String(argv[++i]).getIntValue();
        else if (arg == "--set" && hasValue && juce::String(argv[i + 1]).containsChar('='))
        {
            // "3=0.5" splits at the first '=' into index 3 and value 0.5.
            const juce::String setting(argv[++i]);
            o.values[setting.upToFirstOccurrenceOf("=", false, false).getIntValue()] =
                setting.fromFirstOccurrenceOf("=", false, false).getFloatValue();
        }
        else if (arg == "--block" && hasValue)
            o.block = std::max(1, juce::String(argv[++i]).getIntValue());
        else if (arg == "--outputs" && hasValue)
            o.outputs = juce::String(argv[++i]).getIntValue();
        else if (arg == "--out" && hasValue)
            o.outDir = juce::File::getCurrentWorkingDirectory().getChildFile(argv[++i]);
        else if (arg == "--seconds" && hasValue)
            o.seconds = juce::String(argv[++i]).getDoubleValue();
        else if (arg == "--sine")
            o.sine = true;
        else if (!arg.startsWith("--"))
            o.files.add(arg);
        else
            return false;
    }
    return true;
}

// Returns null after printing the reason, so callers need only return their exit code.
std::unique_ptr<juce::AudioPluginInstance> loadOrComplain(const Options& o, double rate, int block)
{
    juce::String error;
    auto plugin = vekhost::load(o.plugin, rate, block, error);
    if (plugin == nullptr)
        std::cerr << "vek_host: cannot load " << o.plugin.getFullPathName() << ": " << error << "\n";
    return plugin;
}

void applySettings(juce::AudioPluginInstance& plugin, const Options& o)
{
    // The program goes first because changing it may set parameters, which would undo the --set
    // values. Those with an index the plug-in does not have are skipped.
    plugin.setCurrentProgram(o.program);
    for (const auto& [index, value] : o.values)
        if (index >= 0 && index < plugin.getParameters().size())
            vekhost::setParameter(plugin, index, value);
}

bool writeWav(const juce::File& file, const juce::AudioBuffer<float>& audio, double rate)
{
    file.getParentDirectory().createDirectory();
    // JUCE opens an existing file for appending, so an old one is deleted first.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    // 32 bits makes JUCE write floating-point samples, so peaks above 1.0 are not clipped. Until
    // creation succeeds the stream still belongs to the unique_ptr, which frees it on the early
    // return.
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(
        stream.get(), rate, static_cast<unsigned int>(audio.getNumChannels()), 32, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns the stream now
    return writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
}

// Renders the first file into the second, holding both in memory. The output is as long as the
// input, so a tail that rings on past the end is cut. Returns the exit code, 0 or 1.
int renderFile(const Options& o)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(
        formats.createReaderFor(juce::File::getCurrentWorkingDirectory().getChildFile(o.files[0])));
    if (reader == nullptr || reader->numChannels < 1 || reader->numChannels > 2)
    {
        std::cerr << "vek_host: cannot read " << o.files[0] << " as mono or stereo audio\n";
        return 1;
    }
    // The plug-in runs at the file's own rate; nothing is resampled.
    const double rate = reader->sampleRate;
    const int inputs = static_cast<int>(reader->numChannels);
    const int outputs = o.outputs > 0 ? o.outputs : inputs;
    juce::AudioBuffer<float> input(inputs, static_cast<int>(reader->lengthInSamples));
    reader->read(&input, 0, input.getNumSamples(), 0, true, true);

    auto plugin = loadOrComplain(o, rate, o.block);
    if (plugin == nullptr)
        return 1;
    if (!vekhost::prepare(*plugin, inputs, outputs, rate, o.block))
    {
        std::cerr << "vek_host: the plug-in refuses " << inputs << " in, " << outputs << " out\n";
        return 1;
    }
    // Settings come after prepare, so they act on the layout and rate the render will use.
    applySettings(*plugin, o);
    const auto output = vekhost::render(*plugin, input, o.block);
    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile(o.files[1]);
    if (!writeWav(target, output, rate))
    {
        std::cerr << "vek_host: cannot write " << target.getFullPathName() << "\n";
        return 1;
    }
    std::cout << target.getFullPathName() << "\n";
    return 0;
}

// Writes the dry phrase, then one file per program, with mono input and stereo output at 48 kHz;
// --outputs and --program play no part. It stops at the first failure and leaves the files already
// written.
int renderDemo(const Options& o)
{
    const double rate = 48000.0;
    const auto phrase = vekhost::demoPhrase(rate);
    if (!writeWav(o.outDir.getChildFile("0 dry.wav"), phrase, rate))
    {
        std::cerr << "vek_host: cannot write into " << o.outDir.getFullPathName() << "\n";
        return 1;
    }
    std::cout << "dry phrase: " << o.outDir.getChildFile("0 dry.wav").getFullPathName() << "\n";

    for (int program = 0; program < 4; ++program)
    {
        // A new instance for each program, so no filter state or ringing carries over from the one
        // before.
        auto plugin = loadOrComplain(o, rate, o.block);
        if (plugin == nullptr || !vekhost::prepare(*plugin, 1, 2, rate, o.block))
            return 1;
        // The copy changes only the program; --set values still apply to all four renders.
        Options settings = o;
        settings.program = program;
        applySettings(*plugin, settings);
        const auto file = o.outDir.getChildFile(plugin->getProgramName(program) + ".wav");
        if (!writeWav(file, vekhost::render(*plugin, phrase, o.block), rate))
            return 1;
        std::cout << "program " << program << ": " << file.getFullPathName() << "\n";
    }
    return 0;
}

// Prints the descriptor from the raw effect, but program names and parameters through JUCE. The
// plug-in is not prepared here and --program and --set are not applied, so the parameters show the
// values they have after loading.
int info(const Options& o)
{
    auto plugin = loadOrComplain(o, 48000.0, o.block);
    if (plugin == nullptr)
        return 1;
    const auto d = vekhost::describe(*plugin);
    std::cout << "id " << vekhost::fourCharacters(d.uniqueId) << "\nversion " << d.version
              << "\nvendor-version " << d.vendorVersion << "\nname " << d.effectName << "\nvendor "
              << d.vendor << "\nproduct " << d.product << "\ninputs " << d.numInputs << "\noutputs "
              << d.numOutputs << "\nprograms " << d.numPrograms << "\nparameters " << d.numParams
              << "\nlatency " << d.initialDelay << "\ncategory " << d.category << "\nflags"
              << (d.hasEditor ? " editor" : "") << (d.canReplacing ? " replacing" : "")
              << (d.programChunks ? " chunks" : "") << (d.isSynth ? " synth" : "") << "\n";
    // The answers are printed as raw numbers; by VST 2 convention 1 is yes, -1 is no and 0 is
    // don't know.
    for (const char* query : {"receiveVstEvents", "receiveVstMidiEvent", "sendVstEvents", "sendVstMidiEvent"})
        std::cout << "can-do " << query << " " << vekhost::canDo(*plugin, query) << "\n";
    for (int p = 0; p < plugin->getNumPrograms(); ++p)
        std::cout << "program " << p << " " << plugin->getProgramName(p) << "\n";
    const auto& params = plugin->getParameters();
    for (int i = 0; i < params.size(); ++i)
        std::cout << "parameter " << i << " \"" << params[i]->getName(64) << "\" text \""
                  << params[i]->getCurrentValueAsText() << "\" label \"" << params[i]->getLabel() << "\"\n";
    return 0;
}

// CPU time used by the calling thread, so waiting and other processes do not count, and neither
// does work the plug-in hands to other threads. Only the difference of two readings means
// anything.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Times four cases, each pairing of two values for parameters 6 and 7, and prints a table row for
// each. Rendering runs on this thread, which is what threadSeconds measures.
int bench(const Options& o)
{
    const double rate = 48000.0;
    const int length = static_cast<int>(o.seconds * rate);
    // Stereo input: the demo phrase on the left, the same a little later on the right;
    // or the engine benchmark's sine on both.
    const auto phrase = vekhost::demoPhrase(rate);
    // The phrase is looped to fill the length: 20 s is 960000 samples, a little over three passes
    // of its 297600. The right channel reads 2400 samples, or 50 ms, further on, so the two sides
    // differ. The sine has a period of 240 samples.
    juce::AudioBuffer<float> input(2, length);
    for (int ch = 0; ch < 2; ++ch)
        for (int n = 0; n < length; ++n)
            input.setSample(ch, n,
                            o.sine ? 0.3f * static_cast<float>(std::sin(juce::MathConstants<double>::twoPi *
                                                                        200.0 * n / rate))
                                   : phrase.getSample(0, (n + ch * 2400) % phrase.getNumSamples()));

    std::cout << "| Quality | TS Model | CPU s per s of audio | share of one core |\n|---|---|---|---|\n";
    for (float q : {0.0f, 1.0f})
        for (float m : {0.0f, 1.0f})
        {
            // Each case gets a new instance, so none inherits state from an earlier one.
            auto plugin = loadOrComplain(o, rate, o.block);
            if (plugin == nullptr || !vekhost::prepare(*plugin, 2, 2, rate, o.block))
                return 1;
            // Program 0 is chosen before the parameters are set, so that it cannot overwrite them;
            // --program is not used here. The --set values follow last and win over the case's
            // own.
            plugin->setCurrentProgram(0);
            vekhost::setParameter(*plugin, 6, q);
            vekhost::setParameter(*plugin, 7, m);
            for (const auto& [index, value] : o.values)
                vekhost::setParameter(*plugin, index, value);
            // The phrase is mono; render feeds it to both inputs.
            vekhost::render(*plugin, phrase, o.block); // warm-up, not timed
            const double before = threadSeconds();
            vekhost::render(*plugin, input, o.block);
            // For example, 0.4 s of CPU time for 20 s of audio gives 0.0200 in the table and a
            // share of 2.0 %. The time includes render's own copying between buffers.
            const double perSecond = (threadSeconds() - before) / o.seconds;
            std::cout << "| " << (q > 0.5f ? "High" : "Low") << " | " << (m > 0.5f ? "Modded" : "Original")
                      << " | " << juce::String(perSecond, 4) << " | " << juce::String(100.0 * perSecond, 1)
                      << " % |\n";
        }
    return 0;
}

/** Prints every parameter change the editor (or anything else) makes, one line each:
    param INDEX VALUE now VALUE text "TEXT" label "LABEL"
    with the value the plug-in sent and the one it reads back, and gestures as
    gesture INDEX begin|end. */
struct ChangePrinter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged(int index, float value) override
    {
        // The index is the parameter's place in getParameters, the same number that --set takes.
        // std::endl flushes each line, so a program reading through a pipe sees the change at
        // once.
        auto* parameter = plugin->getParameters()[index];
        std::cout << "param " << index << " " << value << " now " << parameter->getValue() << " text \""
                  << parameter->getCurrentValueAsText() << "\" label \"" << parameter->getLabel() << "\""
                  << std::endl;
    }
    void parameterGestureChanged(int index, bool starting) override
    {
        std::cout << "gesture " << index << (starting ? " begin" : " end") << std::endl;
    }
    // Not owned. It must be set before the listener is added, since parameterValueChanged uses it
    // without a check.
    juce::AudioPluginInstance* plugin = nullptr;
};

/** Xlib's default error handler ends the process, and the framework installs its own
    only in a JUCEApplication; hosts install one like this, which reports and goes on
    (without a window manager, property requests name atoms that do not exist). */
void tolerateXErrors()
{
    juce::Desktop::getInstance(); // opens the display, which loads libX11
    using Handler = int (*)(void*, void*);
    // RTLD_NOLOAD only finds a library that is already in the process, so where libX11 is not
    // loaded nothing is installed. The handler's two arguments are pointers to Xlib types,
    // declared as void* to do without the X11 headers.
    if (auto* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD))
        if (auto* set = reinterpret_cast<Handler (*)(Handler)>(dlsym(x11, "XSetErrorHandler")))
            set(
                [](void*, void*) -> int
                {
                    static bool reported = false;
                    // exchange sets the flag and returns its old value, so only the first error
                    // prints a message. Xlib ignores the value the handler returns.
                    if (!std::exchange(reported, true))
                        std::cerr << "vek_host: ignoring X errors (is there no window manager?)\n";
                    return 0;
                });
}

// Shows the plug-in's editor in a window and prints parameter changes. The plug-in is prepared in
// stereo but no audio is run through it, and --program and --set are not applied.
int editor(const Options& o)
{
    // Before the window is created, so that errors from its first X requests are already
    // tolerated.
    tolerateXErrors();
    juce::DocumentWindow window("Vek", juce::Colours::black, 0);
    window.setUsingNativeTitleBar(true);

    auto plugin = loadOrComplain(o, 48000.0, o.block);
    if (plugin == nullptr || !vekhost::prepare(*plugin, 2, 2, 48000.0, o.block))
        return 1;
    auto* view = plugin->createEditorIfNeeded();
    if (view == nullptr)
    {
        std::cerr << "vek_host: the plug-in has no editor\n";
        return 1;
    }

    // Declared after the plug-in, so it is destroyed first; the plug-in it points to outlives it.
    ChangePrinter printer;
    printer.plugin = plugin.get();
    for (auto* parameter : plugin->getParameters())
        parameter->addListener(&printer);

    // The window does not take ownership of the view; true makes it fit its size to the view's.
    window.setContentNonOwned(view, true);
    window.setTopLeftPosition(100, 100);
    window.setVisible(true);
    // Prints the native window handle in hexadecimal, with position and size, so that another
    // program can find the window. It is flushed here because the next call blocks.
    std::cout << "window "
              << juce::String::toHexString(
                     reinterpret_cast<juce::pointer_sized_int>(window.getWindowHandle()))
              << " at " << window.getScreenX() << " " << window.getScreenY() << " size " << view->getWidth()
              << " " << view->getHeight() << std::endl;

    juce::MessageManager::getInstance()->runDispatchLoop(); // until the process is killed
    // Takes the view out of the window before the plug-in it belongs to is destroyed.
    window.clearContentComponent();
    return 0;
}
} // namespace

// Exit codes: 0 for success, 1 when a mode fails, 2 with the usage text when the command line is
// wrong.
int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options))
    {
        std::cerr << usage;
        return 2;
    }
    // JUCE's message manager must exist before a plug-in or window is created and until the mode
    // returns, so this stays in scope for the rest of main. Arguments that parse rejects end the
    // program before it starts.
    const juce::ScopedJuceInitialiser_GUI framework;

    // render takes either no files or exactly two; another number matches neither test and ends at
    // the usage text, like an unknown mode.
    if (options.mode == "render" && options.files.isEmpty())
        return renderDemo(options);
    if (options.mode == "render" && options.files.size() == 2)
        return renderFile(options);
    if (options.mode == "info")
        return info(options);
    if (options.mode == "bench")
        return bench(options);
    if (options.mode == "editor")
        return editor(options);
    std::cerr << usage;
    return 2;
}
