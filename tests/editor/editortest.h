// Shared pieces of the editor tests: an effect that records what the editor side tells it, a
// processor with that effect and a recording host, and helpers to find views and to drive
// the mouse through the frame as a platform window does.
#pragma once

#include "VST3EditorZk.h"
#include "VSTProcessor.h"
#include "vst3testhost.h"

#include "StDelayFil.h"

#include "vstgui/vstgui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace EditorTest {

// One showGUI call as the effect saw it; texts copied while they were valid.
struct CViewMessage {
    VSTGUI_VIEW_INFO info;
    std::string customViewName;
    std::string bitmapFileName;
    std::string handleBitmapFileName;
    std::string offBitmapFileName;
    std::string orientation;
    bool bHasBackColor = false;
    VSTGUI::CColor backColor;
};

// The real effect, with every editor-side call written down into a log shared with the host.
class CEditorProbe : public CStDelayFil {
public:
    explicit CEditorProbe(std::vector<std::string>* pLog = nullptr) : m_pLog(pLog) {}

    void* showGUI(void* pInfo) override;
    bool checkUpdateGUI(int nControlId, float fValue, CLinkedList<GUI_PARAMETER>& list, bool bLoading) override;

    // Answers.
    bool m_bOwnGUI = false;       // message 5: set the own-GUI answer
    void* m_pAnswerTo5 = nullptr; // message 5: the result (not the answer)
    int m_nGUIWidth = 400;        // message 6
    int m_nGUIHeight = 300;
    bool m_bAnswer6 = true;
    VSTGUI::CView* m_pAnswerTo3 = nullptr; // message 3
    bool m_bReportFollowUps = false;       // checkUpdateGUI: control ID 2 pulls ID 3 (and 99) along

    std::vector<CViewMessage> m_Messages;
    struct CCheck {
        int nControlId;
        float fValue;
        bool bLoading;
    };
    std::vector<CCheck> m_Checks;
    std::vector<std::string>* m_pLog;

    int count(unsigned int uMessage) const;
};

// A component handler that also writes into the shared log ("performEdit 3 0.25").
class CLoggingHandler : public TestHost::CRecordingComponentHandler {
public:
    explicit CLoggingHandler(std::vector<std::string>* pLog) : m_pLog(pLog) {}
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;

private:
    std::vector<std::string>* m_pLog;
};

// The folder of the built bundle's resources (the UI description and its bitmaps).
const char* resourceFolder();

// Depth-first: the first view of type T with that tag (any tag for tag -2) for which the
// predicate (if any) holds.
template <class T>
T* findView(VSTGUI::CViewContainer* pContainer, int32_t nTag, const std::function<bool(T*)>& pred = nullptr)
{
    for (uint32_t i = 0; pContainer && i < pContainer->getNbViews(); ++i) {
        VSTGUI::CView* pView = pContainer->getView(i);
        if (auto* p = dynamic_cast<T*>(pView)) {
            auto* pControl = dynamic_cast<VSTGUI::CControl*>(pView);
            if ((nTag == -2 || (pControl && pControl->getTag() == nTag)) && (!pred || pred(p)))
                return p;
        }
        if (auto* pChild = dynamic_cast<VSTGUI::CViewContainer*>(pView))
            if (T* p = findView<T>(pChild, nTag, pred))
                return p;
    }
    return nullptr;
}

// A point of a view (0..1 across and down its rectangle) in frame coordinates.
VSTGUI::CPoint framePoint(VSTGUI::CView* pView, double fx = 0.5, double fy = 0.5);

// The processor, initialised with a probe effect and a logging host, and its editor.
class CEditorFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the editor through createView("editor") as a host does, in no window.
    void openEditor();
    void closeEditor();

    VSTGUI::CFrame* frame() const { return m_pEditor ? m_pEditor->getFrame() : nullptr; }
    template <class T> T* find(int32_t nTag, const std::function<bool(T*)>& pred = nullptr)
    {
        return findView<T>(frame(), nTag, pred);
    }

    void press(VSTGUI::CPoint p, int32_t buttons = VSTGUI::kLButton);
    void move(VSTGUI::CPoint p, int32_t buttons = VSTGUI::kLButton);
    void release(VSTGUI::CPoint p, int32_t buttons = VSTGUI::kLButton);
    void click(VSTGUI::CPoint p, int32_t buttons = VSTGUI::kLButton);
    void retype(const std::string& text); // in the focused field: erase, type, Return
    void tick(int nTimes = 1);            // the editor's 50 ms timer

    // Host calls of one kind (and ID).
    std::vector<TestHost::CHandlerCall> calls(TestHost::CHandlerCall::EKind kind, int64_t id = -1) const;

    std::vector<std::string> m_Log;
    TestHost::CHostContext m_Host;
    CLoggingHandler m_Handler{&m_Log};
    Steinberg::IPtr<Steinberg::Vst::Vava2VOR3::Processor> m_Proc;
    CEditorProbe* m_pProbe = nullptr;
    Steinberg::IPlugView* m_pView = nullptr;
    Steinberg::Vst::Vava2VOR3::VST3EditorZk* m_pEditor = nullptr;
};

} // namespace EditorTest
