// The standalone app: the framework's window and holder with mono guitar input to
// stereo output first, settings and state in ~/.config/Pellivox/Vek.settings, and the
// input gate of InputGate.h.
#include "plugin/standalone/FrameworkStandalone.h"
#include "plugin/standalone/InputGate.h"

#include <memory>

namespace
{

class StandaloneApp final : public juce::JUCEApplication
{
public:
    StandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Vek";
        options.filenameSuffix = ".settings";
        options.folderName = "~/.config/Pellivox";
        properties.setStorageParameters(options);
    }

    const juce::String getApplicationName() override
    {
        return JucePlugin_Name;
    }

    const juce::String getApplicationVersion() override
    {
        return JucePlugin_VersionString;
    }

    bool moreThanOneInstanceAllowed() override
    {
        return true;
    }

    void initialise(const juce::String&) override
    {
        // The holder opens devices for its first configuration; the plug-in formats
        // keep their own order, mono first.
        const juce::StandalonePluginHolder::PluginInOuts configurations[] = {{1, 2}, {1, 1}, {2, 2}};
        const juce::Array<juce::StandalonePluginHolder::PluginInOuts> channels(configurations, 3);
        const auto background =
            juce::LookAndFeel::getDefaultLookAndFeel().findColour(juce::ResizableWindow::backgroundColourId);
        window = std::make_unique<juce::StandaloneFilterWindow>(getApplicationName(), background,
                                                                properties.getUserSettings(), false,
                                                                juce::String(), nullptr, channels);
        auto& holder = *window->pluginHolder;
        gate = std::make_unique<InputGate>(holder.deviceManager, holder.getMuteInputValue(),
                                           [this](const juce::String& status) {
                                               window->setName(status.isEmpty() ? getApplicationName()
                                                                                : getApplicationName() + " - " + status);
                                           });
        window->setVisible(true);
    }

    void shutdown() override
    {
        // SIGINT ends the app through here without systemRequestedQuit.
        if (window != nullptr)
            window->pluginHolder->savePluginState();
        gate = nullptr;
        window = nullptr;
        properties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->pluginHolder->savePluginState();
        quit();
    }

    void anotherInstanceStarted(const juce::String&) override {}

private:
    juce::ApplicationProperties properties;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
    std::unique_ptr<InputGate> gate;
};

} // namespace

START_JUCE_APPLICATION(StandaloneApp)
