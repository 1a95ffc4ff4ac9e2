// Two hosts, one plug-in: what tarnwick-juce-host (JUCE's VST 3 hosting) reports about a bundle
// is checked against what our own test host reads from the same module through the VST 3
// interfaces: the class description, every parameter, the state bytes, and the rendered audio.
// The comparison knows nothing about the plug-in: it runs on the test plug-in and on Tarnwick.
// COMPARE_MODULE names the module: <bundle>/Contents/<arch>/X.so.
#include "jucehosttool.h"
#include "vst3testhost.h"
#include "wavio.h"

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/common/utfconversion.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using JuceHostTool::CRun;
using JuceHostTool::keyValue;
using JuceHostTool::run;

namespace {

// Shared by our host's process setup, its process context and the tool's --rate argument, so both
// hosts render at the same rate.
constexpr int kRate = 48000;
constexpr int kBlock = 256;          // the tool's default block size
// Must equal the frame count the tool writes for "--seconds 1", or the size assertion in the
// render test fails before any sample is compared.
constexpr int kRenderFrames = kRate; // one second
// Sent to our host as a double and to the tool as text from number(); 0.25 is exact in float, so
// both hosts receive the same value.
constexpr float kSetValue = 0.25f;

std::string bundlePath()
{
    // Climbs three levels from COMPARE_MODULE, from X.so to <arch> to Contents to the bundle, so
    // "/b/P.vst3/Contents/x86_64-linux/P.so" gives "/b/P.vst3", which is the path the tool takes.
    return std::filesystem::path(COMPARE_MODULE).parent_path().parent_path().parent_path().string();
}

std::string trimmed(const std::string& text)
{
    // Class and factory strings are fixed char arrays that may carry padding; an all-blank string
    // gives npos here and returns empty, and "  Fx \n" becomes "Fx".
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// Printed as the tool prints a float read from the plug-in.
std::string number(float value)
{
    char text[40];
    // Nine significant digits are enough for any float to read back unchanged, so 0.1f prints
    // "0.100000001" rather than "0.1".
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

std::string hex(const void* data, size_t size)
{
    std::string text;
    // Holds two hex digits plus the terminator; bytes {0x01, 0xab} become "01ab", always lowercase
    // and two digits per byte.
    char pair[3];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", static_cast<const uint8_t*>(data)[i]);
        text += pair;
    }
    return text;
}

// One instance of the plug-in driven by our own host.
class COwnHost {
public:
    // Succeeds only for a single-component plug-in: the first class whose category is the audio
    // effect class is created, and its processor and controller are queried from that same object.
    // Any failure stores a message and returns false, and the destructor copes with whatever was
    // set up by then.
    bool open()
    {
        if (!m_Module.load(COMPARE_MODULE)) {
            m_Error = m_Module.error();
            return false;
        }
        IPluginFactory* factory = m_Module.factory();
        for (int32 i = 0; i < factory->countClasses(); ++i)
            if (factory->getClassInfo(i, &m_ClassInfo) == kResultOk &&
                std::strcmp(m_ClassInfo.category, kVstAudioEffectClass) == 0) {
                m_nClass = i;
                break;
            }
        // m_nClass stays -1 when no class matched, including when the factory lists no classes.
        if (m_nClass < 0)
            return fail("no audio effect class");
        m_Component = m_Module.create<IComponent>(m_ClassInfo.cid);
        if (!m_Component || m_Component->initialize(&m_Host) != kResultOk)
            return fail("the component did not initialise");
        m_Processor = FUnknownPtr<IAudioProcessor>(m_Component);
        m_Controller = FUnknownPtr<IEditController>(m_Component);
        if (!m_Processor || !m_Controller)
            return fail("the component is not also its audio processor and edit controller");
        // The recording handler is installed before any test touches a parameter, so edits from
        // the controller have somewhere to go.
        m_Controller->setComponentHandler(&m_Handler);
        return true;
    }

    // Tears down in reverse: processing stops before the handler is cleared and the component
    // terminated. The interface pointers are released in the body, before any member is destroyed,
    // so the module is still loaded when they go.
    ~COwnHost()
    {
        if (m_bActive)
            deactivate();
        if (m_Controller)
            m_Controller->setComponentHandler(nullptr);
        if (m_Component)
            m_Component->terminate();
        m_Controller = nullptr;
        m_Processor = nullptr;
        m_Component = nullptr;
    }

    const std::string& error() const { return m_Error; }
    IPluginFactory* factory() const { return m_Module.factory(); }
    int32 classIndex() const { return m_nClass; }
    const PClassInfo& classInfo() const { return m_ClassInfo; }
    IComponent& component() { return *m_Component; }
    IEditController& controller() { return *m_Controller; }

    // Sums the channel counts of only those audio buses flagged default-active, e.g. a
    // default-active stereo input plus an inactive mono bus gives 2; the scan test compares this
    // to JUCE's channel counts.
    int defaultActiveChannels(BusDirection direction)
    {
        int channels = 0;
        for (int32 i = 0; i < m_Component->getBusCount(kAudio, direction); ++i) {
            BusInfo info{};
            if (m_Component->getBusInfo(kAudio, direction, i, info) == kResultOk &&
                (info.flags & BusInfo::kDefaultActive) != 0)
                channels += info.channelCount;
        }
        return channels;
    }

    std::string stateHex()
    {
        MemoryStream stream;
        // On failure a marker string is returned instead of hex, so the state comparison fails
        // with a readable value rather than aborting the test.
        if (m_Component->getState(&stream) != kResultTrue)
            return "<getState failed>";
        return hex(stream.getData(), static_cast<size_t>(stream.getSize()));
    }

    // Prepared as a host prepares a stereo effect: setup, arrangements, buses, activation.
    void activate()
    {
        // Realtime mode, 32-bit samples, kBlock as the largest block and kRate as the rate, the
        // same block size and rate the tool is given.
        ProcessSetup setup{kRealtime, kSample32, kBlock, static_cast<double>(kRate)};
        m_Processor->setupProcessing(setup);
        SpeakerArrangement in = SpeakerArr::kStereo, out = SpeakerArr::kStereo;
        // The result is not checked, so the plug-in may keep an arrangement of its own; render
        // still reads and writes two channels of bus 0.
        m_Processor->setBusArrangements(&in, 1, &out, 1);
        // Audio buses follow their default-active flag while every event bus is switched on; all
        // of this happens before setActive, and setProcessing comes last.
        for (BusDirection direction : {kInput, kOutput}) {
            for (int32 i = 0; i < m_Component->getBusCount(kAudio, direction); ++i) {
                BusInfo info{};
                m_Component->getBusInfo(kAudio, direction, i, info);
                m_Component->activateBus(kAudio, direction, i, (info.flags & BusInfo::kDefaultActive) != 0);
            }
            for (int32 i = 0; i < m_Component->getBusCount(kEvent, direction); ++i)
                m_Component->activateBus(kEvent, direction, i, true);
        }
        m_Component->setActive(true);
        m_Processor->setProcessing(true);
        m_bActive = true;
    }

    void deactivate()
    {
        // Reverses activate: processing stops before the component goes inactive.
        m_Processor->setProcessing(false);
        m_Component->setActive(false);
        m_bActive = false;
    }

    // Renders frames of input through stereo buffers in blocks; the parameter change (when given)
    // goes to the controller at once and to the processor at offset 0 of the first block.
    std::vector<std::vector<float>> render(const std::vector<float>& input, int frames, ParamID id, double value,
                                           bool bChange)
    {
        if (bChange)
            m_Controller->setParamNormalized(id, value);
        TestHost::CProcessBuffers buffers({2}, {2}, kBlock);
        TestHost::CParameterChanges changes;
        buffers.useContext(true);
        // Only the sample rate is filled in; no tempo or position is given.
        buffers.context().sampleRate = kRate; // all a host without transport tells
        std::vector<std::vector<float>> output(2, std::vector<float>(static_cast<size_t>(frames)));
        // The last block may be short: 48000 frames give 187 blocks of 256 and one of 128.
        for (int done = 0; done < frames; done += kBlock) {
            const int n = std::min(kBlock, frames - done);
            // Cleared every block so the change reaches the processor once, at offset 0 of the
            // first block, and never again.
            changes.clear();
            if (bChange && done == 0)
                changes.addChange(id, 0, value);
            buffers.data().inputParameterChanges = &changes;
            // Frames past the end of input are fed as zero, so an empty input renders silence and
            // impulse() gives 1.0 on both channels at frame 0 only.
            for (int32 ch = 0; ch < 2; ++ch)
                for (int k = 0; k < n; ++k)
                    buffers.input(0, ch)[k] =
                        static_cast<size_t>(done + k) < input.size() ? input[static_cast<size_t>(done + k)] : 0.0f;
            buffers.setNumSamples(n);
            m_Processor->process(buffers.data());
            for (int32 ch = 0; ch < 2; ++ch)
                std::copy_n(buffers.output(0, ch), n, output[static_cast<size_t>(ch)].begin() + done);
        }
        return output;
    }

private:
    bool fail(const std::string& message)
    {
        m_Error = message;
        return false;
    }

    std::string m_Error;
    TestHost::CHostContext m_Host;
    TestHost::CRecordingComponentHandler m_Handler;
    // Declared before the interface pointers, so those pointers are destroyed first.
    TestHost::CVst3Module m_Module; // destroyed after the pointers below
    PClassInfo m_ClassInfo{};
    // -1 until open() finds an audio effect class.
    int32 m_nClass = -1;
    IPtr<IComponent> m_Component;
    IPtr<IAudioProcessor> m_Processor;
    IPtr<IEditController> m_Controller;
    // Lets the destructor call deactivate only when activate ran.
    bool m_bActive = false;
};

// The JUCE host's parameter table, by VST 3 parameter ID.
std::map<std::string, std::map<std::string, std::string>> juceParameters()
{
    const CRun r = run({"params", bundlePath()});
    // EXPECT rather than ASSERT because the function returns a value; on failure whatever was
    // parsed is still returned.
    EXPECT_TRUE(r.exitedWith(0)) << r.describe();
    const auto table = JuceHostTool::parseTable(r.m_sOut);
    std::map<std::string, std::map<std::string, std::string>> byId;
    // Rows are keyed by their "id" cell, so two rows with the same ID would merge into one entry
    // and the count check in the parameter test would report it.
    for (size_t row = 0; row < table.m_Rows.size(); ++row)
        for (const auto& column : table.m_Header)
            byId[table.cell(row, "id")][column] = table.cell(row, column);
    return byId;
}

// The first parameter that both hosts can set to a plain value: automatable, continuous, not
// the bypass. Its JUCE index and its ID.
std::pair<std::string, ParamID> settableParameter()
{
    // Continuous parameters show 2147483647 (0x7FFFFFFF) steps, the value the parameter test
    // expects for a step count of 0.
    const CRun r = run({"params", bundlePath()});
    const auto table = JuceHostTool::parseTable(r.m_sOut);
    for (size_t row = 0; row < table.m_Rows.size(); ++row)
        if (table.cell(row, "automatable") == "1" && table.cell(row, "steps") == "2147483647" &&
            table.cell(row, "bypass") == "0")
            return {table.cell(row, "index"), static_cast<ParamID>(std::stoul(table.cell(row, "id")))};
    // The fallback lets the caller run on with index "0" and ID 0 after the failure has been
    // recorded.
    ADD_FAILURE() << "no continuous automatable parameter";
    return {"0", 0};
}

// One sample; render pads the rest of the second with zeros.
std::vector<float> impulse() { return {1.0f}; }

} // namespace

TEST(JuceHostAgainstOwnHost, ScanDescribesTheClassAsTheFactoryDoes)
{
    COwnHost own;
    ASSERT_TRUE(own.open()) << own.error();
    PFactoryInfo factoryInfo;
    ASSERT_EQ(own.factory()->getFactoryInfo(&factoryInfo), kResultOk);
    PClassInfo2 info2;
    // The version and subcategories come only from the second factory interface, so the test stops
    // if the factory lacks it.
    FUnknownPtr<IPluginFactory2> factory2(own.factory());
    ASSERT_TRUE(factory2);
    ASSERT_EQ(factory2->getClassInfo2(own.classIndex(), &info2), kResultOk);

    // JUCE's unique ID: h = h * 31 + w over the four words of the class ID.
    const FUID cid(own.classInfo().cid);
    // uint32_t arithmetic wraps modulo 2^32; words 1, 2, 3, 4 give 1, 33, 1026, then 31810,
    // printed as "0x00007c42".
    uint32_t h = 0;
    for (uint32_t w : {cid.getLong1(), cid.getLong2(), cid.getLong3(), cid.getLong4()})
        h = h * 31u + w;
    char uniqueId[16];
    // "0x" plus eight digits and the terminator fit in 16 chars.
    std::snprintf(uniqueId, sizeof uniqueId, "0x%08x", h);

    const CRun r = run({"scan", bundlePath()});
    ASSERT_TRUE(r.exitedWith(0)) << r.describe();
    EXPECT_EQ(keyValue(r.m_sOut, "name"), trimmed(own.classInfo().name));
    EXPECT_EQ(keyValue(r.m_sOut, "manufacturer"), trimmed(factoryInfo.vendor));
    EXPECT_EQ(keyValue(r.m_sOut, "version"), trimmed(info2.version));
    EXPECT_EQ(keyValue(r.m_sOut, "category"), trimmed(info2.subCategories));
    EXPECT_EQ(keyValue(r.m_sOut, "unique_id"), uniqueId);
    EXPECT_EQ(keyValue(r.m_sOut, "num_input_channels"), std::to_string(own.defaultActiveChannels(kInput)));
    EXPECT_EQ(keyValue(r.m_sOut, "num_output_channels"), std::to_string(own.defaultActiveChannels(kOutput)));
}

TEST(JuceHostAgainstOwnHost, EveryParameterReadsTheSameThroughBothHosts)
{
    COwnHost own;
    ASSERT_TRUE(own.open()) << own.error();
    const auto juce = juceParameters();
    IEditController& controller = own.controller();
    // The counts must agree before the loop, so a parameter JUCE lists but the controller lacks
    // still fails the test.
    ASSERT_EQ(juce.size(), static_cast<size_t>(controller.getParameterCount()));

    int bypassCount = 0;
    for (int32 i = 0; i < controller.getParameterCount(); ++i) {
        ParameterInfo info{};
        ASSERT_EQ(controller.getParameterInfo(i, info), kResultOk);
        SCOPED_TRACE("parameter ID " + std::to_string(info.id));
        const auto found = juce.find(std::to_string(info.id));
        ASSERT_NE(found, juce.end()) << "JUCE does not list it";
        const auto& p = found->second;

        // JUCE keeps values as floats and asks for the text of the float it holds.
        const float value = static_cast<float>(controller.getParamNormalized(info.id));
        String128 text{};
        // The text is asked for the float-rounded value, the one JUCE holds, not the controller's
        // double.
        controller.getParamStringByValue(info.id, static_cast<double>(value), text);
        const bool bBypass = (info.flags & ParameterInfo::kIsBypass) != 0;
        bypassCount += bBypass ? 1 : 0;

        EXPECT_EQ(JuceHostTool::unescape(p.at("name")), utf16ToUtf8(info.title));
        EXPECT_EQ(JuceHostTool::unescape(p.at("label")), utf16ToUtf8(info.units));
        // The default is rounded to float first, since that is the precision JUCE reports.
        EXPECT_EQ(p.at("default"), number(static_cast<float>(info.defaultNormalizedValue)));
        EXPECT_EQ(p.at("value"), number(value));
        EXPECT_EQ(JuceHostTool::unescape(p.at("text")), utf16ToUtf8(text));
        // A step count of 0 means continuous and maps to 0x7FFFFFFF; otherwise there are stepCount
        // + 1 values, so a toggle with stepCount 1 expects "2".
        EXPECT_EQ(p.at("steps"), std::to_string(info.stepCount == 0 ? 0x7FFFFFFF : info.stepCount + 1));
        EXPECT_EQ(p.at("discrete"), info.stepCount == 0 ? "0" : "1");
        EXPECT_EQ(p.at("automatable"), (info.flags & ParameterInfo::kCanAutomate) != 0 ? "1" : "0");
        EXPECT_EQ(p.at("bypass"), bBypass ? "1" : "0");
        // A parameter in the root unit shows "-"; otherwise only the text after the last '/' is
        // compared, so "1/3" gives "3" and a unit without a slash is compared whole.
        if (info.unitId == kRootUnitId)
            EXPECT_EQ(p.at("unit"), "-");
        else {
            const std::string unit = p.at("unit");
            const std::string last = unit.substr(unit.rfind('/') == std::string::npos ? 0 : unit.rfind('/') + 1);
            EXPECT_EQ(last, std::to_string(info.unitId));
        }
    }
    EXPECT_LE(bypassCount, 1) << "JUCE can treat only one parameter as the bypass";
}

TEST(JuceHostAgainstOwnHost, StateBytesAreTheSameThroughBothHosts)
{
    // The JUCE index goes to the tool's --param and the ID to our host; both name the same
    // parameter.
    const auto [index, id] = settableParameter();
    std::string ownDefault, ownSet;
    {
        COwnHost own;
        ASSERT_TRUE(own.open()) << own.error();
        ownDefault = own.stateHex();
    }
    {
        COwnHost own;
        ASSERT_TRUE(own.open()) << own.error();
        own.activate();
        // One block of silence carries the change to the processor, which must hold the value
        // before its state is read.
        own.render({}, kBlock, id, kSetValue, true);
        ownSet = own.stateHex();
    }

    const CRun plain = run({"state", bundlePath()});
    EXPECT_TRUE(plain.exitedWith(0)) << plain.describe() << plain.m_sOut;
    EXPECT_EQ(keyValue(plain.m_sOut, "component_state_hex"), ownDefault);

    // The tool addresses the parameter by JUCE index and gets the value in the same text form used
    // for the table.
    const CRun set = run({"state", bundlePath(), "--param", index + "=" + number(kSetValue)});
    EXPECT_TRUE(set.exitedWith(0)) << set.describe() << set.m_sOut;
    EXPECT_EQ(keyValue(set.m_sOut, "component_state_hex"), ownSet);
    // Guards against a parameter that leaves the state unchanged, which would make the set
    // comparison prove nothing.
    EXPECT_NE(ownSet, ownDefault) << "setting the parameter should change the state";
}

TEST(JuceHostAgainstOwnHost, RenderedAudioIsTheSameThroughBothHosts)
{
    const auto [index, id] = settableParameter();
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("jucehost-compare-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string out = (folder / "juce.wav").string();

    struct Case {
        const char* name;
        bool bChange;
    };
    // Each case renders with a fresh instance in each host, so nothing carries over from the
    // previous case.
    for (const Case c : {Case{"defaults", false}, Case{"one parameter set", true}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<float>> own;
        {
            COwnHost host;
            ASSERT_TRUE(host.open()) << host.error();
            host.activate();
            own = host.render(impulse(), kRenderFrames, id, kSetValue, c.bChange);
        }
        // Rate, block size and length match our host's render, so the buffers must line up frame
        // for frame.
        std::vector<std::string> args = {
            "render",  bundlePath(),           "--out",     out, "--impulse", "--rate", std::to_string(kRate),
            "--block", std::to_string(kBlock), "--seconds", "1"};
        if (c.bChange)
            args.insert(args.end(), {"--param", index + "=" + number(kSetValue)});
        const CRun r = run(args);
        ASSERT_TRUE(r.exitedWith(0)) << r.describe();
        EXPECT_EQ(keyValue(r.m_sOut, "non_finite_samples"), "0");
        DecodedAudio juce;
        std::string error;
        ASSERT_TRUE(readAudioFile(out, juce, error)) << error;
        ASSERT_EQ(juce.channels.size(), 2u);
        for (size_t ch = 0; ch < 2; ++ch) {
            ASSERT_EQ(juce.channels[ch].size(), own[ch].size());
            size_t differing = 0, first = 0;
            for (size_t k = 0; k < own[ch].size(); ++k)
                if (std::memcmp(&juce.channels[ch][k], &own[ch][k], sizeof(float)) != 0 && differing++ == 0)
                    first = k;
            EXPECT_EQ(differing, 0u) << "channel " << ch << ": first difference at frame " << first;
        }
    }
    // Not reached when an ASSERT returns early, so the folder is then left behind.
    std::filesystem::remove_all(folder);
}
