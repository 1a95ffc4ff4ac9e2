// A host's component handler that records every call a plug-in makes on it, in order, with its
// values; it also serves as the host's unit handler (hosts offer IUnitHandler through the
// component handler).
#pragma once

#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <atomic>
#include <iosfwd>
#include <vector>

namespace TestHost {

struct CHandlerCall {
    enum EKind {
        kBeginEdit,
        kPerformEdit,
        kEndEdit,
        kRestartComponent,
        kNotifyUnitSelection,
        kNotifyProgramListChange
    };

    EKind kind;
    /** Parameter ID (edits), unit ID (unit selection) or program-list ID (list change). */
    Steinberg::int64 id = 0;
    /** Normalised value of performEdit. */
    Steinberg::Vst::ParamValue value = 0.0;
    /** Restart flags, or the program index of a list change. */
    Steinberg::int32 flags = 0;

    bool operator==(const CHandlerCall& other) const;
};

std::ostream& operator<<(std::ostream& os, const CHandlerCall& call);

class CRecordingComponentHandler : public Steinberg::Vst::IComponentHandler, public Steinberg::Vst::IUnitHandler {
public:
    /** Without the unit handler, queries for IUnitHandler are refused, as some hosts do. */
    explicit CRecordingComponentHandler(bool offerUnitHandler = true);
    virtual ~CRecordingComponentHandler() = default;

    //--- IComponentHandler
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id,
                                              Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;

    //--- IUnitHandler
    Steinberg::tresult PLUGIN_API notifyUnitSelection(Steinberg::Vst::UnitID unitId) override;
    Steinberg::tresult PLUGIN_API notifyProgramListChange(Steinberg::Vst::ProgramListID listId,
                                                          Steinberg::int32 programIndex) override;

    const std::vector<CHandlerCall>& calls() const { return m_Calls; }
    void clear() { m_Calls.clear(); }
    /** Number of recorded calls of that kind (and, when id >= 0, for that ID). */
    size_t count(CHandlerCall::EKind kind, Steinberg::int64 id = -1) const;
    /** OR of the flags of every restartComponent call. */
    Steinberg::int32 restartFlags() const;

    /** References the plug-in holds, plus the one of whoever made this object (which is never
	    deleted through release: the test owns it). */
    Steinberg::uint32 refCount() const { return m_nRefs.load(); }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

private:
    bool m_bOfferUnitHandler;
    std::vector<CHandlerCall> m_Calls;
    std::atomic<Steinberg::uint32> m_nRefs{1};
};

} // namespace TestHost
