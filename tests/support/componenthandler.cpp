/*
 * Records each IComponentHandler and IUnitHandler call a plug-in makes as a CHandlerCall, appended
 * to m_Calls in call order, and answers every call with kResultOk. Tests read the list back whole
 * or through count and restartFlags, and operator== and operator<< let gtest compare such lists
 * and print them. IUnitHandler is offered through queryInterface only if the constructor asked for
 * it. The reference count starts at 1 for the test's own reference, and release never deletes.
 */
#include "componenthandler.h"

#include <ostream>

namespace TestHost {

using namespace Steinberg;
using namespace Steinberg::Vst;

bool CHandlerCall::operator==(const CHandlerCall& other) const
{
    // All four fields are compared, so the fields a kind does not use must match too; every
    // recorder sets them to 0.
    return kind == other.kind && id == other.id && value == other.value && flags == other.flags;
}

std::ostream& operator<<(std::ostream& os, const CHandlerCall& call)
{
    // The names are indexed by kind, so their order must follow the EKind enumerators.
    static const char* const names[] = {"beginEdit",        "performEdit",         "endEdit",
                                        "restartComponent", "notifyUnitSelection", "notifyProgramListChange"};
    os << names[call.kind] << "(";
    switch (call.kind) {
    case CHandlerCall::kPerformEdit: os << call.id << ", " << call.value; break;
    case CHandlerCall::kRestartComponent: os << "0x" << std::hex << call.flags << std::dec; break;
    // For a list change, flags holds the program index.
    case CHandlerCall::kNotifyProgramListChange: os << call.id << ", " << call.flags; break;
    default: os << call.id; break;
    }
    return os << ")";
}

CRecordingComponentHandler::CRecordingComponentHandler(bool offerUnitHandler) : m_bOfferUnitHandler(offerUnitHandler) {}

tresult PLUGIN_API CRecordingComponentHandler::beginEdit(ParamID id)
{
    m_Calls.push_back({CHandlerCall::kBeginEdit, id, 0.0, 0});
    return kResultOk;
}

tresult PLUGIN_API CRecordingComponentHandler::performEdit(ParamID id, ParamValue valueNormalized)
{
    m_Calls.push_back({CHandlerCall::kPerformEdit, id, valueNormalized, 0});
    return kResultOk;
}

tresult PLUGIN_API CRecordingComponentHandler::endEdit(ParamID id)
{
    m_Calls.push_back({CHandlerCall::kEndEdit, id, 0.0, 0});
    return kResultOk;
}

tresult PLUGIN_API CRecordingComponentHandler::restartComponent(int32 flags)
{
    m_Calls.push_back({CHandlerCall::kRestartComponent, 0, 0.0, flags});
    return kResultOk;
}

tresult PLUGIN_API CRecordingComponentHandler::notifyUnitSelection(UnitID unitId)
{
    m_Calls.push_back({CHandlerCall::kNotifyUnitSelection, unitId, 0.0, 0});
    return kResultOk;
}

tresult PLUGIN_API CRecordingComponentHandler::notifyProgramListChange(ProgramListID listId, int32 programIndex)
{
    m_Calls.push_back({CHandlerCall::kNotifyProgramListChange, listId, 0.0, programIndex});
    return kResultOk;
}

size_t CRecordingComponentHandler::count(CHandlerCall::EKind kind, int64 id) const
{
    size_t n = 0;
    for (const CHandlerCall& call : m_Calls) {
        // A negative id matches calls with any ID; the int64 field holds every ParamID, so -1
        // never collides with a real one.
        if (call.kind == kind && (id < 0 || call.id == id))
            ++n;
    }
    return n;
}

int32 CRecordingComponentHandler::restartFlags() const
{
    int32 flags = 0;
    for (const CHandlerCall& call : m_Calls) {
        // The flags of all restart calls are ORed together: calls with 0x1 and then 0x4 answer
        // 0x5.
        if (call.kind == CHandlerCall::kRestartComponent)
            flags |= call.flags;
    }
    return flags;
}

tresult PLUGIN_API CRecordingComponentHandler::queryInterface(const TUID iid, void** obj)
{
    if (iid == nullptr || obj == nullptr)
        return kInvalidArgument;
    // The class derives from two interfaces; a FUnknown request is answered through the
    // IComponentHandler base, which names one definite base.
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IComponentHandler)
    QUERY_INTERFACE(iid, obj, IComponentHandler::iid, IComponentHandler)
    if (m_bOfferUnitHandler) {
        QUERY_INTERFACE(iid, obj, IUnitHandler::iid, IUnitHandler)
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API CRecordingComponentHandler::addRef() { return ++m_nRefs; }

// Reaching zero deletes nothing; the test owns the object.
uint32 PLUGIN_API CRecordingComponentHandler::release() { return --m_nRefs; }

} // namespace TestHost
