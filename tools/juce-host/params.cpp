// params: every parameter of the plug-in, one table row each.
#include "commands.h"
#include "failure.h"
#include "output.h"
#include "plugin.h"

#include <cstdio>

namespace jucehost {

namespace {

// Joins the IDs of the groups that contain the parameter with "/", in the order the tree returns
// them. A parameter in no group prints "-", so the column is never empty.
std::string unitPath(const juce::AudioPluginInstance& instance, juce::AudioProcessorParameter* pParameter)
{
    std::string path;
    for (const auto* pGroup : instance.getParameterTree().getGroupsForParameter(pParameter))
        path += (path.empty() ? "" : "/") + escaped(pGroup->getID());
    return path.empty() ? "-" : path;
}

} // namespace

// Builds the first class at the default rate and block without calling prepareToPlay. It prints a
// header, then one tab-separated row per parameter; the escaping keeps tabs or newlines in names
// from splitting a row.
int runParams(const COptions& options)
{
    juce::VST3PluginFormat format;
    CPlugInTypes types;
    scanBundle(format, options.m_sBundle, types);
    auto instance = instantiate(format, types, kDefaultRate, kDefaultBlock);

    std::printf("index\tid\tname\tlabel\tdefault\tvalue\ttext\tsteps\tautomatable\tdiscrete\tboolean\tbypass\tunit\n");
    const auto* pBypass = instance->getBypassParameter();
    for (auto* p : instance->getParameters()) {
        const int index = p->getParameterIndex();
        // A parameter with no hosted counterpart prints "-" in the id column.
        const auto* pHosted = instance->getHostedParameter(index);
        const float fValue = p->getValue();
        std::printf(
            "%d\t%s\t%s\t%s\t%s\t%s\t%s\t%d\t%d\t%d\t%d\t%d\t%s\n", index,
            pHosted != nullptr ? escaped(pHosted->getParameterID()).c_str() : "-", escaped(p->getName(1024)).c_str(),
            escaped(p->getLabel()).c_str(), number(p->getDefaultValue()).c_str(), number(fValue).c_str(),
            escaped(p->getText(fValue, 1024)).c_str(), p->getNumSteps(), p->isAutomatable() ? 1 : 0,
            p->isDiscrete() ? 1 : 0, p->isBoolean() ? 1 : 0, p == pBypass ? 1 : 0, unitPath(*instance, p).c_str());
    }
    return kExitOk;
}

} // namespace jucehost
