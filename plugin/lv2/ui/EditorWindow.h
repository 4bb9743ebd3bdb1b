#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace vek::lv2
{

/** The plug-in's editor in a native window of its own, created as a child of the
    host's window (ui:parent). Message thread only. */
class EditorWindow : public juce::Component
{
public:
    /** Creates the editor and its window inside parentWindow (an X window id). The
        editor is null when the processor has none. */
    EditorWindow(juce::AudioProcessor& processor, void* parentWindow);
    ~EditorWindow() override;

    /** The native window the host embeds: the X window id. */
    void* nativeWindow() const;

    bool hasEditor() const noexcept { return editor != nullptr; }

    void paint(juce::Graphics& g) override;

    /** Keeps the editor, which has a fixed size, in the middle of a window that a host
        made larger (some size the window to their own toolbar). */
    void resized() override;

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE(EditorWindow)
};

} // namespace vek::lv2
