// Host side of a block's parameter changes: one queue of (sample offset, value) points per
// parameter, as a host hands them to IAudioProcessor::process and collects them back.
#pragma once

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <memory>
#include <vector>

namespace TestHost {

using Steinberg::int32;
using Steinberg::tresult;
using Steinberg::uint32;
using Steinberg::Vst::ParamID;
using Steinberg::Vst::ParamValue;

class CParamValueQueue : public Steinberg::Vst::IParamValueQueue {
public:
    struct Point {
        int32 sampleOffset;
        ParamValue value;
    };

    explicit CParamValueQueue(ParamID id);
    virtual ~CParamValueQueue() = default;

    ParamID PLUGIN_API getParameterId() override { return m_uID; }
    int32 PLUGIN_API getPointCount() override;
    tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) override;
    /** Keeps the points ordered by offset; a point at an offset already held replaces its
	    value. Answers the point's index. */
    tresult PLUGIN_API addPoint(int32 sampleOffset, ParamValue value, int32& index) override;

    /** Appends a point as given, unordered or repeated, to feed a plug-in what a careless host
	    might send. */
    void appendRaw(int32 sampleOffset, ParamValue value);
    const std::vector<Point>& points() const { return m_Points; }

    tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    ParamID m_uID;
    std::vector<Point> m_Points;
};

class CParameterChanges : public Steinberg::Vst::IParameterChanges {
public:
    CParameterChanges() = default;
    virtual ~CParameterChanges() = default;

    int32 PLUGIN_API getParameterCount() override;
    /** Null for an index out of range. */
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(int32 index) override;
    /** The queue of that parameter, made on first use; index answers its position. */
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const ParamID& id, int32& index) override;

    /** Adds one point to the queue of id (made on first use). */
    void addChange(ParamID id, int32 sampleOffset, ParamValue value);
    /** The queue of id, or null. */
    CParamValueQueue* find(ParamID id) const;
    /** The value of the last point of id's queue, or fallback when there is none. */
    ParamValue lastValue(ParamID id, ParamValue fallback = -1.0) const;
    /** Drops every queue, ready for the next block. */
    void clear() { m_Queues.clear(); }

    tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    CParamValueQueue& queueFor(ParamID id, int32& index);

    std::vector<std::unique_ptr<CParamValueQueue>> m_Queues;
};

} // namespace TestHost
