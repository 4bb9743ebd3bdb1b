// The editor as an LV2 UI over a Processor in this process, as the plug-in binary runs it
// inside a host: embedded in a parent window on a private X server, idled, clicked with
// xdotool, closed and opened again.

#include "HostEvents.h"
#include "X11Session.h"
#include "editor/Editor.h"
#include "plugin/lv2/ui/EditorUi.h"
#include "plugin/lv2/ui/ParameterPorts.h"
#include "tests/editor/Rendering.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

extern std::string displayUnavailable;

namespace
{

constexpr int editorWidth = 370;
constexpr int editorHeight = 476;

/** What the host hears from one UI: port writes, touches and resize requests, in order. */
struct HostRecord
{
    std::vector<HostEvent> events;
    int width = 0, height = 0;

    static void onWrite(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol,
                        const void* buffer)
    {
        auto& self = *static_cast<HostRecord*>(controller);
        ASSERT_EQ(size, sizeof(float));
        ASSERT_EQ(protocol, 0u);
        self.events.push_back({HostEvent::write, port, *static_cast<const float*>(buffer)});
    }
    static int onResize(LV2UI_Feature_Handle handle, int w, int h)
    {
        auto& self = *static_cast<HostRecord*>(handle);
        self.width = w;
        self.height = h;
        return 0;
    }
    static void onTouch(LV2UI_Feature_Handle handle, uint32_t port, bool grabbed)
    {
        static_cast<HostRecord*>(handle)->events.push_back({grabbed ? HostEvent::grab : HostEvent::release, port, 0.0f});
    }

    LV2UI_Resize resize{this, onResize};
    LV2UI_Touch touch{this, onTouch};
};

/** True when the plug-in, applying the value from the port, keeps the parameter as it is. */
bool reproduces(const FloatParameter& parameter, float portValue)
{
    return portValue >= 0.0f && portValue <= 1.0f && parameter.plainFromNormalised(portValue) == parameter.livePlain();
}

/** One processor with its UI in a parent window at a place of its own on the screen. */
struct OpenUi
{
    OpenUi(int x, int y) : parent(x, y, editorWidth, editorHeight) { open(); }

    void open()
    {
        vek::lv2::HostFeatures features;
        features.parent = parent.handle();
        features.instance = &processor;
        features.resize = &host.resize;
        features.touch = &host.touch;
        ui = std::make_unique<vek::lv2::EditorUi>(processor, vek::lv2::parameterPorts(), features, HostRecord::onWrite, &host);
    }

    void idle()
    {
        if (ui != nullptr)
            ui->idle();
        parent.flush();
    }

    Processor processor;
    HostRecord host;
    x11::ParentWindow parent;
    std::unique_ptr<vek::lv2::EditorUi> ui;
};

class EditorUiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!displayUnavailable.empty())
            GTEST_SKIP() << displayUnavailable;
    }

    std::string path(const std::string& name) const
    {
        return testing::TempDir() + "vek_lv2_ui_" + name;
    }

    /** The editor of the processor as the framework's software renderer draws it. */
    std::string reference(Processor& processor)
    {
        Editor editor(processor);
        const auto file = juce::File(path("reference.png"));
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(rendering::snapshot(editor), out);
        return file.getFullPathName().toStdString();
    }
};

TEST_F(EditorUiTest, ShowsTheEditorInTheHostsWindow)
{
    OpenUi open(40, 30);
    ASSERT_TRUE(open.ui->isOpen());
    EXPECT_NE(open.ui->widget(), nullptr);
    EXPECT_EQ(open.host.width, editorWidth);
    EXPECT_EQ(open.host.height, editorHeight);

    const auto idle = [&] { open.idle(); };
    x11::pumpFor(500, idle);
    EXPECT_EQ(open.parent.childSize(), std::make_pair(editorWidth, editorHeight));

    const auto shot = path("window.png");
    ASSERT_TRUE(x11::screenshot(shot, idle));
    const auto editor = reference(open.processor);
    EXPECT_EQ(x11::differingPixels(shot, open.parent.x, open.parent.y, editor), 0) << "screenshot at " << shot;

    // A host that makes the window wider than the editor gets it in the middle.
    open.parent.resizeWithChild(editorWidth + 50, editorHeight);
    x11::pumpFor(300, idle);
    const auto wider = path("wider.png");
    ASSERT_TRUE(x11::screenshot(wider, idle));
    EXPECT_EQ(x11::differingPixels(wider, open.parent.x + 25, open.parent.y, editor), 0) << "screenshot at " << wider;
}

// Each control clicked or dragged on the screen reaches the host as a write of its own
// port with the value the parameter then holds; drags are framed by touches, clicks not.
TEST_F(EditorUiTest, ControlsWriteTheirPorts)
{
    OpenUi open(40, 30);
    const auto idle = [&] { open.idle(); };
    x11::pumpFor(300, idle);

    struct Case
    {
        const char* control;
        int x, y;
        int parameter;
    };
    for (const Case& c : {Case{"footswitch", 190, 380, Processor::vekOn}, Case{"stereo switch", 76, 28, Processor::processing},
                          Case{"model switch", 121, 163, Processor::tsModel}})
    {
        SCOPED_TRACE(c.control);
        const float before = open.processor.params[static_cast<size_t>(c.parameter)]->getValue();
        open.host.events.clear();
        ASSERT_TRUE(x11::click(open.parent.x + c.x, open.parent.y + c.y, idle));
        x11::pumpFor(200, idle);
        const float after = open.processor.params[static_cast<size_t>(c.parameter)]->getValue();
        EXPECT_NE(after, before);
        ASSERT_EQ(open.host.events.size(), 1u);
        EXPECT_EQ(open.host.events[0].kind, HostEvent::write);
        EXPECT_EQ(open.host.events[0].port, static_cast<uint32_t>(c.parameter));
        EXPECT_EQ(open.host.events[0].value, after);
    }

    open.host.events.clear();
    ASSERT_TRUE(x11::dragUp(open.parent.x + 119, open.parent.y + 93, 100, idle));
    x11::pumpFor(200, idle);
    const float last = expectRisingDrag(open.host.events, Processor::tsDrive);
    EXPECT_TRUE(reproduces(*open.processor.params[Processor::tsDrive], last));
}

// Whatever the editor sends, the port gets a value that the plug-in applies back to the very
// state the editor made: every step of the input-gain bar and the knobs, the switches' +-0.5.
TEST(PortValues, ReproduceTheEditorsState)
{
    Processor processor;
    struct Case
    {
        int parameter;
        int steps; // the editor sends k / steps
    };
    for (const Case c : {Case{Processor::tsDrive, 127}, Case{Processor::tsTone, 127}, Case{Processor::inputGain, 490},
                         Case{Processor::inputGain, 4900}})
    {
        auto& p = *processor.params[static_cast<size_t>(c.parameter)];
        for (int k = 0; k <= c.steps; ++k)
        {
            const float sent = static_cast<float>(k) / static_cast<float>(c.steps);
            p.setValue(sent);
            const float written = vek::lv2::portValueFor(p, sent);
            ASSERT_TRUE(reproduces(p, written)) << p.paramName << " sent " << sent << " wrote " << written;
        }
    }
    for (const int id : {Processor::vekOn, Processor::processing, Processor::quality, Processor::tsModel})
    {
        auto& p = *processor.params[static_cast<size_t>(id)];
        for (const float sent : {0.5f, -0.5f, 0.5f})
        {
            p.setValue(sent);
            const float written = vek::lv2::portValueFor(p, sent);
            EXPECT_EQ(written, sent > 0.0f ? 1.0f : 0.0f) << p.paramName;
        }
    }
}

// Closing and opening again, and two instances open at once, each writing only to its own
// host controller.
TEST_F(EditorUiTest, ClosesOpensAgainAndKeepsInstancesApart)
{
    OpenUi first(20, 20);
    for (int round = 0; round < 3; ++round)
    {
        first.ui.reset();
        first.open();
        ASSERT_TRUE(first.ui->isOpen());
        x11::pumpFor(150, [&] { first.idle(); });
    }

    OpenUi second(520, 20);
    const auto idle = [&] {
        first.idle();
        second.idle();
    };
    x11::pumpFor(300, idle);
    ASSERT_TRUE(x11::click(second.parent.x + 190, second.parent.y + 380, idle));
    x11::pumpFor(200, idle);
    EXPECT_TRUE(first.host.events.empty());
    ASSERT_EQ(second.host.events.size(), 1u);
    EXPECT_EQ(second.host.events[0].port, static_cast<uint32_t>(Processor::vekOn));
    EXPECT_EQ(first.processor.params[Processor::vekOn]->getValue(), 1.0f);
    EXPECT_EQ(second.processor.params[Processor::vekOn]->getValue(), 0.0f);

    // A UI closed while the other stays open leaves the other working.
    first.ui.reset();
    second.host.events.clear();
    ASSERT_TRUE(x11::click(second.parent.x + 190, second.parent.y + 380, idle));
    x11::pumpFor(200, idle);
    ASSERT_EQ(second.host.events.size(), 1u);
    EXPECT_EQ(second.processor.params[Processor::vekOn]->getValue(), 1.0f);
}

} // namespace
