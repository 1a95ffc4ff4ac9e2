/*
 * Wraps a std::string that holds UTF-8 text. A null C string is taken as empty when constructing,
 * appending, concatenating and comparing, so these members never read through a null pointer.
 */
#pragma once
#include "vstguibase.h"
#include <string>

namespace VSTGUI {

// A UTF-8 text.
class UTF8String
{
public:
	UTF8String (UTF8StringPtr s = nullptr)
	: str (s ? s : "")
	{}
	UTF8String (const std::string& s)
	: str (s)
	{}
	UTF8String (std::string&& s)
	: str (std::move (s))
	{}

	UTF8StringPtr data () const { return str.c_str (); }
	UTF8StringPtr get () const { return str.c_str (); }
	const std::string& getString () const { return str; }
	// The pointer stays valid only while this object lives and is not modified.
	operator UTF8StringPtr () const { return str.c_str (); }
	// Counts bytes, not characters: "é" has length 2.
	size_t length () const { return str.length (); }
	bool empty () const { return str.empty (); }
	void clear () { str.clear (); }

	UTF8String& operator+= (const UTF8String& o)
	{
		str += o.str;
		return *this;
	}
	UTF8String& operator+= (UTF8StringPtr o)
	{
		if (o)
			str += o;
		return *this;
	}
	UTF8String operator+ (const UTF8String& o) const { return UTF8String (str + o.str); }
	UTF8String operator+ (UTF8StringPtr o) const { return UTF8String (str + (o ? o : "")); }
	bool operator== (const UTF8String& o) const { return str == o.str; }
	bool operator!= (const UTF8String& o) const { return str != o.str; }
	// A null pointer compares equal to an empty string.
	bool operator== (UTF8StringPtr o) const { return str == (o ? o : ""); }
	bool operator!= (UTF8StringPtr o) const { return !(*this == o); }

private:
	std::string str;
};

} // namespace VSTGUI
