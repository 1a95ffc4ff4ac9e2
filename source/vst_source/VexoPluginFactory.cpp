#include "VexoPluginFactory.h"

#include "StDelayFil.h"

#include <new>

CPlugIn* CVexoPluginFactory::getVexoPlugIn()
{
    CStDelayFil* pEffect = new (std::nothrow) CStDelayFil();
    if (pEffect) {
        // A feedback delay rings on after its input stops, for as long as the feedback keeps
        // its echoes alive: hosts must keep processing it.
        pEffect->m_uOptionWords[OPTION_WORD_INFINITE_TAIL] = 1;
    }
    return pEffect;
}
