#pragma once

// What the UI tests need of X: a private server, a window that plays the host's parent,
// and the command-line tools (xdotool, ImageMagick) run while the UI keeps idling.

#include <functional>
#include <string>
#include <vector>

namespace x11
{

/** A private Xvfb server for the whole run; DISPLAY points at it while it lives. Without
    a window manager the atoms the framework's windows name do not exist, so they are
    interned here and stay (the server runs with -noreset). */
class PrivateDisplay
{
public:
    PrivateDisplay(int width, int height);
    ~PrivateDisplay();

    /** Empty when the server and the tools are there, else why not. */
    const std::string& unavailable() const { return reason; }

private:
    int serverPid = -1;
    std::string reason;
};

/** A plain top-level window on the private display, the size of the editor, at a fixed
    place on the screen: what a host gives a UI as ui:parent. */
class ParentWindow
{
public:
    ParentWindow(int x, int y, int width, int height);
    ~ParentWindow();

    /** The X window id, as ui:parent carries it. */
    void* handle() const;

    /** Answers the server's pending events for this connection. */
    void flush();

    /** The size of the first child window (the UI's), or 0 x 0 without one. */
    std::pair<int, int> childSize();

    /** Resizes the parent and its first child, as a host fits the UI to its own window. */
    void resizeWithChild(int width, int height);

    const int x, y;

private:
    void* display = nullptr;
    unsigned long window = 0;
};

/** Runs a command to its end, calling pump every few milliseconds meanwhile (the UI has to
    idle while xdotool clicks it); true when it exited with 0. */
bool run(const std::vector<std::string>& command, const std::function<void()>& pump);

/** Calls pump for the given time. */
void pumpFor(int milliseconds, const std::function<void()>& pump);

/** Saves the screen as a PNG (ImageMagick's import). */
bool screenshot(const std::string& path, const std::function<void()>& pump);

/** The number of pixels that differ between the area of the screenshot at x, y and the
    whole reference picture (ImageMagick's compare); -1 when it cannot compare. */
long differingPixels(const std::string& screenshot, int x, int y, const std::string& reference);

/** Writes the area of a picture to out (ImageMagick's convert). */
bool crop(const std::string& picture, int x, int y, int width, int height, const std::string& out);

/** xdotool: a click at a screen position; a drag from one position upwards by steps. */
bool click(int x, int y, const std::function<void()>& pump);
bool dragUp(int x, int y, int pixels, const std::function<void()>& pump);

} // namespace x11
