#include "plugin/lv2/ui/EditorWindow.h"

namespace vek::lv2
{

EditorWindow::EditorWindow(juce::AudioProcessor& processor, void* parentWindow)
    : editor(processor.createEditor())
{
    if (editor == nullptr)
        return;

    setOpaque(true);
    addAndMakeVisible(*editor);
    setSize(editor->getWidth(), editor->getHeight());
    // Created directly as a child of the host's window, so the host can size and move it.
    addToDesktop(0, parentWindow);
    setVisible(true);
}

EditorWindow::~EditorWindow()
{
    // The editor goes first: it unregisters from its processor while its window still exists.
    editor.reset();
    removeFromDesktop();
}

void* EditorWindow::nativeWindow() const
{
    return getWindowHandle();
}

void EditorWindow::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
}

void EditorWindow::resized()
{
    if (editor != nullptr)
        editor->setTopLeftPosition(juce::jmax(0, (getWidth() - editor->getWidth()) / 2),
                                   juce::jmax(0, (getHeight() - editor->getHeight()) / 2));
}

} // namespace vek::lv2
