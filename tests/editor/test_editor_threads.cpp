// The editor on the UI thread while the audio thread processes with automation: opening,
// timer ticks, knob drags, switches, presets from the menu, typed values, the joystick pad,
// rendering and closing, over and over. Built with -DTARNWICK_SANITIZE=thread this finds any
// data race between the editor's side and the audio thread.
#include "editortest.h"

#include "TextLabelEditZk.h"
#include "XYPadZk.h"

#include <atomic>
#include <cmath>
#include <thread>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::Vava2VOR3;
using namespace EditorTest;
using VSTGUI::CPoint;

namespace {

class EditorThreads : public CEditorFixture {
protected:
    void SetUp() override
    {
        VSTGUI::setResourceFolder(resourceFolder());
        // The false argument makes m_Proc take over the one reference that new created rather than
        // adding a second, so the processor is released when m_Proc lets go of it.
        m_Proc = IPtr<Processor>(new Processor(), false);
        ASSERT_EQ(m_Proc->initialize(&m_Host), kResultOk);
        m_Proc->setComponentHandler(&m_Handler);
        // The 64-sample block size matches the buffers and the per-block loops on the audio thread
        // below.
        ProcessSetup setup{kRealtime, kSample32, 64, 44100.0};
        ASSERT_EQ(m_Proc->setupProcessing(setup), kResultOk);
        ASSERT_EQ(m_Proc->setActive(true), kResultOk);
    }
    void TearDown() override
    {
        // An ASSERT that fails inside the test's loop returns with the editor still open, so it is
        // closed here before the processor is deactivated.
        closeEditor();
        m_Proc->setActive(false);
        CEditorFixture::TearDown();
    }
};

} // namespace

TEST_F(EditorThreads, TheEditorWorksWhileTheAudioThreadProcesses)
{
    std::atomic<bool> stop{false};
    // Counts completed blocks, so the UI loop can keep going until the audio thread has really
    // run.
    std::atomic<long> blocks{0};
    std::atomic<long> nonFinite{0};
    std::thread audio([&] {
        TestHost::CProcessBuffers buffers({2}, {2}, 64);
        TestHost::CParameterChanges changes;
        buffers.data().inputParameterChanges = &changes;
        long n = 0;
        while (!stop.load()) {
            changes.clear();
            // Cycles through parameter IDs 0 to 9 with values in sixths; for example, block 13
            // sets ID 3 to 6/6 = 1.0.
            changes.addChange(static_cast<ParamID>(n % 10), 0, (n % 7) / 6.0);
            if (n % 3 == 0)
                changes.addChange(kVectorJoystickXParam, 0, (n % 11) / 10.0);
            for (int i = 0; i < 64; ++i) {
                // The phase index n * 64 + i continues across blocks, so the sine stays continuous
                // from one block to the next.
                buffers.input(0, 0)[i] = std::sin(0.05f * static_cast<float>(n * 64 + i));
                buffers.input(0, 1)[i] = buffers.input(0, 0)[i];
            }
            m_Proc->process(buffers.data());
            for (int i = 0; i < 64; ++i)
                if (!std::isfinite(buffers.output(0, 0)[i]))
                    nonFinite.fetch_add(1);
            blocks.store(++n);
        }
    });

    // Runs at least 40 editor cycles and keeps going until 400 audio blocks are done, so the two
    // threads overlap however slow either one is.
    for (int k = 0; k < 40 || blocks.load() < 400; ++k) {
        openEditor();
        tick(2);
        auto* pKnob = find<VSTGUI::CAnimKnob>(k % 8);
        ASSERT_NE(pKnob, nullptr);
        const CPoint p = framePoint(pKnob);
        press(p);
        move(CPoint(p.x, p.y - 10 - k % 50));
        release(CPoint(p.x, p.y - 10 - k % 50));
        // Alternates between switches 8 and 9, clicking at three quarters of the width for k = 0
        // and 1, a quarter for k = 2 and 3, and so on.
        click(framePoint(find<VSTGUI::CHorizontalSwitch>(8 + k % 2), (k / 2) % 2 ? 0.25 : 0.75));
        if (k % 4 == 0) {
            // The preset list: an entry chosen, or (every other time) closed by the next click.
            click(framePoint(find<VSTGUI::COptionMenu>(static_cast<int32_t>(0x70727374))));
            // An open list holds the focus; for example, k = 8 picks entry 8 and k = 16 picks
            // entry 5, while k = 4 or 12 leaves the list for the next click to close.
            if (auto* pList = dynamic_cast<VSTGUI::COptionMenuList*>(frame()->getFocusView()); pList && k % 8 == 0)
                click(pList->getEntryRect(k % 11).getCenter());
        }
        if (k % 5 == 0) {
            click(framePoint(find<CTextEditZk>(k % 8)));
            retype("0.5");
        }
        auto* pPad = find<VSTGUI::CXYPadZk>(-2);
        press(framePoint(pPad, 0.5, 0.5));
        move(framePoint(pPad, 0.4, 0.4));
        release(framePoint(pPad, 0.4, 0.4));
        m_Proc->setParamNormalized(static_cast<ParamID>(k % 8), (k % 10) / 9.0); // the host's automation
        // An off-screen bitmap the size of the frame, so every view is drawn while the audio
        // thread changes values.
        VSTGUI::CBitmapDrawContext context(static_cast<int32_t>(frame()->getWidth()),
                                           static_cast<int32_t>(frame()->getHeight()));
        frame()->drawRect(&context, VSTGUI::CRect(0, 0, frame()->getWidth(), frame()->getHeight()));
        tick();
        closeEditor();
        if (k % 10 == 0)
            std::this_thread::yield();
    }
    stop.store(true);
    // The audio thread is joined before nonFinite is read, so its final count is complete.
    audio.join();
    EXPECT_EQ(nonFinite.load(), 0);
}
