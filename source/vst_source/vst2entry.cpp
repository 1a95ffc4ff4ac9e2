// The plug-in's part of the VST 2.4 entry: which class the VST 2 wrapper wraps, and under which
// VST 2 identity.
#include "VSTProcessor.h"

#include "public.sdk/source/vst/vst2wrapper/vst2wrapper.h"

// The module's factory (factory.cpp); each call hands out one more reference, which the wrapper
// takes over.
Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory();

AudioEffect* createEffectInstance(HostCallback hostCallback)
try {
    using Steinberg::Vst::Vava2VOR3::Processor;
    return Steinberg::Vst::Vst2Wrapper::create(GetPluginFactory(), Processor::cid, VstFourCC('K', 'T', 'W', '1'),
                                               hostCallback);
} catch (...) {
    return nullptr; // the entry point then answers the host with no effect
}
