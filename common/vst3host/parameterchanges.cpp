/*
 * Holds one block's parameter changes as a list of per-parameter queues, each a vector of (sample
 * offset, value) points. CParameterChanges owns its queues through unique_ptr. It finds a queue by
 * a linear search on its ID and appends a new one on first use, so a queue keeps its index and its
 * address until clear(). addChange and addParameterData both go through queueFor, so they reach
 * the same queue. addRef and release only answer 1, so the owner's lifetime alone decides how long
 * the objects live.
 */
#include "parameterchanges.h"

namespace TestHost {

using namespace Steinberg;
using namespace Steinberg::Vst;

CParamValueQueue::CParamValueQueue(ParamID id) : m_uID(id) {}

int32 PLUGIN_API CParamValueQueue::getPointCount() { return static_cast<int32>(m_Points.size()); }

tresult PLUGIN_API CParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value)
{
    // Out-of-range indexes, negative ones included, leave the outputs untouched.
    if (index < 0 || index >= getPointCount())
        return kInvalidArgument;
    sampleOffset = m_Points[static_cast<size_t>(index)].sampleOffset;
    value = m_Points[static_cast<size_t>(index)].value;
    return kResultTrue;
}

tresult PLUGIN_API CParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index)
{
    // The scan stops at the first point whose offset is not below the new one. With offsets 0, 10
    // and 20, adding 15 stops at 2 and inserts there, giving index 2. Adding 10 stops at 1 and
    // replaces that point's value, giving index 1. The order holds only if appendRaw has not
    // broken it.
    size_t at = 0;
    while (at < m_Points.size() && m_Points[at].sampleOffset < sampleOffset)
        ++at;
    if (at < m_Points.size() && m_Points[at].sampleOffset == sampleOffset)
        m_Points[at].value = value;
    else
        m_Points.insert(m_Points.begin() + static_cast<std::ptrdiff_t>(at), {sampleOffset, value});
    index = static_cast<int32>(at);
    return kResultTrue;
}

// This bypasses the ordering and the merging of equal offsets, so a later addPoint may land
// anywhere.
void CParamValueQueue::appendRaw(int32 sampleOffset, ParamValue value) { m_Points.push_back({sampleOffset, value}); }

tresult PLUGIN_API CParamValueQueue::queryInterface(const TUID iid, void** obj)
{
    // Null arguments are refused before the macros dereference them.
    if (iid == nullptr || obj == nullptr)
        return kInvalidArgument;
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IParamValueQueue)
    QUERY_INTERFACE(iid, obj, IParamValueQueue::iid, IParamValueQueue)
    *obj = nullptr;
    return kNoInterface;
}

//------------------------------------------------------------------------
int32 PLUGIN_API CParameterChanges::getParameterCount() { return static_cast<int32>(m_Queues.size()); }

IParamValueQueue* PLUGIN_API CParameterChanges::getParameterData(int32 index)
{
    if (index < 0 || index >= getParameterCount())
        return nullptr;
    return m_Queues[static_cast<size_t>(index)].get();
}

IParamValueQueue* PLUGIN_API CParameterChanges::addParameterData(const ParamID& id, int32& index)
{
    return &queueFor(id, index);
}

CParamValueQueue& CParameterChanges::queueFor(ParamID id, int32& index)
{
    // A linear search, so each lookup costs one pass over the queues.
    for (size_t i = 0; i < m_Queues.size(); ++i) {
        if (m_Queues[i]->getParameterId() == id) {
            index = static_cast<int32>(i);
            return *m_Queues[i];
        }
    }
    // unique_ptr keeps each queue's address fixed when the vector grows, so pointers already
    // handed out stay valid until clear().
    m_Queues.push_back(std::make_unique<CParamValueQueue>(id));
    index = static_cast<int32>(m_Queues.size() - 1);
    return *m_Queues.back();
}

void CParameterChanges::addChange(ParamID id, int32 sampleOffset, ParamValue value)
{
    int32 index = 0;
    // index is reused: addPoint overwrites the queue position with the point's position, and both
    // are discarded.
    queueFor(id, index).addPoint(sampleOffset, value, index);
}

CParamValueQueue* CParameterChanges::find(ParamID id) const
{
    for (const auto& queue : m_Queues) {
        if (queue->getParameterId() == id)
            return queue.get();
    }
    return nullptr;
}

ParamValue CParameterChanges::lastValue(ParamID id, ParamValue fallback) const
{
    const CParamValueQueue* queue = find(id);
    // An unknown id or an empty queue gives the fallback.
    if (queue == nullptr || queue->points().empty())
        return fallback;
    // This is the last point in vector order: the highest offset when the points are ordered, or
    // the last one appended after appendRaw.
    return queue->points().back().value;
}

tresult PLUGIN_API CParameterChanges::queryInterface(const TUID iid, void** obj)
{
    if (iid == nullptr || obj == nullptr)
        return kInvalidArgument;
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IParameterChanges)
    QUERY_INTERFACE(iid, obj, IParameterChanges::iid, IParameterChanges)
    *obj = nullptr;
    return kNoInterface;
}

} // namespace TestHost
