// The editor of an effect that draws its whole GUI itself: a bare VST 3 editor view with a
// transparent frame, in which the effect builds its GUI (view message 6), which hears of every
// parameter value (message 13) and of its closing (message 7), and through whose parameter
// connector the effect's GUI reports its edits to the host.
#pragma once

#include "plugin.h"

#include "public.sdk/source/vst/vstguieditor.h"

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

// What an effect's own GUI calls to report edits; the base ignores them all.
class CVSTParameterConnector {
public:
    virtual void beginValueChange(int /*nParameterID*/) {}
    virtual void endValueChange(int /*nParameterID*/) {}
    virtual void guiControlValueChanged(int /*nParameterID*/, float /*fNormalizedValue*/) {}
    // Not virtual: nobody deletes a connector through this face.
    ~CVSTParameterConnector() {}
};

class CVexoCustomView : public CVSTParameterConnector, public VSTGUIEditor {
public:
    CVexoCustomView(void* controller, ViewRect* size);
    ~CVexoCustomView() override;

    void setPlugIn(CPlugIn* pPlugIn) { m_pPlugIn = pPlugIn; }

    // VSTGUIEditor
    bool PLUGIN_API open(void* parent, const VSTGUI::PlatformType& platformType = VSTGUI::kDefaultNative) override;
    void PLUGIN_API close() override;
    bool beforeSizeChange(const VSTGUI::CRect& newSize, const VSTGUI::CRect& oldSize) override;

    // Every parameter's current value to the effect's GUI (message 13 each).
    void syncGUIToParams();

    // CVSTParameterConnector: the effect's GUI edits through the controller to the host.
    void beginValueChange(int nParameterID) override;
    void endValueChange(int nParameterID) override;
    void guiControlValueChanged(int nParameterID, float fNormalizedValue) override;

    CPlugIn* m_pPlugIn = nullptr;

private:
    void releaseFrame();
};

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
