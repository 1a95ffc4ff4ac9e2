// Text between UTF-8 (char8) and UTF-16 (char16, the strings of VST 3), over the whole of
// Unicode. What is not a character reads as U+FFFD: in UTF-8 a byte that cannot begin a
// sequence, a sequence cut short (the bytes up to the break), an overlong form, an encoded
// surrogate or a value above U+10FFFF; in UTF-16 a surrogate without its partner. Into a buffer
// of fixed size the text stops before the first character that does not fit whole; the buffer
// is always terminated and nothing is written past it.
#pragma once

#include "pluginterfaces/base/ftypes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace Steinberg {

/** Decodes the character at text, which is not the terminator; answers it and the number of
    bytes it used (at least one, never past a terminator). */
inline char32_t decodeUtf8 (const char8* text, size_t& used)
{
	const auto* bytes = reinterpret_cast<const unsigned char*> (text);
	const unsigned char lead = bytes[0];
	size_t length = 1;
	char32_t cp = lead;
	char32_t minimum = 0;
	if (lead >= 0xF0 && lead <= 0xF4)
	{
		length = 4;
		cp = lead & 0x07u;
		minimum = 0x10000;
	}
	else if (lead >= 0xE0 && lead <= 0xEF)
	{
		length = 3;
		cp = lead & 0x0Fu;
		minimum = 0x800;
	}
	else if (lead >= 0xC2 && lead <= 0xDF)
	{
		length = 2;
		cp = lead & 0x1Fu;
		minimum = 0x80;
	}
	else if (lead >= 0x80)
	{
		used = 1;
		return 0xFFFD;
	}
	for (size_t i = 1; i < length; ++i)
	{
		if ((bytes[i] & 0xC0u) != 0x80u) // also stops at the terminator
		{
			used = i;
			return 0xFFFD;
		}
		cp = (cp << 6) | (bytes[i] & 0x3Fu);
	}
	used = length;
	if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
		return 0xFFFD;
	return cp;
}

/** Decodes the character at text, which is not the terminator and has `available` units
    (at least one); answers it and the number of units it used (one or two). */
inline char32_t decodeUtf16 (const char16* text, size_t available, size_t& used)
{
	const char32_t unit = static_cast<uint16_t> (text[0]);
	used = 1;
	if (unit < 0xD800 || unit > 0xDFFF)
		return unit;
	if (unit <= 0xDBFF && available > 1)
	{
		const char32_t low = static_cast<uint16_t> (text[1]);
		if (low >= 0xDC00 && low <= 0xDFFF)
		{
			used = 2;
			return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
		}
	}
	return 0xFFFD;
}

/** Writes a character (not a surrogate, at most U+10FFFF) as UTF-8; answers the byte count. */
inline size_t encodeUtf8 (char32_t cp, char8 (&bytes)[4])
{
	if (cp < 0x80)
	{
		bytes[0] = static_cast<char8> (cp);
		return 1;
	}
	if (cp < 0x800)
	{
		bytes[0] = static_cast<char8> (0xC0 | (cp >> 6));
		bytes[1] = static_cast<char8> (0x80 | (cp & 0x3F));
		return 2;
	}
	if (cp < 0x10000)
	{
		bytes[0] = static_cast<char8> (0xE0 | (cp >> 12));
		bytes[1] = static_cast<char8> (0x80 | ((cp >> 6) & 0x3F));
		bytes[2] = static_cast<char8> (0x80 | (cp & 0x3F));
		return 3;
	}
	bytes[0] = static_cast<char8> (0xF0 | (cp >> 18));
	bytes[1] = static_cast<char8> (0x80 | ((cp >> 12) & 0x3F));
	bytes[2] = static_cast<char8> (0x80 | ((cp >> 6) & 0x3F));
	bytes[3] = static_cast<char8> (0x80 | (cp & 0x3F));
	return 4;
}

/** A terminated UTF-8 text (null reads as empty) into dest, destUnits units with the
    terminator; answers the units written before the terminator. */
inline size_t utf8ToUtf16 (const char8* source, char16* dest, size_t destUnits)
{
	if (dest == nullptr || destUnits == 0)
		return 0;
	size_t out = 0;
	while (source != nullptr && *source != 0)
	{
		size_t used = 0;
		const char32_t cp = decodeUtf8 (source, used);
		if (out + (cp >= 0x10000 ? 2 : 1) > destUnits - 1)
			break;
		source += used;
		if (cp >= 0x10000)
		{
			dest[out++] = static_cast<char16> (0xD800 + ((cp - 0x10000) >> 10));
			dest[out++] = static_cast<char16> (0xDC00 + ((cp - 0x10000) & 0x3FF));
		}
		else
			dest[out++] = static_cast<char16> (cp);
	}
	dest[out] = 0;
	return out;
}

/** A UTF-16 text that ends at its terminator or after maxUnits units (null reads as empty) into
    dest, destBytes bytes with the terminator; answers the bytes written before the terminator. */
inline size_t utf16ToUtf8 (const char16* source, char8* dest, size_t destBytes, size_t maxUnits = SIZE_MAX)
{
	if (dest == nullptr || destBytes == 0)
		return 0;
	size_t out = 0;
	for (size_t i = 0; source != nullptr && i < maxUnits && source[i] != 0;)
	{
		size_t used = 0;
		char8 bytes[4];
		const size_t length = encodeUtf8 (decodeUtf16 (source + i, maxUnits - i, used), bytes);
		if (out + length > destBytes - 1)
			break;
		std::memcpy (dest + out, bytes, length);
		out += length;
		i += used;
	}
	dest[out] = 0;
	return out;
}

/** A UTF-16 text that ends at its terminator or after maxUnits units (null reads as empty). */
inline std::string utf16ToUtf8 (const char16* source, size_t maxUnits = SIZE_MAX)
{
	std::string text;
	for (size_t i = 0; source != nullptr && i < maxUnits && source[i] != 0;)
	{
		size_t used = 0;
		char8 bytes[4];
		text.append (bytes, encodeUtf8 (decodeUtf16 (source + i, maxUnits - i, used), bytes));
		i += used;
	}
	return text;
}

} // namespace Steinberg
