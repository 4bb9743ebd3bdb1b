// Film-strip geometry, the knobs' frame table and the footswitch's press handling.

#include "Rendering.h"
#include "editor/FilmStripKnob.h"
#include "editor/KnobTSOnoff.h"
#include "editor/Pictures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{

// One row of the frame-size table: the picture's size, frame count and orientation go into
// setStrip, and the last two numbers are the frame size it must work out.
struct FrameSizeCase
{
    int pictureWidth, pictureHeight, numFrames;
    bool horizontal;
    int frameWidth, frameHeight;
};

TEST(FilmStrip, FrameSizeRule)
{
    // The side along the strip is divided by the frame count with the fraction dropped, and the
    // other side is kept: 43 rows over 2 frames give 21, and 123 columns over 4 give 30.
    const FrameSizeCase cases[] = {
        {65, 4225, 65, false, 65, 65}, // a knob strip
        {105, 160, 2, false, 105, 80}, // the footswitch
        {30, 43, 2, false, 30, 21},    // a leftover row is never shown
        {120, 10, 4, true, 30, 10},    // side by side
        {123, 10, 4, true, 30, 10},    // leftover columns
        {0, 0, 2, false, 0, 0},        // a picture that did not decode
    };
    for (const auto& c : cases)
    {
        // The 0 x 0 row keeps this default, null image, which is how a failed decode looks to
        // setStrip.
        juce::Image picture;
        if (c.pictureWidth > 0)
            picture = juce::Image(juce::Image::ARGB, c.pictureWidth, c.pictureHeight, true);

        FilmStrip film;
        film.setStrip(&picture, c.numFrames, c.horizontal);
        EXPECT_EQ(film.frameWidth, c.frameWidth) << c.pictureWidth << " x " << c.pictureHeight;
        EXPECT_EQ(film.frameHeight, c.frameHeight) << c.pictureWidth << " x " << c.pictureHeight;
    }
}

TEST(FilmStrip, FrameAreasFollowTheOrientation)
{
    juce::Image picture(juce::Image::ARGB, 40, 30, true);
    FilmStrip film;

    // Without the third argument the frames are stacked downwards: 30 rows over 3 frames make each
    // 10 high, so frame 2 starts at y = 20.
    film.setStrip(&picture, 3);
    EXPECT_EQ(film.frameArea(2), juce::Rectangle<int>(0, 20, 40, 10));

    film.setStrip(&picture, 4, true);
    EXPECT_EQ(film.frameArea(3), juce::Rectangle<int>(30, 0, 10, 30));
}

TEST(FilmStrip, EmptyOrMissingPictureDrawsNothing)
{
    juce::Image empty;
    FilmStrip film;
    film.setStrip(&empty, 2);

    // The image starts out transparent and takes both drawing attempts, so the single check at the
    // end covers the empty picture and the null pointer.
    juce::Image out(juce::Image::ARGB, 20, 20, true);
    juce::Graphics g(out);
    film.drawFrame(g, 1, out.getBounds());
    film.strip = nullptr;
    film.drawFrame(g, 0, out.getBounds());
    EXPECT_TRUE(rendering::transparent(out, out.getBounds()));
}

// The three knobs differ only in their picture.
struct KnobKind
{
    const char* name;
    int picture;
    std::function<std::unique_ptr<FilmStripKnob>()> make;
};

const KnobKind knobKinds[] = {
    {"drive", 6, [] { return std::make_unique<KnobTSDrive>(); }},
    {"tone", 8, [] { return std::make_unique<KnobTSTone>(); }},
    {"level", 7, [] { return std::make_unique<KnobTSLevel>(); }},
};

// The range gives the 128 whole values from 0 to 127, and the bounds equal one frame, so a knob
// from here paints without scaling unless a test resizes it.
std::unique_ptr<FilmStripKnob> editorKnob(const KnobKind& kind)
{
    auto knob = kind.make();
    knob->setRange(0.0, 127.0, 1.0);
    knob->setBounds(0, 0, 65, 65);
    return knob;
}

TEST(FilmStripKnob, ValueToFrameTable)
{
    // The pairs fit value x 64 / 127 with the fraction dropped: 63 gives 31.7 and so frame 31, and
    // 126 gives 63.5 and so frame 63. Only 127 reaches the last frame, 64. Rounding to nearest
    // would already break the row for value 1, which gives 0.504.
    const int table[][2] = {{0, 0},   {1, 0},   {2, 1},    {3, 1},    {63, 31},
                            {64, 32}, {65, 32}, {125, 62}, {126, 63}, {127, 64}};
    for (const auto& kind : knobKinds)
    {
        auto knob = editorKnob(kind);
        EXPECT_EQ(knob->geometry().numFrames, 65) << kind.name;
        EXPECT_EQ(knob->geometry().frameWidth, 65) << kind.name;
        EXPECT_EQ(knob->geometry().frameHeight, 65) << kind.name;
        for (const auto& [value, frame] : table)
        {
            knob->setValue(value, juce::dontSendNotification);
            EXPECT_EQ(knob->currentFrame(), frame) << kind.name << " at " << value;
        }
    }
}

TEST(FilmStripKnob, PaintsTheFrameOfItsValueOverItsBounds)
{
    for (const auto& kind : knobKinds)
    {
        auto knob = editorKnob(kind);
        const auto picture = loadPicture(kind.picture);
        // Only the first element names its type; the braced ones after it take std::pair from
        // there.
        for (const auto& [value, frame] : {std::pair{0, 0}, {64, 32}, {126, 63}, {127, 64}})
        {
            knob->setValue(value, juce::dontSendNotification);
            // Frames lie below one another, so frame 32 begins at row 65 x 32 = 2080 of the
            // picture.
            const auto expected = picture.getClippedImage({0, 65 * frame, 65, 65});
            EXPECT_TRUE(rendering::samePixels(rendering::snapshot(*knob), {0, 0, 65, 65}, expected))
                << kind.name << " at " << value;
        }

        // Bounds other than the frame size stretch the frame.
        knob->setBounds(0, 0, 130, 97);
        knob->setValue(127, juce::dontSendNotification);
        // Scaling blends pixels, so a plain cut-out no longer serves as the expected image. The
        // same source area, frame 64 from row 4160, is drawn at the new size instead.
        const auto stretched = rendering::drawn(picture, {0, 65 * 64, 65, 65}, {0, 0, 130, 97}, 130, 97);
        EXPECT_TRUE(rendering::samePixels(rendering::snapshot(*knob), {0, 0, 130, 97}, stretched))
            << kind.name;
    }
}

TEST(FilmStripKnob, HasNoValueBox)
{
    auto knob = editorKnob(knobKinds[0]);
    EXPECT_EQ(knob->getTextBoxPosition(), juce::Slider::NoTextBox);
    // A slider's value box is a child component, so a count of zero shows that none was created.
    EXPECT_EQ(knob->getNumChildComponents(), 0);
}

// Counting the clicks lets a test tell a press that is still held from one that has been
// completed.
class ClickCounter : public juce::Button::Listener
{
public:
    void buttonClicked(juce::Button*) override { ++clicks; }
    int clicks = 0;
};

struct Footswitch : testing::Test
{
    Footswitch()
    {
        footswitch.setBounds(0, 0, 105, 80);
        footswitch.setVisible(true); // an invisible button ignores the mouse
        // A button takes its name as its text at first. Clearing the text leaves the name alone,
        // which NameAndGeometry relies on.
        footswitch.setButtonText({});
        footswitch.addListener(&counter);
    }

    juce::Image frame(int index) const { return picture.getClippedImage({0, 80 * index, 105, 80}); }
    // Takes a new snapshot on each call, so the answer reflects the button's state at that moment.
    bool shows(int index)
    {
        return rendering::samePixels(rendering::snapshot(footswitch), {0, 0, 105, 80}, frame(index));
    }

    KnobTSOnoff footswitch{"knob_toggle"};
    ClickCounter counter;
    juce::Image picture = loadPicture(2);
};

TEST_F(Footswitch, NameAndGeometry)
{
    EXPECT_EQ(footswitch.getName(), "knob_toggle");
    EXPECT_TRUE(footswitch.getClickingTogglesState());
    EXPECT_EQ(footswitch.frameWidth, 105);
    EXPECT_EQ(footswitch.frameHeight, 80);
    EXPECT_FALSE(footswitch.isPressed());
}

TEST_F(Footswitch, ShowsThePressNotTheToggleState)
{
    for (const bool on : {false, true})
    {
        // Setting the toggle state directly involves no press, so the upper frame must stay in
        // both states.
        footswitch.setToggleState(on, juce::dontSendNotification);
        EXPECT_TRUE(shows(0)) << "toggle state " << on;
    }
}

TEST_F(Footswitch, PressShowsFrameOneAndReleaseClicks)
{
    const juce::Point<float> middle{52.0f, 40.0f};

    // The checks before mouseUp must stay there: the pressed frame exists only while the button is
    // held, and the click count must still be zero.
    footswitch.mouseDown(rendering::mouseAt(footswitch, middle, 1, middle));
    EXPECT_TRUE(footswitch.isPressed());
    EXPECT_TRUE(shows(1));
    EXPECT_EQ(counter.clicks, 0);

    footswitch.mouseUp(rendering::mouseAt(footswitch, middle, 1, middle));
    EXPECT_FALSE(footswitch.isPressed());
    EXPECT_TRUE(shows(0));
    EXPECT_EQ(counter.clicks, 1);
    // The toggle state was off before, and the click flips it because clicking toggles this
    // button.
    EXPECT_TRUE(footswitch.getToggleState());
}

TEST_F(Footswitch, DrawsItsFrameUnscaledInTheCorner)
{
    footswitch.setBounds(0, 0, 150, 120);
    const auto image = rendering::snapshot(footswitch);
    EXPECT_TRUE(rendering::samePixels(image, {0, 0, 105, 80}, frame(0)));
    // The two areas are what a 105 x 80 frame leaves of 150 x 120: 45 columns on the right and 40
    // rows below. They overlap in the lower right corner.
    EXPECT_TRUE(rendering::transparent(image, {105, 0, 45, 120}));
    EXPECT_TRUE(rendering::transparent(image, {0, 80, 150, 40}));
}

} // namespace
