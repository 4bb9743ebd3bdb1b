/*
 * Builds the text of the bundle's Turtle documents by walking the configuration table, the
 * processor's parameters and its programs. Each public document function starts from the same
 * prefix block and returns a complete document. presetUri is shared by manifest and presets, so
 * both name a preset alike. Port defaults are read from the live parameters, so plugins depends on
 * the program selected when it is called, while presets selects each program in turn and finishes
 * on program 0.
 */
#include "plugin/lv2/TurtleWriter.h"

#include "plugin/lv2/Lv2Ports.h"

#if __has_include("plugin/lv2/ui/UiDescription.h")
#include "plugin/lv2/ui/UiDescription.h"
// Set only when the UI header is found. The link in writePlugin and the resource in plugins both
// hang on it, so a plug-in never points to a UI that is left undescribed.
#define VEK_LV2_HAS_UI 1
#endif

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace vek::lv2::turtle
{
namespace
{

// Turtle rejects a prefix that was not declared, so one used anywhere below, or in the UI
// description's lines, has to be listed here.
constexpr const char* prefixes = "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
                                 "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
                                 "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                                 "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
                                 "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                 "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
                                 "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                 "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                                 "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                 "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                 "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
                                 "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                                 "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

/** A float as the shortest decimal text that reads back as the same float. */
std::string number(float value)
{
    // Nine significant digits bring back any finite float, so the last pass is exact at the
    // latest. 0.1f already stops at one digit, as "0.1" reads back equal.
    char text[32];
    for (int digits = 1; digits <= 9; ++digits)
    {
        std::snprintf(text, sizeof(text), "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value)
            break;
    }
    // %g drops trailing zeros: 1.0f arrives here as "1" and leaves as "1.0", while "1e-05" has an
    // exponent and stays as it is.
    std::string s(text);
    // Turtle reads "1" as an integer, "1.0" as a decimal: both are fine for LV2, but a
    // decimal keeps every value of a port of one type.
    if (s.find_first_of(".e") == std::string::npos)
        s += ".0";
    return s;
}

// Makes a Turtle string literal, putting a backslash before quotes and backslashes. Other bytes
// pass through unchanged, so the text has to be a single line.
std::string quoted(const juce::String& text)
{
    std::string out = "\"";
    for (const char c : text.toStdString())
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

/** Whether a parameter is a switch: its plain value steps once, at the middle. */
bool isSwitch(const FloatParameter& p) noexcept
{
    // The outer probes fix the two ends and the inner ones bracket the middle. A continuous
    // parameter running from 0 to 1 gives 0.49 at the second probe and fails.
    return p.plainFromNormalised(0.0f) == 0.0f && p.plainFromNormalised(0.49f) == 0.0f &&
           p.plainFromNormalised(0.51f) == 1.0f && p.plainFromNormalised(1.0f) == 1.0f;
}

/** The label a parameter shows at a value; the live value is put back. */
juce::String labelAt(FloatParameter& p, float value)
{
    const float before = p.getValue();
    p.setValue(value);
    const auto label = p.getLabel().trim();
    // plugins writes the same parameters once per configuration. Left at the probed 1, a switch
    // would show a default of 1 in the next plug-in's description.
    p.setValue(before);
    return label;
}

/** Writes a parameter's port. The default is the value of a fresh processor, the first
    program's, so that a host's defaults give the engine settings a fresh instance of
    another format starts with. */
void writeParameterPort(std::ostream& out, FloatParameter& p, uint32_t index)
{
    // One index picks the LV2 port number and the symbol, and the caller picks the parameter with
    // it too, so the symbol table must keep the parameters' order. The last property here has no
    // semicolon, because a switch may add more before the bracket closes.
    out << "    [\n"
        << "        a lv2:InputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol \"" << parameterSymbols[index] << "\" ;\n"
        << "        lv2:name " << quoted(p.getName(128)) << " ;\n"
        << "        lv2:default " << number(p.getValue()) << " ;\n"
        << "        lv2:minimum " << number(controlMinimum) << " ;\n"
        << "        lv2:maximum " << number(controlMaximum);
    if (isSwitch(p))
    {
        // The footswitch is on or off; the others choose between two named states.
        out << " ;\n        lv2:portProperty lv2:integer , "
            << (index == Processor::vekOn ? "lv2:toggled" : "lv2:enumeration") << " ;\n"
            << "        lv2:scalePoint [ rdfs:label " << quoted(labelAt(p, 0.0f)) << " ; rdf:value 0.0 ] ,\n"
            << "            [ rdfs:label " << quoted(labelAt(p, 1.0f)) << " ; rdf:value 1.0 ]";
    }
    out << "\n    ]";
}

// Writes the node alone and leaves separators to writePlugin. Symbol and name go in unescaped, so
// the entries in the configuration table must hold no quotes or backslashes.
void writeAudioPort(std::ostream& out, bool input, uint32_t index, const char* symbol, const char* name)
{
    out << "    [\n"
        << "        a lv2:" << (input ? "InputPort" : "OutputPort") << " , lv2:AudioPort ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol \"" << symbol << "\" ;\n"
        << "        lv2:name \"" << name << "\"\n"
        << "    ]";
}

// Writes one plug-in as a single Turtle statement: semicolons between properties, commas between
// ports, a full stop at the end. With eight parameters at ports 0 to 7, enabled is 8, latency is 9
// and audio starts at 10, so mono to stereo has its input at 10 and its outputs at 11 and 12.
void writePlugin(std::ostream& out, Processor& processor, const Configuration& c)
{
    out << "<" << c.uri << ">\n"
        << "    a lv2:Plugin , lv2:DistortionPlugin ;\n"
        << "    doap:name \"" << c.name << "\" ;\n"
        << "    lv2:project <" VEK_LV2_URI "> ;\n"
        << "    lv2:minorVersion " << minorVersion << " ;\n"
        << "    lv2:microVersion " << microVersion << " ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable , urid:map , opts:options , bufsz:boundedBlockLength ;\n"
        << "    opts:supportedOption bufsz:maxBlockLength , bufsz:nominalBlockLength ;\n"
        << "    lv2:extensionData state:interface ;\n";
#ifdef VEK_LV2_HAS_UI
    out << ui::pluginProperty;
#endif
    out << "    lv2:port\n";
    // A comma can follow each parameter, the last included, because the enabled port comes next in
    // every configuration.
    for (uint32_t i = 0; i < numParameterPorts; ++i)
    {
        writeParameterPort(out, *processor.params[i], i);
        out << " ,\n";
    }
    // For lv2:enabled, 1 means processing and 0 bypassed, so the default has the plug-in running.
    out << "    [\n"
        << "        a lv2:InputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << enabledPort << " ;\n"
        << "        lv2:symbol \"" << enabledSymbol << "\" ;\n"
        << "        lv2:name \"Enabled\" ;\n"
        << "        lv2:designation lv2:enabled ;\n"
        << "        lv2:default 1 ;\n"
        << "        lv2:minimum 0 ;\n"
        << "        lv2:maximum 1 ;\n"
        << "        lv2:portProperty lv2:integer , lv2:toggled\n"
        << "    ] , [\n"
        << "        a lv2:OutputPort , lv2:ControlPort ;\n"
        << "        lv2:index " << latencyPort << " ;\n"
        << "        lv2:symbol \"" << latencySymbol << "\" ;\n"
        << "        lv2:name \"Latency\" ;\n"
        << "        lv2:designation lv2:latency ;\n"
        << "        lv2:minimum 0 ;\n"
        << "        lv2:maximum " << Processor::latencySamples << " ;\n"
        << "        lv2:portProperty lv2:reportsLatency , lv2:integer ;\n"
        << "        units:unit units:frame\n"
        << "    ]";
    // Here the comma goes before each port, as the latency port above ends without one and the
    // last audio port must be followed by the full stop instead.
    for (int k = 0; k < c.inputs; ++k)
    {
        out << " ,\n";
        writeAudioPort(out, true, firstAudioPort + static_cast<uint32_t>(k), c.inputSymbols[k], c.inputNames[k]);
    }
    for (int k = 0; k < c.outputs; ++k)
    {
        out << " ,\n";
        writeAudioPort(out, false, firstOutputPort(c) + static_cast<uint32_t>(k), c.outputSymbols[k],
                       c.outputNames[k]);
    }
    out << " .\n\n";
}

// Joins the configurations' URIs with commas, with no comma before the first. One preset can serve
// them all because their parameter symbols are the same.
std::string appliesToAll()
{
    std::string s;
    for (const auto& c : configurations)
        s += std::string(s.empty() ? "" : " , ") + "<" + c.uri + ">";
    return s;
}

} // namespace

// Works on UTF-8 bytes, so an accented letter of two bytes becomes two hyphens. Names that differ
// only in replaced characters get the same URI: "A+B" and "A B" both end in "a-b".
std::string presetUri(const juce::String& programName)
{
    std::string slug;
    for (const char c : programName.toLowerCase().toStdString())
        slug += (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? c : '-';
    return presetBaseUri + slug;
}

std::string manifest(Processor& processor)
{
    std::ostringstream out;
    out << prefixes;
    for (const auto& c : configurations)
        out << "<" << c.uri << ">\n    a lv2:Plugin ;\n    lv2:binary <Vek.so> ;\n    rdfs:seeAlso <vek.ttl> .\n\n";
    // Program names are fetched by index, without selecting a program here.
    for (int program = 0; program < processor.getNumPrograms(); ++program)
        out << "<" << presetUri(processor.getProgramName(program)) << ">\n    a pset:Preset ;\n    lv2:appliesTo "
            << appliesToAll() << " ;\n    rdfs:seeAlso <presets.ttl> .\n\n";
    return out.str();
}

std::string plugins(Processor& processor)
{
    std::ostringstream out;
    out << prefixes
        << "<" VEK_LV2_URI ">\n    a doap:Project ;\n    doap:name \"Vek\" ;\n"
        << "    doap:homepage <https://pellivox.com> ;\n"
        << "    doap:maintainer [ a foaf:Person ; foaf:name \"Pellivox\" ; foaf:homepage <https://pellivox.com> ] .\n\n";
    for (const auto& c : configurations)
        writePlugin(out, processor, c);
#ifdef VEK_LV2_HAS_UI
    // This is a statement of its own, so it has to come after the last plug-in's full stop.
    out << ui::resource;
#endif
    return out.str();
}

std::string presets(Processor& processor)
{
    std::ostringstream out;
    out << prefixes;
    for (int program = 0; program < processor.getNumPrograms(); ++program)
    {
        // Must come before the loop below, which reads the port values from the live parameters.
        processor.setCurrentProgram(program);
        const auto name = processor.getProgramName(program);
        out << "<" << presetUri(name) << ">\n"
            << "    a pset:Preset ;\n"
            << "    lv2:appliesTo " << appliesToAll() << " ;\n"
            << "    rdfs:label " << quoted(name) << " ;\n"
            << "    lv2:port";
        for (uint32_t i = 0; i < numParameterPorts; ++i)
            out << (i == 0 ? " " : " , ") << "[\n        lv2:symbol \"" << parameterSymbols[i]
                << "\" ;\n        pset:value " << number(processor.params[i]->getValue()) << "\n    ]";
        out << " .\n\n";
    }
    // Without this the processor would stay on the last program, and a later call to plugins would
    // write that program's values as the port defaults.
    processor.setCurrentProgram(0);
    return out.str();
}

} // namespace vek::lv2::turtle
