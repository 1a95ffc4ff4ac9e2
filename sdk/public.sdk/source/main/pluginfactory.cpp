/*
 * Holds the class factory. registerClass stores each class's 8-bit info, refusing an ID that is
 * already registered, and builds the UTF-16 form right away so that getClassInfoUnicode only has
 * to copy it. All three getClassInfo calls look the class up by index through entryAt, and any
 * index out of range gives kInvalidArgument. createInstance finds the class by its 16-byte ID,
 * calls its create function with the stored context, and hands back the interface that was asked
 * for. gPluginFactory is cleared when the factory it points to is destroyed.
 */
#include "public.sdk/source/main/pluginfactory.h"
#include "public.sdk/source/common/utfconversion.h"

#include <cstring>
#include <iterator>
#include <new>

namespace Steinberg {

CPluginFactory* gPluginFactory = nullptr;

namespace {

template <size_t N>
void terminateField (char8 (&text)[N])
{
	// Makes sure a field the caller filled completely is still terminated; a full field loses its
	// last character.
	text[N - 1] = 0;
}

template <size_t N>
void copyTerminated (char8 (&dest)[N], const char8* source)
{
	// Copies at most N-1 characters and fills the rest with zeros. Five characters into a 32-byte
	// field leave 27 zero bytes.
	const size_t length = strnlen (source, N - 1);
	std::memcpy (dest, source, length);
	std::memset (dest + length, 0, N - length);
}

} // namespace

//------------------------------------------------------------------------
CPluginFactory::CPluginFactory (const PFactoryInfo& info)
: factoryInfo (info)
{
	FUNKNOWN_CTOR
	terminateField (factoryInfo.vendor);
	terminateField (factoryInfo.url);
	terminateField (factoryInfo.email);
}

CPluginFactory::~CPluginFactory ()
{
	if (gPluginFactory == this)
		gPluginFactory = nullptr;
}

IMPLEMENT_REFCOUNT (CPluginFactory)

tresult PLUGIN_API CPluginFactory::queryInterface (const TUID iid, void** obj)
{
	if (iid == nullptr || obj == nullptr)
		return kInvalidArgument;
	QUERY_INTERFACE (iid, obj, FUnknown::iid, IPluginFactory)
	QUERY_INTERFACE (iid, obj, IPluginFactory::iid, IPluginFactory)
	QUERY_INTERFACE (iid, obj, IPluginFactory2::iid, IPluginFactory2)
	QUERY_INTERFACE (iid, obj, IPluginFactory3::iid, IPluginFactory3)
	*obj = nullptr;
	return kNoInterface;
}

//------------------------------------------------------------------------
bool CPluginFactory::registerClass (const PClassInfo2* info, CreateFunction createFunc, void* context)
{
	if (info == nullptr || createFunc == nullptr)
		return false;
	for (const ClassEntry& entry : classes)
	{
		// A duplicate ID is refused, so the first class registered under that ID wins.
		if (std::memcmp (entry.info8.cid, info->cid, sizeof (TUID)) == 0)
			return false;
	}

	ClassEntry entry {};
	entry.info8 = *info;
	terminateField (entry.info8.category);
	terminateField (entry.info8.name);
	terminateField (entry.info8.subCategories);
	terminateField (entry.info8.vendor);
	terminateField (entry.info8.version);
	terminateField (entry.info8.sdkVersion);

	PClassInfoW& w = entry.info16;
	std::memcpy (w.cid, entry.info8.cid, sizeof (TUID));
	w.cardinality = entry.info8.cardinality;
	// Category and subCategories stay 8-bit in PClassInfoW, while name, vendor, version and
	// sdkVersion are converted to UTF-16 and cut before any character that does not fit whole.
	copyTerminated (w.category, entry.info8.category);
	utf8ToUtf16 (entry.info8.name, w.name, std::size (w.name));
	w.classFlags = entry.info8.classFlags;
	copyTerminated (w.subCategories, entry.info8.subCategories);
	utf8ToUtf16 (entry.info8.vendor, w.vendor, std::size (w.vendor));
	utf8ToUtf16 (entry.info8.version, w.version, std::size (w.version));
	utf8ToUtf16 (entry.info8.sdkVersion, w.sdkVersion, std::size (w.sdkVersion));

	entry.createFunc = createFunc;
	entry.context = context;
	classes.push_back (entry);
	return true;
}

const CPluginFactory::ClassEntry* CPluginFactory::entryAt (int32 index) const
{
	// Both negative indexes and indexes at or past the count give null.
	if (index < 0 || index >= static_cast<int32> (classes.size ()))
		return nullptr;
	return &classes[static_cast<size_t> (index)];
}

//------------------------------------------------------------------------
tresult PLUGIN_API CPluginFactory::getFactoryInfo (PFactoryInfo* info)
{
	if (info == nullptr)
		return kInvalidArgument;
	*info = factoryInfo;
	return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses () { return static_cast<int32> (classes.size ()); }

tresult PLUGIN_API CPluginFactory::getClassInfo (int32 index, PClassInfo* info)
{
	const ClassEntry* entry = entryAt (index);
	if (info == nullptr || entry == nullptr)
		return kInvalidArgument;
	*info = PClassInfo ();
	std::memcpy (info->cid, entry->info8.cid, sizeof (TUID));
	info->cardinality = entry->info8.cardinality;
	copyTerminated (info->category, entry->info8.category);
	copyTerminated (info->name, entry->info8.name);
	return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2 (int32 index, PClassInfo2* info)
{
	const ClassEntry* entry = entryAt (index);
	if (info == nullptr || entry == nullptr)
		return kInvalidArgument;
	*info = entry->info8;
	return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode (int32 index, PClassInfoW* info)
{
	const ClassEntry* entry = entryAt (index);
	if (info == nullptr || entry == nullptr)
		return kInvalidArgument;
	*info = entry->info16;
	return kResultOk;
}

tresult PLUGIN_API CPluginFactory::createInstance (FIDString cid, FIDString iid, void** obj)
{
	if (obj == nullptr)
		return kInvalidArgument;
	*obj = nullptr;
	if (cid == nullptr || iid == nullptr)
		return kInvalidArgument;

	for (const ClassEntry& entry : classes)
	{
		if (std::memcmp (entry.info8.cid, cid, sizeof (TUID)) != 0)
			continue;
		FUnknown* instance = nullptr;
		try
		{
			instance = entry.createFunc (entry.context);
		}
		catch (...)
		{
			// Nothing may cross into the host: a failed creation is an answer, not an exception.
			return kOutOfMemory;
		}
		if (instance == nullptr)
			return kOutOfMemory;
		// The interface holds its own reference; the creation reference goes.
		const tresult result = instance->queryInterface (iid, obj);
		// queryInterface took its own reference on success, so releasing the creation reference
		// leaves the caller's object alive. On failure this release is the last one.
		instance->release ();
		if (result != kResultOk)
		{
			*obj = nullptr;
			// Any failure from queryInterface is reported as kNoInterface.
			return kNoInterface;
		}
		return kResultOk;
	}
	// No class has this ID.
	return kNoInterface;
}

tresult PLUGIN_API CPluginFactory::setHostContext (FUnknown* /*context*/) { return kNotImplemented; }

} // namespace Steinberg
