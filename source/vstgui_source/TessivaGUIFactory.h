// The framework's view-factory hooks: the place where an effect that builds a GUI of its own
// through the framework would create, tear down, initialise and synchronise it. The framework's
// default showGUI routes messages 2 and 9 to 12 here. They need no VSTGUI and compile into
// the core library.
#pragma once

#include "pluginconstants.h"

class CVexoViewFactory {
public:
    static void* createGUI(VSTGUI_VIEW_INFO* pViewInfo, CPlugIn* pPlugIn);
    static void* destroyGUI();
    static void* timerPing();
    static void* initControls();
    static void* syncGUI();
};
