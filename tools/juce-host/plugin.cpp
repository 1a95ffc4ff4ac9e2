/*
 * Finds, loads and configures a VST 3 plug-in for the commands. scanBundle checks the bundle
 * layout itself and then lets JUCE list the classes. When JUCE finds none, diagnoseModule loads
 * the module directly to say why. instantiate builds the first class. applySettings resolves every
 * --param key and checks --program before changing anything. The functions share no state. render
 * and state call them in the order scanBundle, instantiate, prepareToPlay, applySettings.
 */
#include "plugin.h"

#include "failure.h"

#include <dlfcn.h>
#include <sys/utsname.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace jucehost {

namespace {

std::string machineName()
{
    struct utsname names {};
    // The machine name picks the Contents/<machine>-linux folder; if uname fails, x86_64 is
    // assumed.
    return uname(&names) == 0 ? std::string(names.machine) : std::string("x86_64");
}

// Checks the bundle's layout before JUCE sees it, so that each kind of mistake gets its own
// message (JUCE only reports that nothing was found).
CBundle locateBundle(const std::string& path)
{
    CBundle bundle;
    bundle.m_Bundle = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(path.c_str()));
    const std::string shown = bundle.m_Bundle.getFullPathName().toStdString();
    if (!bundle.m_Bundle.exists())
        fail(kExitPlugIn, shown + ": no such file or directory");
    if (!bundle.m_Bundle.isDirectory() || !bundle.m_Bundle.hasFileExtension(".vst3"))
        fail(kExitPlugIn, shown + ": not a VST 3 bundle (a folder named <Name>.vst3 is expected)");
    // The module is named after the bundle: "Echo.vst3" on x86_64 gives
    // "Contents/x86_64-linux/Echo.so".
    const juce::String relative =
        "Contents/" + juce::String(machineName()) + "-linux/" + bundle.m_Bundle.getFileNameWithoutExtension() + ".so";
    bundle.m_Module = bundle.m_Bundle.getChildFile(relative);
    if (!bundle.m_Module.existsAsFile())
        fail(kExitPlugIn, shown + ": the bundle has no " + relative.toStdString());
    return bundle;
}

// Says why JUCE found no plug-in in a bundle whose layout is right.
std::string diagnoseModule(const CBundle& bundle)
{
    const std::string module = bundle.m_Module.getFullPathName().toStdString();
    // Clearing any stale error first means the dlerror after a failed dlopen describes this call.
    dlerror();
    // RTLD_NOW makes unresolved symbols fail here instead of later; the handle is only used for
    // this diagnosis and is closed before returning.
    void* pHandle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (pHandle == nullptr) {
        const char* pReason = dlerror();
        return std::string("cannot load the module: ") + (pReason != nullptr ? pReason : "unknown reason");
    }
    const bool bHasFactory = dlsym(pHandle, "GetPluginFactory") != nullptr;
    dlclose(pHandle);
    if (!bHasFactory)
        return module + " does not export GetPluginFactory";
    // The layout and the export are both fine, so the message lists the causes that remain.
    return bundle.m_Bundle.getFullPathName().toStdString() +
        ": no audio effect found (its ModuleEntry failed, GetPluginFactory gave no factory, "
        "or the factory has no class of category \"Audio Module Class\")";
}

juce::AudioProcessorParameter& findParameter(juce::AudioPluginInstance& instance, const std::string& key)
{
    const auto& parameters = instance.getParameters();
    // A key of digits only is always taken as an index, so a parameter whose name is all digits
    // can only be chosen by index.
    if (isAllDigits(key)) {
        // A key longer than 9 digits becomes -1, which takes the out-of-range message instead of
        // risking overflow in stoll or in the int cast.
        const long long index = key.size() > 9 ? -1 : std::stoll(key);
        if (index < 0 || index >= parameters.size())
            fail(kExitUsage,
                 "no parameter with index " + key + " (the plug-in has " + std::to_string(parameters.size()) + ")");
        return *parameters[static_cast<int>(index)];
    }
    juce::AudioProcessorParameter* pFound = nullptr;
    // Names must match exactly, compared up to 1024 characters. A second match fails, so a name
    // never picks a parameter silently.
    for (auto* pParameter : parameters)
        if (pParameter->getName(1024).toStdString() == key) {
            if (pFound != nullptr)
                fail(kExitUsage, "several parameters are named \"" + key + "\"; give the index instead");
            pFound = pParameter;
        }
    if (pFound == nullptr)
        fail(kExitUsage, "no parameter named \"" + key + "\"");
    return *pFound;
}

} // namespace

void scanBundle(juce::VST3PluginFormat& format, const std::string& path, CPlugInTypes& types)
{
    // The layout is checked first, so a wrong path or folder gets its own message before JUCE
    // scans anything.
    types.m_Bundle = locateBundle(path);
    format.findAllTypesForFile(types.m_Types, types.m_Bundle.m_Bundle.getFullPathName());
    if (types.m_Types.isEmpty())
        fail(kExitPlugIn, diagnoseModule(types.m_Bundle));
}

std::unique_ptr<juce::AudioPluginInstance> instantiate(juce::VST3PluginFormat& format, const CPlugInTypes& types,
                                                       double dRate, int nBlock)
{
    // scanBundle fails when it finds no classes, so getFirst is non-null here; only the first
    // class is ever used.
    const juce::PluginDescription& description = *types.m_Types.getFirst();
    juce::String error;
    auto instance = format.createInstanceFromDescription(description, dRate, nBlock, error);
    if (instance == nullptr)
        fail(kExitPlugIn,
             "cannot create \"" + description.name.toStdString() +
                 "\": " + (error.isEmpty() ? std::string("no reason given") : error.toStdString()));
    return instance;
}

void applySettings(juce::AudioPluginInstance& instance, const COptions& options, juce::AudioBuffer<float>& buffer)
{
    // Every key is resolved before the plug-in is touched, so a bad key fails with no program or
    // parameter changed.
    std::vector<std::pair<juce::AudioProcessorParameter*, float>> settings;
    for (const auto& setting : options.m_Params)
        settings.emplace_back(&findParameter(instance, setting.m_sKey), setting.m_fValue);

    if (options.m_nProgram.has_value()) {
        const int nPrograms = instance.getNumPrograms();
        // The parser already rules out negative numbers, so only the upper bound is checked; a
        // plug-in with no programs gets its own message.
        if (*options.m_nProgram >= nPrograms)
            fail(kExitUsage,
                 nPrograms == 0 ? std::string("the plug-in has no programs")
                                : "no program " + std::to_string(*options.m_nProgram) + " (the plug-in has " +
                         std::to_string(nPrograms) + ")");
        instance.setCurrentProgram(*options.m_nProgram);
        // This buffer reuses buffer's channel pointers with 0 frames, so processBlock runs without
        // touching any samples.
        juce::AudioBuffer<float> none(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), 0);
        juce::MidiBuffer midi;
        instance.processBlock(none, midi);
    }
    // Settings are applied in command-line order, so a repeated key ends at its last value.
    for (const auto& setting : settings)
        setting.first->setValue(setting.second);
}

void processSilentBlock(juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    // Clearing the buffer makes the input silence; the plug-in's output replaces its contents.
    buffer.clear();
    instance.processBlock(buffer, midi);
}

int processingChannels(const juce::AudioPluginInstance& instance)
{
    // For example, a plug-in with 1 input and 2 outputs needs 2 channels.
    return std::max(instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
}

} // namespace jucehost
