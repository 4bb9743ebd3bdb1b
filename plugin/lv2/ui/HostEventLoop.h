#pragma once

#include <memory>

namespace vek::lv2
{

/** The framework's message loop driven from the host's GUI thread.

    While one exists, the thread that calls dispatch() is the framework's message
    thread: the plug-in's own background message thread (if the DSP side runs one) is
    stopped, and it starts again when the last HostEventLoop goes. This is the
    framework's own host-driven loop, shared by every UI of the binary. */
class HostEventLoop
{
public:
    /** Makes the calling thread the message thread. */
    HostEventLoop();
    ~HostEventLoop();

    /** Delivers every pending message and X event (timers, repaints, mouse). */
    void dispatch();

private:
    struct Shared;
    std::unique_ptr<Shared> shared;
};

} // namespace vek::lv2
