#include "TessivaGUIFactory.h"

// The framework's view-factory hooks: no effect of this framework builds its GUI through them,
// so each answers null.

void* CVexoViewFactory::createGUI(VSTGUI_VIEW_INFO*, CPlugIn*) { return nullptr; }

void* CVexoViewFactory::destroyGUI() { return nullptr; }

void* CVexoViewFactory::timerPing() { return nullptr; }

void* CVexoViewFactory::initControls() { return nullptr; }

void* CVexoViewFactory::syncGUI() { return nullptr; }
