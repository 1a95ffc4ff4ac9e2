#pragma once
#include "vstguibase.h"
#include <string>

namespace VSTGUI {

// Names a resource of the plug-in: a file in the resource folder, by name (or an integer ID,
// which names the file "<id>.png").
class CResourceDescription
{
public:
	enum Type : uint32_t
	{
		kIntegerType,
		kStringType,
		kUnknownType
	};

	CResourceDescription () = default;
	CResourceDescription (int32_t id)
	: type (kIntegerType)
	{
		u.id = id;
	}
	CResourceDescription (UTF8StringPtr name)
	: type (kStringType)
	{
		u.name = name;
	}

	Type type {kUnknownType};
	union
	{
		int32_t id;
		UTF8StringPtr name;
	} u {};
};

// Where resources are looked up. The plug-in sets the folder once, normally from its bundle:
// setResourceFolderFromBundle ("/path/Name.vst3") uses /path/Name.vst3/Contents/Resources.
// A relative resource name is resolved against this folder; an absolute path is used as it is.
void setResourceFolder (UTF8StringPtr folder);
void setResourceFolderFromBundle (UTF8StringPtr bundlePath);
const std::string& getResourceFolder ();
std::string resolveResourcePath (const CResourceDescription& desc);

} // namespace VSTGUI
