// Builds the plug-in's editor from arbitrary UI descriptions: the processor, as the editor's
// delegate, makes the framework's custom views and pad sub-controllers from whatever names and
// attribute texts the description holds; the views are drawn, clicked, dragged and closed.
#include "VST3EditorZk.h"
#include "VSTProcessor.h"

#include "vstgui/vstgui.h"
#include "vstgui/vstgui_uidescription.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::Vava2VOR3;

namespace {

// A host's component handler that takes every call.
class CHandler : public IComponentHandler {
public:
    // Each edit and restart call succeeds and does nothing, so parameter changes the editor makes
    // while being clicked and dragged reach no real host.
    tresult PLUGIN_API beginEdit(ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit(ParamID, ParamValue) override { return kResultOk; }
    tresult PLUGIN_API endEdit(ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent(int32) override { return kResultOk; }
    // No interface is ever given out; obj is cleared first so a caller never reads a stale
    // pointer.
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    // Fixed counts: the handler is a member of the static world and is never freed through these
    // calls.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

// Built once per process by world(): a temporary folder that holds the description file the editor
// loads by name, and one initialized processor wired to the handler.
struct CWorld {
    CWorld()
    {
        char folder[] = "/tmp/tarnwick-fuzz-editorviews-XXXXXX";
        // mkdtemp fills in the XXXXXX in place; when it fails dir stays empty and every input is
        // then skipped.
        if (mkdtemp(folder))
            dir = folder;
        file = dir + "/fuzz.uidesc";
        processor = new Processor();
        processor->initialize(nullptr);
        processor->setComponentHandler(&handler);
    }
    ~CWorld()
    {
        // The file goes first because rmdir removes only an empty folder.
        std::remove(file.c_str());
        rmdir(dir.c_str());
    }
    std::string dir;
    std::string file;
    CHandler handler;
    Processor* processor; // lives as long as the fuzzer
    static CWorld& world();
};

CWorld& CWorld::world()
{
    // A function-local static: built on the first input and destroyed at exit, which removes the
    // folder.
    static CWorld w;
    return w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CWorld& world = CWorld::world();
    if (world.dir.empty())
        return 0;
    // The editor looks up "fuzz.uidesc" relative to the resource folder, so it is pointed at the
    // temporary folder.
    VSTGUI::setResourceFolder(world.dir.c_str());
    // A throwaway parse that only learns the template names; input that does not parse or holds no
    // template stops here, before the file or any editor is touched.
    auto* description = new VSTGUI::UIDescription(VSTGUI::CResourceDescription("fuzz.uidesc"));
    const bool bParsed = description->parse(data, size);
    auto names = bParsed ? description->getTemplateNames() : std::vector<std::string>();
    description->forget();
    if (names.empty())
        return 0;
    // The editor reads the description from disk itself, so the bytes are written where it looks;
    // a failed open leaves the previous input's file in place.
    if (FILE* f = std::fopen(world.file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    // At most three templates per input keep each run short.
    if (names.size() > 3)
        names.resize(3);
    for (const std::string& name : names) {
        auto* editor = new VST3EditorZk(world.processor, name.c_str(), "fuzz.uidesc");
        editor->setPlugIn(world.processor->m_pVEXOPlugIn);
        // Five knob modes chosen by input length: size 12 gives 12 % 5 = 2.
        editor->setKnobMode(static_cast<int>(size % 5));
        // Offscreen platform with no parent window; only a kResultTrue attach leaves a frame to
        // draw into.
        if (editor->attached(nullptr, kPlatformTypeOffscreen) == kResultTrue) {
            VSTGUI::CFrame* frame = editor->getFrame();
            VSTGUI::CRecordingDrawContext context(VSTGUI::CRect(0, 0, 2000, 2000));
            frame->drawDirty(&context);
            for (int i = 0; i < 6; ++i) {
                // Points move with the step and the input size: size 10 and i = 1 give (107, 71).
                VSTGUI::CPoint p((i * 97 + size) % 800, (i * 61 + size) % 400);
                // Modifiers cycle with the step: i = 0 none, 1 shift, 2 alt, 3 both.
                const int32_t buttons =
                    VSTGUI::kLButton | ((i & 1) ? VSTGUI::kShift : 0) | ((i & 2) ? VSTGUI::kAlt : 0);
                frame->onMouseDown(p, VSTGUI::CButtonState(buttons));
                VSTGUI::CPoint q(p.x + 13, p.y - 29);
                frame->onMouseMoved(q, VSTGUI::CButtonState(buttons));
                frame->onMouseUp(q, VSTGUI::CButtonState(buttons));
            }
            // One timer tick runs timer-driven updates before the second draw.
            editor->notify(nullptr, VSTGUI::CVSTGUITimer::kMsgTimer);
            frame->drawDirty(&context);
            // Detaching comes before release, which drops the reference made by new.
            editor->removed();
        }
        editor->release();
    }
    return 0;
}
