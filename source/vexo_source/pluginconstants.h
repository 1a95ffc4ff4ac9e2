// Shared records, constants and interfaces of the Vexo plug-in framework.
//
// Everything here is host independent: the records that a host binding, an editor
// and an effect exchange, the two pull interfaces a binding implements for an effect,
// and the follow-up list an effect fills from checkUpdateGUI.
#pragma once

#include <cstddef>
#include <cstdint>

// VSTGUI types named by the editor message record; the core never needs their definitions.
namespace VSTGUI {
class CColor;
class IControlListener;
} // namespace VSTGUI

// The connector through which an effect's own GUI reports edits (built by the editor side).
namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {
class CVSTParameterConnector;
} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
class CPlugIn;

// ---------------------------------------------------------------------------------------------
// Control types (CUICtrl::uControlType)
enum : unsigned int {
    FILTER_CONTROL_CONTINUOUSLY_VARIABLE = 100,
    FILTER_CONTROL_RADIO_SWITCH_VARIABLE = 102,
    FILTER_CONTROL_LED_METER = 103,
    FILTER_CONTROL_JOYSTICK = 104,
    FILTER_CONTROL_USER_VSTGUI_VARIABLE = 106,
};

// Data types of a control's bound variable (CUICtrl::uUserDataType)
enum : unsigned int {
    intData = 0,
    floatData = 1,
    doubleData = 2,
    UINTData = 3,
    nonData = 4,
};

// Meter detection modes (CUICtrl::uDetectorMode)
enum : unsigned int {
    DETECT_MODE_PEAK = 0,
    DETECT_MODE_MS = 1,
    DETECT_MODE_RMS = 2,
};

// Option words (CPlugIn::m_uOptionWords) read by the framework, the binding and the editor
enum : unsigned int {
    OPTION_WORD_KNOB_MODE = 2,        // 0 circular, 1 relative circular, 2 linear, 3 host's mode
    OPTION_WORD_WANT_SIDECHAIN = 4,   // non-zero: a side-chain input is wanted
    OPTION_WORD_SAMPLE_ACCURATE = 5,  // non-zero: sample-accurate automation wanted
    OPTION_WORD_AUTOMATION_GRAIN = 6, // automation granularity in samples
    OPTION_WORD_INFINITE_TAIL = 7,    // 1: the tail is infinite
};

// Option values (CPlugIn::m_fOptionValues) read by the binding
enum : unsigned int {
    OPTION_VALUE_LATENCY_SAMPLES = 0,
    OPTION_VALUE_TAIL_TIME_MS = 1,
};

// Reserved control IDs
enum : unsigned int {
    ASSIGNABLE_BUTTON_1 = 50,
    ASSIGNABLE_BUTTON_2 = 51,
    ASSIGNABLE_BUTTON_3 = 52,
    VECTOR_JOYSTICK_X_CONTROL = 32773,
    VECTOR_JOYSTICK_Y_CONTROL = 32774,
};

// Codes of CPlugIn::processTessivaMessage
enum : unsigned int {
    PROCESS_MESSAGE_UPDATE_PARAMETERS = 0,
    PROCESS_MESSAGE_QUERY_METERS = 1,
    PROCESS_MESSAGE_HOST_TRANSPORT = 2,
    PROCESS_MESSAGE_MIDI_EVENT_LIST = 5,
};

// Codes of VSTGUI_VIEW_INFO::uMessage (CPlugIn::showGUI)
enum : unsigned int {
    GUI_DID_OPEN = 0,
    GUI_WILL_CLOSE = 1,
    GUI_TIMER_PING = 2,
    GUI_CUSTOMVIEW = 3,
    GUI_HAS_USER_CUSTOM = 5,
    GUI_USER_CUSTOM_OPEN = 6,
    GUI_USER_CUSTOM_CLOSE = 7,
    GUI_EXTERNAL_SET_GUI = 9,
    GUI_EXTERNAL_DESTROY_GUI = 10,
    GUI_EXTERNAL_INIT_CONTROLS = 11,
    GUI_EXTERNAL_SYNC_GUI = 12,
    GUI_PARAMETER_CHANGED = 13,
};

static constexpr int kNumPresetSlots = 16;
static constexpr int kNumOptionWords = 64;
static constexpr int kJoystickProgramSize = 112; // seven rows of sixteen floats
static constexpr int kUICtrlTextSize = 1024;

// ---------------------------------------------------------------------------------------------
// One control's entry in an exchange between the effect and the host side.
struct GUI_PARAMETER {
    unsigned int uListIndex;   // position in the control list
    unsigned int uControlId;   // the control's ID
    float fNormalizedValue;    // 0 to 1
    float fActualValue;        // plain value; bipolar coordinate for the joystick entries
    bool bChanged;             // the entry carries a new value
    bool bDiamondFrame;        // joystick entries: coordinate frame of the point
    unsigned int uSpare;       // always 0
    unsigned int uReserved[4]; // zero
};

// The host's transport block.
struct HOST_TRANSPORT_INFO {
    uint64_t uSamplePosition; // sample position of the current frame
    double dTimeInSeconds;    // time of that sample position
    double dBPM;              // tempo, beats per minute
    float fTimeSigNumerator;
    unsigned int uTimeSigDenominator;
    // Further transport fields would follow here; none is reserved, since the effect copies
    // the whole record after every frame.
};

class IMidiEventList;

// Argument of CPlugIn::processTessivaMessage; the caller zeroes it before filling it.
struct PROCESS_INFO {
    GUI_PARAMETER* pInGUIParameters;  // message 0: the changes to apply
    GUI_PARAMETER* pOutGUIParameters; // message 1: set by the effect to its exchange array
    HOST_TRANSPORT_INFO* pHostInfo;   // messages 0 and 2
    void* pReserved1;
    IMidiEventList* pIMidiEventList; // message 5
    void* pReserved2;
    void* pReserved3;
    unsigned int uNumEntries; // messages 0 and 1: control count + 2
    bool bApplyDirectly;      // message 0: bypass smoothing
};

// Side-chain record passed to CPlugIn::processAuxInputBus.
struct audioProcessData {
    unsigned int uInputBus;   // always 1
    float* pFrameInputBuffer; // one sample per side-chain channel (frame processing)
    void* pReserved;          // null
    float** ppBufferInputs;   // side-chain channel buffers (block processing)
    unsigned int uNumInputChannels;
    unsigned int uReserved; // 0
    bool bValid;            // the record carries side-chain audio
};

// ---------------------------------------------------------------------------------------------
// Pull interfaces implemented by the binding. They have no virtual destructor: nobody deletes
// an implementation through them, and the protected destructor makes sure of that.
class IMidiEventList {
public:
    IMidiEventList() = default;
    virtual int getEventCount() = 0;
    virtual bool fireMidiEvent(unsigned int uSampleOffset) = 0;

protected:
    ~IMidiEventList() = default;
};

class IParamUpdateQueue {
public:
    IParamUpdateQueue() = default;
    virtual unsigned int getParameterIndex() = 0;
    virtual bool getValueAtOffset(long int lSampleOffset, double dPreviousValue, double& dValue) = 0;
    virtual bool getNextValue(double& dValue) = 0;

protected:
    ~IParamUpdateQueue() = default;
};

// ---------------------------------------------------------------------------------------------
// Singly linked list that owns its nodes; carries the follow-up changes of checkUpdateGUI.
template <typename T> class CLinkedList {
public:
    struct node {
        T data;
        node* next;
    };

    CLinkedList() = default;
    ~CLinkedList() { deleteAll(); }
    CLinkedList(const CLinkedList&) = delete;
    CLinkedList& operator=(const CLinkedList&) = delete;

    int count() const
    {
        int n = 0;
        for (node* p = head; p; p = p->next)
            ++n;
        return n;
    }

    T* getAt(int nPosition) const
    {
        if (nPosition < 0)
            return nullptr;
        node* p = head;
        for (int i = 0; p && i < nPosition; ++i)
            p = p->next;
        return p ? &p->data : nullptr;
    }

    // Adds a copy of the entry at the tail; consumers read from position 0 upward.
    void append(const T& data)
    {
        node* n = new node{data, nullptr};
        if (!head) {
            head = n;
            return;
        }
        node* p = head;
        while (p->next)
            p = p->next;
        p->next = n;
    }

    void deleteAt(int nPosition)
    {
        if (nPosition < 0 || !head)
            return;
        node* prev = nullptr;
        node* p = head;
        for (int i = 0; p && i < nPosition; ++i) {
            prev = p;
            p = p->next;
        }
        if (!p)
            return;
        if (prev)
            prev->next = p->next;
        else
            head = p->next;
        delete p;
    }

    void deleteAll()
    {
        for (int i = count() - 1; i >= 0; --i)
            deleteAt(i);
    }

    node* head = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The record of CPlugIn::showGUI. The sender owns it and everything it points to; the effect
// writes only the three answer fields at the end.
struct VSTGUI_VIEW_INFO {
    unsigned int uMessage;      // GUI_* code
    const char* customViewName; // 0, 1, 3
    int nControlTag;            // 3
    int nLeft;                  // 3: view rectangle
    int nTop;
    int nBottom; // bottom before right
    int nRight;
    int nBackgroundOffsetX; // 3
    int nBackgroundOffsetY;
    const char* bitmapFileName; // 3: with ".png", empty when none
    const char* handleBitmapFileName;
    const char* offBitmapFileName;
    const char* orientation;   // 3: as written in the UI description
    VSTGUI::CColor* backColor; // 3: null when none
    VSTGUI::CColor* frameColor;
    VSTGUI::CColor* fontColor;
    int nFrameWidth; // 3
    int nRoundRectRadius;
    bool bNoFrame;
    bool bRoundRect;
    int nHtOneImage;                                                        // 3: film-strip image height
    int nSubPixmaps;                                                        // 3: film-strip image count
    const char* secondText;                                                 // always the empty text
    void* editor;                                                           // 6: the sending custom view
    void* window;                                                           // 3, 6, 7: platform parent window
    VSTGUI::IControlListener* listener;                                     // 3
    unsigned int uPlatformType;                                             // 6
    double dParameterValue;                                                 // 13
    unsigned int uParameterIndex;                                           // 13
    void* pSpare;                                                           // always null
    void* pModuleHandle;                                                    // 3, 6, 7
    Steinberg::Vst::Vava2VOR3::CVSTParameterConnector* pParameterConnector; // 6
    bool bHasUserCustomView;                                                // answer to 5
    int nGUIWidth;                                                          // answer to 6
    int nGUIHeight;                                                         // answer to 6
};
