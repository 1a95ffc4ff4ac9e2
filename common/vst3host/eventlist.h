// Host side of a block's event list (IEventList), with helpers for the MIDI events a test sends.
#pragma once

#include "pluginterfaces/vst/ivstevents.h"

#include <vector>

namespace TestHost {

class CEventList : public Steinberg::Vst::IEventList {
public:
    CEventList() = default;
    virtual ~CEventList() = default;

    Steinberg::int32 PLUGIN_API getEventCount() override;
    /** kInvalidArgument for an index out of range. */
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index, Steinberg::Vst::Event& e) override;
    /** Appends the event as given (no ordering). */
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override;

    /** Note events on bus 0; velocities and pressure are 0..1 as VST 3 carries them. */
    void addNoteOn(Steinberg::int32 sampleOffset, Steinberg::int16 channel, Steinberg::int16 pitch, float velocity,
                   Steinberg::int32 noteId = -1);
    void addNoteOff(Steinberg::int32 sampleOffset, Steinberg::int16 channel, Steinberg::int16 pitch, float velocity,
                    Steinberg::int32 noteId = -1);
    void addPolyPressure(Steinberg::int32 sampleOffset, Steinberg::int16 channel, Steinberg::int16 pitch,
                         float pressure, Steinberg::int32 noteId = -1);

    const std::vector<Steinberg::Vst::Event>& events() const { return m_Events; }
    void clear() { m_Events.clear(); }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    std::vector<Steinberg::Vst::Event> m_Events;
};

} // namespace TestHost
