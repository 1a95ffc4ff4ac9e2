// Feeds arbitrary bytes to the UI description reader, builds every template it finds with a
// controller that makes custom views and sub-controllers, draws the trees, clicks on them and
// presses keys.
#include "vstgui/vstgui.h"
#include "vstgui/vstgui_uidescription.h"
#include <cstddef>
#include <cstdint>

using namespace VSTGUI;

namespace {

struct Controller : IController {
    void valueChanged(CControl*) override {}
    // Views are made only for the custom names "Pad" and "Kick", each 10x10; any other name, or
    // none, makes no view and leaves it to the description.
    CView* createView(const UIAttributes& attributes, const IUIDescription*) override
    {
        auto* name = attributes.getAttributeValue(IUIDescription::kCustomViewName);
        if (!name)
            return nullptr;
        if (*name == "Pad")
            return new CXYPad(CRect(0, 0, 10, 10));
        if (*name == "Kick")
            return new CKickButton(CRect(0, 0, 10, 10), this, 1, nullptr);
        return nullptr;
    }
    IController* createSubController(UTF8StringPtr name, const IUIDescription*) override
    {
        // Only "Sub" gets a sub-controller, one that forwards to this controller.
        return std::string(name) == "Sub" ? new DelegationController(this) : nullptr;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setResourceFolder("/nonexistent-vstgui-fuzz");
    // The description is built from the fed bytes alone; forget at the end drops the reference
    // made by new.
    auto* desc = new UIDescription(CResourceDescription("fuzz.uidesc"));
    if (desc->parse(data, size)) {
        Controller controller;
        for (auto& name : desc->getTemplateNames()) {
            // A template that builds no view is skipped.
            CView* view = desc->createView(name.c_str(), &controller);
            if (!view)
                continue;
            // A fresh 400x300 frame with no platform parent per template; close at the end
            // disposes of it with the view it holds.
            auto* frame = new CFrame(CRect(0, 0, 400, 300), nullptr);
            frame->addView(view);
            CRecordingDrawContext context(CRect(0, 0, 400, 300));
            frame->drawDirty(&context);
            for (int i = 0; i < 4; ++i) {
                // The four presses land at (0,0), (37,53), (74,106) and (111,159).
                CPoint p(i * 37 % 400, i * 53 % 300);
                frame->onMouseDown(p, CButtonState(kLButton));
                // Dragging 10 right and 10 up before release.
                CPoint q(p.x + 10, p.y - 10);
                frame->onMouseMoved(q, CButtonState(kLButton));
                frame->onMouseUp(q, CButtonState(kLButton));
                frame->onWheel(p, 1.f, CButtonState());
                // Keys for whatever took the focus (a text field, a menu's list).
                for (unsigned char virt : {VKEY_DOWN, VKEY_BACK, VKEY_LEFT, VKEY_RETURN, VKEY_ESCAPE}) {
                    // Each virtual key is followed by a plain character key '5' with virt cleared.
                    VstKeyCode k;
                    k.virt = virt;
                    frame->onKeyDown(k);
                    k.virt = 0;
                    k.character = '5';
                    frame->onKeyDown(k);
                }
            }
            frame->drawDirty(&context);
            frame->close();
        }
    }
    desc->forget();
    return 0;
}
