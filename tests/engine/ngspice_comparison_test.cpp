// Both chains against a circuit simulator at hot levels. ngspice runs the netlists of
// tests/engine/spice as transients on the very samples that the stages see at the x4 stage
// rate of 44.1 kHz; every component and device value is read from derived stage objects, so
// the two sides cannot drift apart. ngspice is only run as a program, never linked.
//
// How the simulator is made to compute what the engine models:
// - Thermal voltages. SPICE takes Vt = kT/q from the device temperature, so the diodes'
//   0.0258 V and the transistor's 0.026 V are two temperatures, T = Vt q / k with ngspice's
//   k and q (26.2467 and 28.5676 degrees C). Each is set on the instance and as the model's
//   TNOM, so that IS is not rescaled for temperature.
// - Devices: SPICE's junction diode (IS, N) and the Gummel-Poon transistor with only IS, BF
//   and BR set, which is the Ebers-Moll transport model. The engine's diodes carry no reverse
//   current where SPICE's carry -IS (2.5 nA); that difference is far below the bounds.
// - Op-amps are VCVS of gain 1e6, which is off from the ideal op-amp by about the closed-loop
//   gain / 1e6 (at 1e7 ngspice's step control failed on some clipping edges). Between the
//   TS808 stages a unity VCVS stands for the ideal source through which the body stage reads
//   the buffer's output.
// - Start: SPICE starts from its DC operating point; the engine reaches the same point by
//   running 0.2 s of silence first (the slowest time constants are about 10 ms).
// - Accuracy: reltol 1e-5 and a step of at most an eighth of a sample. A quarter of that step
//   moves the outputs by at most 4e-6 of their RMS for the TS9 chain and 1e-4 for the TS808
//   buffer, so the measured errors are mostly the engine's own trapezoidal discretisation at
//   176.4 kHz.
#include "engine/chain/Chains.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

using namespace vek;
namespace fs = std::filesystem;

namespace
{

constexpr double stageRate = 4.0 * 44100.0;
constexpr double samplePeriod = 1.0 / stageRate;
constexpr double settleSeconds = 0.2;
constexpr double openLoopGain = 1e6;
// k/q with the constants of ngspice's device code.
constexpr double boltzmannOverCharge = 1.38064852e-23 / 1.6021766208e-19;
const unsigned int knobs = PackPotentiometers(16, 16, 32);

/** The device temperature in degrees Celsius at which kT/q equals Vt. */
double CelsiusFor(double Vt)
{
    return Vt / boltzmannOverCharge - 273.15;
}

/** A chain-input signal: a sine from phase 0, or a step at 2 ms when frequency is 0, with
    the bound on the TS9 chain's relative RMS error (about twice the measured one). */
struct Signal
{
    const char* name;
    double frequency;
    double amplitude;
    double seconds;
    double ts9Bound;
};

const Signal signals[] = {
    {"110 Hz 3 V", 110.0, 3.0, 0.06, 2.5e-5}, {"110 Hz 10 V", 110.0, 10.0, 0.06, 1.5e-5},
    {"110 Hz 30 V", 110.0, 30.0, 0.06, 1e-5}, {"1 kHz 3 V", 1000.0, 3.0, 0.03, 4e-4},
    {"1 kHz 10 V", 1000.0, 10.0, 0.03, 8e-4}, {"1 kHz 30 V", 1000.0, 30.0, 0.03, 3.5e-4},
    {"step +10 V", 0.0, 10.0, 0.03, 4e-4},    {"step -10 V", 0.0, -10.0, 0.03, 4e-4},
};

// The TS808 chain's bound, for its input stage and its output alike: measured up to 2.1e-3
// (the chain after the -10 V step), 5.8e-4 for the input stage.
constexpr double ts808Bound = 5e-3;

/** The samples exactly as the engine receives them (single precision). */
std::vector<float> Samples(const Signal& s)
{
    const int n = static_cast<int>(std::lround(s.seconds * stageRate));
    std::vector<float> x(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
    {
        const double t = k * samplePeriod;
        x[static_cast<size_t>(k)] =
            static_cast<float>(s.frequency > 0.0 ? s.amplitude * std::sin(2.0 * M_PI * s.frequency * t)
                                                 : (t >= 0.002 ? s.amplitude : 0.0));
    }
    return x;
}

// ---- The netlist side ----

/** Appends " name=value" with every digit a double holds. */
void Param(std::ostringstream& os, const char* name, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, " %s=%.17g", name, value);
    os << text;
}

/** The clipping diodes and the op-amps of a body stage. */
template <class Body>
void DeviceParams(std::ostringstream& os, const Body& b)
{
    EXPECT_EQ(b.diode.Vt, b.diodeA.Vt);
    EXPECT_EQ(b.diode.Is, b.diodeA.Is);
    Param(os, "IsD", b.diode.Is);
    Param(os, "N1", b.diode.N);
    Param(os, "N2", b.diodeA.N);
    Param(os, "Tdiode", CelsiusFor(b.diode.Vt));
    Param(os, "Aol", openLoopGain);
}

template <class Body>
void PotentiometerParams(std::ostringstream& os, const Body& b)
{
    Param(os, "Rdrive", b.Rdrive);
    Param(os, "Rtone1", b.Rtone1);
    Param(os, "Rtone2", b.Rtone2);
    Param(os, "RlevelTop", b.RlevelTop);
    Param(os, "Rlevel", b.Rlevel);
}

std::string Instance(const Ts9Body& b)
{
    std::ostringstream os;
    os << "X1 in out ts9_body";
    const double values[] = {b.R1, b.R2, b.R3, b.R4, b.R5, b.R6, b.C1, b.C2, b.C3, b.C4, b.C5};
    const char* names[] = {"R1", "R2", "R3", "R4", "R5", "R6", "C1", "C2", "C3", "C4", "C5"};
    for (size_t k = 0; k < std::size(values); ++k)
        Param(os, names[k], values[k]);
    PotentiometerParams(os, b);
    DeviceParams(os, b);
    return os.str() + "\n";
}

std::string Instance(const Ts808Input& in, const Ts808Body& b)
{
    std::ostringstream os;
    os << "X1 in buffer ts808_in";
    const double inValues[] = {in.R1, in.R2, in.R3, in.R4, in.C1, in.C2, in.u(1), in.u(2)};
    const char* inNames[] = {"R1", "R2", "R3", "R4", "C1", "C2", "Vref", "Vcc"};
    for (size_t k = 0; k < std::size(inValues); ++k)
        Param(os, inNames[k], inValues[k]);
    Param(os, "IsQ", in.transistor.Is);
    Param(os, "BF", in.transistor.betaF);
    Param(os, "BR", in.transistor.betaR);
    Param(os, "Tq", CelsiusFor(in.transistor.Vt));
    os << "\nE1 body 0 buffer 0 1\nX2 body out ts808_body";
    const double values[] = {b.R1, b.R2, b.R3, b.R4, b.R5, b.R6, b.C1, b.C2, b.C3, b.C4};
    const char* names[] = {"R1", "R2", "R3", "R4", "R5", "R6", "C1", "C2", "C3", "C4"};
    for (size_t k = 0; k < std::size(values); ++k)
        Param(os, names[k], values[k]);
    PotentiometerParams(os, b);
    DeviceParams(os, b);
    return os.str() + "\n";
}

/** A transient deck: the stage netlists, the input read sample by sample from inputFile
    (linear between samples, as the stage rate implies), the node voltages written to outFile. */
std::string Deck(const std::vector<std::string>& netlists, const std::string& instances,
                 const std::string& inputFile, size_t samples, const std::string& probes,
                 const std::string& outFile)
{
    std::ostringstream os;
    os << "* engine comparison\n";
    for (const std::string& n : netlists)
        os << ".include \"" << (fs::path(VEK_SPICE_NETLISTS) / n).string() << "\"\n";
    os << "A0 %v([in]) samples\n"
       << ".model samples filesource(file=\"" << inputFile << "\" amploffset=[0] amplscale=[1]"
       << " timeoffset=0 timescale=1 timerelative=false amplstep=false)\n"
       << instances << ".options reltol=1e-5 abstol=1e-10 vntol=1e-6\n"
       << ".control\nset numdgt=15\nset wr_singlescale\n";
    char tran[128];
    std::snprintf(tran, sizeof tran, "tran %.17g %.17g 0 %.17g\n", samplePeriod,
                  static_cast<double>(samples - 1) * samplePeriod, samplePeriod / 8.0);
    os << tran << "wrdata " << outFile << " " << probes << "\n.endc\n.end\n";
    return os.str();
}

void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path) << text;
}

/** "time value" lines; hold = true adds a point one sample on with the last value, since the
    simulator's file source leaves its last value at its last point. */
void WriteSamples(const fs::path& path, const std::vector<float>& x, bool hold = false)
{
    std::ofstream out(path);
    char line[64];
    for (size_t k = 0; k < x.size() + (hold ? 1 : 0); ++k)
    {
        std::snprintf(line, sizeof line, "%.17g %.9g\n", static_cast<double>(k) * samplePeriod,
                      static_cast<double>(x[std::min(k, x.size() - 1)]));
        out << line;
    }
}

/** One probed node of a SPICE run, at the simulator's own time points. */
struct Trace
{
    std::vector<double> t, v;

    /** Linear interpolation; the simulator's steps are an eighth of a sample or less. */
    double At(double time) const
    {
        const auto hi = std::lower_bound(t.begin(), t.end(), time);
        if (hi == t.begin())
            return v.front();
        if (hi == t.end())
            return v.back();
        const size_t k = static_cast<size_t>(hi - t.begin());
        const double a = (time - t[k - 1]) / (t[k] - t[k - 1]);
        return v[k - 1] + a * (v[k] - v[k - 1]);
    }
};

/** The columns of wrdata with a single time scale: time, then one value per probe. */
std::vector<Trace> ReadTraces(const fs::path& path, int probes)
{
    std::vector<Trace> traces(static_cast<size_t>(probes));
    std::ifstream in(path);
    double time = 0.0;
    while (in >> time)
        for (Trace& trace : traces)
        {
            double value = 0.0;
            in >> value;
            trace.t.push_back(time);
            trace.v.push_back(value);
        }
    return traces;
}

/** True when the run reached the last sample. */
bool Complete(const Trace& trace, size_t samples)
{
    return !trace.t.empty() && trace.t.back() >= (static_cast<double>(samples) - 1.5) * samplePeriod;
}

/** RMS(engine - simulator) / RMS(simulator), the engine sampled `lag` samples late. */
double RelativeRmsError(const std::vector<float>& engine, const Trace& reference, int lag)
{
    double difference = 0.0, energy = 0.0;
    for (size_t k = static_cast<size_t>(lag); k < engine.size(); ++k)
    {
        const double r = reference.At(static_cast<double>(k - static_cast<size_t>(lag)) * samplePeriod);
        difference += (static_cast<double>(engine[k]) - r) * (static_cast<double>(engine[k]) - r);
        energy += r * r;
    }
    return std::sqrt(difference / energy);
}

// ---- The engine side ----

template <class Solver>
std::unique_ptr<Solver> StageRateSolver()
{
    auto solver = std::make_unique<Solver>();
    std::apply(
        [](auto&... stage)
        {
            (
                [](auto& s)
                {
                    s.sampleRate = stageRate;
                    if constexpr (!std::is_same_v<std::decay_t<decltype(s)>, Ts808Input>)
                        s.UpdateParams(knobs);
                    s.UpdateMatrixes();
                }(stage),
                ...);
        },
        solver->stages);
    for (long k = 0; k < std::lround(settleSeconds * stageRate); ++k)
    {
        float silence = 0.0f;
        solver->Process(silence);
    }
    return solver;
}

// ---- Running and reporting ----

bool HaveNgspice()
{
    return std::system("command -v ngspice > /dev/null 2>&1") == 0;
}

/** A scratch folder that is kept when the test failed, for a look at the decks and logs. */
struct ScratchFolder
{
    fs::path path;

    ScratchFolder()
    {
        std::string name = (fs::temp_directory_path() / "vek-ngspice-XXXXXX").string();
        if (mkdtemp(name.data()) != nullptr)
            path = name;
    }
    ~ScratchFolder()
    {
        if (testing::Test::HasFailure())
            std::printf("ngspice files kept in %s\n", path.c_str());
        else if (!path.empty())
            fs::remove_all(path);
    }
};

/** Runs every deck of the folder side by side, one ngspice process each; a run that stalls
    is ended and shows as a missing result. */
void RunDecks(const fs::path& folder)
{
    const std::string command =
        "cd '" + folder.string() +
        "' && for f in *.cir; do timeout 60 ngspice -b \"$f\" > \"$f.log\" 2>&1 & done; wait";
    ASSERT_EQ(0, std::system(command.c_str()));
}

struct Row
{
    std::string output, signal;
    double error, bound;
};

void PrintTable(const char* chain, const std::vector<Row>& rows)
{
    std::printf("\n%s against ngspice, relative RMS error\n", chain);
    std::printf("  %-14s %-13s %12s %10s\n", "output", "signal", "error", "bound");
    for (const Row& r : rows)
        std::printf("  %-14s %-13s %12.3e %10.1e %s\n", r.output.c_str(), r.signal.c_str(), r.error, r.bound,
                    r.error <= r.bound ? "" : "FAIL");
}

/** Writes case c: its input samples, its deck, and the engine's outputs for a look later. */
void WriteCase(const fs::path& folder, size_t c, const std::vector<float>& input, const std::string& deck,
               const std::vector<std::pair<const char*, const std::vector<float>*>>& engineOutputs)
{
    const std::string name = "case" + std::to_string(c);
    WriteSamples(folder / (name + ".in"), input, true);
    WriteFile(folder / (name + ".cir"), deck);
    for (const auto& [suffix, samples] : engineOutputs)
        WriteSamples(folder / (name + suffix), *samples);
}

/** The probed traces of case c, or none when ngspice stopped before the last sample. */
std::vector<Trace> ReadCase(const fs::path& folder, size_t c, int probes, size_t samples)
{
    std::vector<Trace> traces = ReadTraces(folder / ("case" + std::to_string(c) + ".out"), probes);
    if (Complete(traces[0], samples))
        return traces;
    ADD_FAILURE() << signals[c].name << ": ngspice stopped early, see its log";
    return {};
}

void Compare(std::vector<Row>& rows, const char* output, size_t c, const std::vector<float>& engine,
             const Trace& reference, int lag, double bound)
{
    rows.push_back({output, signals[c].name, RelativeRmsError(engine, reference, lag), bound});
    EXPECT_LE(rows.back().error, bound) << signals[c].name << ", " << output;
}

} // namespace

TEST(NgspiceComparison, Ts9ChainFollowsTheCircuitSimulatorAtHotLevels)
{
    if (!HaveNgspice())
        GTEST_SKIP() << "ngspice is not on PATH (tools/install-deps.sh installs it)";
    ScratchFolder folder;
    ASSERT_FALSE(folder.path.empty());

    std::vector<std::vector<float>> outputs;
    for (size_t c = 0; c < std::size(signals); ++c)
    {
        auto solver = StageRateSolver<Ts9Solver>();
        const std::vector<float> input = Samples(signals[c]);
        std::vector<float> out;
        for (float s : input)
        {
            solver->Process(s);
            out.push_back(s);
        }
        const std::string name = "case" + std::to_string(c);
        WriteCase(folder.path, c, input,
                  Deck({"ts9_body.cir"}, Instance(solver->Stage<0>()), name + ".in", input.size(), "v(out)",
                       name + ".out"),
                  {{".engine", &out}});
        outputs.push_back(out);
    }
    RunDecks(folder.path);

    std::vector<Row> rows;
    for (size_t c = 0; c < std::size(signals); ++c)
    {
        const std::vector<Trace> traces = ReadCase(folder.path, c, 1, outputs[c].size());
        if (!traces.empty())
            Compare(rows, "chain", c, outputs[c], traces[0], 0, signals[c].ts9Bound);
    }
    PrintTable("TS9 chain", rows);
}

TEST(NgspiceComparison, Ts808ChainFollowsTheCircuitSimulatorAtHotLevels)
{
    if (!HaveNgspice())
        GTEST_SKIP() << "ngspice is not on PATH (tools/install-deps.sh installs it)";
    ScratchFolder folder;
    ASSERT_FALSE(folder.path.empty());

    std::vector<std::vector<float>> buffered, outputs;
    for (size_t c = 0; c < std::size(signals); ++c)
    {
        auto solver = StageRateSolver<Ts808Solver>();
        const std::vector<float> input = Samples(signals[c]);
        std::vector<float> buffer, out;
        for (float s : input)
        {
            solver->Process(s);
            buffer.push_back(solver->Stage<0>().y(0));
            out.push_back(s);
        }
        const std::string name = "case" + std::to_string(c);
        WriteCase(folder.path, c, input,
                  Deck({"ts808_in.cir", "ts808_body.cir"}, Instance(solver->Stage<0>(), solver->Stage<1>()),
                       name + ".in", input.size(), "v(buffer) v(out)", name + ".out"),
                  {{".engine-buffer", &buffer}, {".engine", &out}});
        buffered.push_back(buffer);
        outputs.push_back(out);
    }
    RunDecks(folder.path);

    std::vector<Row> rows;
    for (size_t c = 0; c < std::size(signals); ++c)
    {
        const std::vector<Trace> traces = ReadCase(folder.path, c, 2, outputs[c].size());
        if (traces.empty())
            continue;
        Compare(rows, "input stage", c, buffered[c], traces[0], 0, ts808Bound);
        // The body answers one stage-rate sample late.
        Compare(rows, "chain", c, outputs[c], traces[1], 1, ts808Bound);
    }
    PrintTable("TS808 chain", rows);
}
