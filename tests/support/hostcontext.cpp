/*
 * Serves as the host application object for tests. getName writes a fixed ASCII name into the
 * 128-unit buffer. createInstance makes a HostMessage or HostAttributeList only when the class ID
 * and the interface ID both name that same interface. queryInterface answers only for FUnknown and
 * IHostApplication.
 */
#include "hostcontext.h"

#include "pluginterfaces/base/ustring.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

namespace TestHost {

using namespace Steinberg;
using namespace Steinberg::Vst;

tresult PLUGIN_API CHostContext::getName (String128 name)
{
	if (name == nullptr)
		return kInvalidArgument;
	UString (name, 128).fromAscii ("Tarnwick Test Host");
	return kResultOk;
}

tresult PLUGIN_API CHostContext::createInstance (TUID cid, TUID iid, void** obj)
{
	if (cid == nullptr || iid == nullptr || obj == nullptr)
		return kInvalidArgument;
	*obj = nullptr;
	const FUID classID = FUID::fromTUID (cid);
	const FUID interfaceID = FUID::fromTUID (iid);
	if (classID == IMessage::iid && interfaceID == IMessage::iid)
		*obj = static_cast<IMessage*> (new HostMessage);
	else if (classID == IAttributeList::iid && interfaceID == IAttributeList::iid)
		*obj = static_cast<IAttributeList*> (new HostAttributeList);
	// Any other pair of IDs leaves *obj null and answers kResultFalse.
	return *obj ? kResultOk : kResultFalse;
}

tresult PLUGIN_API CHostContext::queryInterface (const TUID iid, void** obj)
{
	if (iid == nullptr || obj == nullptr)
		return kInvalidArgument;
	QUERY_INTERFACE (iid, obj, FUnknown::iid, IHostApplication)
	QUERY_INTERFACE (iid, obj, IHostApplication::iid, IHostApplication)
	*obj = nullptr;
	return kNoInterface;
}

} // namespace TestHost
