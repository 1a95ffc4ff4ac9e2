#pragma once
#include "../lib/cpoint.h"
#include "../lib/crect.h"
#include <map>
#include <string>

namespace VSTGUI {

// The attributes of one node of a UI description: name -> text.
class UIAttributes
{
public:
	using Map = std::map<std::string, std::string>;

	bool hasAttribute (const std::string& name) const { return values.count (name) != 0; }
	// The attribute's text, or null when the node does not have it.
	const std::string* getAttributeValue (const std::string& name) const
	{
		auto it = values.find (name);
		return it == values.end () ? nullptr : &it->second;
	}
	void setAttribute (const std::string& name, const std::string& value) { values[name] = value; }
	void removeAttribute (const std::string& name) { values.erase (name); }

	// Typed readers; each answers false (leaving the output alone) when the attribute is
	// missing or does not parse.
	bool getPointAttribute (const std::string& name, CPoint& p) const;
	bool getDoubleAttribute (const std::string& name, double& value) const;
	bool getIntegerAttribute (const std::string& name, int32_t& value) const;
	bool getBooleanAttribute (const std::string& name, bool& value) const;

	static bool stringToPoint (const std::string& text, CPoint& p);
	static bool stringToDouble (const std::string& text, double& value);
	static bool stringToInteger (const std::string& text, int32_t& value);

	Map::const_iterator begin () const { return values.begin (); }
	Map::const_iterator end () const { return values.end (); }
	size_t size () const { return values.size (); }

private:
	Map values;
};

} // namespace VSTGUI
