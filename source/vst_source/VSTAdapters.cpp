// The adapters through which an effect pulls its MIDI events and its sample-accurate
// automation from the host's objects of the current block. Audio thread; no allocation.
#include "VSTProcessor.h"

namespace Steinberg {
namespace Vst {
namespace Vava2VOR3 {

// ---------------------------------------------------------------------------------------------
// CVSTMidiEventList

CVSTMidiEventList::CVSTMidiEventList(CPlugIn* pPlugIn) : m_pPlugIn(pPlugIn) {}

void CVSTMidiEventList::setEventList(IEventList* pEventList)
{
    m_pEventList = pEventList;
    m_nCursor = 0;
    m_nSliceStart = 0;
}

// Without a list there are no events.
int CVSTMidiEventList::getEventCount() { return m_pEventList ? m_pEventList->getEventCount() : 0; }

bool CVSTMidiEventList::fireMidiEvent(unsigned int uSampleOffset)
{
    if (!m_pEventList)
        return false;
    // The event's offset in the block, from the effect's offset in its slice.
    const int64 nOffset = static_cast<int64>(uSampleOffset) + m_nSliceStart;
    Event event{};
    // Only the event at the cursor is compared. Events are taken in list order, so an offset asked
    // for out of order, or one past an event never asked for, finds nothing.
    if (m_pEventList->getEvent(m_nCursor, event) != kResultOk || event.sampleOffset != nOffset)
        return false;
    bool bDelivered = false;
    // Hands over every consecutive event on the same offset and moves the cursor past each one.
    // The result is true if any of them was a type dispatchMidiEvent delivers.
    for (;;) {
        bDelivered = dispatchMidiEvent(m_pPlugIn, event) || bDelivered;
        ++m_nCursor;
        if (m_pEventList->getEvent(m_nCursor, event) != kResultOk || event.sampleOffset != nOffset)
            break;
    }
    return bDelivered;
}

// ---------------------------------------------------------------------------------------------
// CVSTParamUpdateQueue

void CVSTParamUpdateQueue::initialize(double, double dMinimum, double dMaximum, int* pGranularity)
{
    // The initial value is not used; the last reported value starts at 0.
    m_nBlockLength = 0;
    m_dLastValue = 0.0;
    m_dMinimum = dMinimum;
    m_dMaximum = dMaximum;
    m_pGranularity = pGranularity;
}

void CVSTParamUpdateQueue::setParamValueQueue(IParamValueQueue* pQueue, int nBlockLength)
{
    m_pQueue = pQueue;
    m_nBlockLength = nBlockLength;
    m_nPointCount = pQueue ? pQueue->getPointCount() : 0;
    m_nPointCursor = 0;
    m_nPosition = 0;
    m_nSliceStart = 0;
}

unsigned int CVSTParamUpdateQueue::getParameterIndex() { return m_pQueue ? m_pQueue->getParameterId() : 0; }

bool CVSTParamUpdateQueue::getValueAtOffset(long int lSampleOffset, double, double& dValue)
{
    // Sets the position that the following getNextValue calls advance one sample at a time.
    m_nPosition = static_cast<int>(lSampleOffset) + m_nSliceStart;
    return needsUpdate(m_nPosition, dValue) == 1;
}

bool CVSTParamUpdateQueue::getNextValue(double& dValue)
{
    const int nResult = needsUpdate(m_nPosition, dValue);
    ++m_nPosition;
    return nResult == 1;
}

void CVSTParamUpdateQueue::setSlope()
{
    if (!m_pQueue)
        return;
    int32 nOffset = 0;
    ParamValue dValue = 0.0;
    if (m_pQueue->getPoint(m_nPointCursor, nOffset, dValue) != kResultOk)
        return;
    // A first point at offset 0 opens the first segment. With only that point the value holds flat
    // to the block's length; otherwise the second point becomes the segment's end.
    if (m_nPointCursor == 0 && nOffset == 0) {
        m_nX1 = 0;
        m_dY1 = dValue;
        if (m_nPointCount < 2) {
            m_nX2 = m_nBlockLength;
            m_dY2 = dValue;
        } else {
            ++m_nPointCursor;
            if (m_pQueue->getPoint(m_nPointCursor, nOffset, dValue) == kResultOk) {
                m_nX2 = nOffset;
                m_dY2 = dValue;
            }
        }
    } else {
        // After a segment that ended on the block's last sample, the next one starts again at 0.
        // Any other segment starts where the previous one ended.
        if (m_bLastSegment) {
            m_nX1 = 0;
            m_bLastSegment = false;
        } else {
            m_nX1 = m_nX2;
        }
        m_dY1 = m_dY2;
        m_nX2 = nOffset;
        m_dY2 = dValue;
    }
    if (m_nX2 == m_nBlockLength - 1)
        m_bLastSegment = true;

    const float fDistance = static_cast<float>(m_nX2 - m_nX1);
    if (fDistance == 0.0f) {
        // Two points on one sample: the later one holds from there on.
        m_dSlope = 0.0;
        m_dIntercept = m_dY2;
    } else {
        // For points (0, 0.2) and (100, 0.7), the slope is 0.005 and the intercept 0.2, so x = 40
        // gives 0.4.
        m_dSlope = (m_dY2 - m_dY1) / static_cast<double>(fDistance);
        m_dIntercept = m_dY1 - m_dSlope * m_nX1;
    }
    ++m_nPointCursor;
}

double CVSTParamUpdateQueue::interpolate(int x1, int x2, double y1, double y2, int x) const
{
    // The endpoints are returned exactly rather than through slope and intercept.
    if (x == x1)
        return y1;
    if (x == x2)
        return y2;
    return m_dSlope * x + m_dIntercept;
}

int CVSTParamUpdateQueue::needsUpdate(int x, double& dValue)
{
    // Without a granularity pointer, every sample is eligible.
    const int nGranularity = m_pGranularity ? *m_pGranularity : 1;
    // The value is taken before setSlope moves on, so at x == X2 the ending segment's end value is
    // the one reported.
    const double v = interpolate(m_nX1, m_nX2, m_dY1, m_dY2, x);
    if (x == 0 || x == m_nX2)
        setSlope();
    // A flat segment reports no update.
    if (m_dSlope == 0.0)
        return 0;
    const bool bAtEnd = x == m_nX1 || x == m_nX2;
    // A granularity of 0 reports only at the segment's ends. Otherwise with 16, samples 0, 16, 32
    // and so on are reported, plus both ends.
    if (nGranularity == 0) {
        if (!bAtEnd)
            return 0;
    } else if (x % nGranularity != 0 && !bAtEnd) {
        return 0;
    }
    // An unchanged value returns 2 and leaves dValue as it was.
    if (v == m_dLastValue)
        return 2;
    dValue = v;
    m_dLastValue = v;
    return 1;
}

} // namespace Vava2VOR3
} // namespace Vst
} // namespace Steinberg
