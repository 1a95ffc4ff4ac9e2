/*
 * Creates file selectors whose runModal clears any earlier result and answers false.
 */
#include "cfileselector.h"

namespace VSTGUI {

CNewFileSelector* CNewFileSelector::create (CFrame* parent, Style style)
{
	return new CNewFileSelector (parent, style);
}

bool CNewFileSelector::runModal ()
{
	result.clear ();
	return false;
}

UTF8StringPtr CNewFileSelector::getSelectedFile (uint32_t index) const
{
	return index < result.size () ? result[index].data () : nullptr;
}

} // namespace VSTGUI
