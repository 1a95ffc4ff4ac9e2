// The host application object a test or tool passes to IPluginBase::initialize, and the messages
// and attribute lists it creates for a plug-in (IHostApplication::createInstance).
#pragma once

#include "pluginterfaces/vst/ivstattributes.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace TestHost {

/** Attributes by name: integers, floats, UTF-16 strings and binary blocks. Reference counted;
    deleted by its last release. */
class CAttributeList : public Steinberg::Vst::IAttributeList {
public:
    CAttributeList() = default;
    virtual ~CAttributeList() = default;

    Steinberg::tresult PLUGIN_API setInt(AttrID id, Steinberg::int64 value) override;
    Steinberg::tresult PLUGIN_API getInt(AttrID id, Steinberg::int64& value) override;
    Steinberg::tresult PLUGIN_API setFloat(AttrID id, double value) override;
    Steinberg::tresult PLUGIN_API getFloat(AttrID id, double& value) override;
    Steinberg::tresult PLUGIN_API setString(AttrID id, const Steinberg::Vst::TChar* string) override;
    /** Copies as much as fits in sizeInBytes, always terminated. */
    Steinberg::tresult PLUGIN_API getString(AttrID id, Steinberg::Vst::TChar* string,
                                            Steinberg::uint32 sizeInBytes) override;
    Steinberg::tresult PLUGIN_API setBinary(AttrID id, const void* data, Steinberg::uint32 sizeInBytes) override;
    /** The data stays valid until the attribute is set again or the list goes. */
    Steinberg::tresult PLUGIN_API getBinary(AttrID id, const void*& data, Steinberg::uint32& sizeInBytes) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return ++m_nRefs; }
    Steinberg::uint32 PLUGIN_API release() override;

private:
    struct Value {
        enum EType { kInt, kFloat, kString, kBinary } type = kInt;
        Steinberg::int64 i = 0;
        double f = 0.0;
        std::u16string s;
        std::vector<char> bytes;
    };
    const Value* find(AttrID id, Value::EType type) const;

    std::map<std::string, Value> m_Values;
    std::atomic<Steinberg::uint32> m_nRefs{1};
};

/** A message with an ID and its attribute list. Reference counted; deleted by its last release. */
class CMessage : public Steinberg::Vst::IMessage {
public:
    CMessage();
    virtual ~CMessage();

    Steinberg::FIDString PLUGIN_API getMessageID() override;
    void PLUGIN_API setMessageID(Steinberg::FIDString id) override;
    Steinberg::Vst::IAttributeList* PLUGIN_API getAttributes() override { return m_pAttributes; }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return ++m_nRefs; }
    Steinberg::uint32 PLUGIN_API release() override;

private:
    std::string m_ID;
    bool m_bHasID = false;
    CAttributeList* m_pAttributes;
    std::atomic<Steinberg::uint32> m_nRefs{1};
};

class CHostContext : public Steinberg::Vst::IHostApplication {
public:
    /** The name is an ASCII text that outlives the object. */
    explicit CHostContext(const char* name = "Tarnwick Test Host") : m_pName(name) {}
    virtual ~CHostContext() = default;

    /** The name given at construction. */
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
    /** Makes a CMessage (IMessage) or a CAttributeList (IAttributeList). */
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID iid, void** obj) override;

    /** A new message for the test to send, with the one reference the caller owns. */
    Steinberg::Vst::IMessage* newMessage(Steinberg::FIDString id);

    /** References the plug-in holds, plus the test's own; release never deletes. */
    Steinberg::uint32 refCount() const { return m_nRefs.load(); }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return ++m_nRefs; }
    Steinberg::uint32 PLUGIN_API release() override { return --m_nRefs; }

private:
    const char* m_pName;
    std::atomic<Steinberg::uint32> m_nRefs{1};
};

} // namespace TestHost
