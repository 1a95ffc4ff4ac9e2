#pragma once
#include "vstguifwd.h"
#include "cstring.h"
#include <vector>

namespace VSTGUI {

// A file selector. This build has no way to show one (the editor runs embedded in a host
// window with no dialog service), so runModal answers false and nothing is ever selected.
class CNewFileSelector : public CBaseObject
{
public:
	enum Style
	{
		kSelectFile,
		kSelectSaveFile,
		kSelectDirectory
	};

	static CNewFileSelector* create (CFrame* parent = nullptr, Style style = kSelectFile);

	bool runModal ();
	uint32_t getNumSelectedFiles () const { return static_cast<uint32_t> (result.size ()); }
	UTF8StringPtr getSelectedFile (uint32_t index) const;

	Style getStyle () const { return style; }

protected:
	CNewFileSelector (CFrame* parent, Style style)
	: frame (parent)
	, style (style)
	{}

	CFrame* frame;
	Style style;
	std::vector<UTF8String> result;
};

} // namespace VSTGUI
