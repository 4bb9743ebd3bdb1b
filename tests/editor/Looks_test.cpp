// The four toggle looks, the input-gain bar's look and the quality switch's look.

#include "Rendering.h"
#include "editor/KnobLF_quality_sw.h"
#include "editor/Pictures.h"
#include "editor/SliderLF.h"
#include "editor/ToggleLF.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

// Describes one look: the index of its picture, the size of one of its two frames, and a factory
// that returns the derived look through a base pointer, so the tests can loop over all four.
struct ToggleKind
{
    const char* name;
    int picture;
    int frameWidth, frameHeight;
    std::function<std::unique_ptr<ToggleLF>()> make;
};

const ToggleKind toggleKinds[] = {
    {"led", 5, 65, 65, [] { return std::make_unique<ToggleLF_led>(); }},
    {"stereo", 3, 30, 21, [] { return std::make_unique<ToggleLF_stereo>(); }},
    {"mod", 1, 59, 40, [] { return std::make_unique<ToggleLF_mod>(); }},
    {"mod_bg", 0, 59, 26, [] { return std::make_unique<ToggleLF_mod_bg>(); }},
};

TEST(ToggleLF, OffShowsTheUpperFrameOnTheLower)
{
    for (const auto& kind : toggleKinds)
    {
        const auto look = kind.make();
        EXPECT_EQ(look->geometry().frameWidth, kind.frameWidth) << kind.name;
        EXPECT_EQ(look->geometry().frameHeight, kind.frameHeight) << kind.name;

        juce::ToggleButton button;
        // The button refers to the look without owning it, so the look has to outlive this use and
        // is detached at the end of the pass.
        button.setLookAndFeel(look.get());
        button.setBounds(0, 0, kind.frameWidth, kind.frameHeight);
        const auto picture = loadPicture(kind.picture);
        const juce::Rectangle<int> frame{kind.frameWidth, kind.frameHeight};

        // Disabled buttons are held to the same pixels as enabled ones, so a look that dims them
        // would fail here.
        for (const bool enabled : {true, false})
        {
            button.setEnabled(enabled);
            for (const bool on : {false, true})
            {
                button.setToggleState(on, juce::dontSendNotification);
                // On selects the lower frame, which starts one frame height down: for the stereo
                // picture that is row 21, giving the area 0, 21, 30, 21.
                const auto expected = picture.getClippedImage(frame.withY(on ? kind.frameHeight : 0));
                EXPECT_TRUE(rendering::samePixels(rendering::snapshot(button), frame, expected))
                    << kind.name << (on ? " on" : " off") << (enabled ? "" : " disabled");
            }
        }
        button.setLookAndFeel(nullptr);
    }
}

TEST(ToggleLF, HoverAndPressChangeNothing)
{
    for (const auto& kind : toggleKinds)
    {
        // The look is called directly and never attached to the button, because the hover and
        // press flags are plain arguments of drawToggleButton and need no mouse events.
        const auto look = kind.make();
        juce::ToggleButton button;
        button.setBounds(0, 0, kind.frameWidth, kind.frameHeight);
        button.setToggleState(true, juce::dontSendNotification);

        juce::Image plain(juce::Image::ARGB, kind.frameWidth, kind.frameHeight, true);
        juce::Image pressed(juce::Image::ARGB, kind.frameWidth, kind.frameHeight, true);
        {
            // The inner scopes end each Graphics before its image is compared, so no drawing is
            // still under way when the pixels are read.
            juce::Graphics g(plain);
            look->drawToggleButton(g, button, false, false);
        }
        {
            juce::Graphics g(pressed);
            look->drawToggleButton(g, button, true, true);
        }
        EXPECT_TRUE(rendering::samePixels(pressed, plain.getBounds(), plain)) << kind.name;
    }
}

TEST(ToggleLF, LargerButtonShowsTheFrameInItsCornerOnly)
{
    ToggleLF_stereo look;
    juce::ToggleButton button("stereo_toggle");
    // The constructor argument also becomes the button's text, so it is cleared to keep lettering
    // out of the areas that must be transparent.
    button.setButtonText({});
    button.setLookAndFeel(&look);
    button.setBounds(0, 0, 60, 40);

    const auto image = rendering::snapshot(button);
    EXPECT_TRUE(rendering::samePixels(image, {0, 0, 30, 21}, loadPicture(3).getClippedImage({0, 0, 30, 21})));
    // A 30 x 21 frame in a 60 x 40 button leaves 30 columns on the right and 19 rows below, and
    // nothing may be painted there.
    EXPECT_TRUE(rendering::transparent(image, {30, 0, 30, 40}));
    EXPECT_TRUE(rendering::transparent(image, {0, 21, 60, 19}));
    button.setLookAndFeel(nullptr);
}

// One row of the colour table, with colours as alpha, red, green and blue: the slider's thumb
// colour and enabled state go in, and the colour of the value line comes out.
struct LineColourCase
{
    juce::uint32 thumb;
    bool enabled;
    juce::uint32 line;
};

TEST(SliderLF, ValueLineColourArithmetic)
{
    // The results fit three steps: halve the saturation if disabled, divide red, green and blue by
    // 1.2 with the fraction dropped, and multiply alpha by 0.8. So 255 becomes 212, 128 becomes
    // 106, and an alpha of 255 becomes 204.
    const LineColourCase cases[] = {
        {0xff808080, true, 0xcc6a6a6a},  // mid grey: alpha 204, red, green and blue 106
        {0xff808080, false, 0xcc6a6a6a}, // grey has no saturation to halve
        {0xffff0000, true, 0xccd40000},  // 255 darkens to 212
        {0xffff0000, false, 0xccd46a6a}, // half saturation: 255, 128, 128 before darkening
        {0x00ffffff, true, 0x00d4d4d4},  // a transparent thumb gives an invisible line
        {0x80808080, true, 0x666a6a6a},  // alpha 128 x 0.8 = 102.4, rounded
    };
    for (const auto& c : cases)
    {
        juce::Component parent;
        juce::Slider slider;
        parent.addAndMakeVisible(slider);
        slider.setColour(juce::Slider::thumbColourId, juce::Colour(c.thumb));
        // Disabling the parent counts as disabling the slider.
        parent.setEnabled(c.enabled);
        EXPECT_EQ(SliderLF::valueLineColour(slider).getARGB(), c.line)
            << std::hex << c.thumb << (c.enabled ? " enabled" : " disabled");
    }
}

// Shared set-up for the drawing tests: a 150 x 14 bar from 0 to 10 with a mid-grey thumb, whose
// value line is the first row of the colour table above. Tests that need another style or size
// change the slider themselves.
struct Bar : testing::Test
{
    Bar()
    {
        slider.setLookAndFeel(&look);
        slider.setSliderStyle(juce::Slider::LinearBar);
        slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
        slider.setRange(0.0, 10.0, 0.1);
        // This colour is fully transparent, yet the tests expect opaque black up to the value, so
        // the look must not take the alpha of its fill from here.
        slider.setColour(juce::Slider::backgroundColourId, juce::Colour(0x00000000));
        slider.setColour(juce::Slider::thumbColourId, juce::Colour(0xff808080));
        // Without a value box the framework outlines a bar; keep the outline out of the pixels.
        slider.setColour(juce::Slider::textBoxOutlineColourId, juce::Colour(0x00000000));
        slider.setBounds(0, 0, 150, 14);
    }
    ~Bar() override { slider.setLookAndFeel(nullptr); }

    // The look is declared before the slider so that it is destroyed after it. Keep this order, as
    // the slider refers to the look.
    SliderLF look;
    juce::Slider slider;
};

// A bar slider draws inside a one-pixel border: its area is 1, 1, width - 2, height - 2.
TEST_F(Bar, OpaqueBlackUpToTheValueThenTheValueLine)
{
    slider.setValue(2.5, juce::dontSendNotification);
    // The inner area has 148 columns starting at x = 1, so 2.5 out of 10 falls at 1 + 0.25 x 148 =
    // 38.
    const auto linePos = static_cast<int>(slider.getPositionOfValue(2.5));
    ASSERT_GT(linePos, 10);
    const auto image = rendering::snapshot(slider);

    // These are the first, a middle and the last row inside the border of a bar 14 high.
    for (const int y : {1, 7, 12})
    {
        EXPECT_EQ(image.getPixelAt(1, y).getARGB(), 0xff000000u);
        EXPECT_EQ(image.getPixelAt(linePos - 1, y).getARGB(), 0xff000000u);
        const auto line = image.getPixelAt(linePos, y);
        // The alpha stays at 204 because the black fill stops just before this column, so the line
        // lies on transparent pixels.
        EXPECT_EQ(line.getAlpha(), 204);
        EXPECT_NEAR(line.getRed(), 106, 1); // read back from premultiplied pixels
        EXPECT_EQ(line.getRed(), line.getBlue());
        EXPECT_EQ(image.getPixelAt(linePos + 1, y).getAlpha(), 0);
    }
    EXPECT_TRUE(rendering::transparent(image, {linePos + 1, 0, 150 - linePos - 1, 14}));
    EXPECT_TRUE(rendering::transparent(image, {0, 0, 150, 1}));
}

TEST_F(Bar, AtTheMinimumOnlyTheLineShows)
{
    slider.setValue(0.0, juce::dontSendNotification);
    const auto linePos = static_cast<int>(slider.getPositionOfValue(0.0));
    const auto image = rendering::snapshot(slider);
    // At the minimum the fill has no width. The line must still appear, in the first column inside
    // the border.
    EXPECT_EQ(image.getPixelAt(linePos, 7).getAlpha(), 204);
    EXPECT_TRUE(rendering::transparent(image, {0, 0, linePos, 14}));
    EXPECT_TRUE(rendering::transparent(image, {linePos + 1, 0, 150 - linePos - 1, 14}));
}

TEST_F(Bar, VerticalBarReachesDownToOnePlusItsHeight)
{
    slider.setSliderStyle(juce::Slider::LinearBarVertical);
    slider.setBounds(0, 0, 14, 100);
    slider.setValue(5.0, juce::dontSendNotification);
    // High values lie at the top of a vertical bar, so the fill runs from the line downwards. With
    // 98 inner rows, 5 out of 10 falls at 1 + 0.5 x 98 = 50.
    const auto linePos = static_cast<int>(slider.getPositionOfValue(5.0));
    const auto image = rendering::snapshot(slider);

    // Columns 1 and 12 are the outermost ones inside the border of a bar 14 wide.
    for (const int x : {1, 12})
    {
        EXPECT_EQ(image.getPixelAt(x, linePos - 1).getAlpha(), 0);
        // Here the line lies on the bar's first row: 204/255 of grey 106 over black.
        EXPECT_EQ(image.getPixelAt(x, linePos).getAlpha(), 255);
        EXPECT_NEAR(image.getPixelAt(x, linePos).getRed(), 85, 1);
        EXPECT_EQ(image.getPixelAt(x, linePos + 1).getARGB(), 0xff000000u);
        EXPECT_EQ(image.getPixelAt(x, 98).getARGB(), 0xff000000u); // 1 + fh with fh = 98
        // The fill's lower edge, 1 + 98 = 99, is exclusive, so row 98 is the last one painted and
        // row 99 belongs to the border.
        EXPECT_EQ(image.getPixelAt(x, 99).getAlpha(), 0);
    }
}

TEST_F(Bar, OtherStylesGetNoTrack)
{
    // The framework's own look draws a track along a horizontal slider; this look leaves it out
    // and draws only the framework's thumb.
    slider.setSliderStyle(juce::Slider::LinearHorizontal);
    slider.setBounds(0, 0, 150, 30);
    slider.setValue(0.0, juce::dontSendNotification);
    // The value 0 keeps the thumb at the left end, so anything painted from x = 60 onwards could
    // only be a track.
    EXPECT_TRUE(rendering::transparent(rendering::snapshot(slider), {60, 0, 90, 30}));

    // The same area under the framework's look must not be empty; otherwise the check above would
    // pass whether or not this look drew a track.
    juce::LookAndFeel_V3 framework;
    slider.setLookAndFeel(&framework);
    EXPECT_FALSE(rendering::transparent(rendering::snapshot(slider), {60, 0, 90, 30}));
    // The framework look is local to this test and is destroyed before the fixture's slider, so
    // the slider has to be switched back first.
    slider.setLookAndFeel(&look);
}

TEST(SliderLF, ValueBoxColours)
{
    SliderLF look;
    juce::Slider slider;
    // The three colours differ, so a value found in the box can be traced to the slider setting it
    // came from.
    slider.setColour(juce::Slider::textBoxTextColourId, juce::Colour(0xff8c8b94));
    slider.setColour(juce::Slider::textBoxOutlineColourId, juce::Colour(0xff444246));
    slider.setColour(juce::Slider::textBoxBackgroundColourId, juce::Colour(0x7b292727));

    // The caller owns the label that createSliderTextBox returns, hence the unique_ptr.
    const std::unique_ptr<juce::Label> box(look.createSliderTextBox(slider));
    ASSERT_NE(dynamic_cast<SliderLF::SliderLabelComp*>(box.get()), nullptr);
    EXPECT_EQ(box->getJustificationType(), juce::Justification(juce::Justification::centred));

    // Text and outline follow the slider, and the outline also reaches the editor. The box
    // background is transparent despite the slider's setting, and the remaining editor and caret
    // colours are fixed by the look.
    const std::pair<int, juce::uint32> colours[] = {
        {juce::Label::textColourId, 0xff8c8b94},           {juce::Label::backgroundColourId, 0x00000000},
        {juce::Label::outlineColourId, 0xff444246},        {juce::TextEditor::textColourId, 0xff70ba72},
        {juce::TextEditor::outlineColourId, 0xff444246},   {juce::TextEditor::highlightColourId, 0xff63a465},
        {juce::CaretComponent::caretColourId, 0xff579159},
    };
    for (const auto& [id, argb] : colours)
    {
        // findColour alone would not do, as it falls back to the look-and-feel when a component
        // has no colour of its own. This check shows that the colour was set on the box itself.
        EXPECT_TRUE(box->isColourSpecified(id)) << std::hex << id;
        EXPECT_EQ(box->findColour(id).getARGB(), argb) << std::hex << id;
    }
    // Neither the box background nor the editor background comes from the slider.
    EXPECT_FALSE(box->isColourSpecified(juce::TextEditor::backgroundColourId));
    EXPECT_FALSE(box->isColourSpecified(juce::TextEditor::highlightedTextColourId));
}

TEST(SliderLF, ValueEditorBackgroundIsWhiteAndHasNoMenu)
{
    SliderLF look;
    juce::TextEditor editor;
    editor.setLookAndFeel(&look);
    editor.setBounds(0, 0, 30, 14);
    // Attaching the look leaves the menu on; it is drawing the editor that turns it off. This
    // check therefore has to come before the snapshot.
    ASSERT_TRUE(editor.isPopupMenuEnabled());

    const auto image = rendering::snapshot(editor);
    EXPECT_FALSE(editor.isPopupMenuEnabled());
    // White everywhere: the outline is not drawn either.
    for (const auto& [x, y] : {std::pair{0, 0}, {29, 13}, {15, 7}})
        EXPECT_EQ(image.getPixelAt(x, y).getARGB(), 0xffffffffu) << x << ", " << y;
    editor.setLookAndFeel(nullptr);
}

TEST(SliderLF, ValueBoxKeepsTheWheelFromItsParent)
{
    // Counts the wheel events that arrive at the parent. A component passes them up by default, so
    // a count that stays at zero means the child kept the event.
    struct WheelWatcher : juce::Component
    {
        void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
        int wheels = 0;
    };
    juce::MouseWheelDetails wheel{};
    wheel.deltaY = 1.0f;

    WheelWatcher parent;
    SliderLF::SliderLabelComp box;
    juce::Label plain;
    parent.addChildComponent(box);
    parent.addChildComponent(plain);

    // The handlers are called directly, so the children need not be visible. Only the plain label
    // may raise the count, which also proves that the watcher works.
    box.mouseWheelMove(rendering::mouseAt(box, {1.0f, 1.0f}), wheel);
    EXPECT_EQ(parent.wheels, 0);
    plain.mouseWheelMove(rendering::mouseAt(plain, {1.0f, 1.0f}), wheel);
    EXPECT_EQ(parent.wheels, 1); // a plain label passes it on
}

struct QualitySwitch : testing::Test
{
    QualitySwitch()
    {
        // A step of 1 between 0 and 1 leaves just two values, one for each frame.
        slider.setRange(0.0, 1.0, 1.0);
        slider.setSliderStyle(juce::Slider::LinearHorizontal);
        // The 80 x 20 box size has no effect while there is no text box.
        slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 80, 20);
        slider.setLookAndFeel(&look);
        slider.setBounds(0, 0, 48, 17);
    }
    ~QualitySwitch() override { slider.setLookAndFeel(nullptr); }

    KnobLF_quality_sw look;
    juce::Slider slider{"quality_sw"};
    // The strip the look is expected to draw from, loaded separately so that the expected pixels
    // do not come from the look itself.
    juce::Image picture = loadPicture(4);
};

TEST_F(QualitySwitch, LowShowsTheTopFrameHighTheBottom)
{
    EXPECT_EQ(look.geometry().frameWidth, 48);
    EXPECT_EQ(look.geometry().frameHeight, 17);
    for (const int value : {0, 1})
    {
        slider.setValue(value, juce::dontSendNotification);
        EXPECT_EQ(look.frameFor(slider), value);
        // The value doubles as the frame index: 0 cuts out rows 0 to 16 and 1 cuts out rows 17 to
        // 33.
        const auto expected = picture.getClippedImage({0, 17 * value, 48, 17});
        EXPECT_TRUE(rendering::samePixels(rendering::snapshot(slider), {0, 0, 48, 17}, expected)) << value;
    }
}

TEST_F(QualitySwitch, FrameIsStretchedOverTheWholeSlider)
{
    // Unlike the toggle looks, which leave the rest of a larger button empty, this one scales its
    // frame: twice as wide and 40 / 17, about 2.35 times, as high. The expected image is therefore
    // drawn with the same stretch rather than cut out.
    slider.setBounds(0, 0, 96, 40);
    slider.setValue(1, juce::dontSendNotification);
    const auto expected = rendering::drawn(picture, {0, 17, 48, 17}, {0, 0, 96, 40}, 96, 40);
    EXPECT_TRUE(rendering::samePixels(rendering::snapshot(slider), {0, 0, 96, 40}, expected));
}

} // namespace
