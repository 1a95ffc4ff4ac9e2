/*
 * Keeps a block's events in a vector in the order they are added, and copies each one in and out
 * by value. The note helpers build each event through makeEvent, so it starts on bus 0 at ppq 0
 * with the live flag set. They then fill in only the union member that matches the event's type.
 */
#include "eventlist.h"

namespace TestHost {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

Event makeEvent(int32 sampleOffset, uint16 type)
{
    // Zero-initialises first, so every field and union member not set here reads 0; callers then
    // set only the fields of their own event type.
    Event e{};
    e.busIndex = 0;
    e.sampleOffset = sampleOffset;
    e.ppqPosition = 0.0;
    e.flags = Event::kIsLive;
    e.type = type;
    return e;
}

} // namespace

int32 PLUGIN_API CEventList::getEventCount() { return static_cast<int32>(m_Events.size()); }

tresult PLUGIN_API CEventList::getEvent(int32 index, Event& e)
{
    // An index equal to the count is out of range: with 3 events, 0 to 2 are valid, and 3 gives
    // kInvalidArgument and leaves e untouched.
    if (index < 0 || index >= getEventCount())
        return kInvalidArgument;
    e = m_Events[static_cast<size_t>(index)];
    return kResultOk;
}

tresult PLUGIN_API CEventList::addEvent(Event& e)
{
    m_Events.push_back(e);
    return kResultOk;
}

void CEventList::addNoteOn(int32 sampleOffset, int16 channel, int16 pitch, float velocity, int32 noteId)
{
    Event e = makeEvent(sampleOffset, Event::kNoteOnEvent);
    e.noteOn.channel = channel;
    e.noteOn.pitch = pitch;
    e.noteOn.velocity = velocity;
    e.noteOn.noteId = noteId;
    m_Events.push_back(e);
}

void CEventList::addNoteOff(int32 sampleOffset, int16 channel, int16 pitch, float velocity, int32 noteId)
{
    Event e = makeEvent(sampleOffset, Event::kNoteOffEvent);
    e.noteOff.channel = channel;
    e.noteOff.pitch = pitch;
    e.noteOff.velocity = velocity;
    e.noteOff.noteId = noteId;
    m_Events.push_back(e);
}

void CEventList::addPolyPressure(int32 sampleOffset, int16 channel, int16 pitch, float pressure, int32 noteId)
{
    Event e = makeEvent(sampleOffset, Event::kPolyPressureEvent);
    e.polyPressure.channel = channel;
    e.polyPressure.pitch = pitch;
    e.polyPressure.pressure = pressure;
    e.polyPressure.noteId = noteId;
    m_Events.push_back(e);
}

tresult PLUGIN_API CEventList::queryInterface(const TUID iid, void** obj)
{
    if (iid == nullptr || obj == nullptr)
        return kInvalidArgument;
    // The FUnknown id and the IEventList id both return the same IEventList pointer; any other id
    // clears obj.
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IEventList)
    QUERY_INTERFACE(iid, obj, IEventList::iid, IEventList)
    *obj = nullptr;
    return kNoInterface;
}

} // namespace TestHost
