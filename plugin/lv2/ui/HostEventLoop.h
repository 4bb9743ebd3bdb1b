#pragma once

namespace vek::lv2
{

/** The framework's message loop, driven from the host's GUI thread.

    While a UI is open, the thread that instantiates it and calls its idle (the host's
    GUI thread) is the framework's message thread, and each idle call delivers every
    pending message and X event. The plug-in runs no message thread of its own, so there
    is no other loop to stop or start again: between UIs the framework's messages wait
    for the next one. (The framework's own host-driven loop restarts a background message
    thread when the last UI closes and, with no plug-in holding that thread, ends the
    framework's dispatching for good, so a UI opened again would never repaint.) */
class HostEventLoop
{
public:
    /** Makes the calling thread the message thread. */
    HostEventLoop();

    /** Delivers every pending message and X event (timers, repaints, mouse). */
    void dispatch();
};

} // namespace vek::lv2
