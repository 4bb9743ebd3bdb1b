/*
 * Converts each parameter between the host's normalised value, the plain value kept per program
 * slot and the number written in a state chunk, and passes changes on to the engine. Reads take
 * the owner's current program, pick that slot and convert its plain value back. A write goes the
 * other way: convert, compare with the slot, store, then have the owner push the settings
 * concerned. The store has to come first, because the owner's engine steps read the plain values
 * back from the parameters.
 */
#include "plugin/FloatParameter.h"

#include "plugin/Conversions.h"
#include "plugin/DecimalReader.h"
#include "plugin/Processor.h"

#include <algorithm>
#include <cmath>

namespace
{
// Both pot factors are powers of two, so x survives the round trip bit for bit unless it overflows
// or underflows; the gain pair below can be off by one float step.
constexpr float potScale = 32.0f;
constexpr float potInverse = 0.03125f;
constexpr float gainScale = 49.0f;
constexpr float gainInverse = 0.020408163f; // 1/49 in single precision: a product, not a division

bool isSwitch(int id) noexcept
{
    return id == Processor::vekOn || id == Processor::processing || id == Processor::quality ||
           id == Processor::tsModel;
}

bool isPot(int id) noexcept
{
    return id == Processor::tsDrive || id == Processor::tsTone || id == Processor::tsLevel;
}
} // namespace

FloatParameter::FloatParameter(Processor& ownerToUse, const juce::String& name, float defaultNormalised,
                               int id)
    : owner(&ownerToUse), paramName(name), defaultValue(defaultNormalised), paramId(id)
{
    // Stored directly, not through setValue, which would make the owner read its parameter list
    // while that list is still being filled.
    for (auto& slot : programValues)
        slot.store(defaultNormalised, std::memory_order_relaxed);
}

FloatParameter::~FloatParameter() = default;

float FloatParameter::plainFromNormalised(float x) const noexcept
{
    if (isPot(paramId))
        return potScale * x;
    if (paramId == Processor::inputGain)
        return gainScale * x;
    // Half rounds up: 0.5 gives 1 and 0.49 gives 0.
    if (isSwitch(paramId))
        return std::trunc(x + 0.5f) + 0.0f; // a float, so NaN and huge values stay defined; -0 becomes 0
    return x;
}

float FloatParameter::normalisedFromPlain(float p) const noexcept
{
    if (isPot(paramId))
        return p * potInverse;
    if (paramId == Processor::inputGain)
        return p * gainInverse;
    return p;
}

float FloatParameter::plainFromWritten(float written) const noexcept
{
    // Each candidate counts only if converting it back gives exactly the written number. For a
    // switch, -1 first becomes trunc(-0.5) = 0, which fails that test, so the whole-number case
    // returns -1.
    const float plain = plainFromNormalised(written);
    if (normalisedFromPlain(plain) == written)
        return plain;
    // A switch writes its state as it stands, and trunc(x + 0.5) moves a negative
    // whole number by one.
    if (isSwitch(paramId) && std::trunc(written) == written)
        return written + 0.0f;
    // 49 x in single precision can land one step beside the value whose product with
    // 1/49 gave x; one step always suffices for a value the writer produced.
    for (const float neighbour : {std::nextafter(plain, HUGE_VALF), std::nextafter(plain, -HUGE_VALF)})
        if (normalisedFromPlain(neighbour) == written)
            return neighbour;
    // Nothing reproduces the number, as with 0.7 for a switch: the ordinary conversion stands,
    // here 1.
    return plain;
}

int FloatParameter::liveSlot() const noexcept
{
    // Unsigned, so a negative program wraps to a huge number and lands on the last slot, 3, not on
    // slot 0.
    const auto index = static_cast<unsigned int>(owner->currentProgram.load(std::memory_order_relaxed));
    return static_cast<int>(std::min(index, static_cast<unsigned int>(numSlots - 1)));
}

float FloatParameter::livePlain() const noexcept
{
    return programValues[static_cast<size_t>(liveSlot())].load(std::memory_order_relaxed);
}

float FloatParameter::getValue() const
{
    return normalisedFromPlain(livePlain());
}

void FloatParameter::setValue(float x)
{
    const float plain = plainFromNormalised(x);

    // Looked up once, so the comparison and the store use the same slot even if the program
    // changes in between.
    auto& slot = programValues[static_cast<size_t>(liveSlot())];
    const float stored = slot.load(std::memory_order_relaxed);
    // An unordered pair counts as equal: a NaN is never stored.
    if (!(plain < stored || plain > stored))
        return;
    slot.store(plain);

    switch (paramId)
    {
        case Processor::vekOn:
        case Processor::processing:
        case Processor::quality:
            owner->applyEngineSteps({true, true, true, false});
            break;
        case Processor::tsDrive:
        case Processor::tsTone:
        case Processor::tsLevel:
            owner->applyEngineSteps({false, false, true, false});
            break;
        // The engine receives x itself, not the stored value converted back, and this path skips
        // the batch and retry loop of applyEngineSteps.
        case Processor::inputGain:
            owner->applyInputGain(x);
            break;
        case Processor::tsModel:
            owner->applyEngineSteps({false, true, true, false});
            break;
        default:
            break;
    }
}

float FloatParameter::getDefaultValue() const
{
    return defaultValue;
}

juce::String FloatParameter::getName(int) const
{
    return paramName;
}

juce::String FloatParameter::getLabel() const
{
    // Truncated, not rounded: a gain of 0.33 is 16.17 plain and shows " [16]".
    const int n = vek::truncToInt(livePlain());
    switch (paramId)
    {
        case Processor::vekOn:
            return n == 0 ? "Disabled" : "Enabled";
        case Processor::tsDrive:
        case Processor::tsTone:
        case Processor::tsLevel:
        case Processor::inputGain:
            return " [" + juce::String(n) + "]";
        case Processor::processing:
            return n == 0 ? "Mono" : "Stereo";
        case Processor::quality:
            return n == 0 ? "Low" : "High";
        case Processor::tsModel:
            return n == 0 ? "Original" : "Modded";
        default:
            return {};
    }
}

float FloatParameter::getValueForText(const juce::String& text) const
{
    // No scaling or limiting here: pot step 16 is entered as 0.5.
    return static_cast<float>(readDecimal(text));
}
