// CWaveData's file-selector path. It needs VSTGUI, so it is built with the editor and not with the
// framework core.

#include "WaveData.h"

#include "vstgui/lib/cfileselector.h"

bool CWaveData::initWithUserWAVFile(const char* /*pUnused*/)
{
    m_bFileRead = false;

    VSTGUI::CNewFileSelector* pSelector =
        VSTGUI::CNewFileSelector::create(nullptr, VSTGUI::CNewFileSelector::kSelectFile);
    if (!pSelector)
        return false;

    // runModal blocks until the dialog closes and answers true only for a confirmed choice.
    if (pSelector->runModal()) {
        const char* pPath = pSelector->getSelectedFile(0);
        if (pPath)
            m_bFileRead = readWaveFile(pPath);
    }
    pSelector->forget();
    return m_bFileRead;
}
