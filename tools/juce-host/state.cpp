// state: the plug-in's state saved from one instance, restored into a fresh one and compared.
#include "commands.h"
#include "failure.h"
#include "output.h"
#include "plugin.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace jucehost {

namespace {

// The values are normalised and follow getParameters order, so two lists compare index by index.
std::vector<float> parameterValues(const juce::AudioPluginInstance& instance)
{
    std::vector<float> values;
    for (const auto* p : instance.getParameters())
        values.push_back(p->getValue());
    return values;
}

// The plug-in's own state bytes that JUCE keeps inside its state XML.
void printEmbeddedState(const juce::MemoryBlock& state, const char* element, const char* sizeKey, const char* hexKey)
{
    // If the state is not JUCE XML, or the element is missing, or its text does not decode,
    // nothing is printed.
    const auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
    if (xml == nullptr)
        return;
    const auto* pChild = xml->getChildByName(element);
    if (pChild == nullptr)
        return;
    // JUCE writes these with MemoryBlock's own base64 flavour, so it reads them back the same way.
    juce::MemoryBlock bytes;
    if (!bytes.fromBase64Encoding(pChild->getAllSubText()))
        return;
    printKey(sizeKey, std::to_string(bytes.getSize()));
    // A group size of 0 puts no spaces between the hex bytes.
    printKey(hexKey, juce::String::toHexString(bytes.getData(), static_cast<int>(bytes.getSize()), 0).toStdString());
}

} // namespace

// Applies the settings in one instance, saves its state and parameter values, and restores them
// into a fresh instance. It checks that the state reads back the same bytes, that the parameters
// match, and that the state is still the same after one processed block.
int runState(const COptions& options)
{
    juce::VST3PluginFormat format;
    CPlugInTypes types;
    scanBundle(format, options.m_sBundle, types);
    const uint32_t uRate = options.m_uRate.value_or(kDefaultRate);
    const int nBlock = options.m_nBlock;

    juce::MemoryBlock saved;
    std::vector<float> savedValues;
    {
        // Scoping the first instance destroys it before the second is created. The silent block
        // after applySettings lets the parameter changes reach the processor before the state is
        // saved.
        auto instance = instantiate(format, types, uRate, nBlock);
        juce::AudioBuffer<float> buffer(processingChannels(*instance), nBlock);
        instance->prepareToPlay(uRate, nBlock);
        applySettings(*instance, options, buffer);
        processSilentBlock(*instance, buffer);
        instance->getStateInformation(saved);
        savedValues = parameterValues(*instance);
        instance->releaseResources();
    }

    juce::MemoryBlock restored, processed;
    std::vector<float> restoredValues;
    auto instance = instantiate(format, types, uRate, nBlock);
    // The state is restored before prepareToPlay, and restored is read at once; processed is read
    // only after one silent block.
    instance->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    instance->getStateInformation(restored);
    restoredValues = parameterValues(*instance);
    {
        juce::AudioBuffer<float> buffer(processingChannels(*instance), nBlock);
        instance->prepareToPlay(uRate, nBlock);
        processSilentBlock(*instance, buffer);
        instance->getStateInformation(processed);
        instance->releaseResources();
    }

    printKey("state_size", std::to_string(saved.getSize()));
    printKey("state_base64", juce::Base64::toBase64(saved.getData(), saved.getSize()).toStdString());
    printEmbeddedState(saved, "IComponent", "component_state_size", "component_state_hex");
    printEmbeddedState(saved, "IEditController", "controller_state_size", "controller_state_hex");

    const bool bRestoredIdentical = restored == saved;
    // A different parameter count fails the match even when every shared index agrees.
    bool bParamsMatch = restoredValues.size() == savedValues.size();
    std::vector<std::string> mismatches;
    const auto& restoredParameters = instance->getParameters();
    // The loop runs to the larger count, so parameters present in only one list are reported with
    // "-" on the missing side.
    for (size_t i = 0; i < std::max(savedValues.size(), restoredValues.size()); ++i) {
        const bool bHaveBoth = i < savedValues.size() && i < restoredValues.size();
        // NaN never equals NaN, so two NaN values are treated as a match explicitly.
        const bool bSame = bHaveBoth &&
            (savedValues[i] == restoredValues[i] || (std::isnan(savedValues[i]) && std::isnan(restoredValues[i])));
        if (bSame)
            continue;
        bParamsMatch = false;
        const auto* pHosted = i < static_cast<size_t>(restoredParameters.size())
            ? instance->getHostedParameter(static_cast<int>(i))
            : nullptr;
        mismatches.push_back(std::to_string(i) + "\t" +
                             (pHosted != nullptr ? escaped(pHosted->getParameterID()) : "-") + "\t" +
                             (i < savedValues.size() ? number(savedValues[i]) : "-") + "\t" +
                             (i < restoredValues.size() ? number(restoredValues[i]) : "-"));
    }
    // The processed state is compared with the saved state, not with the restored one.
    const bool bProcessedIdentical = processed == saved;

    printKey("restored_state_identical", yesNo(bRestoredIdentical));
    printKey("restored_params_match", yesNo(bParamsMatch));
    for (const auto& line : mismatches)
        printKey("param_mismatch", line);
    printKey("processed_state_identical", yesNo(bProcessedIdentical));
    // Any of the three checks failing gives kExitCheckFailed.
    return bRestoredIdentical && bParamsMatch && bProcessedIdentical ? kExitOk : kExitCheckFailed;
}

} // namespace jucehost
