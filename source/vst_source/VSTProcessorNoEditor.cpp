// Processor: the editor side of a build without the editor. There is no view for the host and
// nothing to build; the editor's texts are taken and ignored.
#include "VSTProcessor.h"

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

IPlugView* PLUGIN_API Processor::createView(FIDString /*name*/) { return nullptr; }

tresult Processor::receiveText(const char8* /*text*/) { return kResultOk; }

VSTGUI::CView* Processor::createCustomView(VSTGUI::UTF8StringPtr, const VSTGUI::UIAttributes&,
                                           const VSTGUI::IUIDescription*, VSTGUI::VST3Editor*)
{
    return nullptr;
}

VSTGUI::IController* Processor::createSubController(VSTGUI::UTF8StringPtr, const VSTGUI::IUIDescription*,
                                                    VSTGUI::VST3Editor*)
{
    return nullptr;
}

void Processor::didOpen(VSTGUI::VST3Editor*) {}
void Processor::willClose(VSTGUI::VST3Editor*) {}

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
