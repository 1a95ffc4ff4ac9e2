// The SDK stand-ins (SingleComponentEffect, CPluginFactory, the Linux module entry) and the test
// host, driven through the test plug-in, built into a bundle and loaded as a host loads it.
#include "testpluginids.h"
#include "vst3testhost.h"

#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstunits.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/main/linuxmodulepath.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using TestHost::CHandlerCall;

namespace {

// realpath resolves links and relative parts. On failure the result is an empty string, so a
// comparison with a recorded path simply fails.
std::string realPath(const std::string& path)
{
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

// char16 and char16_t have the same width, so the text is read in place up to its zero terminator.
std::u16string toU16(const char16* text) { return std::u16string(reinterpret_cast<const char16_t*>(text)); }

// Builds an FUID from four 32-bit words, word 0 first.
FUID fuid(const uint32_t (&words)[4]) { return FUID(words[0], words[1], words[2], words[3]); }

const FUID kEffectCid = fuid(TestPlugin::kCidWords);
const FUID kThrowingCid = fuid(TestPlugin::kThrowingCidWords);

// The -1 defaults stay in place when queryModuleInfo returns early, because the message could not
// be made or sent.
struct ModuleInfo {
    std::string path;
    int64 handle = -1;
    int64 inits = -1;
    int64 deinits = -1;
};

// Asks the test plug-in, through a host message made as a plug-in makes one, what the module
// entry recorded.
ModuleInfo queryModuleInfo(FUnknown* effect, TestHost::CHostContext& host)
{
    ModuleInfo info;
    IPtr<IMessage> message;
    {
        void* obj = nullptr;
        TUID cid;
        IMessage::iid.toTUID(cid);
        // The host context makes the message, with IMessage's iid used as both the class ID and
        // the interface ID.
        if (host.createInstance(cid, cid, &obj) != kResultOk)
            return info;
        // owned() takes over the reference createInstance returned, so the message is released
        // once when message goes.
        message = owned(static_cast<IMessage*>(obj));
    }
    message->setMessageID(TestPlugin::kModuleInfoMessage);
    FUnknownPtr<IConnectionPoint> connection(effect);
    // The message goes straight to the effect's IConnectionPoint; no peer connection is set up.
    if (!connection || connection->notify(message) != kResultOk)
        return info;
    IAttributeList* attributes = message->getAttributes();
    const void* data = nullptr;
    uint32 size = 0;
    // path arrives as binary without a terminator, so it is copied by size.
    if (attributes->getBinary("path", data, size) == kResultOk)
        info.path.assign(static_cast<const char*>(data), size);
    attributes->getInt("handle", info.handle);
    attributes->getInt("inits", info.inits);
    attributes->getInt("deinits", info.deinits);
    return info;
}

class SdkStandins : public ::testing::Test {
protected:
    // Every fixture test starts with the bundle loaded. A failed load stops the test and prints
    // the loader's error text.
    void SetUp() override { ASSERT_TRUE(module.load(TEST_PLUGIN_BUNDLE)) << module.error(); }

    // The effect is created but not initialised, and the caller owns the reference.
    IPtr<IComponent> createEffect() { return module.create<IComponent>(kEffectCid.toTUID()); }

    // An initialised effect, released (and terminated) before the module goes.
    IPtr<IComponent> initialisedEffect()
    {
        IPtr<IComponent> effect = createEffect();
        // Only effects whose initialise succeeded are kept, so TearDown terminates just those.
        if (effect && effect->initialize(&host) == kResultOk)
            initialised.push_back(effect);
        return effect;
    }

    void TearDown() override
    {
        // This runs while the module is still loaded. The fixture's members are destroyed
        // afterwards in reverse declaration order, so initialised goes before module.
        for (auto& effect : initialised)
            effect->terminate();
        initialised.clear();
    }

    // This is the host context passed to initialize. Its reference count shows whether an effect
    // still holds it.
    TestHost::CHostContext host;
    // Declared before every pointer to the module's objects, so it is destroyed after them.
    TestHost::CVst3Module module;
    // Holds one reference to each initialised effect. It is declared after module, so it is
    // destroyed first.
    std::vector<IPtr<IComponent>> initialised;
};

//------------------------------------------------------------------------
// Factory
//------------------------------------------------------------------------
TEST_F(SdkStandins, FactoryDescribesItsClassesInAllThreeForms)
{
    IPluginFactory* factory = module.factory();
    PFactoryInfo fi;
    ASSERT_EQ(factory->getFactoryInfo(&fi), kResultOk);
    EXPECT_STREQ(fi.vendor, "Tarnwick Tests");
    EXPECT_STREQ(fi.url, "https://example.invalid");
    EXPECT_STREQ(fi.email, "");
    EXPECT_EQ(fi.flags, 16);

    // The duplicate registration of the effect's class ID was refused.
    ASSERT_EQ(factory->countClasses(), 2);

    // These are the 16 bytes the effect's class ID must occupy in all three info structures.
    const unsigned char effectCid[16] = {0x7A, 0x3B, 0x1C, 0x01, 0x2D, 0x4E, 0x5F, 0x60,
                                         0x71, 0x82, 0x93, 0x04, 0xA5, 0xB6, 0xC7, 0xD8};
    PClassInfo ci;
    ASSERT_EQ(factory->getClassInfo(0, &ci), kResultOk);
    EXPECT_EQ(std::memcmp(ci.cid, effectCid, 16), 0);
    // 0x7FFFFFFF is the SDK's many-instances cardinality.
    EXPECT_EQ(ci.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(ci.category, "Audio Module Class");
    EXPECT_STREQ(ci.name, "Test Effect");

    // getClassInfo2 and getClassInfoUnicode are reached through IPluginFactory3, which extends
    // IPluginFactory2.
    FUnknownPtr<IPluginFactory3> factory3(factory);
    ASSERT_TRUE(factory3);
    PClassInfo2 c2;
    ASSERT_EQ(factory3->getClassInfo2(0, &c2), kResultOk);
    EXPECT_EQ(std::memcmp(c2.cid, effectCid, 16), 0);
    EXPECT_STREQ(c2.subCategories, "Fx|Delay");
    EXPECT_STREQ(c2.vendor, "Test Maker");
    EXPECT_STREQ(c2.version, "2.3.4.15");
    // For this class the factory reports an empty SDK version and class flags 0.
    EXPECT_STREQ(c2.sdkVersion, "");
    EXPECT_EQ(c2.classFlags, 0u);

    PClassInfoW cw;
    ASSERT_EQ(factory3->getClassInfoUnicode(0, &cw), kResultOk);
    EXPECT_EQ(std::memcmp(cw.cid, effectCid, 16), 0);
    EXPECT_EQ(cw.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(cw.category, "Audio Module Class");
    EXPECT_EQ(toU16(cw.name), u"Test Effect");
    EXPECT_EQ(toU16(cw.vendor), u"Test Maker");
    EXPECT_EQ(toU16(cw.version), u"2.3.4.15");
    EXPECT_EQ(toU16(cw.sdkVersion), u"");
    EXPECT_STREQ(cw.subCategories, "Fx|Delay");
}

TEST_F(SdkStandins, OverlongUtf8NameIsCutTerminatedAndConverted)
{
    // The registration carried 64 name bytes without a terminator; the factory keeps 63.
    PClassInfo2 c2;
    FUnknownPtr<IPluginFactory2> factory2(module.factory());
    ASSERT_EQ(factory2->getClassInfo2(1, &c2), kResultOk);
    // 63 bytes plus the terminator fill the 64-byte name field.
    ASSERT_EQ(std::strlen(c2.name), 63u);
    // The kept bytes are the registered name's first 63 bytes, unchanged.
    EXPECT_EQ(std::string(c2.name), std::string(TestPlugin::kThrowingName, 63));
    EXPECT_STREQ(c2.vendor, "V\xC3\xA9ndor");
    EXPECT_EQ(c2.cardinality, 1);

    PClassInfoW cw;
    FUnknownPtr<IPluginFactory3> factory3(module.factory());
    ASSERT_EQ(factory3->getClassInfoUnicode(1, &cw), kResultOk);
    // \U0001D11E lies above U+FFFF, so in this u"" literal it takes two char16_t units.
    const std::u16string expected = u"\u00DCn\u00EFcode \U0001D11E " + std::u16string(48, u'x');
    EXPECT_EQ(toU16(cw.name), expected);
    EXPECT_EQ(toU16(cw.vendor), u"V\u00E9ndor");
    EXPECT_EQ(toU16(cw.version), u"2.0");
    EXPECT_STREQ(cw.subCategories, "Fx|Delay");
}

TEST_F(SdkStandins, FactoryAnswersBadRequestsWithoutCrashing)
{
    FUnknownPtr<IPluginFactory3> factory(module.factory());
    PClassInfo ci;
    PClassInfo2 c2;
    PClassInfoW cw;
    // -1 and INT_MIN lie below the range, 2 is one past the last of the two classes, and INT_MAX
    // is at the far end.
    for (int32 index : {-1, 2, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(factory->getClassInfo(index, &ci), kInvalidArgument);
        EXPECT_EQ(factory->getClassInfo2(index, &c2), kInvalidArgument);
        EXPECT_EQ(factory->getClassInfoUnicode(index, &cw), kInvalidArgument);
    }
    EXPECT_EQ(factory->getFactoryInfo(nullptr), kInvalidArgument);
    EXPECT_EQ(factory->getClassInfo(0, nullptr), kInvalidArgument);
    EXPECT_EQ(factory->getClassInfo2(0, nullptr), kInvalidArgument);
    EXPECT_EQ(factory->getClassInfoUnicode(0, nullptr), kInvalidArgument);

    TUID cid, iid;
    kEffectCid.toTUID(cid);
    IComponent::iid.toTUID(iid);
    // obj starts out non-null, so the test can see a refused call set it to nullptr.
    void* obj = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(factory->createInstance(nullptr, iid, &obj), kInvalidArgument);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(factory->createInstance(cid, nullptr, &obj), kInvalidArgument);
    EXPECT_EQ(factory->createInstance(cid, iid, nullptr), kInvalidArgument);

    // No class or interface here uses this TUID, so it serves as both an unknown class ID and an
    // unknown interface ID.
    const TUID unknown = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    obj = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(factory->createInstance(unknown, iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    // A class that does not offer the interface: nothing handed out, nothing leaked.
    obj = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(factory->createInstance(cid, unknown, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    // A create function that throws: the exception stays inside the module.
    kThrowingCid.toTUID(cid);
    // The thrown exception becomes kOutOfMemory instead of crossing the module boundary.
    EXPECT_EQ(factory->createInstance(cid, iid, &obj), kOutOfMemory);
    EXPECT_EQ(obj, nullptr);
}

TEST_F(SdkStandins, GetPluginFactoryHandsOutTheSameFactoryWithOneMoreReference)
{
    using GetFactoryProc = IPluginFactory*(PLUGIN_API*)();
    // symbol() looks up the export by name in the loaded module, and the cast gives it
    // GetPluginFactory's signature.
    auto getFactory = reinterpret_cast<GetFactoryProc>(module.symbol("GetPluginFactory"));
    ASSERT_NE(getFactory, nullptr);
    IPluginFactory* again = getFactory();
    EXPECT_EQ(again, module.factory());
    // The loader holds one reference, this call added the second; addRef shows the count.
    EXPECT_EQ(again->addRef(), 3u);
    // The first release balances the addRef above and the second the reference getFactory() added,
    // which leaves the loader's reference.
    again->release();
    again->release();
    // The factory still answers after both releases, so the loader's reference kept it alive.
    EXPECT_EQ(again->countClasses(), 2);
}

TEST_F(SdkStandins, ModuleExportsOnlyItsThreeEntryPoints)
{
    for (const char* name : {"GetPluginFactory", "ModuleEntry", "ModuleExit"})
        EXPECT_NE(module.symbol(name), nullptr) << name;
    // Exported globals would be shared with every other module a host opens globally.
    for (const char* name : {"gPath", "moduleHandle", "_Z10InitModulev", "_Z12DeinitModulev",
                             "_ZN9Steinberg14gPluginFactoryE", "_ZN9Steinberg7FUnknown3iidE"})
        EXPECT_EQ(module.symbol(name), nullptr) << name;
}

//------------------------------------------------------------------------
// SingleComponentEffect: identity and interfaces
//------------------------------------------------------------------------
TEST_F(SdkStandins, EveryInterfaceViewReachesTheOneObject)
{
    IPtr<IComponent> a = createEffect();
    // Two separate creations are made so their identities can be compared.
    IPtr<IComponent> b = createEffect();
    ASSERT_TRUE(a && b);
    // A new instance carries exactly the reference the factory handed over.
    EXPECT_EQ(a->addRef(), 2u);
    a->release();

    // Querying FUnknown gives the identity pointer. Two instances must differ, and every interface
    // of one instance must lead back to that instance's identity.
    FUnknownPtr<FUnknown> identityA(a);
    FUnknownPtr<FUnknown> identityB(b);
    EXPECT_NE(identityA.get(), identityB.get());

    // These are all the interfaces the effect must answer. Each successful query adds a reference,
    // which the loop releases.
    const TUID* iids[] = {&FUnknown::iid.toTUID(),        &IPluginBase::iid.toTUID(),
                          &IComponent::iid.toTUID(),      &IAudioProcessor::iid.toTUID(),
                          &IEditController::iid.toTUID(), &IEditController2::iid.toTUID(),
                          &IUnitInfo::iid.toTUID(),       &IConnectionPoint::iid.toTUID()};
    for (size_t i = 0; i < sizeof(iids) / sizeof(iids[0]); ++i) {
        SCOPED_TRACE(i);
        const TUID* iid = iids[i];
        void* obj = nullptr;
        ASSERT_EQ(a->queryInterface(*iid, &obj), kResultOk);
        auto* unknown = static_cast<FUnknown*>(obj);
        FUnknownPtr<FUnknown> identity(unknown);
        EXPECT_EQ(identity.get(), identityA.get());
        // This releases the reference queryInterface added; identity holds a reference of its own.
        unknown->release();
    }
    void* obj = reinterpret_cast<void*>(0x1);
    const TUID unknown = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(a->queryInterface(unknown, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    // A null interface ID and a null out-pointer are each answered with kInvalidArgument, not
    // kNoInterface.
    EXPECT_EQ(a->queryInterface(nullptr, &obj), kInvalidArgument);
    EXPECT_EQ(a->queryInterface(unknown, nullptr), kInvalidArgument);

    TUID controller = {};
    // The controller lives in the same object, and getControllerClassId reports kNotImplemented
    // instead of a class ID.
    EXPECT_EQ(a->getControllerClassId(controller), kNotImplemented);
    EXPECT_EQ(a->setIoMode(kSimple), kNotImplemented);
}

TEST_F(SdkStandins, InitializeTwiceIsRefusedAndTerminateReleasesTheHost)
{
    // Declared before effect, so it is destroyed after effect has let go of it.
    TestHost::CRecordingComponentHandler handler;
    IPtr<IComponent> effect = createEffect();
    ASSERT_EQ(effect->initialize(&host), kResultOk);
    EXPECT_EQ(effect->initialize(&host), kResultFalse);
    FUnknownPtr<IEditController> controller(effect);
    ASSERT_EQ(controller->setComponentHandler(&handler), kResultTrue);
    // A count above 1 shows the effect holds the host context and the handler besides the test's
    // own reference.
    EXPECT_GT(host.refCount(), 1u);
    EXPECT_GT(handler.refCount(), 1u);

    ASSERT_EQ(effect->terminate(), kResultOk);
    // Back to 1, so terminate dropped both the host context and the handler.
    EXPECT_EQ(host.refCount(), 1u);
    EXPECT_EQ(handler.refCount(), 1u);
    // terminate also empties the buses and parameters, which is why initialize can add them again
    // below.
    EXPECT_EQ(effect->getBusCount(kAudio, kInput), 0);
    EXPECT_EQ(effect->getBusCount(kEvent, kInput), 0);
    EXPECT_EQ(controller->getParameterCount(), 0);

    // Terminated, it can be initialised again, with the same buses and parameters as before.
    ASSERT_EQ(effect->initialize(&host), kResultOk);
    EXPECT_EQ(effect->getBusCount(kAudio, kInput), 2);
    EXPECT_EQ(controller->getParameterCount(), 4);
    EXPECT_EQ(effect->terminate(), kResultOk);
}

//------------------------------------------------------------------------
// Buses and arrangements
//------------------------------------------------------------------------
TEST_F(SdkStandins, BusesAreListedAsAdded)
{
    IPtr<IComponent> effect = initialisedEffect();
    ASSERT_TRUE(effect);

    struct Expected {
        MediaType type;
        BusDirection dir;
        int32 index;
        const char16_t* name;
        int32 channels;
        BusType busType;
        uint32 flags;
    };
    // Buses are listed in the order they were added, and index is the position within each media
    // type and direction.
    const Expected buses[] = {
        {kAudio, kInput, 0, u"Stereo In", 2, kMain, BusInfo::kDefaultActive},
        {kAudio, kInput, 1, u"Side Chain", 1, kAux, 0},
        {kAudio, kOutput, 0, u"Stereo Out", 2, kMain, BusInfo::kDefaultActive},
        {kEvent, kInput, 0, u"MIDI In", 16, kMain, BusInfo::kDefaultActive},
    };
    EXPECT_EQ(effect->getBusCount(kAudio, kInput), 2);
    EXPECT_EQ(effect->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(effect->getBusCount(kEvent, kInput), 1);
    // There are no event outputs, so any index there is out of range.
    EXPECT_EQ(effect->getBusCount(kEvent, kOutput), 0);
    for (const Expected& e : buses) {
        SCOPED_TRACE(e.index);
        BusInfo info{};
        ASSERT_EQ(effect->getBusInfo(e.type, e.dir, e.index, info), kResultTrue);
        EXPECT_EQ(info.mediaType, e.type);
        EXPECT_EQ(info.direction, e.dir);
        EXPECT_EQ(toU16(info.name), e.name);
        EXPECT_EQ(info.channelCount, e.channels);
        EXPECT_EQ(info.busType, e.busType);
        EXPECT_EQ(info.flags, e.flags);
    }
}

TEST_F(SdkStandins, BusRequestsOutOfRangeAreInvalidArguments)
{
    IPtr<IComponent> effect = initialisedEffect();
    ASSERT_TRUE(effect);
    FUnknownPtr<IAudioProcessor> processor(effect);

    struct Request {
        MediaType type;
        BusDirection dir;
        int32 index;
    };
    // The list holds indexes past each list's end, the unknown media type and direction 7, all -1
    // with INT_MIN, and more. Every bus call must refuse each of them.
    const Request bad[] = {
        {kAudio, kInput, -1}, {kAudio, kInput, 2}, {kAudio, kOutput, 1}, {kEvent, kInput, 1},
        {kEvent, kOutput, 0}, {kAudio, 7, 0},      {7, kInput, 0},       {-1, -1, INT_MIN},
    };
    for (const Request& r : bad) {
        SCOPED_TRACE(testing::Message() << r.type << "/" << r.dir << "/" << r.index);
        BusInfo info{};
        EXPECT_EQ(effect->getBusInfo(r.type, r.dir, r.index, info), kInvalidArgument);
        EXPECT_EQ(effect->activateBus(r.type, r.dir, r.index, true), kInvalidArgument);
        // 12345 is a marker: a refused getBusArrangement must leave arr untouched.
        SpeakerArrangement arr = 12345;
        // Only audio buses have arrangements.
        if (r.type == kAudio) {
            EXPECT_EQ(processor->getBusArrangement(r.dir, r.index, arr), kInvalidArgument);
            EXPECT_EQ(arr, 12345u);
        }
    }
    // Valid indexes succeed, here switching the side chain on and the event input off.
    EXPECT_EQ(effect->activateBus(kAudio, kInput, 1, true), kResultTrue);
    EXPECT_EQ(effect->activateBus(kEvent, kInput, 0, false), kResultTrue);
    RoutingInfo in{}, out{};
    EXPECT_EQ(effect->getRoutingInfo(in, out), kNotImplemented);
}

TEST_F(SdkStandins, SetBusArrangementsNeedsOneArrangementPerBus)
{
    IPtr<IComponent> effect = initialisedEffect();
    FUnknownPtr<IAudioProcessor> processor(effect);
    ASSERT_TRUE(processor);

    // Reads one bus's arrangement and fails the test if the request is refused.
    auto arrangement = [&](BusDirection dir, int32 index) {
        SpeakerArrangement arr = 0;
        EXPECT_EQ(processor->getBusArrangement(dir, index, arr), kResultTrue);
        return arr;
    };
    EXPECT_EQ(arrangement(kInput, 0), SpeakerArr::kStereo);
    EXPECT_EQ(arrangement(kInput, 1), SpeakerArr::kMono);
    EXPECT_EQ(arrangement(kOutput, 0), SpeakerArr::kStereo);

    // Every bus gets a layout different from its current one, so an accepted call shows on each
    // bus.
    SpeakerArrangement ins[2] = {SpeakerArr::kMono, SpeakerArr::kStereo};
    SpeakerArrangement outs[1] = {SpeakerArr::kMono};
    struct Case {
        int32 numIns;
        int32 numOuts;
        bool nullIns;
        bool nullOuts;
        tresult result;
    };
    // Counts must equal the bus counts, 2 inputs and 1 output. Other counts give kResultFalse,
    // while negative counts or a missing array with a count give kInvalidArgument.
    const Case refused[] = {
        {1, 1, false, false, kResultFalse}, // fewer inputs than buses
        {2, 0, false, false, kResultFalse}, // no output
        {0, 0, false, false, kResultFalse},
        {-1, 1, false, false, kInvalidArgument},
        {2, -1, false, false, kInvalidArgument},
        {2, 1, true, false, kInvalidArgument}, // counted arrangements, but no array
        {2, 1, false, true, kInvalidArgument},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(testing::Message() << c.numIns << " in, " << c.numOuts << " out");
        EXPECT_EQ(
            processor->setBusArrangements(c.nullIns ? nullptr : ins, c.numIns, c.nullOuts ? nullptr : outs, c.numOuts),
            c.result);
        // Nothing changed.
        EXPECT_EQ(arrangement(kInput, 0), SpeakerArr::kStereo);
        EXPECT_EQ(arrangement(kOutput, 0), SpeakerArr::kStereo);
    }

    // With exactly one arrangement per bus, every bus takes its new layout.
    ASSERT_EQ(processor->setBusArrangements(ins, 2, outs, 1), kResultTrue);
    EXPECT_EQ(arrangement(kInput, 0), SpeakerArr::kMono);
    EXPECT_EQ(arrangement(kInput, 1), SpeakerArr::kStereo);
    EXPECT_EQ(arrangement(kOutput, 0), SpeakerArr::kMono);
    BusInfo info{};
    ASSERT_EQ(effect->getBusInfo(kAudio, kInput, 1, info), kResultTrue);
    // The bus info follows the arrangement: stereo on input 1 means 2 channels.
    EXPECT_EQ(info.channelCount, 2);
}

//------------------------------------------------------------------------
// Processing setup
//------------------------------------------------------------------------
TEST_F(SdkStandins, SetupProcessingStoresOnlySampleSizesTheEffectCanProcess)
{
    IPtr<IComponent> effect = initialisedEffect();
    FUnknownPtr<IAudioProcessor> processor(effect);
    ASSERT_TRUE(processor);

    EXPECT_EQ(processor->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(processor->canProcessSampleSize(kSample64), kResultFalse);
    // An unknown sample size such as -1 is answered kResultFalse rather than an error code.
    EXPECT_EQ(processor->canProcessSampleSize(-1), kResultFalse);

    // The test plug-in's tail is one second at the stored rate: 44100 Hz until the host sets one.
    EXPECT_EQ(processor->getTailSamples(), 44100u);

    // Fields in order: process mode, sample size, maximum block size, sample rate.
    ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    EXPECT_EQ(processor->getTailSamples(), 48000u);

    ProcessSetup wide{kOffline, kSample64, 256, 96000.0};
    // The 64-bit setup is refused as a whole, so the rate stays 48000, as the tail shows.
    EXPECT_EQ(processor->setupProcessing(wide), kResultFalse);
    EXPECT_EQ(processor->getTailSamples(), 48000u);

    // The effect is activated before processing starts, and the two are undone in reverse order.
    EXPECT_EQ(effect->setActive(true), kResultOk);
    EXPECT_EQ(processor->setProcessing(true), kResultOk);
    EXPECT_EQ(processor->getLatencySamples(), 0u);
    EXPECT_EQ(processor->setProcessing(false), kResultOk);
    EXPECT_EQ(effect->setActive(false), kResultOk);
}

TEST_F(SdkStandins, ProcessRunsOnTheHostBuffersAndParameterChanges)
{
    IPtr<IComponent> effect = initialisedEffect();
    FUnknownPtr<IAudioProcessor> processor(effect);
    ASSERT_TRUE(processor);
    ProcessSetup setup{kRealtime, kSample32, 64, 48000.0};
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(effect->setActive(true), kResultOk);

    // Input buses have 2 and 1 channels and the output has 2, with room for 64 samples per
    // channel.
    TestHost::CProcessBuffers buffers({2, 1}, {2}, 64);
    TestHost::CParameterChanges changes;
    buffers.data().inputParameterChanges = &changes;
    // Only 16 of the 64 samples form the block, so samples 16 and beyond show whether process
    // stays within numSamples.
    buffers.setNumSamples(16);
    buffers.fillInputs(0.5f);
    // 9.0 marks output samples that process must not touch.
    buffers.fillOutputs(9.0f);
    // Added first at offset 3, but the queue keeps points ordered by offset, so this point ends up
    // last.
    changes.addChange(TestPlugin::kGainId, 3, 0.5);
    changes.addChange(TestPlugin::kGainId, 0, 0.25); // ordered before the first point
    ASSERT_EQ(processor->process(buffers.data()), kResultOk);
    for (int32 ch = 0; ch < 2; ++ch) {
        // The test plug-in applies the block's last point: 0.5 * 0.5.
        EXPECT_EQ(buffers.output(0, ch)[0], 0.25f);
        EXPECT_EQ(buffers.output(0, ch)[15], 0.25f);
        EXPECT_EQ(buffers.output(0, ch)[16], 9.0f); // beyond the block: untouched
    }

    // In place: the result lands in the input's memory.
    buffers.makeInPlace();
    // With no changes, the gain stays at 0.5 from the last block, and 0.5 input times 0.5 gives
    // 0.25 in the input memory.
    changes.clear();
    ASSERT_EQ(processor->process(buffers.data()), kResultOk);
    EXPECT_EQ(buffers.input(0, 0)[0], 0.25f);
    EXPECT_EQ(buffers.input(0, 1)[15], 0.25f);
    EXPECT_EQ(effect->setActive(false), kResultOk);
}

//------------------------------------------------------------------------
// State
//------------------------------------------------------------------------
TEST_F(SdkStandins, OneStateServesComponentAndController)
{
    IPtr<IComponent> source = initialisedEffect();
    FUnknownPtr<IEditController> sourceController(source);
    ASSERT_TRUE(sourceController);
    // The gain is set through the controller face before either state is saved.
    ASSERT_EQ(sourceController->setParamNormalized(TestPlugin::kGainId, 0.375), kResultTrue);

    MemoryStream fromComponent, fromController;
    ASSERT_EQ(source->getState(&fromComponent), kResultOk);
    ASSERT_EQ(sourceController->getState(&fromController), kResultOk);
    // kStateSize fixes the state's length, so a change to the state layout must change it too.
    ASSERT_EQ(fromComponent.getSize(), TestPlugin::kStateSize);
    ASSERT_EQ(fromController.getSize(), fromComponent.getSize());
    EXPECT_EQ(std::memcmp(fromComponent.getData(), fromController.getData(), TestPlugin::kStateSize), 0);

    // Restored through the controller's face into a fresh instance.
    IPtr<IComponent> target = initialisedEffect();
    FUnknownPtr<IEditController> targetController(target);
    int64 pos = 0;
    // Each stream is rewound before it is read, because getState left the position at its end.
    fromComponent.seek(0, IBStream::kIBSeekSet, &pos);
    // Saved by the component, restored through the controller into a different instance.
    ASSERT_EQ(targetController->setState(&fromComponent), kResultOk);
    EXPECT_EQ(targetController->getParamNormalized(TestPlugin::kGainId), 0.375);

    // And through the component's face.
    ASSERT_EQ(sourceController->setParamNormalized(TestPlugin::kGainId, 0.0), kResultTrue);
    fromController.seek(0, IBStream::kIBSeekSet, &pos);
    ASSERT_EQ(source->setState(&fromController), kResultOk);
    EXPECT_EQ(sourceController->getParamNormalized(TestPlugin::kGainId), 0.375);
}

//------------------------------------------------------------------------
// Host-side recording
//------------------------------------------------------------------------
TEST_F(SdkStandins, ComponentHandlerRecordsEditsRestartsAndListChangesInOrder)
{
    IPtr<IComponent> effect = initialisedEffect();
    FUnknownPtr<IEditController> controller(effect);
    FUnknownPtr<IConnectionPoint> connection(effect);
    ASSERT_TRUE(controller && connection);

    TestHost::CRecordingComponentHandler handler;
    ASSERT_EQ(controller->setComponentHandler(&handler), kResultTrue);
    // newMessage builds a message with the given ID, and owned() takes over its reference.
    IPtr<IMessage> message = owned(host.newMessage(TestPlugin::kEditMessage));
    ASSERT_EQ(connection->notify(message), kResultOk);

    // Begin and end carry value 0 and perform carries 0.25. The restart carries its flags, and the
    // list change carries the program list ID and 2.
    const std::vector<CHandlerCall> expected = {
        {CHandlerCall::kBeginEdit, TestPlugin::kGainId, 0.0, 0},
        {CHandlerCall::kPerformEdit, TestPlugin::kGainId, 0.25, 0},
        {CHandlerCall::kEndEdit, TestPlugin::kGainId, 0.0, 0},
        {CHandlerCall::kRestartComponent, 0, 0.0, kParamValuesChanged},
        {CHandlerCall::kNotifyProgramListChange, TestPlugin::kProgramId, 0.0, 2},
    };
    EXPECT_EQ(handler.calls(), expected);
    EXPECT_EQ(handler.count(CHandlerCall::kPerformEdit, TestPlugin::kGainId), 1u);
    EXPECT_EQ(handler.restartFlags(), kParamValuesChanged);

    // A host without a unit handler: the list change goes nowhere, the edits still arrive.
    TestHost::CRecordingComponentHandler plain(false);
    ASSERT_EQ(controller->setComponentHandler(&plain), kResultTrue);
    // Replacing the handler let go of the first one, whose count is back to its own single
    // reference.
    EXPECT_EQ(handler.refCount(), 1u);
    ASSERT_EQ(connection->notify(message), kResultOk);
    // Four calls arrive: the three edits and the restart, without the list change.
    EXPECT_EQ(plain.calls().size(), 4u);
    EXPECT_EQ(plain.count(CHandlerCall::kNotifyProgramListChange), 0u);
    // A null handler is accepted and lets go of the previous one.
    ASSERT_EQ(controller->setComponentHandler(nullptr), kResultTrue);
    EXPECT_EQ(plain.refCount(), 1u);
}

TEST_F(SdkStandins, MessagesWithoutAttributesOrWithoutAnyMessageAreRefused)
{
    // This message lives on the stack: its reference counting does nothing and it has no attribute
    // list.
    struct Bare : IMessage {
        const char* PLUGIN_API getMessageID() override { return "TextMessage"; }
        void PLUGIN_API setMessageID(const char*) override {}
        IAttributeList* PLUGIN_API getAttributes() override { return nullptr; }
        tresult PLUGIN_API queryInterface(const TUID, void** obj) override
        {
            *obj = nullptr;
            return kNoInterface;
        }
        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }
    } bare;

    IPtr<IComponent> effect = initialisedEffect();
    FUnknownPtr<IConnectionPoint> connection(effect);
    EXPECT_EQ(connection->notify(nullptr), kInvalidArgument);
    // A message without attributes gets kResultFalse, unlike a null message, which gets
    // kInvalidArgument.
    EXPECT_EQ(connection->notify(&bare), kResultFalse);
}

TEST_F(SdkStandins, ControllerLookupsOutOfRangeAndNullTextsAreRefused)
{
    IPtr<IComponent> effect = initialisedEffect();
    FUnknownPtr<IEditController> controller(effect);
    FUnknownPtr<IUnitInfo> units(effect);
    ASSERT_EQ(controller->getParameterCount(), 4);
    ParameterInfo info{};
    // Valid indexes run from 0 to 3, so all four of these lie outside.
    for (int32 index : {-1, 4, INT_MAX, INT_MIN})
        EXPECT_EQ(controller->getParameterInfo(index, info), kResultFalse) << index;
    EXPECT_EQ(controller->getParameterInfo(3, info), kResultTrue);
    UnitInfo unit{};
    ASSERT_EQ(units->getUnitCount(), 2);
    // There are two units, so 2 is the first index past the end.
    for (int32 index : {-1, 2, 5})
        EXPECT_EQ(units->getUnitInfo(index, unit), kResultFalse) << index;

    // A list parameter's text of a value below 0 would be an entry before the first.
    String128 text{};
    // -0.5 lies below the list's range and has no text.
    EXPECT_EQ(controller->getParamStringByValue(TestPlugin::kModeId, -0.5, text), kResultFalse);
    EXPECT_EQ(controller->getParamStringByValue(TestPlugin::kModeId, 0.75, text), kResultTrue);
    EXPECT_EQ(toU16(text), u"Inverted");
    EXPECT_EQ(controller->getParamStringByValue(TestPlugin::kGainId, 0.5, nullptr), kResultFalse);
    ParamValue value = 0.0;
    EXPECT_EQ(controller->getParamValueByString(TestPlugin::kGainId, nullptr, value), kResultFalse);
    // Parsing the text back gives 1.0, that entry's normalised value, not the 0.75 the text came
    // from.
    EXPECT_EQ(controller->getParamValueByString(TestPlugin::kModeId, text, value), kResultTrue);
    EXPECT_EQ(value, 1.0);
}

TEST(TestHostQueues, PointsStayOrderedByOffsetAndRepeatedOffsetsReplace)
{
    struct Step {
        int32 offset;
        double value;
        int32 index;
    };
    // Points arrive out of order, and each addPoint answers where the point now sits. Traced: 10
    // at 0; 2 at 0, pushing 10 to 1; 30 at 2; 10 again replaces the value at 1 without adding a
    // point; 0 at 0, giving four points.
    const Step steps[] = {{10, 0.1, 0}, {2, 0.2, 0}, {30, 0.3, 2}, {10, 0.4, 1}, {0, 0.5, 0}};
    TestHost::CParameterChanges changes;
    int32 queueIndex = -1;
    IParamValueQueue* queue = changes.addParameterData(42, queueIndex);
    EXPECT_EQ(queueIndex, 0);
    for (const Step& s : steps) {
        int32 index = -1;
        ASSERT_EQ(queue->addPoint(s.offset, s.value, index), kResultTrue);
        EXPECT_EQ(index, s.index) << "offset " << s.offset;
    }
    // The final order is 0, 2, 10, 30, and offset 10 holds 0.4, the later of its two values.
    const int32 offsets[] = {0, 2, 10, 30};
    const double values[] = {0.5, 0.2, 0.4, 0.3};
    ASSERT_EQ(queue->getPointCount(), 4);
    for (int32 i = 0; i < 4; ++i) {
        int32 offset = -1;
        ParamValue value = -1;
        ASSERT_EQ(queue->getPoint(i, offset, value), kResultTrue);
        EXPECT_EQ(offset, offsets[i]);
        EXPECT_EQ(value, values[i]);
    }
    int32 offset = 0;
    ParamValue value = 0;
    // 4 is one past the last point.
    EXPECT_EQ(queue->getPoint(4, offset, value), kInvalidArgument);
    EXPECT_EQ(queue->getPoint(-1, offset, value), kInvalidArgument);

    // Asking again for ID 42 returns the existing queue instead of adding a second one.
    EXPECT_EQ(changes.addParameterData(42, queueIndex), queue);
    IParamValueQueue* second = changes.addParameterData(7, queueIndex);
    EXPECT_EQ(queueIndex, 1);
    EXPECT_EQ(changes.getParameterData(1), second);
    EXPECT_EQ(changes.getParameterData(2), nullptr);
    EXPECT_EQ(changes.getParameterData(-1), nullptr);
    // lastValue is the value at the highest offset, 30, not that of the last point added.
    EXPECT_EQ(changes.lastValue(42), 0.3);
}

//------------------------------------------------------------------------
// Module entry
//------------------------------------------------------------------------
TEST_F(SdkStandins, ModuleEntryRecordsTheBundleAndCountsNestedEntries)
{
    // The effect is only created, never initialised; the module-info message works without
    // initialize.
    IPtr<IComponent> effect = createEffect();
    ASSERT_TRUE(effect);

    ModuleInfo info = queryModuleInfo(effect, host);
    // The module entry records the resolved bundle folder, so it is compared with realpath of the
    // bundle.
    EXPECT_EQ(info.path, realPath(TEST_PLUGIN_BUNDLE));
    EXPECT_EQ(info.handle, static_cast<int64>(reinterpret_cast<intptr_t>(module.handle())));
    // One initialisation, from the loader's ModuleEntry call, and no deinitialisation yet.
    EXPECT_EQ(info.inits, 1);
    EXPECT_EQ(info.deinits, 0);

    // A nested entry and its exit only count.
    EXPECT_TRUE(module.callModuleEntry());
    EXPECT_TRUE(module.callModuleExit());
    info = queryModuleInfo(effect, host);
    EXPECT_EQ(info.inits, 1);
    EXPECT_EQ(info.deinits, 0);
    EXPECT_EQ(info.path, realPath(TEST_PLUGIN_BUNDLE));

    // The last exit deinitialises and forgets the bundle; an exit too many changes nothing.
    EXPECT_TRUE(module.callModuleExit());
    info = queryModuleInfo(effect, host);
    EXPECT_EQ(info.deinits, 1);
    EXPECT_EQ(info.path, "");
    EXPECT_EQ(info.handle, 0);
    // The count is already zero, so this exit is refused.
    EXPECT_FALSE(module.callModuleExit());

    // Entered again, the module initialises again (and the loader's exit is owed once more).
    EXPECT_TRUE(module.callModuleEntry());
    info = queryModuleInfo(effect, host);
    EXPECT_EQ(info.inits, 2);
    EXPECT_EQ(info.deinits, 1);
    EXPECT_EQ(info.path, realPath(TEST_PLUGIN_BUNDLE));
}

TEST(ModuleEntry, FailedInitialisationLeavesTheModuleUnentered)
{
    TestHost::CHostContext host;
    TestHost::CVst3Module module;
    // Set before load so the loader's ModuleEntry call sees it and InitModule fails.
    setenv(TestPlugin::kFailInitEnv, "1", 1);
    EXPECT_FALSE(module.load(TEST_PLUGIN_BUNDLE));
    EXPECT_EQ(module.error(), "ModuleEntry answered false");
    EXPECT_FALSE(module.isLoaded());
    // Unset before the second load, which would otherwise fail the same way.
    unsetenv(TestPlugin::kFailInitEnv);

    ASSERT_TRUE(module.load(TEST_PLUGIN_BUNDLE)) << module.error();
    IPtr<IComponent> effect = module.create<IComponent>(kEffectCid.toTUID());
    ASSERT_TRUE(effect);
    // Had the failed entry counted, this entry would not have initialised the module.
    const ModuleInfo info = queryModuleInfo(effect, host);
    EXPECT_EQ(info.path, realPath(TEST_PLUGIN_BUNDLE));
    // The effect is released before unload so that no object outlives the module's code.
    effect = nullptr;
    EXPECT_TRUE(module.unload());
}

TEST(ModuleEntry, ASharedObjectOutsideABundleRecordsItsFolder)
{
    TestHost::CHostContext host;
    TestHost::CVst3Module module;
    ASSERT_TRUE(module.load(TEST_PLUGIN_LOOSE_SO)) << module.error();
    IPtr<IComponent> effect = module.create<IComponent>(kEffectCid.toTUID());
    ASSERT_TRUE(effect);
    const std::string so = realPath(TEST_PLUGIN_LOOSE_SO);
    // A loose .so records the folder it sits in: everything before the last '/' of its resolved
    // path.
    EXPECT_EQ(queryModuleInfo(effect, host).path, so.substr(0, so.find_last_of('/')));
    effect = nullptr;
    EXPECT_TRUE(module.unload());
}

// The recorded folder is kept whole while it fits the buffer the plug-in defines, and left out,
// never cut, from one character more.
TEST(ModuleEntry, AFolderFillsTheWholeBufferOrIsLeftOut)
{
    namespace fs = std::filesystem;
    // mkdtemp replaces the XXXXXX in place, so temp must be a writable array.
    char temp[] = "/tmp/tarnwick-pathXXXXXX";
    ASSERT_NE(mkdtemp(temp), nullptr);
    const std::string base = realPath(temp);
    // kModulePathSize - 1 fits together with its terminator, while kModulePathSize is one
    // character too many.
    for (const std::size_t length : {kModulePathSize - 1, kModulePathSize}) {
        // A folder of exactly `length` characters, made of names a file system takes.
        std::string folder = base + "/" + std::to_string(length);
        // While more than 201 characters remain, each step adds '/' plus at most 200 'd's, always
        // leaving at least 2. The last step adds '/' plus remaining - 1, so the length comes out
        // exact. For example, 250 remaining gives '/' plus 200, then 49 remaining gives '/' plus
        // 48.
        while (folder.size() < length) {
            const std::size_t remaining = length - folder.size();
            folder +=
                "/" + std::string(remaining > 201 ? std::min<std::size_t>(200, remaining - 3) : remaining - 1, 'd');
        }
        ASSERT_EQ(folder.size(), length);
        fs::create_directories(folder);
        // The plug-in is copied, so it really sits in the long folder and its resolved folder is
        // exactly that path.
        fs::copy_file(TEST_PLUGIN_LOOSE_SO, folder + "/TestPlugin.so");

        TestHost::CHostContext host;
        TestHost::CVst3Module module;
        ASSERT_TRUE(module.load(folder + "/TestPlugin.so")) << module.error();
        IPtr<IComponent> effect = module.create<IComponent>(kEffectCid.toTUID());
        ASSERT_TRUE(effect);
        EXPECT_EQ(queryModuleInfo(effect, host).path, length < kModulePathSize ? folder : "") << length;
        effect = nullptr;
        EXPECT_TRUE(module.unload());
    }
    // Removes the whole temporary tree, covering both lengths.
    fs::remove_all(base);
}

TEST(Bundle, HasTheLinuxLayoutWithItsResources)
{
    const std::string bundle = TEST_PLUGIN_BUNDLE;
    struct stat st {};
    // The bundle keeps its shared object under Contents/x86_64-linux and its resources under
    // Contents/Resources.
    EXPECT_EQ(stat((bundle + "/Contents/x86_64-linux/TestPlugin.so").c_str(), &st), 0);
    EXPECT_EQ(stat((bundle + "/Contents/Resources/test-resource.txt").c_str(), &st), 0);
}

TEST(ModuleLoader, FindsTheSharedObjectOfABundle)
{
    // The shared object is named after the bundle minus .vst3, inside Contents/x86_64-linux.
    EXPECT_EQ(TestHost::CVst3Module::sharedObjectOfBundle("/a/b/Name.vst3"),
              "/a/b/Name.vst3/Contents/x86_64-linux/Name.so");
    // A trailing slash is dropped before the name is taken.
    EXPECT_EQ(TestHost::CVst3Module::sharedObjectOfBundle("rel/Name.vst3/"),
              "rel/Name.vst3/Contents/x86_64-linux/Name.so");

    TestHost::CVst3Module module;
    EXPECT_FALSE(module.load("/nonexistent/Nothing.vst3"));
    EXPECT_NE(module.error().find("dlopen failed"), std::string::npos);
    // Unloading a module that never loaded still answers true.
    EXPECT_TRUE(module.unload());
}

} // namespace
