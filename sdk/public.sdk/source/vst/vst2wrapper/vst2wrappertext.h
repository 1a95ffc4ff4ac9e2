// Text between the VST 2.4 host (UTF-8, in buffers of fixed size) and the VST 3 plug-in (UTF-16
// String128), for the wrapper's files.
#pragma once

#include "pluginterfaces/vst/vsttypes.h"

#include <cstddef>
#include <cstring>

namespace Steinberg {
namespace Vst {

// UTF-16 to UTF-8, at most maxBytes bytes (whole characters only) plus the terminating zero.
inline void toUtf8 (const char16* source, char* dest, size_t maxBytes)
{
	// At most 128 units are read, the size of a String128, so a buffer without a terminating zero
	// still ends.
	size_t out = 0;
	for (size_t i = 0; source != nullptr && i < 128 && source[i] != 0; ++i)
	{
		// Going through uint16 keeps the unit's value unsigned when widened to 32 bits.
		uint32 cp = static_cast<uint16> (source[i]);
		// A high surrogate joins a following low one; D83D DE00 gives 0x10000 + (0x3D << 10) +
		// 0x200 = 0x1F600. The pair must lie inside the 128 units.
		if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < 128 && source[i + 1] >= 0xDC00 && source[i + 1] <= 0xDFFF)
		{
			cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<uint16> (source[i + 1]) - 0xDC00u);
			++i;
		}
		else if (cp >= 0xD800 && cp <= 0xDFFF)
			cp = 0xFFFD;
		unsigned char bytes[4];
		size_t n = 0;
		if (cp < 0x80)
			bytes[n++] = static_cast<unsigned char> (cp);
		else if (cp < 0x800)
		{
			bytes[n++] = static_cast<unsigned char> (0xC0 | (cp >> 6));
			bytes[n++] = static_cast<unsigned char> (0x80 | (cp & 0x3F));
		}
		else if (cp < 0x10000)
		{
			bytes[n++] = static_cast<unsigned char> (0xE0 | (cp >> 12));
			bytes[n++] = static_cast<unsigned char> (0x80 | ((cp >> 6) & 0x3F));
			bytes[n++] = static_cast<unsigned char> (0x80 | (cp & 0x3F));
		}
		else
		{
			bytes[n++] = static_cast<unsigned char> (0xF0 | (cp >> 18));
			bytes[n++] = static_cast<unsigned char> (0x80 | ((cp >> 12) & 0x3F));
			bytes[n++] = static_cast<unsigned char> (0x80 | ((cp >> 6) & 0x3F));
			bytes[n++] = static_cast<unsigned char> (0x80 | (cp & 0x3F));
		}
		// A character that would pass maxBytes ends the text whole; with maxBytes 2, "aé" becomes
		// "a". dest needs maxBytes + 1 bytes for the zero.
		if (out + n > maxBytes)
			break;
		std::memcpy (dest + out, bytes, n);
		out += n;
	}
	// The zero is always written, so a null source gives an empty text.
	dest[out] = 0;
}

// UTF-8 to UTF-16 into a String128; malformed bytes become U+FFFD.
inline void toUtf16 (const char* source, String128 dest)
{
	const auto* text = reinterpret_cast<const unsigned char*> (source);
	size_t out = 0;
	// One unit below 128 stays free for the terminating zero at index 127.
	const size_t capacity = 127;
	while (text != nullptr && *text != 0 && out < capacity)
	{
		uint32 cp = *text;
		size_t length = 1;
		// F0 to F4 lead 4 bytes, E0 to EF 3, C2 to DF 2; F5 to FF and 80 to C1 take length 0 and
		// become U+FFFD.
		if (cp >= 0xF0 && cp <= 0xF4)
			length = 4, cp &= 0x07;
		else if (cp >= 0xE0)
			length = cp <= 0xEF ? 3 : 0, cp &= 0x0F;
		else if (cp >= 0xC2)
			length = 2, cp &= 0x1F;
		else if (cp >= 0x80)
			length = 0;
		size_t used = 1;
		if (length == 0)
			cp = 0xFFFD;
		else
		{
			for (; used < length; ++used)
			{
				// The terminating zero fails this test, so reading stops at the end; a
				// non-continuation byte is not consumed and is read again as the next lead.
				if ((text[used] & 0xC0) != 0x80)
					break;
				cp = (cp << 6) | (text[used] & 0x3Fu);
			}
			if (used < length || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
				cp = 0xFFFD;
		}
		text += used;
		// Above U+FFFF a surrogate pair is written; 0x1F600 becomes D83D DE00. With only one unit
		// left the text ends rather than keeping half a pair.
		if (cp >= 0x10000)
		{
			if (out + 2 > capacity)
				break;
			cp -= 0x10000;
			dest[out++] = static_cast<char16> (0xD800 + (cp >> 10));
			dest[out++] = static_cast<char16> (0xDC00 + (cp & 0x3FF));
		}
		else
			dest[out++] = static_cast<char16> (cp);
	}
	dest[out] = 0;
}

inline void asciiToUtf16 (const char* source, String128 dest)
{
	size_t i = 0;
	// Each byte is widened as unsigned, so bytes 0x80 to 0xFF become U+0080 to U+00FF.
	for (; source[i] != 0 && i < 127; ++i)
		dest[i] = static_cast<char16> (static_cast<unsigned char> (source[i]));
	dest[i] = 0;
}

} // namespace Vst
} // namespace Steinberg
