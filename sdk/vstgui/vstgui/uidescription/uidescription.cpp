/*
 * Loads a UI description and builds views from it. parse feeds the bytes through expat into a tree
 * of UINode, and takeTree then indexes that tree: bitmap paths, colours, control tags and
 * templates by name, where the template map holds pointers into the tree kept in root. createView
 * walks a template node by node, letting the current controller create sub-controllers, custom
 * views and final checks, and hands each node's class to UIViewFactory. During a build, the
 * mutable controller member is what getTagForName and getControlListener consult, so it is saved
 * and restored around every nesting. Bitmaps are created on first request and released when the
 * description is reset or destroyed.
 */
#include "uidescription.h"
#include "uiviewfactory.h"
#include "../lib/cbitmap.h"
#include "../lib/cviewcontainer.h"
#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <expat.h>
#include <fstream>
#include <sstream>

namespace VSTGUI {

IdStringPtr IUIDescription::kCustomViewName = "custom-view-name";

//------------------------------------------------------------------------
// UIAttributes
//------------------------------------------------------------------------
bool UIAttributes::stringToDouble (const std::string& text, double& value)
{
	// Accepts only text that is one finite number as a whole. strtod skips leading white space,
	// and trailing spaces and tabs are allowed, but anything else after the number fails. "1.5 "
	// gives 1.5, while "1.5px", "" and "inf" answer false, and value is untouched on every
	// failure.
	const char* s = text.c_str ();
	char* end = nullptr;
	// errno must be reset because strtod only sets it on error; a stale ERANGE left by an earlier
	// call would reject a valid number.
	errno = 0;
	double v = std::strtod (s, &end);
	if (end == s || errno == ERANGE || !std::isfinite (v))
		return false;
	while (*end == ' ' || *end == '\t')
		++end;
	if (*end != 0)
		return false;
	value = v;
	return true;
}

// Reads base 10 only, into long long, so values beyond int32_t are caught before the cast.
// "3000000000" fails, "-5" gives -5, and "12.5" fails at the '.'.
bool UIAttributes::stringToInteger (const std::string& text, int32_t& value)
{
	const char* s = text.c_str ();
	char* end = nullptr;
	errno = 0;
	long long v = std::strtoll (s, &end, 10);
	if (end == s || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
		return false;
	while (*end == ' ' || *end == '\t')
		++end;
	if (*end != 0)
		return false;
	value = static_cast<int32_t> (v);
	return true;
}

// Splits at the first comma and parses both halves as doubles, whose leading white space is
// skipped. "10, 20" gives (10, 20), but "1,2,3" fails because the second half is "2,3"; p changes
// only when both halves parse.
bool UIAttributes::stringToPoint (const std::string& text, CPoint& p)
{
	auto comma = text.find (',');
	if (comma == std::string::npos)
		return false;
	double x, y;
	if (!stringToDouble (text.substr (0, comma), x) || !stringToDouble (text.substr (comma + 1), y))
		return false;
	p = CPoint (x, y);
	return true;
}

bool UIAttributes::getPointAttribute (const std::string& name, CPoint& p) const
{
	auto* v = getAttributeValue (name);
	return v && stringToPoint (*v, p);
}

bool UIAttributes::getDoubleAttribute (const std::string& name, double& value) const
{
	auto* v = getAttributeValue (name);
	return v && stringToDouble (*v, value);
}

bool UIAttributes::getIntegerAttribute (const std::string& name, int32_t& value) const
{
	auto* v = getAttributeValue (name);
	return v && stringToInteger (*v, value);
}

// Only the exact lower-case words "true" and "false" count; "True" or "1" answer false and leave
// value unchanged.
bool UIAttributes::getBooleanAttribute (const std::string& name, bool& value) const
{
	auto* v = getAttributeValue (name);
	if (!v)
		return false;
	if (*v == "true")
		value = true;
	else if (*v == "false")
		value = false;
	else
		return false;
	return true;
}

//------------------------------------------------------------------------
// Reading the XML
//------------------------------------------------------------------------
namespace {

// Shared by expat's callbacks through the user-data pointer. root owns the whole tree, stack holds
// raw pointers to the currently open elements (each owned by its parent), and failed turns every
// later start callback into a no-op.
struct ParseState
{
	std::unique_ptr<UINode> root;
	std::vector<UINode*> stack;
	std::string error;
	bool failed {false};
};

void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** atts)
{
	auto* state = static_cast<ParseState*> (userData);
	if (state->failed)
		return;
	// The stack size is the depth of the new element, so at most kMaxDepth levels are built; a
	// deeper element stops the parse at readXML's next check.
	if (static_cast<int> (state->stack.size ()) >= UIDescription::kMaxDepth)
	{
		state->failed = true;
		state->error = "elements nested too deeply";
		return;
	}
	auto node = std::make_unique<UINode> ();
	node->name = name;
	// expat passes attributes as a null-terminated name, value, name, value array. A repeated name
	// keeps its last value, because setAttribute overwrites.
	for (int i = 0; atts[i] && atts[i + 1]; i += 2)
		node->attributes.setAttribute (atts[i], atts[i + 1]);
	// The raw pointer is taken before the unique_ptr is moved into its owner, so the stack can
	// still refer to the node.
	UINode* raw = node.get ();
	if (state->stack.empty ())
	{
		// A second top-level element fails with no message of its own, which readXML reports as
		// "malformed description".
		if (state->root)
		{
			state->failed = true;
			return;
		}
		state->root = std::move (node);
	}
	else
		state->stack.back ()->children.push_back (std::move (node));
	state->stack.push_back (raw);
}

void XMLCALL endElement (void* userData, const XML_Char*)
{
	auto* state = static_cast<ParseState*> (userData);
	// The guard matters once failed is set: start tags are then no longer pushed, but their end
	// tags still arrive here.
	if (!state->stack.empty ())
		state->stack.pop_back ();
}

// Returns the root on success. Otherwise it returns null with error set either to expat's message
// prefixed by the line number or to the callbacks' own message.
std::unique_ptr<UINode> readXML (const void* data, size_t size, std::string& error)
{
	ParseState state;
	XML_Parser parser = XML_ParserCreate ("UTF-8");
	if (!parser)
	{
		error = "out of memory";
		return nullptr;
	}
	XML_SetUserData (parser, &state);
	XML_SetElementHandler (parser, startElement, endElement);
	const char* bytes = static_cast<const char*> (data);
	bool ok = true;
	// Feed in slices that fit expat's int length.
	const size_t slice = 1 << 20;
	size_t done = 0;
	// A do-while, so that empty input still makes one XML_Parse call flagged final. Larger input
	// goes in 1 MiB slices: 2.5 MiB is fed as 1, 1 and 0.5 MiB, with only the last call marked
	// final.
	do
	{
		size_t n = std::min (slice, size - done);
		bool last = done + n == size;
		if (XML_Parse (parser, bytes + done, static_cast<int> (n), last) == XML_STATUS_ERROR)
		{
			std::ostringstream s;
			s << "line " << XML_GetCurrentLineNumber (parser) << ": " << XML_ErrorString (XML_GetErrorCode (parser));
			error = s.str ();
			ok = false;
			break;
		}
		// A limit hit inside a callback ends feeding at once, even though expat itself has not
		// reported an error.
		if (state.failed)
			break;
		done += n;
	} while (done < size);
	XML_ParserFree (parser);
	if (state.failed)
	{
		// failed is tested before ok, so the callbacks' message wins when both apply.
		error = state.error.empty () ? "malformed description" : state.error;
		return nullptr;
	}
	if (!ok)
		return nullptr;
	return std::move (state.root);
}

// Returns the value of one hex digit in either case, or -1 for any other character.
int hexDigit (char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

} // namespace

// Accepts "#RRGGBB" (alpha stays 255) or "#RRGGBBAA": (size - 1) / 2 gives 3 or 4 bytes.
// "#FF000080" gives red 255, green 0, blue 0, alpha 128. Any other length, a missing '#' or a
// non-hex digit answers false with color unchanged.
bool UIDescription::parseColor (const std::string& text, CColor& color)
{
	if ((text.size () != 7 && text.size () != 9) || text[0] != '#')
		return false;
	uint8_t c[4] = {0, 0, 0, 255};
	for (size_t i = 0; i < (text.size () - 1) / 2; ++i)
	{
		int hi = hexDigit (text[1 + 2 * i]);
		int lo = hexDigit (text[2 + 2 * i]);
		if (hi < 0 || lo < 0)
			return false;
		c[i] = static_cast<uint8_t> (hi * 16 + lo);
	}
	color = CColor (c[0], c[1], c[2], c[3]);
	return true;
}

//------------------------------------------------------------------------
// UIDescription
//------------------------------------------------------------------------
UIDescription::UIDescription (const CResourceDescription& xmlFile)
: filePath (resolveResourcePath (xmlFile))
{}

// Releases the reference getBitmap took when it created each cached bitmap.
UIDescription::~UIDescription () noexcept
{
	for (auto& b : bitmaps)
		if (b.second)
			b.second->forget ();
}

bool UIDescription::parse ()
{
	// The file is read in binary mode so that its bytes reach expat unchanged.
	std::ifstream in (filePath, std::ios::binary);
	if (!in)
	{
		error = "cannot open " + filePath;
		return false;
	}
	std::string content ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char> ());
	return parse (content.data (), content.size ());
}

bool UIDescription::parse (const void* data, size_t size)
{
	// error is cleared first so that a success after a failure leaves no stale message. takeTree
	// runs even for a null tree, so a failed read still empties the description.
	error.clear ();
	auto tree = readXML (data, size, error);
	return takeTree (std::move (tree));
}

// Everything from the previous description is dropped before the new tree is checked, so a failure
// leaves isParsed false. Each child of the root is a section, and only items with a name are
// indexed. A malformed value, such as bad colour text or a non-integer tag, skips just that item,
// and a duplicate name keeps the last one.
bool UIDescription::takeTree (std::unique_ptr<UINode> tree)
{
	root.reset ();
	templates.clear ();
	bitmapPaths.clear ();
	colors.clear ();
	tags.clear ();
	for (auto& b : bitmaps)
		if (b.second)
			b.second->forget ();
	bitmaps.clear ();
	if (!tree)
		return false;
	if (tree->name != "vstgui-ui-description")
	{
		error = "not a UI description";
		return false;
	}
	for (auto& section : tree->children)
	{
		for (auto& item : section->children)
		{
			const auto& a = item->attributes;
			const std::string* name = a.getAttributeValue ("name");
			if (!name)
				continue;
			if (section->name == "bitmaps" && item->name == "bitmap")
			{
				if (auto* path = a.getAttributeValue ("path"))
					bitmapPaths[*name] = *path;
			}
			else if (section->name == "colors" && item->name == "color")
			{
				CColor c;
				const std::string* v = a.getAttributeValue ("rgba");
				if (!v)
					v = a.getAttributeValue ("rgb");
				// rgba is used over rgb when an item has both. Either text goes through
				// parseColor, so both lengths are accepted in either attribute.
				if (v && parseColor (*v, c))
					colors[*name] = c;
			}
			else if (section->name == "control-tags" && item->name == "control-tag")
			{
				int32_t tag;
				if (a.getIntegerAttribute ("tag", tag))
					tags[*name] = tag;
			}
		}
		if (section->name == "template")
			if (auto* name = section->attributes.getAttributeValue ("name"))
				templates[*name] = section.get ();
	}
	// The template pointers indexed above stay valid, because moving the unique_ptr into root does
	// not move the nodes.
	root = std::move (tree);
	return true;
}

std::vector<std::string> UIDescription::getTemplateNames () const
{
	std::vector<std::string> names;
	for (auto& t : templates)
		names.push_back (t.first);
	return names;
}

const UIAttributes* UIDescription::getViewAttributes (UTF8StringPtr name) const
{
	// A null name cannot be turned into a std::string, so it is mapped to end() and answers null.
	auto it = name ? templates.find (name) : templates.end ();
	return it == templates.end () ? nullptr : &it->second->attributes;
}

CView* UIDescription::createView (UTF8StringPtr name, IController* ctrl) const
{
	auto it = name ? templates.find (name) : templates.end ();
	if (it == templates.end ())
		return nullptr;
	// controller is the shared state that getTagForName and getControlListener read during the
	// build. Restoring it lets a controller call createView again from inside a build without
	// losing the outer controller.
	IController* previous = controller;
	controller = ctrl;
	CView* view = createViewFromNode (*it->second, 0);
	controller = previous;
	return view;
}

// Builds one node and its subtree, with depth 0 at the template. The steps must run in this order:
// the sub-controller has to be current before createView so it can supply custom views and
// listeners for this node. verifyView runs after the children so it sees the finished subtree.
CView* UIDescription::createViewFromNode (const UINode& node, int depth) const
{
	const UIAttributes& attributes = node.attributes;
	IController* previous = controller;
	IController* subController = nullptr;
	// 1. A sub-controller is current for the node and its children.
	if (auto* name = attributes.getAttributeValue ("sub-controller"); name && controller)
	{
		// The current controller, possibly a sub-controller itself, makes the new one, so
		// sub-controllers nest. A null result leaves the node with the outer controller.
		subController = controller->createSubController (name->c_str (), this);
		if (subController)
			controller = subController;
	}
	const std::string* className = attributes.getAttributeValue ("class");
	// 2. The controller may make the view (custom views).
	CView* view = controller ? controller->createView (attributes, this) : nullptr;
	if (view)
		// 3. It still gets the attributes of the node's class.
		UIViewFactory::applyAttributeValues (view, className ? *className : "CView", attributes, this);
	else
		// 4. The stock class.
		view = UIViewFactory::createView (attributes, this);
	if (view)
	{
		// 5. Children.
		if (auto* container = dynamic_cast<CViewContainer*> (view))
		{
			for (auto& child : node.children)
			{
				// Only <view> children become views. Views are built down to depth kMaxDepth - 1
				// (63); deeper children are skipped without failing the build.
				if (child->name != "view" || depth + 1 >= kMaxDepth)
					continue;
				// A child that yields no view, for example one with an unknown class, is left out
				// while its siblings are still built.
				if (CView* childView = createViewFromNode (*child, depth + 1))
					container->addView (childView);
			}
		}
		// 6. The controller checks the view.
		if (controller)
			view = controller->verifyView (view, attributes, this);
	}
	// 7. The sub-controller lives as long as the view.
	if (subController)
	{
		// The sub-controller is attached to the view that verifyView returned. Without a view, a
		// reference-counted sub-controller is released with forget and any other is deleted, so
		// each branch either hands it off or disposes of it.
		if (view)
			view->setAttachedController (subController);
		else if (auto* ref = dynamic_cast<IReference*> (subController))
			ref->forget ();
		else
			delete subController;
	}
	controller = previous;
	return view;
}

// A bitmap is created on first request from its path in <bitmaps> and cached under its name, so
// repeated lookups return the same object. Unknown names return null and are not cached.
CBitmap* UIDescription::getBitmap (UTF8StringPtr name) const
{
	if (!name)
		return nullptr;
	auto cached = bitmaps.find (name);
	if (cached != bitmaps.end ())
		return cached->second;
	auto it = bitmapPaths.find (name);
	if (it == bitmapPaths.end ())
		return nullptr;
	auto* bitmap = new CBitmap (CResourceDescription (it->second.c_str ()));
	bitmaps[name] = bitmap;
	return bitmap;
}

bool UIDescription::getColor (UTF8StringPtr name, CColor& color) const
{
	if (!name)
		return false;
	auto it = colors.find (name);
	if (it != colors.end ())
	{
		color = it->second;
		return true;
	}
	// Stock names are searched after the file's own colours, so a file may redefine them. Text
	// that is neither goes to parseColor, e.g. "#00FF00".
	static const std::map<std::string, CColor> stock = {
	    {"~ BlackCColor", kBlackCColor},     {"~ WhiteCColor", kWhiteCColor},
	    {"~ GreyCColor", kGreyCColor},       {"~ RedCColor", kRedCColor},
	    {"~ GreenCColor", kGreenCColor},     {"~ BlueCColor", kBlueCColor},
	    {"~ YellowCColor", kYellowCColor},   {"~ CyanCColor", kCyanCColor},
	    {"~ MagentaCColor", kMagentaCColor}, {"~ TransparentCColor", kTransparentCColor}};
	auto s = stock.find (name);
	if (s != stock.end ())
	{
		color = s->second;
		return true;
	}
	return parseColor (name, color);
}

int32_t UIDescription::getTagForName (UTF8StringPtr name) const
{
	// -1 marks an unknown name and is still handed to the controller, which may map the name to a
	// tag of its own.
	int32_t tag = -1;
	if (name)
	{
		auto it = tags.find (name);
		if (it != tags.end ())
			tag = it->second;
	}
	return controller ? controller->getTagForName (name, tag) : tag;
}

IControlListener* UIDescription::getControlListener (UTF8StringPtr name) const
{
	// Outside createView there is no current controller, so controls get no listener.
	return controller ? controller->getControlListener (name) : nullptr;
}

// Finds only bitmaps already created through getBitmap.
UTF8StringPtr UIDescription::lookupBitmapName (const CBitmap* bitmap) const
{
	for (auto& b : bitmaps)
		if (b.second == bitmap)
			return b.first.c_str ();
	return nullptr;
}

UTF8StringPtr UIDescription::lookupColorName (const CColor& color) const
{
	// When several names share one colour, the first in name order is returned; stock colours are
	// not searched.
	for (auto& c : colors)
		if (c.second == color)
			return c.first.c_str ();
	return nullptr;
}

UTF8StringPtr UIDescription::lookupControlTagName (const int32_t tag) const
{
	// When several names share a tag, the first in name order is returned.
	for (auto& t : tags)
		if (t.second == tag)
			return t.first.c_str ();
	return nullptr;
}

} // namespace VSTGUI
