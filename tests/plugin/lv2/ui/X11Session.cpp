/*
 * Starts a throwaway X server and drives a UI on it through Xlib and command-line tools.
 * Constructing PrivateDisplay comes first, because it sets DISPLAY, which the windows opened here
 * and the spawned tools then use to find the server. Tools started through run leave the calling
 * thread free to pump the UI until they exit, and the screenshot, click and drag helpers build on
 * that. The picture comparison goes through a shell pipeline instead and blocks without pumping.
 */
#include "X11Session.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace x11
{
namespace
{

bool onPath(const char* tool)
{
    // "command -v" is built into the shell, so the probe needs std::system; its exit status is 0
    // only when the name resolves.
    const std::string probe = std::string("command -v ") + tool + " > /dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

int spawn(const std::vector<std::string>& command, const posix_spawn_file_actions_t* actions)
{
    // The pointers refer to the strings in command, so those must stay alive until the spawn call
    // returns; the closing null marks the end of the list.
    std::vector<char*> argv;
    for (const auto& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp returns an error number instead of setting errno, so anything but 0 means there
    // is no child.
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

} // namespace

PrivateDisplay::PrivateDisplay(int width, int height)
{
    for (const char* tool : {"Xvfb", "xdotool", "import", "compare"})
        if (!onPath(tool))
        {
            reason = std::string(tool) + " is not installed";
            return;
        }

    int fds[2];
    if (pipe(fds) != 0)
    {
        reason = "no pipe";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child sees the pipe's write end as descriptor 3, the one named after -displayfd. Xvfb
    // picks a free display and writes its number there once it is ready.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    serverPid = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // While this process held the write end open, the read below would never see end of file if
    // the server died early.
    close(fds[1]);

    std::string number;
    char c = 0;
    // Blocks until the line is complete, so it also waits for the server to start. A failed spawn
    // skips the loop, and an early exit ends it with number empty.
    while (serverPid > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
    {
        reason = "Xvfb did not start";
        return;
    }
    // A reply of 42 becomes ":42". This must precede XOpenDisplay(nullptr), which reads DISPLAY.
    setenv("DISPLAY", (":" + number).c_str(), 1);

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        reason = "cannot open the private display";
        return;
    }
    // False asks the server to create an atom that does not exist yet.
    for (const char* atom : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                             "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
        XInternAtom(display, atom, False);
    XCloseDisplay(display);
}

PrivateDisplay::~PrivateDisplay()
{
    if (serverPid > 0)
    {
        kill(serverPid, SIGTERM);
        // Reaps the child, so no zombie is left and the server is gone when the destructor
        // returns.
        waitpid(serverPid, nullptr, 0);
    }
}

ParentWindow::ParentWindow(int left, int top, int width, int height) : x(left), y(top)
{
    auto* d = XOpenDisplay(nullptr);
    display = d;
    if (d == nullptr)
        return;
    window = XCreateSimpleWindow(d, DefaultRootWindow(d), left, top, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, BlackPixel(d, DefaultScreen(d)),
                                 WhitePixel(d, DefaultScreen(d)));
    XMapWindow(d, window);
    // Xlib buffers requests; the sync makes sure the window exists before another connection uses
    // its id.
    XSync(d, False);
}

ParentWindow::~ParentWindow()
{
    if (display == nullptr)
        return;
    auto* d = static_cast<Display*>(display);
    XDestroyWindow(d, window);
    XCloseDisplay(d);
}

void* ParentWindow::handle() const
{
    // The pointer only carries the id and must not be dereferenced.
    return reinterpret_cast<void*>(window);
}

void ParentWindow::flush()
{
    auto* d = static_cast<Display*>(display);
    // XNextEvent blocks on an empty queue, hence the XPending test first; the events are dropped.
    while (d != nullptr && XPending(d) > 0)
    {
        XEvent event;
        XNextEvent(d, &event);
    }
}

std::pair<int, int> ParentWindow::childSize()
{
    auto* d = static_cast<Display*>(display);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::pair<int, int> size{0, 0};
    if (XQueryTree(d, window, &root, &parent, &children, &count) != 0 && count > 0)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(d, children[0], &attributes) != 0)
            size = {attributes.width, attributes.height};
    }
    if (children != nullptr)
        XFree(children);
    return size;
}

void ParentWindow::resizeWithChild(int width, int height)
{
    auto* d = static_cast<Display*>(display);
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // X does not resize children along with their parent, so each gets its own request.
    XResizeWindow(d, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (XQueryTree(d, window, &root, &parent, &children, &count) != 0 && count > 0)
        XResizeWindow(d, children[0], static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (children != nullptr)
        XFree(children);
    XSync(d, False);
}

bool run(const std::vector<std::string>& command, const std::function<void()>& pump)
{
    const int pid = spawn(command, nullptr);
    if (pid <= 0)
        return false;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0)
    {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A command killed by a signal counts as failed, too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void pumpFor(int milliseconds, const std::function<void()>& pump)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end)
    {
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool screenshot(const std::string& path, const std::function<void()>& pump)
{
    return run({"import", "-window", "root", path}, pump);
}

// The shot is cropped to the reference's size: a 65x65 reference at 192, 65 gives 65x65+192+65.
// +repage drops the crop's offset, and 2>&1 brings the count into the pipe.
long differingPixels(const std::string& shot, int x, int y, const std::string& reference)
{
    // compare prints the count of differing pixels on stderr; a size mismatch is an error.
    const std::string command = "convert '" + shot + "' -crop \"$(identify -format %wx%h '" + reference + "')+" +
                                std::to_string(x) + "+" + std::to_string(y) + "\" +repage png:- | compare -metric AE png:- '" +
                                reference + "' null: 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char text[256] = {};
    const size_t got = fread(text, 1, sizeof text - 1, pipe);
    pclose(pipe);
    text[got] = 0;
    char* end = nullptr;
    const double count = std::strtod(text, &end);
    // Output that does not start with a number, such as an error message or nothing, leaves end at
    // text and yields -1.
    return end == text ? -1 : static_cast<long>(count);
}

bool crop(const std::string& picture, int x, int y, int width, int height, const std::string& out)
{
    const std::string area = std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" +
                             std::to_string(y);
    return run({"convert", picture, "-crop", area, "+repage", out}, [] {});
}

bool click(int x, int y, const std::function<void()>& pump)
{
    return run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"}, pump);
}

bool dragUp(int x, int y, int pixels, const std::function<void()>& pump)
{
    if (!run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "mousedown", "1"}, pump))
        return false;
    // Screen y grows downwards, so moving up subtracts. The button stays pressed between the
    // separate xdotool processes. 100 pixels make ten moves; 25 make two and stop at 20.
    for (int moved = 10; moved <= pixels; moved += 10)
    {
        if (!run({"xdotool", "mousemove", std::to_string(x), std::to_string(y - moved)}, pump))
            return false;
        pumpFor(30, pump);
    }
    return run({"xdotool", "mouseup", "1"}, pump);
}

} // namespace x11
