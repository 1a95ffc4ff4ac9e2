/*
 * Implements the host's attribute store, its messages and the host-application object.
 * CAttributeList keeps each attribute under its name with a type tag, and a getter succeeds only
 * when the stored type matches the one it asks for. CMessage owns one CAttributeList from
 * construction and releases it when the message itself is deleted. CHostContext hands out new
 * CMessage or CAttributeList objects through createInstance and newMessage. Each starts with one
 * reference, which the receiver must release.
 */
#include "hostcontext.h"

#include "pluginterfaces/base/ustring.h"

#include <algorithm>
#include <cstring>

namespace TestHost {

using namespace Steinberg;
using namespace Steinberg::Vst;

//------------------------------------------------------------------------
// CAttributeList
//------------------------------------------------------------------------
const CAttributeList::Value* CAttributeList::find(AttrID id, Value::EType type) const
{
    // A null id finds nothing, and so does a name stored under another type: setInt followed by
    // getFloat on the same id gives kResultFalse.
    if (id == nullptr)
        return nullptr;
    const auto it = m_Values.find(id);
    return it != m_Values.end() && it->second.type == type ? &it->second : nullptr;
}

tresult PLUGIN_API CAttributeList::setInt(AttrID id, int64 value)
{
    if (id == nullptr)
        return kInvalidArgument;
    Value v;
    v.type = Value::kInt;
    v.i = value;
    // Setting a name that already exists replaces it whatever its old type, so setFloat after
    // setInt turns the attribute into a float.
    m_Values[id] = std::move(v);
    return kResultTrue;
}

tresult PLUGIN_API CAttributeList::getInt(AttrID id, int64& value)
{
    const Value* v = find(id, Value::kInt);
    if (v == nullptr)
        return kResultFalse;
    value = v->i;
    return kResultTrue;
}

tresult PLUGIN_API CAttributeList::setFloat(AttrID id, double value)
{
    if (id == nullptr)
        return kInvalidArgument;
    Value v;
    v.type = Value::kFloat;
    v.f = value;
    m_Values[id] = std::move(v);
    return kResultTrue;
}

tresult PLUGIN_API CAttributeList::getFloat(AttrID id, double& value)
{
    const Value* v = find(id, Value::kFloat);
    if (v == nullptr)
        return kResultFalse;
    value = v->f;
    return kResultTrue;
}

tresult PLUGIN_API CAttributeList::setString(AttrID id, const TChar* string)
{
    if (id == nullptr || string == nullptr)
        return kInvalidArgument;
    Value v;
    v.type = Value::kString;
    // The text is read up to its terminating zero into the u16string, so the list keeps its own
    // copy, not tied to the caller's buffer.
    v.s = reinterpret_cast<const char16_t*>(string);
    m_Values[id] = std::move(v);
    return kResultTrue;
}

tresult PLUGIN_API CAttributeList::getString(AttrID id, TChar* string, uint32 sizeInBytes)
{
    const Value* v = find(id, Value::kString);
    if (v == nullptr)
        return kResultFalse;
    // sizeInBytes becomes whole TChar units, and one unit is kept for the terminating zero. With
    // 10 bytes and a 2-byte TChar, 5 units fit, so at most 4 characters are copied and an odd
    // trailing byte is ignored. Fewer than 2 bytes gives 0 units and kInvalidArgument.
    const size_t units = sizeInBytes / sizeof(TChar);
    if (string == nullptr || units == 0)
        return kInvalidArgument;
    const size_t n = std::min(units - 1, v->s.size());
    std::memcpy(string, v->s.data(), n * sizeof(TChar));
    string[n] = 0;
    return kResultTrue;
}

tresult PLUGIN_API CAttributeList::setBinary(AttrID id, const void* data, uint32 sizeInBytes)
{
    // A null data pointer is accepted only with size 0, which stores an empty block.
    if (id == nullptr || (data == nullptr && sizeInBytes > 0))
        return kInvalidArgument;
    Value v;
    v.type = Value::kBinary;
    const auto* bytes = static_cast<const char*>(data);
    v.bytes.assign(bytes, bytes + sizeInBytes);
    m_Values[id] = std::move(v);
    return kResultTrue;
}

tresult PLUGIN_API CAttributeList::getBinary(AttrID id, const void*& data, uint32& sizeInBytes)
{
    const Value* v = find(id, Value::kBinary);
    if (v == nullptr)
        return kResultFalse;
    data = v->bytes.data();
    sizeInBytes = static_cast<uint32>(v->bytes.size());
    return kResultTrue;
}

tresult PLUGIN_API CAttributeList::queryInterface(const TUID iid, void** obj)
{
    if (iid == nullptr || obj == nullptr)
        return kInvalidArgument;
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IAttributeList)
    QUERY_INTERFACE(iid, obj, IAttributeList::iid, IAttributeList)
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API CAttributeList::release()
{
    // The count starts at 1 for the creator, so one release deletes a fresh list. The decrement is
    // atomic, so only the call that reaches zero deletes, and nothing may use the object after a
    // call that returns 0.
    const uint32 left = --m_nRefs;
    if (left == 0)
        delete this;
    return left;
}

//------------------------------------------------------------------------
// CMessage
//------------------------------------------------------------------------
CMessage::CMessage() : m_pAttributes(new CAttributeList) {}

// The message holds the list's creating reference. getAttributes hands the list out without adding
// one, so anyone who keeps the list past this point must hold their own reference.
CMessage::~CMessage() { m_pAttributes->release(); }

// A message never given an ID, or given a null one, answers null. One given an empty ID answers an
// empty text.
FIDString PLUGIN_API CMessage::getMessageID() { return m_bHasID ? m_ID.c_str() : nullptr; }

void PLUGIN_API CMessage::setMessageID(FIDString id)
{
    m_bHasID = id != nullptr;
    m_ID = id ? id : "";
}

tresult PLUGIN_API CMessage::queryInterface(const TUID iid, void** obj)
{
    if (iid == nullptr || obj == nullptr)
        return kInvalidArgument;
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IMessage)
    QUERY_INTERFACE(iid, obj, IMessage::iid, IMessage)
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API CMessage::release()
{
    const uint32 left = --m_nRefs;
    if (left == 0)
        delete this;
    return left;
}

//------------------------------------------------------------------------
// CHostContext
//------------------------------------------------------------------------
tresult PLUGIN_API CHostContext::getName(String128 name)
{
    if (name == nullptr)
        return kInvalidArgument;
    // Converts the ASCII name given at construction into the caller's 128-unit UTF-16 buffer.
    UString(name, 128).fromAscii(m_pName);
    return kResultOk;
}

tresult PLUGIN_API CHostContext::createInstance(TUID cid, TUID iid, void** obj)
{
    if (cid == nullptr || iid == nullptr || obj == nullptr)
        return kInvalidArgument;
    *obj = nullptr;
    // The class id and the interface id must both name the same interface, IMessage or
    // IAttributeList. Any other pair returns kResultFalse with obj null.
    const FUID classID = FUID::fromTUID(cid);
    const FUID interfaceID = FUID::fromTUID(iid);
    if (classID == IMessage::iid && interfaceID == IMessage::iid)
        *obj = static_cast<IMessage*>(new CMessage);
    else if (classID == IAttributeList::iid && interfaceID == IAttributeList::iid)
        *obj = static_cast<IAttributeList*>(new CAttributeList);
    return *obj ? kResultOk : kResultFalse;
}

// Unlike createInstance, returns the concrete message with its ID already set. A null id leaves
// the message without an ID.
IMessage* CHostContext::newMessage(FIDString id)
{
    auto* message = new CMessage;
    message->setMessageID(id);
    return message;
}

tresult PLUGIN_API CHostContext::queryInterface(const TUID iid, void** obj)
{
    if (iid == nullptr || obj == nullptr)
        return kInvalidArgument;
    // Both ids hand back this object as IHostApplication; any other id clears obj.
    QUERY_INTERFACE(iid, obj, FUnknown::iid, IHostApplication)
    QUERY_INTERFACE(iid, obj, IHostApplication::iid, IHostApplication)
    *obj = nullptr;
    return kNoInterface;
}

} // namespace TestHost
