#include "TessivaGUIFactory.h"

// No effect of this framework builds its GUI through these hooks yet: each answers null.

void* CVexoViewFactory::createGUI(VSTGUI_VIEW_INFO*, CPlugIn*)
{
    return nullptr;
}

void* CVexoViewFactory::destroyGUI()
{
    return nullptr;
}

void* CVexoViewFactory::timerPing()
{
    return nullptr;
}

void* CVexoViewFactory::initControls()
{
    return nullptr;
}

void* CVexoViewFactory::syncGUI()
{
    return nullptr;
}
