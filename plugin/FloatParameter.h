#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

class Processor;

/** One of the plug-in's eight parameters: a value per program slot, kept in the
    parameter's plain unit and exchanged with the host and the editor normalised.

    | ids        | plain from normalised x    | normalised from plain p |
    |------------|----------------------------|-------------------------|
    | 1, 2, 3    | 32 x (pot steps 0 to 32)   | p * 0.03125             |
    | 4          | 49 x (input gain 0 to 49)  | p * 0.020408163         |
    | 0, 5, 6, 7 | trunc(x + 0.5) (switches)  | p                       |

    The slots are atomics, and the live slot is the processor's current program: the
    editor and the host read them on their own threads, and setValue runs on any thread,
    the audio thread included, without a lock or an allocation. */
class FloatParameter : public juce::AudioProcessorParameter
{
public:
    static constexpr int numSlots = 4;

    FloatParameter(Processor& owner, const juce::String& name, float defaultValue, int paramId);
    ~FloatParameter() override;

    /** The live slot's value, normalised. */
    float getValue() const override;

    /** Stores a normalised value in the live slot and reconfigures the engine for it;
        a value equal to the stored one, or NaN, changes nothing. */
    void setValue(float newValue) override;

    float getDefaultValue() const override;

    /** The whole name; hosts shorten names themselves. */
    juce::String getName(int maximumStringLength) const override;

    /** The unit text of the live slot's value: a switch state or " [n]". */
    juce::String getLabel() const override;

    /** The number at the start of the text, taken as a normalised value (it matches
        the framework's value text, which shows the normalised value). */
    float getValueForText(const juce::String& text) const override;

    /** Converts a normalised value to this parameter's plain unit. */
    float plainFromNormalised(float normalised) const noexcept;

    /** Converts a plain value back to the normalised range. */
    float normalisedFromPlain(float plain) const noexcept;

    /** The plain value for a number read from a state chunk: the one that is written
        back as the same number, where there is one, else plainFromNormalised. */
    float plainFromWritten(float written) const noexcept;

    /** The live slot's plain value. */
    float livePlain() const noexcept;

    /** The processor's current program, limited to the four slots. */
    int liveSlot() const noexcept;

    Processor* const owner;
    std::array<std::atomic<float>, numSlots> programValues;
    const juce::String paramName;
    const float defaultValue;
    const int paramId;

private:
    JUCE_DECLARE_NON_COPYABLE(FloatParameter)
};
