// The UI of the built bundle as an LV2 host opens it: lilv finds it, its binary is opened
// with dlopen and instantiated into a parent window with instance access to a running
// plug-in, on a private X server; clicked with xdotool, closed and opened again.

#include "UiHost.h"
#include "X11Session.h"

#include <gtest/gtest.h>

#include <memory>

extern std::string displayUnavailable;

namespace
{

constexpr const char* pluginUris[] = {"https://pellivox.com/plugins/vek/mono", "https://pellivox.com/plugins/vek/stereo",
                                      "https://pellivox.com/plugins/vek/mono-to-stereo"};
constexpr int editorWidth = 370;
constexpr int editorHeight = 476;

// Places of the editor's layout: the footswitch and the drive knob's centres; the LED; and
// parts of the background no control covers (the name plate and the maker's name).
constexpr int footswitch[] = {190, 380};
constexpr int drive[] = {119, 93};
struct Area
{
    int x, y, width, height;
};
constexpr Area led{152, 35, 65, 65};
constexpr Area plainBackground[] = {{100, 265, 170, 70}, {125, 462, 120, 14}, {10, 200, 60, 60}};

uihost::Bundle& bundle()
{
    static uihost::Bundle loaded(VEK_LV2_BUNDLE);
    return loaded;
}

/** A plug-in, a parent window for it and its UI open there, idled and run together. */
struct Session
{
    Session(const char* uri, int x, int y) : plugin(bundle(), uri), parent(x, y, editorWidth, editorHeight) {}

    bool open()
    {
        ui = std::make_unique<uihost::Ui>(plugin, parent.handle());
        return ui->valid();
    }

    void step()
    {
        if (ui != nullptr)
            ui->idle();
        plugin.run();
        parent.flush();
    }

    uihost::Plugin plugin;
    x11::ParentWindow parent;
    std::unique_ptr<uihost::Ui> ui;
};

class LilvUiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!displayUnavailable.empty())
            GTEST_SKIP() << displayUnavailable;
    }

    static std::string path(const std::string& name) { return testing::TempDir() + "vek_lv2_host_" + name; }

    /** The area of the editor in session s as it is on the screen now, saved under name. */
    static std::string grab(Session& s, const Area& a, const std::string& name)
    {
        const auto shot = path("screen.png");
        const auto out = path(name + ".png");
        EXPECT_TRUE(x11::screenshot(shot, [&] { s.step(); }));
        EXPECT_TRUE(x11::crop(shot, s.parent.x + a.x, s.parent.y + a.y, a.width, a.height, out));
        return out;
    }

    static bool same(const std::string& a, const std::string& b) { return x11::differingPixels(a, 0, 0, b) == 0; }
};

TEST_F(LilvUiTest, EveryPluginShowsThePedalInTheHostsWindow)
{
    for (const char* uri : pluginUris)
    {
        SCOPED_TRACE(uri);
        Session s(uri, 40, 30);
        ASSERT_TRUE(s.plugin.valid());
        ASSERT_TRUE(s.open()) << s.ui->problem;
        EXPECT_EQ(s.ui->uri, "https://pellivox.com/plugins/vek/ui");
        EXPECT_TRUE(s.ui->isX11);
        EXPECT_EQ(s.ui->requestedWidth, editorWidth);
        EXPECT_EQ(s.ui->requestedHeight, editorHeight);

        x11::pumpFor(400, [&] { s.step(); });
        EXPECT_EQ(s.parent.childSize(), std::make_pair(editorWidth, editorHeight));

        const auto shot = path("window.png");
        ASSERT_TRUE(x11::screenshot(shot, [&] { s.step(); }));
        for (const Area& a : plainBackground)
        {
            const auto reference = path("background_part.png");
            ASSERT_TRUE(x11::crop(VEK_BACKGROUND, a.x, a.y, a.width, a.height, reference));
            EXPECT_EQ(x11::differingPixels(shot, s.parent.x + a.x, s.parent.y + a.y, reference), 0)
                << "area at " << a.x << ", " << a.y << " of " << shot;
        }
        EXPECT_TRUE(s.ui->problem.empty()) << s.ui->problem;
    }
}

// The editor's changes reach the plug-in through its ports, as a host that records them
// copies them in; the plug-in applying them writes nothing back; and a host's own change
// of a port shows in the editor.
TEST_F(LilvUiTest, EditorAndPortsFollowEachOther)
{
    Session s(pluginUris[0], 40, 30);
    ASSERT_TRUE(s.open()) << s.ui->problem;
    const auto step = [&] { s.step(); };
    x11::pumpFor(300, step);
    const auto ledOn = grab(s, led, "led_on");

    ASSERT_TRUE(x11::click(s.parent.x + footswitch[0], s.parent.y + footswitch[1], step));
    x11::pumpFor(400, step);
    ASSERT_EQ(s.ui->events.size(), 1u);
    EXPECT_EQ(s.ui->events[0].kind, HostEvent::write);
    EXPECT_EQ(s.ui->events[0].port, 0u);
    EXPECT_EQ(s.ui->events[0].value, 0.0f);
    EXPECT_FALSE(same(grab(s, led, "led_off"), ledOn)) << "the LED did not go out";

    // The host brings the footswitch back on through the port alone, as automation does.
    s.ui->events.clear();
    s.plugin.values[0] = 1.0f;
    x11::pumpFor(400, step);
    EXPECT_TRUE(same(grab(s, led, "led_again"), ledOn)) << "the editor did not follow the port";
    EXPECT_TRUE(s.ui->events.empty()) << "the port's change was written back";

    ASSERT_TRUE(x11::dragUp(s.parent.x + drive[0], s.parent.y + drive[1], 100, step));
    x11::pumpFor(300, step);
    const float last = expectRisingDrag(s.ui->events, 1);
    EXPECT_EQ(s.plugin.values[1], last);
    EXPECT_TRUE(s.ui->problem.empty()) << s.ui->problem;
}

// Open, close and open again on one instance; two instances with their UIs at once, each
// UI writing to its own host; the last instance gone and a new one opened.
TEST_F(LilvUiTest, ClosesOpensAgainAndKeepsInstancesApart)
{
    {
        Session first(pluginUris[1], 20, 20);
        for (int round = 0; round < 3; ++round)
        {
            ASSERT_TRUE(first.open()) << first.ui->problem;
            x11::pumpFor(150, [&] { first.step(); });
            first.ui.reset();
            x11::pumpFor(50, [&] { first.step(); });
        }

        Session second(pluginUris[2], 520, 20);
        ASSERT_TRUE(first.open());
        ASSERT_TRUE(second.open());
        const auto step = [&] {
            first.step();
            second.step();
        };
        x11::pumpFor(300, step);
        ASSERT_TRUE(x11::click(second.parent.x + footswitch[0], second.parent.y + footswitch[1], step));
        x11::pumpFor(300, step);
        EXPECT_TRUE(first.ui->events.empty());
        ASSERT_EQ(second.ui->events.size(), 1u);
        EXPECT_EQ(second.plugin.values[0], 0.0f);
        EXPECT_EQ(first.plugin.values[0], 1.0f);

        // The first UI and its plug-in gone, the second goes on.
        first.ui.reset();
        second.ui->events.clear();
        ASSERT_TRUE(x11::click(second.parent.x + footswitch[0], second.parent.y + footswitch[1],
                               [&] { second.step(); }));
        x11::pumpFor(300, [&] { second.step(); });
        ASSERT_EQ(second.ui->events.size(), 1u);
        EXPECT_EQ(second.plugin.values[0], 1.0f);
    }

    Session again(pluginUris[0], 40, 30);
    ASSERT_TRUE(again.open()) << again.ui->problem;
    x11::pumpFor(300, [&] { again.step(); });
    EXPECT_EQ(again.parent.childSize(), std::make_pair(editorWidth, editorHeight));
}

// A host that lacks what the UI needs gets no UI, and nothing else happens.
TEST_F(LilvUiTest, NoUiWithoutParentInstanceOrOurPlugin)
{
    Session s(pluginUris[0], 40, 30);
    ASSERT_TRUE(s.open()) << s.ui->problem;
    const LV2UI_Descriptor& d = *s.ui->descriptor;

    const LV2_Feature parent{LV2_UI__parent, s.parent.handle()};
    const LV2_Feature instance{"http://lv2plug.in/ns/ext/instance-access", s.plugin.handle()};
    const LV2_Feature unnamed{nullptr, nullptr};
    const LV2_Feature* none[] = {nullptr};
    const LV2_Feature* parentOnly[] = {&parent, nullptr};
    const LV2_Feature* instanceOnly[] = {&instance, nullptr};
    const LV2_Feature* nullParent[] = {&unnamed, &instance, nullptr};
    const LV2_Feature* both[] = {&parent, &instance, nullptr};
    struct Case
    {
        const char* what;
        const char* plugin;
        const LV2_Feature* const* features;
        bool widget;
    };
    for (const Case& c : {Case{"no feature list", pluginUris[0], nullptr, true}, Case{"no features", pluginUris[0], none, true},
                          Case{"no instance access", pluginUris[0], parentOnly, true},
                          Case{"no parent", pluginUris[0], instanceOnly, true},
                          Case{"an unnamed feature and no parent", pluginUris[0], nullParent, true},
                          Case{"another plug-in", "urn:another:plugin", both, true},
                          Case{"no plug-in URI", nullptr, both, true}, Case{"no widget pointer", pluginUris[0], both, false}})
    {
        LV2UI_Widget widget = nullptr;
        const auto handle = d.instantiate(&d, c.plugin, VEK_LV2_BUNDLE, nullptr, nullptr, c.widget ? &widget : nullptr,
                                          c.features);
        EXPECT_EQ(handle, nullptr) << c.what;
        if (handle != nullptr)
            d.cleanup(handle);
    }
    x11::pumpFor(200, [&] { s.step(); });
    EXPECT_EQ(s.parent.childSize(), std::make_pair(editorWidth, editorHeight));
}

} // namespace
