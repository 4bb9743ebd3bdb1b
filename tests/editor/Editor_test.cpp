// The Editor on a real Processor: layout, settings, the values and gestures it sends, the
// refresh from the parameters, and software-rendered snapshots of the window.

#include "Rendering.h"
#include "editor/Editor.h"
#include "editor/Pictures.h"
#include "plugin/Processor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{

// Children in member order, which is also their z-order.
enum Child
{
    // The values are passed to getChildComponent and also index the table in WindowAndControls, so
    // a child added or moved in the Editor needs the same change here.
    driveKnob,
    toneKnob,
    levelKnob,
    ledToggle,
    qualitySwitch,
    stereoToggle,
    inputGain,
    footswitch,
    modSwitch,
    modReflection,
    numChildren
};

// One notification as the host received it. Gestures carry no value and are stored with 0, so
// expected gesture entries must use 0 too.
struct Sent
{
    enum Kind
    {
        changed,
        began,
        ended
    } kind;
    int index;
    float value;

    // Compares the floats exactly: the expected values are either exact in binary, such as 0.5, or
    // computed by the same division and cast as the value they are compared with.
    bool operator==(const Sent& other) const
    {
        return kind == other.kind && index == other.index && value == other.value;
    }
};

// Lets GoogleTest print readable entries when two lists differ. The names are indexed by Kind and
// must keep the order of its enumerators.
std::ostream& operator<<(std::ostream& out, const Sent& s)
{
    const char* kinds[] = {"value", "gesture begin", "gesture end"};
    return out << kinds[s.kind] << " " << s.index << " " << s.value;
}

/** Everything the host hears from the Editor, in order. */
class HostRecorder : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float newValue) override
    {
        // Recorded before the hook runs, so the hook already finds this entry in sent.
        sent.push_back({Sent::changed, index, newValue});
        if (whenValueArrives)
            whenValueArrives(index);
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        sent.push_back({Sent::began, index, 0.0f});
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        sent.push_back({Sent::ended, index, 0.0f});
    }

    std::vector<Sent> sent;
    // Optional hook that runs inside the notification, so a test can look at the Editor at the
    // very moment the host hears of a value. It is empty by default.
    std::function<void(int)> whenValueArrives;
};

// Fixture with a processor, a recording listener and an Editor that a test creates itself with
// open, usually after setting the parameters it should start from.
struct EditorTest : testing::Test
{
    EditorTest() { processor.addListener(&host); }
    // The Editor goes first, while the processor it was built on still exists. The listener is
    // then removed by hand, because host is destroyed before processor and would otherwise leave
    // it a dangling pointer.
    ~EditorTest() override
    {
        editor.reset();
        processor.removeListener(&host);
    }

    void open() { editor = std::make_unique<Editor>(processor); }

    // The index must be a valid child, since getChildComponent returns null for others and the
    // result is dereferenced.
    juce::Component& child(int index) { return *editor->getChildComponent(index); }
    // Casting to a reference throws when the child is of another type, so a wrong index ends the
    // test instead of going on with a bad pointer.
    juce::Slider& slider(int index) { return dynamic_cast<juce::Slider&>(child(index)); }
    juce::Button& button(int index) { return dynamic_cast<juce::Button&>(child(index)); }

    /** What a host's automation does: the value reaches the parameter, not the Editor. */
    void hostSets(int index, float normalised)
    {
        // setValue, unlike setValueNotifyingHost, does not notify listeners, so preparing a state
        // leaves host.sent empty and the tests can compare the whole list.
        processor.params[static_cast<size_t>(index)]->setValue(normalised);
    }
    float valueOf(int index) const { return processor.params[static_cast<size_t>(index)]->getValue(); }

    // Calls the control's own mouse handlers at its centre, without going through the window's
    // dispatch, so even a disabled control receives the events.
    void click(int index)
    {
        auto& c = child(index);
        const auto middle = c.getLocalBounds().getCentre().toFloat();
        c.mouseDown(rendering::mouseAt(c, middle, 1, middle));
        c.mouseUp(rendering::mouseAt(c, middle, 1, middle));
    }

    // Declared first so that it outlives the listener and the Editor, which are destroyed before
    // it.
    Processor processor;
    HostRecorder host;
    std::unique_ptr<Editor> editor;
};

TEST_F(EditorTest, WindowAndControls)
{
    open();
    EXPECT_EQ(editor->getWidth(), 370);
    EXPECT_EQ(editor->getHeight(), 476);
    EXPECT_FALSE(editor->isResizable());
    // An assertion rather than an expectation, because the loop below dereferences every child up
    // to numChildren.
    ASSERT_EQ(editor->getNumChildComponents(), numChildren);

    struct Expected
    {
        const char* name;
        juce::Rectangle<int> bounds;
        bool enabled;
        bool isSlider;
    };
    // Rows follow the Child enum. The two disabled ones are the LED and the reflection, which only
    // mirror the footswitch and the mod switch.
    const Expected expected[numChildren] = {
        {"", {87, 61, 65, 65}, true, true},
        {"", {152, 114, 65, 65}, true, true},
        {"", {217, 61, 65, 65}, true, true},
        {"led_toggle", {152, 35, 65, 65}, false, false},
        {"quality_sw", {270, 19, 48, 17}, true, true},
        {"stereo_toggle", {61, 18, 30, 21}, true, false},
        {"input_gain", {107, 22, 150, 14}, true, true},
        {"knob_toggle", {138, 340, 105, 80}, true, false},
        {"mod_sw", {92, 143, 59, 40}, true, false},
        {"mod_bg", {92, 192, 59, 26}, false, false},
    };
    for (int i = 0; i < numChildren; ++i)
    {
        SCOPED_TRACE(i);
        auto& c = child(i);
        EXPECT_EQ(c.getName(), expected[i].name);
        EXPECT_EQ(c.getBounds(), expected[i].bounds);
        EXPECT_EQ(c.isEnabled(), expected[i].enabled);
        EXPECT_TRUE(c.isVisible());
        EXPECT_EQ(dynamic_cast<juce::Slider*>(&c) != nullptr, expected[i].isSlider);
        // The buttons must toggle on their own when clicked, as the click tests read the toggle
        // state straight afterwards.
        if (auto* b = dynamic_cast<juce::Button*>(&c))
        {
            EXPECT_EQ(b->getButtonText(), "");
            EXPECT_TRUE(b->getClickingTogglesState());
        }
        if (auto* tip = dynamic_cast<juce::SettableTooltipClient*>(&c))
        {
            EXPECT_EQ(tip->getTooltip(), "") << "no tooltips";
        }
    }
    EXPECT_NE(dynamic_cast<KnobTSDrive*>(&child(driveKnob)), nullptr);
    EXPECT_NE(dynamic_cast<KnobTSTone*>(&child(toneKnob)), nullptr);
    EXPECT_NE(dynamic_cast<KnobTSLevel*>(&child(levelKnob)), nullptr);
    EXPECT_NE(dynamic_cast<KnobTSOnoff*>(&child(footswitch)), nullptr);

    // These controls are told apart by their look and feel, not by a class of their own as the
    // knobs above are.
    EXPECT_NE(dynamic_cast<ToggleLF_led*>(&child(ledToggle).getLookAndFeel()), nullptr);
    EXPECT_NE(dynamic_cast<KnobLF_quality_sw*>(&child(qualitySwitch).getLookAndFeel()), nullptr);
    EXPECT_NE(dynamic_cast<ToggleLF_stereo*>(&child(stereoToggle).getLookAndFeel()), nullptr);
    EXPECT_NE(dynamic_cast<SliderLF*>(&child(inputGain).getLookAndFeel()), nullptr);
    EXPECT_NE(dynamic_cast<ToggleLF_mod*>(&child(modSwitch).getLookAndFeel()), nullptr);
    EXPECT_NE(dynamic_cast<ToggleLF_mod_bg*>(&child(modReflection).getLookAndFeel()), nullptr);

    // The Editor follows the parameters by polling every 150 ms. The other tests call
    // timerCallback themselves instead of waiting for it.
    EXPECT_TRUE(editor->isTimerRunning());
    EXPECT_EQ(editor->getTimerInterval(), 150);
}

TEST_F(EditorTest, SliderSettings)
{
    open();
    struct Expected
    {
        int child;
        double maximum, step;
        juce::Slider::SliderStyle style;
        juce::Slider::TextEntryBoxPosition box;
        bool readOnly;
        double doubleClick; // negative: no double-click return
    };
    const Expected expected[] = {
        {driveKnob, 127, 1, juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox, true, 64},
        {toneKnob, 127, 1, juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox, true, 64},
        {levelKnob, 127, 1, juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox, true, 64},
        {qualitySwitch, 1, 1, juce::Slider::LinearHorizontal, juce::Slider::NoTextBox, true, -1},
        {inputGain, 10, 0.1, juce::Slider::LinearBar, juce::Slider::TextBoxRight, false, 5},
    };
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.child);
        auto& s = slider(e.child);
        EXPECT_EQ(s.getMinimum(), 0.0);
        EXPECT_EQ(s.getMaximum(), e.maximum);
        EXPECT_EQ(s.getInterval(), e.step);
        EXPECT_EQ(s.getSliderStyle(), e.style);
        EXPECT_EQ(s.getTextBoxPosition(), e.box);
        // The table holds the read-only setting, while the slider reports the opposite, whether
        // its box can be edited.
        EXPECT_EQ(s.isTextBoxEditable(), !e.readOnly);
        EXPECT_EQ(s.isDoubleClickReturnEnabled(), e.doubleClick >= 0);
        if (e.doubleClick >= 0)
        {
            EXPECT_EQ(s.getDoubleClickReturnValue(), e.doubleClick);
        }
    }
    for (const int knob : {driveKnob, toneKnob, levelKnob})
        EXPECT_EQ(slider(knob).findColour(juce::Slider::thumbColourId).getARGB(), 0xffffffffu);

    // The step of 0.1 shows one decimal, so a whole value keeps its trailing zero.
    EXPECT_EQ(slider(inputGain).getTextFromValue(5.0), "5.0");
    const std::pair<int, juce::uint32> colours[] = {
        {juce::Slider::backgroundColourId, 0x00000000},
        {juce::Slider::thumbColourId, 0xff515054},
        {juce::Slider::rotarySliderFillColourId, 0x000000ff},
        {juce::Slider::rotarySliderOutlineColourId, 0x00000000},
        {juce::Slider::textBoxTextColourId, 0xff8c8b94},
        {juce::Slider::textBoxBackgroundColourId, 0x7b292727},
        {juce::Slider::textBoxHighlightColourId, 0x00000000},
        {juce::Slider::textBoxOutlineColourId, 0xff444246},
    };
    for (const auto& [id, argb] : colours)
        EXPECT_EQ(slider(inputGain).findColour(id).getARGB(), argb) << std::hex << id;
}

// The parameter values below are exact in the parameters' plain units.
void setAll(EditorTest& t, float onOff, float drive, float tone, float level, float gain, float stereo,
            float quality, float model)
{
    // The position in the array is the parameter's index, from 0 for on/off to 7 for the model, so
    // the arguments must stay in this order.
    const float values[] = {onOff, drive, tone, level, gain, stereo, quality, model};
    for (int i = 0; i < 8; ++i)
        t.hostSets(i, values[i]);
}

// What the controls should display, in their own units: knobs 0 to 127, quality 0 or 1, gain 0 to
// 10. There are fewer fields than controls, as onOff and modded each stand for a switch and its
// mirror.
struct Shown
{
    double drive, tone, level, quality, gain;
    bool onOff, stereo, modded;
};

void expectShows(EditorTest& t, const Shown& s)
{
    EXPECT_EQ(t.slider(driveKnob).getValue(), s.drive);
    EXPECT_EQ(t.slider(toneKnob).getValue(), s.tone);
    EXPECT_EQ(t.slider(levelKnob).getValue(), s.level);
    EXPECT_EQ(t.slider(qualitySwitch).getValue(), s.quality);
    // Gain moves in steps of 0.1, which has no exact binary form, so it alone gets a tolerance;
    // the other sliders have whole steps and are compared exactly.
    EXPECT_NEAR(t.slider(inputGain).getValue(), s.gain, 1e-9);
    EXPECT_EQ(t.button(footswitch).getToggleState(), s.onOff);
    EXPECT_EQ(t.button(ledToggle).getToggleState(), s.onOff);
    EXPECT_EQ(t.button(stereoToggle).getToggleState(), s.stereo);
    EXPECT_EQ(t.button(modSwitch).getToggleState(), s.modded);
    EXPECT_EQ(t.button(modReflection).getToggleState(), s.modded);
}

TEST_F(EditorTest, OpensShowingTheParametersAndTheFirstTickChangesNothing)
{
    // drive 8/32 of 127 = 31.75 -> 32; tone 1; level 0; gain 24.5/49 of 10 = 5.
    setAll(*this, 0.0f, 0.25f, 1.0f, 0.0f, 0.5f, 1.0f, 0.0f, 1.0f);
    open();
    const Shown shown{32, 127, 0, 0, 5.0, false, true, true};
    expectShows(*this, shown);

    // The parameters have not moved since opening, so this refresh must leave the controls as they
    // are and stay silent towards the host.
    editor->timerCallback();
    expectShows(*this, shown);
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(EditorTest, RefreshFollowsTheHostAndSendsNothingBack)
{
    // Everything starts at zero, so that each control has to move in the next step and none can
    // pass by chance.
    setAll(*this, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    open();
    expectShows(*this, {0, 0, 0, 0, 0.0, false, false, false});

    setAll(*this, 1.0f, 1.0f, 0.5f, 0.03125f, 1.0f, 1.0f, 1.0f, 1.0f);
    expectShows(*this, {0, 0, 0, 0, 0.0, false, false, false}); // until the next tick
    editor->timerCallback();
    expectShows(*this, {127, 64, 4, 1, 10.0, true, true, true}); // 63.5 and 3.97 snap to whole steps

    // The editor sends +0.5 for a switch; the parameter stores 1 and the refresh reads it back.
    setAll(*this, -0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.49f, -0.5f);
    // The switches are read by which side they fall on: -0.5 shows as off and 0.5 as on, while a
    // quality of 0.49 still shows as 0.
    editor->timerCallback();
    expectShows(*this, {0, 0, 0, 0, 0.0, false, true, false});

    EXPECT_TRUE(host.sent.empty()) << "a refresh wrote a parameter or reached a callback";
}

TEST_F(EditorTest, SwitchClicksSendHalvesWithoutGestures)
{
    // All switches start off, so the first round of clicks turns them on and the second turns them
    // off again.
    setAll(*this, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    open();

    // The mirror has already followed when the host hears of the change.
    std::vector<bool> mirrorWhenSent;
    // Looks only at parameters 0 and 7, the two whose switch has a mirror. The vector is captured
    // by reference and ends with the test body, so neither parameter may be sent during teardown.
    host.whenValueArrives = [&](int index)
    {
        if (index == 0)
            mirrorWhenSent.push_back(button(ledToggle).getToggleState());
        if (index == 7)
            mirrorWhenSent.push_back(button(modReflection).getToggleState());
    };

    click(footswitch);
    click(stereoToggle);
    click(modSwitch);
    click(footswitch);
    click(stereoToggle);
    click(modSwitch);

    const std::vector<Sent> expected = {
        {Sent::changed, 0, 0.5f},  {Sent::changed, 5, 0.5f},  {Sent::changed, 7, 0.5f},
        {Sent::changed, 0, -0.5f}, {Sent::changed, 5, -0.5f}, {Sent::changed, 7, -0.5f},
    };
    // Switching on sends 0.5 and switching off -0.5. Comparing the full list also proves that no
    // gesture entries surround them.
    EXPECT_EQ(host.sent, expected);
    // Footswitch on, mod on, footswitch off, mod off; the stereo clicks between them leave no
    // entry.
    EXPECT_EQ(mirrorWhenSent, (std::vector<bool>{true, true, false, false}));
    // The parameters read back 0 although -0.5 was sent.
    EXPECT_EQ(valueOf(0), 0.0f);
    EXPECT_EQ(valueOf(5), 0.0f);
    EXPECT_EQ(valueOf(7), 0.0f);
}

TEST_F(EditorTest, SwitchClicksReachTheParameters)
{
    setAll(*this, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    open();
    click(footswitch);
    click(modSwitch);
    // The click sends 0.5, but the parameter reads back as a full 1.
    EXPECT_EQ(valueOf(0), 1.0f);
    EXPECT_EQ(valueOf(7), 1.0f);
    EXPECT_TRUE(button(ledToggle).getToggleState());
    EXPECT_TRUE(button(modReflection).getToggleState());
}

TEST_F(EditorTest, MirrorsIgnoreTheMouse)
{
    // Both mirrors start on, so a click that got through would show as a change to off.
    setAll(*this, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    open();
    click(ledToggle);
    click(modReflection);
    EXPECT_TRUE(button(ledToggle).getToggleState());
    EXPECT_TRUE(button(modReflection).getToggleState());
    EXPECT_TRUE(host.sent.empty());
}

// Checks that a drag of several moves reaches the host as one begin, some values and one end, and
// that the last value sent is the one the knob stopped at.
TEST_F(EditorTest, KnobDragIsOneGestureOfValueOverMaximum)
{
    setAll(*this, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    open();
    auto& knob = slider(driveKnob);
    // The middle of the 65 by 65 knob.
    const juce::Point<float> start{32.0f, 32.0f};
    knob.mouseDown(rendering::mouseAt(knob, start, 1, start));
    // Negative offsets move up, which raises the value. The press point stays the same in each
    // event, so the distances count from there and do not add up.
    for (const float dy : {-20.0f, -50.0f, -100.0f})
        knob.mouseDrag(rendering::mouseAt(knob, start.translated(0.0f, dy), 1, start));
    knob.mouseUp(rendering::mouseAt(knob, start.translated(0.0f, -100.0f), 1, start));

    // Begin, at least one value and end; the checks below index from both ends of the list and
    // need these three.
    ASSERT_GE(host.sent.size(), 3u);
    EXPECT_EQ(host.sent.front(), (Sent{Sent::began, 1, 0.0f}));
    EXPECT_EQ(host.sent.back(), (Sent{Sent::ended, 1, 0.0f}));
    // Checks everything between the first and the last entry without fixing how many values the
    // drag produces.
    for (size_t i = 1; i + 1 < host.sent.size(); ++i)
    {
        EXPECT_EQ(host.sent[i].kind, Sent::changed);
        EXPECT_EQ(host.sent[i].index, 1);
    }
    const double reached = knob.getValue();
    EXPECT_GT(reached, 0.0);
    // The last entry is the end of the gesture, so the one before it is the final value. It is
    // computed here as slider value over maximum, the scaling the Editor must use.
    EXPECT_EQ(host.sent[host.sent.size() - 2].value, static_cast<float>(reached / 127.0));
}

// One user action with the parameter it must change and the single normalised value the host
// should receive.
struct GestureCase
{
    const char* what;
    int child;
    int parameter;
    std::function<void(EditorTest&)> act;
    float sent;
};

TEST_F(EditorTest, DoubleClicksTypedValuesAndQualityClicksAreFramedByGestures)
{
    const auto doubleClick = [](int index)
    {
        return [index](EditorTest& t)
        {
            // Calls the double-click handler alone, without the presses that come before it in
            // real use, so only the return to the default value is recorded.
            auto& s = t.slider(index);
            s.mouseDoubleClick(rendering::mouseAt(s, {5.0f, 5.0f}, 2, {5.0f, 5.0f}));
        };
    };
    const auto clickAt = [](float x)
    {
        return [x](EditorTest& t)
        {
            auto& s = t.slider(qualitySwitch);
            // The switch is 48 wide and 17 high: x = 46 lies at its right end and gives 1, x = 1
            // at its left end gives 0, and y = 8 is the middle row.
            const juce::Point<float> at{x, 8.0f};
            s.mouseDown(rendering::mouseAt(s, at, 1, at));
            s.mouseUp(rendering::mouseAt(s, at, 1, at));
        };
    };
    const auto type = [](const char* text)
    {
        return [text](EditorTest& t)
        {
            // The slider's first child is its value box. Opening its editor, setting the text and
            // closing with false, which keeps the text, does what typing a number and confirming
            // it would do.
            auto* box = dynamic_cast<juce::Label*>(t.slider(inputGain).getChildComponent(0));
            ASSERT_NE(box, nullptr);
            box->showEditor();
            ASSERT_NE(box->getCurrentTextEditor(), nullptr);
            box->getCurrentTextEditor()->setText(text);
            box->hideEditor(false);
        };
    };

    // Expected values are the control's value over its maximum: 64 / 127 for the knobs, 5 / 10 =
    // 0.5 for the default gain and 2.5 / 10 = 0.25 for the typed one.
    const GestureCase cases[] = {
        {"double-click on drive", driveKnob, 1, doubleClick(driveKnob), static_cast<float>(64.0 / 127.0)},
        {"double-click on tone", toneKnob, 2, doubleClick(toneKnob), static_cast<float>(64.0 / 127.0)},
        {"double-click on level", levelKnob, 3, doubleClick(levelKnob), static_cast<float>(64.0 / 127.0)},
        {"double-click on input gain", inputGain, 4, doubleClick(inputGain), 0.5f},
        {"typed input gain", inputGain, 4, type("2.5"), 0.25f},
        {"quality to high", qualitySwitch, 6, clickAt(46.0f), 1.0f},
        {"quality to low", qualitySwitch, 6, clickAt(1.0f), 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared before the reset, so anything sent while the old Editor closes or the new one
        // opens would also break the comparison below.
        host.sent.clear();
        // Closed here because open builds the new Editor before it releases the old one, and two
        // would then exist for a moment.
        editor.reset();
        setAll(*this, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        // setAll leaves quality at 0, where a click on the low side would change nothing and send
        // no value, so this case starts from 1.
        if (c.child == qualitySwitch && c.sent == 0.0f)
            hostSets(6, 1.0f);
        open();
        c.act(*this);

        const std::vector<Sent> expected = {{Sent::began, c.parameter, 0.0f},
                                            {Sent::changed, c.parameter, c.sent},
                                            {Sent::ended, c.parameter, 0.0f}};
        EXPECT_EQ(host.sent, expected);
    }
    EXPECT_FLOAT_EQ(static_cast<float>(64.0 / 127.0), 0.50393701f);
}

// Hands the Editor's callbacks controls it does not own, and its own mirrors, which stand for no
// parameter of their own; none of them may be taken for a parameter.
TEST_F(EditorTest, ForeignControlsChangeNothing)
{
    open();
    juce::Slider stranger;
    juce::ToggleButton other;
    editor->sliderValueChanged(&stranger);
    editor->sliderDragStarted(&stranger);
    editor->sliderDragEnded(&stranger);
    editor->buttonClicked(&other);
    editor->buttonClicked(&button(ledToggle));
    editor->buttonClicked(&button(modReflection));
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(EditorTest, ValueEditorColours)
{
    open();
    // The cast also checks that the box is the look and feel's own label class, not the
    // framework's standard one.
    auto* box = dynamic_cast<SliderLF::SliderLabelComp*>(slider(inputGain).getChildComponent(0));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getBounds(), slider(inputGain).getLocalBounds()) << "the value stands on the bar";
    box->showEditor();
    auto* typing = box->getCurrentTextEditor();
    ASSERT_NE(typing, nullptr);

    EXPECT_EQ(typing->findColour(juce::TextEditor::textColourId).getARGB(), 0xff70ba72u);
    EXPECT_EQ(typing->findColour(juce::TextEditor::highlightColourId).getARGB(), 0xff63a465u);
    EXPECT_EQ(typing->findColour(juce::CaretComponent::caretColourId).getARGB(), 0xff579159u);
    EXPECT_EQ(typing->findColour(juce::TextEditor::backgroundColourId).getARGB(), 0xffffffffu);
    EXPECT_EQ(typing->getKeyboardType(), juce::TextInputTarget::decimalKeyboard);

    // The menu is still enabled once the editor is open and must be off after the window has been
    // painted, so the check stands on both sides of a snapshot.
    EXPECT_TRUE(typing->isPopupMenuEnabled());
    rendering::snapshot(*editor);
    EXPECT_FALSE(typing->isPopupMenuEnabled());
    // True discards the text, so closing the editor changes no value.
    box->hideEditor(true);
}

/** The window's pixels over a control: the background with the control's frame drawn on it. */
juce::Image expectedOver(juce::Rectangle<int> bounds, const juce::Image& picture, int frame)
{
    const auto background = loadPicture(9);
    juce::Image out(juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
    juce::Graphics g(out);
    // Copies the part of the background that lies under the control, using its window position as
    // the source offset.
    g.drawImage(background, 0, 0, bounds.getWidth(), bounds.getHeight(), bounds.getX(), bounds.getY(),
                bounds.getWidth(), bounds.getHeight());
    // The picture holds its frames one below the other, each as high as the control: frame 32 of a
    // 65-pixel knob starts at row 32 * 65 = 2080.
    g.drawImage(picture, 0, 0, bounds.getWidth(), bounds.getHeight(), 0, frame * bounds.getHeight(),
                bounds.getWidth(), bounds.getHeight());
    return out;
}

/** True when the window shows the frame over the control; the outermost pixels are left out,
 *  as the input-gain bar's box overlaps the LED's top row.
 */
bool windowShows(const juce::Image& window, juce::Rectangle<int> bounds, int picture, int frame)
{
    const auto expected = expectedOver(bounds, loadPicture(picture), frame);
    // In window coordinates, while the expected image starts at the control's corner, so that
    // corner is subtracted below. For the LED at 152, 35 the inner area starts at 153, 36 in the
    // window and at 1, 1 in the image.
    const auto inner = bounds.reduced(1);
    return rendering::samePixels(window, inner, expected.getClippedImage(inner - bounds.getPosition()));
}

TEST_F(EditorTest, SnapshotsShowTheFramesOfTheParameters)
{
    const juce::Rectangle<int> led{152, 35, 65, 65}, foot{138, 340, 105, 80};
    const juce::Rectangle<int> knobs[] = {{87, 61, 65, 65}, {152, 114, 65, 65}, {217, 61, 65, 65}};
    // In the order drive, tone, level like the bounds above; the tone picture has the higher
    // number, so the list is not ascending.
    const int knobPictures[] = {6, 8, 7};

    // Four parameter values with the frame that each should bring up. The two states give the LED
    // and every knob a different frame, which the comparison after the loop depends on.
    struct State
    {
        float onOff, drive, tone, level;
        int ledFrame, driveFrame, toneFrame, levelFrame;
    };
    // Knob value 127 x p: p = 0 -> frame 0, 0.5 -> 64 -> frame 32, 1 -> frame 64,
    // 0.03125 -> 3.97 -> 4 -> frame 2.
    const State states[] = {
        {0.0f, 0.0f, 0.5f, 1.0f, 0, 0, 32, 64},
        {1.0f, 1.0f, 0.03125f, 0.5f, 1, 64, 2, 32},
    };

    setAll(*this, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    open();
    std::vector<juce::Image> windows;
    for (const auto& s : states)
    {
        hostSets(0, s.onOff);
        hostSets(1, s.drive);
        hostSets(2, s.tone);
        hostSets(3, s.level);
        // The Editor takes over new values only on a tick, so without this call the snapshot would
        // show the previous state.
        editor->timerCallback();
        const auto window = rendering::snapshot(*editor);
        windows.push_back(window);

        EXPECT_TRUE(windowShows(window, led, 5, s.ledFrame)) << "LED frame " << s.ledFrame;
        // Frame 0 in both states, on or off: the footswitch picture follows the mouse button and
        // not the toggle state, which the LED shows.
        EXPECT_TRUE(windowShows(window, foot, 2, 0)) << "footswitch released";
        const int frames[] = {s.driveFrame, s.toneFrame, s.levelFrame};
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(windowShows(window, knobs[k], knobPictures[k], frames[k])) << "knob " << k;
    }
    // Guards against checks that pass on anything: if the pictures were blank or the comparison
    // too lenient, the two states would look alike here.
    EXPECT_FALSE(rendering::samePixels(windows[0], led, windows[1].getClippedImage(led)));
    for (const auto& knob : knobs)
        EXPECT_FALSE(rendering::samePixels(windows[0], knob, windows[1].getClippedImage(knob)));

    // While the footswitch is held it shows its pressed frame.
    auto& fs = child(footswitch);
    const juce::Point<float> middle{52.0f, 40.0f};
    // Pressed without a release, so the snapshot below catches the button while it is held down.
    fs.mouseDown(rendering::mouseAt(fs, middle, 1, middle));
    EXPECT_TRUE(windowShows(rendering::snapshot(*editor), foot, 2, 1)) << "footswitch pressed";
    fs.mouseUp(rendering::mouseAt(fs, middle, 1, middle));
    EXPECT_TRUE(windowShows(rendering::snapshot(*editor), foot, 2, 0)) << "footswitch released";
}

} // namespace
