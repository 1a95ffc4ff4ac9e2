// Text between UTF-8 and UTF-16: every character both ways, what is not a character, and
// buffers of fixed size (cut before a character that does not fit, never written past).
#include "public.sdk/source/common/utfconversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace Steinberg;

namespace {

// Guard values sit in the element just past the usable buffer; each case then checks that the
// conversion left it untouched, and kRoomy is large enough that no case with it is cut short.
constexpr char16 kGuard16 = 0xAAAA;
constexpr char8 kGuard8 = '\x7E';
constexpr size_t kRoomy = 64;

TEST(UtfConversion, Utf8ToUtf16)
{
    struct Case {
        const char* what;
        const char* source;
        size_t destUnits;
        std::u16string expected;
    };
    const Case cases[] = {
        {"ASCII", "Delay 1", kRoomy, u"Delay 1"},
        {"two bytes", "\xC3\xA9", kRoomy, u"\u00E9"},
        {"three bytes", "\xE2\x82\xAC \xEF\xBF\xBF", kRoomy, u"\u20AC \uFFFF"},
        {"four bytes", "\xF0\x9D\x84\x9E \xF4\x8F\xBF\xBF", kRoomy, u"\U0001D11E \U0010FFFF"},
        {"lone continuation", "a\x80z", kRoomy, u"a\uFFFDz"},
        {"bytes that begin nothing", "\xC0\xAF\xF5\xFF", kRoomy, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"overlong", "\xE0\x80\xAFz\xF0\x8F\xBF\xBF", kRoomy, u"\uFFFDz\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80z", kRoomy, u"\uFFFDz"},
        {"above U+10FFFF", "\xF4\x90\x80\x80z", kRoomy, u"\uFFFDz"},
        {"cut short", "\xE2\x82z\xF0\x9D\x84", kRoomy, u"\uFFFDz\uFFFD"},
        {"fits to the last unit", "ab\xE2\x82\xAC", 4, u"ab\u20AC"},
        {"cut before a character", "ab\xE2\x82\xAC", 3, u"ab"},
        {"pair fits", "a\xF0\x9D\x84\x9E", 4, u"a\U0001D11E"},
        {"pair never split", "a\xF0\x9D\x84\x9E", 3, u"a"},
        {"room for the terminator only", "a", 1, u""},
        {"nothing to write into", "a", 0, u""},
        {"null", nullptr, kRoomy, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The buffer has destUnits + 1 elements: destUnits usable units, which include the
        // terminator, plus the guard at dest[destUnits].
        std::vector<char16> dest(c.destUnits + 1, kGuard16);
        // The expected counts show that destUnits counts the terminator: "fits to the last unit"
        // needs 'a', 'b' and the euro sign plus the terminator, so 4 units, while with 3 units
        // only "ab" fits and the three-byte character is dropped whole rather than cut.
        const size_t written = utf8ToUtf16(c.source, dest.data(), c.destUnits);
        EXPECT_EQ(written, c.expected.size());
        // With zero units nothing is written, not even a terminator, so dest[0] still holds the
        // guard and cannot be read as a string.
        if (c.destUnits > 0) {
            EXPECT_EQ(std::u16string(dest.data()), c.expected);
        }
        EXPECT_EQ(dest[c.destUnits], kGuard16);
    }
}

TEST(UtfConversion, Utf16ToUtf8)
{
    struct Case {
        const char* what;
        std::u16string source;
        size_t maxUnits;
        size_t destBytes;
        std::string expected;
    };
    const std::u16string pair = u"\U0001D11E";
    const Case cases[] = {
        {"ASCII", u"Delay 1", SIZE_MAX, kRoomy, "Delay 1"},
        {"two and three bytes", u"\u00E9 \u20AC \uFFFF", SIZE_MAX, kRoomy, "\xC3\xA9 \xE2\x82\xAC \xEF\xBF\xBF"},
        {"surrogate pairs", u"\U0001D11E \U0010FFFF", SIZE_MAX, kRoomy, "\xF0\x9D\x84\x9E \xF4\x8F\xBF\xBF"},
        {"lone high", u"a" + pair.substr(0, 1) + u"z", SIZE_MAX, kRoomy, "a\xEF\xBF\xBDz"},
        {"lone low", u"a" + pair.substr(1) + u"z", SIZE_MAX, kRoomy, "a\xEF\xBF\xBDz"},
        {"high at the end", u"a" + pair.substr(0, 1), SIZE_MAX, kRoomy, "a\xEF\xBF\xBD"},
        {"pair reversed", pair.substr(1) + pair.substr(0, 1), SIZE_MAX, kRoomy, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"ends after maxUnits", u"abc", 2, kRoomy, "ab"},
        {"pair split by maxUnits", u"a" + pair, 2, kRoomy, "a\xEF\xBF\xBD"},
        {"fits to the last byte", u"a\u20AC", SIZE_MAX, 5, "a\xE2\x82\xAC"},
        {"cut before a character", u"a\u20AC", SIZE_MAX, 4, "a"},
        {"four bytes fit", pair, SIZE_MAX, 5, "\xF0\x9D\x84\x9E"},
        {"four bytes never split", pair, SIZE_MAX, 4, ""},
        {"room for the terminator only", u"a", SIZE_MAX, 1, ""},
        {"nothing to write into", u"a", SIZE_MAX, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // As in the UTF-8 to UTF-16 test, destBytes includes the terminator: "a" plus the
        // three-byte euro sign plus the terminator needs 5 bytes, and with 4 only "a" is written;
        // maxUnits limits how many source units are read, so a pair cut by it becomes one
        // replacement character.
        std::vector<char8> dest(c.destBytes + 1, kGuard8);
        const size_t written = utf16ToUtf8(c.source.c_str(), dest.data(), c.destBytes, c.maxUnits);
        EXPECT_EQ(written, c.expected.size());
        if (c.destBytes > 0) {
            EXPECT_EQ(std::string(dest.data()), c.expected);
        }
        EXPECT_EQ(dest[c.destBytes], kGuard8);
        // Only the roomy cases are compared with the string-returning overload, because that
        // overload has no buffer size and gives the whole conversion, which the smaller buffers
        // cut.
        if (c.destBytes == kRoomy) {
            EXPECT_EQ(utf16ToUtf8(c.source.c_str(), c.maxUnits), c.expected);
        }
    }
    // A null source gives an empty string, and with a buffer it writes only the terminator at
    // dest[0] and answers 0.
    EXPECT_EQ(utf16ToUtf8(nullptr), "");
    char8 dest[4] = {kGuard8, kGuard8, kGuard8, kGuard8};
    EXPECT_EQ(utf16ToUtf8(nullptr, dest, sizeof(dest)), 0u);
    EXPECT_EQ(dest[0], 0);
}

TEST(UtfConversion, EveryCharacterGoesThereAndBack)
{
    // The loop starts at 1 because the UTF-8 of code point 0 is a zero byte, which c_str() would
    // end at once, giving 0 units. Surrogates are skipped because they are not characters.
    for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        char8 bytes[4];
        // encodeUtf8 answers how many of the four bytes it used, and that count sizes the string.
        const std::string utf8(bytes, encodeUtf8(cp, bytes));
        // Three units hold a surrogate pair plus its terminator. For example, U+1D11E takes 2
        // units and U+20AC takes 1.
        char16 utf16[3] = {};
        const size_t units = utf8ToUtf16(utf8.c_str(), utf16, 3);
        ASSERT_EQ(units, cp >= 0x10000 ? 2u : 1u) << std::hex << cp;
        size_t used = 0;
        ASSERT_EQ(decodeUtf16(utf16, units, used), cp) << std::hex << cp;
        ASSERT_EQ(utf16ToUtf8(utf16), utf8) << std::hex << cp;
    }
}

} // namespace
