// The editor in a real X11 window: a tiny host (parent window, run loop serving the plug-in's
// display connection and timers) on an Xvfb display that the test starts itself.
#include "componenthandler.h"
#include "testutil.h"
#include "x11host.h"
#include "base/source/fobject.h"
#include "pluginterfaces/gui/iplugview.h"
#include "vstgui/plugin-bindings/vst3editor.h"
#include <fstream>
#include <gtest/gtest.h>
// After gtest: Xlib defines macros (None, Bool) that gtest uses as names.
#include <X11/Xlib.h>

using namespace Steinberg;
using namespace Steinberg::Vst;
using TestHost::CHandlerCall;

namespace {

const char* kXML = R"(<vstgui-ui-description version="1">
  <bitmaps><bitmap name="strip" path="strip.png"/></bitmaps>
  <control-tags><control-tag name="Gain" tag="0"/></control-tags>
  <template name="Editor" class="CViewContainer" size="200, 120" background-color="#204060ff">
    <view class="CAnimKnob" origin="20, 20" size="40, 40" control-tag="Gain" bitmap="strip"
          height-of-one-image="40" sub-pixmaps="3"/>
  </template>
</vstgui-ui-description>)";

TEST (X11Frame, AttachPaintDragResizeAndDetach)
{
	TarnwickX11::CXvfb xvfb;
	if (!xvfb.start (XVFB_EXECUTABLE))
		GTEST_SKIP () << xvfb.error ();
	TestUtil::TempDir dir;
	TestUtil::writeBandsPng (dir.file ("strip.png"), 40, 40, {0xFF0000, 0x00FF00, 0x0000FF});
	std::ofstream (dir.file ("editor.uidesc")) << kXML;
	VSTGUI::setResourceFolder (dir.path.c_str ());

	TarnwickX11::CHostWindow window;
	ASSERT_TRUE (window.open (300, 200));

	TestHost::CRecordingComponentHandler handler;
	struct Controller : EditController
	{
		Controller () { parameters.addParameter (STR16 ("Gain"), nullptr, 0, 0, ParameterInfo::kCanAutomate, 0); }
	};
	auto* controller = new Controller ();
	controller->setComponentHandler (&handler);
	controller->setKnobMode (kLinearMode);

	TarnwickX11::CHostFrame host;
	auto* editor = new VSTGUI::VST3Editor (controller, "Editor", "editor.uidesc");
	editor->setFrame (&host);
	ASSERT_EQ (editor->attached (window.parent (), kPlatformTypeX11EmbedWindowID), kResultTrue);
	EXPECT_EQ (host.eventHandlerCount (), 1u); // the display connection
	EXPECT_EQ (host.timerCount (), 1u);        // the editor's idle timer
	ASSERT_EQ (window.childCount (), 1u);
	const Window child = window.child ();
	// Painted (on a loaded machine that takes a while).
	EXPECT_TRUE (host.runUntil ([&] { return window.pixel (40, 40) == 0xFF0000u; }));
	EXPECT_EQ (window.pixel (5, 5), 0x204060u);
	EXPECT_EQ (window.pixel (40, 40), 0xFF0000u); // value 0: the first image

	// Drag the knob 100 pixels up (half its range in linear mode).
	window.press (40, 55);
	host.run (50);
	window.drag (40, -45);
	host.run (50);
	window.release (40, -45);
	EXPECT_TRUE (host.runUntil ([&] {
		return !handler.calls ().empty () &&
		       handler.calls ().back () == (CHandlerCall {CHandlerCall::kEndEdit, 0}) &&
		       window.pixel (40, 40) == 0x00FF00u;
	}));
	ASSERT_GE (handler.calls ().size (), 3u);
	EXPECT_EQ (handler.calls ().front (), (CHandlerCall {CHandlerCall::kBeginEdit, 0}));
	EXPECT_EQ (handler.calls ().back (), (CHandlerCall {CHandlerCall::kEndEdit, 0}));
	EXPECT_NEAR (controller->getParamNormalized (0), 0.5, 1e-6);
	EXPECT_EQ (window.pixel (40, 40), 0x00FF00u); // repainted: the middle image

	// A size change goes through the host.
	ASSERT_TRUE (editor->getFrame ()->setSize (250, 150));
	ASSERT_EQ (host.resizes ().size (), 1u);
	EXPECT_EQ (host.resizes ()[0].getWidth (), 250);
	XWindowAttributes wa {};
	EXPECT_TRUE (host.runUntil ([&] {
		XGetWindowAttributes (window.display (), child, &wa);
		return wa.width == 250 && wa.height == 150;
	}));
	EXPECT_EQ (wa.width, 250);
	EXPECT_EQ (wa.height, 150);

	editor->removed ();
	EXPECT_EQ (host.eventHandlerCount (), 0u);
	EXPECT_EQ (host.timerCount (), 0u);
	EXPECT_EQ (window.childCount (), 0u);

	editor->release ();
	controller->setKnobMode (kCircularMode);
	controller->setComponentHandler (nullptr);
	controller->release ();
	EXPECT_EQ (host.refCount (), 1u);
	VSTGUI::setResourceFolder ("");
}

} // namespace
