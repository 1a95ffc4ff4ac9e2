/*
 * Implements three parts: the smoother's setup, the deep copy of control descriptors, and the
 * linked list that holds them, plus two pass-through block copies. A CUICtrl copy is
 * default-constructed first, so its text pointers and arrays are set, and then copyFrom fills it.
 * copyFrom copies through copyDescription, which stages every text before writing any buffer. The
 * list stores descriptors by value, and each insert copies through assignment, so a stored node's
 * smoother never comes from its source. update and del find a control by control ID and act only
 * on the first match.
 */
#include "pluginobjects.h"

#include <cmath>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// CFloatParamSmoother

void CFloatParamSmoother::initParamSmoother(float fSmoothingTime_ms, float fSampleRate, float fInitValue)
{
    // Single precision throughout; a time of 0 gives a = 0 (the target is reached in one step).
    m_fA = expf(-6.2831855f / ((0.001f * fSmoothingTime_ms) * fSampleRate));
    // b = 1 - a makes each step a weighted average of target and state. For example, 100 ms at
    // 48000 Hz is 4800 samples, which gives a ≈ 0.998692 and b ≈ 0.001308.
    m_fB = 1.0f - m_fA;
    // State and last output start equal, so a first target equal to the initial value finds the
    // smoother already at rest.
    m_fZ = fInitValue;
    m_fZLast = fInitValue;
    // The double coefficients are copied from the float ones, so both precisions use the same
    // float-rounded a and b.
    m_dA = m_fA;
    m_dB = m_fB;
    m_dZ = m_fZ;
    m_dZLast = m_fZLast;
}

void CFloatParamSmoother::setSmootherState(double dValue)
{
    // Both precisions are written and each last value equals its state, so a later step whose
    // target is this value takes the at-rest branch.
    m_fZ = static_cast<float>(dValue);
    m_fZLast = m_fZ;
    m_dZ = dValue;
    m_dZLast = dValue;
}

// ---------------------------------------------------------------------------------------------
// CUICtrl

namespace {

// Copies at most 1023 characters and terminates; a null source gives the empty text.
void copyText(char* pDest, const char* pSource)
{
    if (pDest == pSource)
        return;
    size_t n = 0;
    if (pSource) {
        while (n < kUICtrlTextSize - 1 && pSource[n] != 0)
            ++n;
        // memmove, because source and destination may overlap.
        std::memmove(pDest, pSource, n);
    }
    pDest[n] = 0;
    // The last byte is set to 0 on every path.
    pDest[kUICtrlTextSize - 1] = 0;
}

} // namespace

CUICtrl::CUICtrl()
{
    std::memset(cControlNameBuffer, 0, sizeof(cControlNameBuffer));
    std::memset(cControlUnitsBuffer, 0, sizeof(cControlUnitsBuffer));
    std::memset(cVariableNameBuffer, 0, sizeof(cVariableNameBuffer));
    std::memset(cSpareTextBuffer, 0, sizeof(cSpareTextBuffer));
    std::memset(cEnumeratedListBuffer, 0, sizeof(cEnumeratedListBuffer));
    // Each text pointer aims at this object's own buffer, so a default control has five empty
    // texts rather than null pointers.
    cControlName = cControlNameBuffer;
    cControlUnits = cControlUnitsBuffer;
    cVariableName = cVariableNameBuffer;
    cEnumeratedList = cEnumeratedListBuffer;
    cSpareText = cSpareTextBuffer;
    // Left for initUI: control type and ID. Zero rather than indeterminate.
    uControlType = 0;
    uControlId = 0;
    // These arrays have no member initialisers, so they are zeroed here.
    std::memset(uControlAppearance, 0, sizeof(uControlAppearance));
    std::memset(dPresetData, 0, sizeof(dPresetData));
    std::memset(uSpareWords, 0, sizeof(uSpareWords));
    std::memset(fSpareValues, 0, sizeof(fSpareValues));
}

// Delegating first sets the pointers and arrays that copyFrom writes into, and leaves the copy's
// smoother at its zero defaults.
CUICtrl::CUICtrl(const CUICtrl& other) : CUICtrl() { copyFrom(other); }

CUICtrl& CUICtrl::operator=(const CUICtrl& other)
{
    // Assignment copies through copyFrom, so the destination keeps its own smoother.
    if (this != &other)
        copyFrom(other);
    return *this;
}

// Every field but the smoother; texts into our own buffers.
void CUICtrl::copyFrom(const CUICtrl& o)
{
    copyDescription(o);
    fSmoothingTarget = o.fSmoothingTarget;
    fJoystickValue = o.fJoystickValue;
    // The queue pointer is shared, so both copies refer to the same queue.
    pParamUpdateQueue = o.pParamUpdateQueue;
}

void CUICtrl::copyDescription(const CUICtrl& o)
{
    uControlType = o.uControlType;
    uControlId = o.uControlId;
    uDetectorMode = o.uDetectorMode;
    fLowLimit = o.fLowLimit;
    fHighLimit = o.fHighLimit;
    uUserDataType = o.uUserDataType;
    fInitUserIntValue = o.fInitUserIntValue;
    fInitUserFloatValue = o.fInitUserFloatValue;
    fInitUserDoubleValue = o.fInitUserDoubleValue;
    fInitUserUINTValue = o.fInitUserUINTValue;
    fSmoothingTime_ms = o.fSmoothingTime_ms;
    bEnableParamSmoothing = o.bEnableParamSmoothing;
    bDiamondFrame = o.bDiamondFrame;
    // Bound variables are shared, so source and copy drive the same variables.
    pIntVariable = o.pIntVariable;
    pFloatVariable = o.pFloatVariable;
    pDoubleVariable = o.pDoubleVariable;
    pUINTVariable = o.pUINTVariable;
    pMeterVariable = o.pMeterVariable;

    // The source's texts may sit anywhere (a literal, its own buffers, even ours): read all
    // of them before any buffer of ours is written.
    const char* sources[5] = {o.cControlName, o.cControlUnits, o.cVariableName, o.cSpareText, o.cEnumeratedList};
    char* dests[5] = {cControlNameBuffer, cControlUnitsBuffer, cVariableNameBuffer, cSpareTextBuffer,
                      cEnumeratedListBuffer};
    // Writing straight into our buffers could overwrite a text of o that has not been read yet,
    // for example when o is this object or when o's pointer aims into one of our buffers.
    char temp[5][kUICtrlTextSize] = {};
    for (int i = 0; i < 5; ++i)
        copyText(temp[i], sources[i]);
    // Whole buffers are copied, so the zeros after each text come along too.
    for (int i = 0; i < 5; ++i)
        std::memcpy(dests[i], temp[i], kUICtrlTextSize);
    // The pointers are re-aimed at our buffers even when the source's pointed at a literal.
    cControlName = cControlNameBuffer;
    cControlUnits = cControlUnitsBuffer;
    cVariableName = cVariableNameBuffer;
    cSpareText = cSpareTextBuffer;
    cEnumeratedList = cEnumeratedListBuffer;

    bSpareFlag1 = o.bSpareFlag1;
    bSpareFlag2 = o.bSpareFlag2;
    bSpareFlag3 = o.bSpareFlag3;
    bLogMeter = o.bLogMeter;
    bLogSlider = o.bLogSlider;
    bVoltOctaveSlider = o.bVoltOctaveSlider;
    uSpareWord = o.uSpareWord;
    fMeterAttack_ms = o.fMeterAttack_ms;
    fMeterRelease_ms = o.fMeterRelease_ms;
    bMIDIControl = o.bMIDIControl;
    uMIDIControlCommand = o.uMIDIControlCommand;
    uMIDIControlName = o.uMIDIControlName;
    uMIDIControlChannel = o.uMIDIControlChannel;
    nListIndex = o.nListIndex;
    nSpareIndex = o.nSpareIndex;
    std::memcpy(uControlAppearance, o.uControlAppearance, sizeof(uControlAppearance));
    std::memcpy(dPresetData, o.dPresetData, sizeof(dPresetData));
    std::memcpy(uSpareWords, o.uSpareWords, sizeof(uSpareWords));
    std::memcpy(fSpareValues, o.fSpareValues, sizeof(fSpareValues));
}

// ---------------------------------------------------------------------------------------------
// CUIControlList

CUIControlList::~CUIControlList()
{
    // The list is not copyable, so each node belongs to exactly one list and is freed once here.
    while (head) {
        UIControlNode* p = head;
        head = head->next;
        delete p;
    }
}

// append walks to the tail on every call, so its cost grows with the list length.
void CUIControlList::append(CUICtrl ctrl)
{
    UIControlNode* n = new UIControlNode;
    n->uiControl = ctrl;
    if (!head) {
        head = n;
        return;
    }
    UIControlNode* p = head;
    while (p->next)
        p = p->next;
    p->next = n;
}

void CUIControlList::add_as_first(CUICtrl ctrl)
{
    UIControlNode* n = new UIControlNode;
    n->uiControl = ctrl;
    n->next = head;
    head = n;
}

// The walk is counted from the head. With A,B: addafter(0,C) gives A,C,B, addafter(1,C) gives
// A,B,C, and addafter(2,C) finds p null at i = 1 and inserts nothing. A negative position inserts
// after the head, and an empty list takes nothing.
void CUIControlList::addafter(int nPosition, CUICtrl ctrl)
{
    if (!head)
        return;
    UIControlNode* p = head;
    for (int i = 0; i < nPosition; ++i) {
        p = p->next;
        if (!p)
            return; // ran past the last node
    }
    UIControlNode* n = new UIControlNode;
    n->uiControl = ctrl;
    n->next = p->next;
    p->next = n;
}

void CUIControlList::update(CUICtrl ctrl)
{
    for (UIControlNode* p = head; p; p = p->next) {
        if (p->uiControl.uControlId == ctrl.uControlId) {
            // Assignment keeps this node's smoother state, so a running glide continues.
            p->uiControl = ctrl;
            return;
        }
    }
}

void CUIControlList::del(CUICtrl ctrl)
{
    UIControlNode* prev = nullptr;
    for (UIControlNode* p = head; p; prev = p, p = p->next) {
        // Only the first control with this ID is unlinked and freed. An ID with no match changes
        // nothing.
        if (p->uiControl.uControlId == ctrl.uControlId) {
            if (prev)
                prev->next = p->next;
            else
                head = p->next;
            delete p;
            return;
        }
    }
}

CUICtrl* CUIControlList::getAt(int nIndex) const
{
    if (nIndex < 0)
        return nullptr;
    UIControlNode* p = head;
    for (int i = 0; p && i < nIndex; ++i)
        p = p->next;
    // An index past the end gives null. The pointer stays valid until del frees its node or the
    // list is destroyed.
    return p ? &p->uiControl : nullptr;
}

int CUIControlList::count() const
{
    int n = 0;
    for (UIControlNode* p = head; p; p = p->next)
        ++n;
    return n;
}

int CUIControlList::countLegalVSTIF() const
{
    int n = 0;
    for (UIControlNode* p = head; p; p = p->next) {
        const unsigned int t = p->uiControl.uControlType;
        if (t == FILTER_CONTROL_CONTINUOUSLY_VARIABLE || t == FILTER_CONTROL_RADIO_SWITCH_VARIABLE)
            ++n;
    }
    return n;
}

int CUIControlList::countLegalCustomVSTGUI() const { return countLegalVSTIF(); }

// ---------------------------------------------------------------------------------------------
// Pass-through block copies

void copyAudioBlock(const float* pIn, float* pOut, unsigned int uNumFrames)
{
    if (pIn && pOut && uNumFrames > 0)
        std::memmove(pOut, pIn, sizeof(float) * uNumFrames);
}

void copyAudioChannels(float** ppIn, float** ppOut, unsigned int uNumChannels, int nNumFrames)
{
    // Only channels 0 and 1 are ever copied, whatever uNumChannels says.
    if (!ppIn || !ppOut || nNumFrames <= 0 || uNumChannels == 0)
        return;
    // The frame count is widened before the multiply, so the byte count is computed in size_t.
    const std::size_t bytes = sizeof(float) * static_cast<std::size_t>(nNumFrames);
    if (ppIn[0] && ppOut[0])
        std::memmove(ppOut[0], ppIn[0], bytes);
    if (uNumChannels >= 2 && ppIn[1] && ppOut[1])
        std::memmove(ppOut[1], ppIn[1], bytes);
}
