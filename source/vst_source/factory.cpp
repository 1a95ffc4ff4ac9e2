// The module's entry points: GetPluginFactory with the class registration, and the module hooks
// that the VST 3 module entry calls.
#include "VSTProcessor.h"

#include "base/source/updatehandler.h"
#include "public.sdk/source/main/pluginfactory.h"

bool InitModule()
{
    // The SDK makes its update handler, and the lock of its singleton registry, on first use
    // without a guard; every instance uses it. Made here, while the module is entered (one
    // thread at a time), instances created on several threads at once find it made.
    Steinberg::UpdateHandler::instance();
    return true;
}

bool DeinitModule() { return true; }

SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
    using namespace Steinberg;
    using Vst::Vava2VOR3::Processor;
    if (gPluginFactory) {
        gPluginFactory->addRef();
        return gPluginFactory;
    }
    try {
        static PFactoryInfo factoryInfo("Brindlemoor", "", "", PFactoryInfo::kUnicode);
        IPtr<CPluginFactory> factory(new CPluginFactory(factoryInfo), false);

        static PClassInfo2* pClassInfo = [] {
            // The class ID: the four words of Processor::cid, each most significant byte first.
            TUID cid;
            const uint32 words[4] = {Processor::cid.getLong1(), Processor::cid.getLong2(), Processor::cid.getLong3(),
                                     Processor::cid.getLong4()};
            for (int w = 0; w < 4; ++w)
                for (int b = 0; b < 4; ++b)
                    cid[w * 4 + b] = static_cast<char>((words[w] >> (24 - 8 * b)) & 0xFF);
            static PClassInfo2 info(cid, PClassInfo::kManyInstances, "Audio Module Class", "TarnwickFree", 0, "Fx",
                                    nullptr, "1.0.0.0", "VST 3.6.8");
            return &info;
        }();
        factory->registerClass(pClassInfo, Processor::createInstance, nullptr);
        // The caller takes over the reference the factory was made with.
        gPluginFactory = factory.take();
        return gPluginFactory;
    } catch (...) {
        return nullptr; // no memory for the factory: the host finds no plug-in here
    }
}
