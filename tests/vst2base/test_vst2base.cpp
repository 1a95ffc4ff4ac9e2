// The VST 2.4 records' helpers and the effect base classes, driven as a host drives them: through
// the effect record's functions, with a host callback that records every request.

#include "vst2testeffect.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

using vst2test::RecordingHost;
using vst2test::TestEditor;
using vst2test::TestEffect;

namespace {

// Any other byte found in the tail after a call means the callee wrote past the space it was
// given.
constexpr char kGuard = '#';
// Eight bytes catch an overrun of up to eight bytes. A longer one runs past the vector and is not
// seen here.
constexpr size_t kGuardBytes = 8;

// A host text buffer of exactly `capacity` characters followed by guard bytes.
struct HostText {
    // The whole vector starts as 'X', and the tail is then overwritten with the guard. For
    // capacity 9, bytes 0 to 8 are 'X' and bytes 9 to 16 are '#'.
    explicit HostText(size_t capacity) : capacity(capacity), bytes(capacity + kGuardBytes, 'X')
    {
        std::fill(bytes.begin() + static_cast<long>(capacity), bytes.end(), kGuard);
    }
    char* data() { return bytes.data(); }
    // Looks only at the bytes from capacity onward, so any text the callee wrote inside the buffer
    // does not matter here.
    bool guardIntact() const
    {
        for (size_t i = capacity; i < bytes.size(); ++i) {
            if (bytes[i] != kGuard)
                return false;
        }
        return true;
    }
    // A callee that wrote nothing at all passes: every writable byte is still 'X' and the guard is
    // also whole.
    bool untouched() const
    {
        for (size_t i = 0; i < capacity; ++i) {
            if (bytes[i] != 'X')
                return false;
        }
        return guardIntact();
    }
    // The text, which must end inside the buffer.
    std::string text() const
    {
        // The search stops at capacity, so a zero that landed in the guard area does not count. A
        // text that fills every writable byte without a terminator reads as "<unterminated>",
        // which matches no expected text.
        const void* end = std::memchr(bytes.data(), 0, capacity);
        return end == nullptr ? std::string("<unterminated>")
                              : std::string(bytes.data(), static_cast<const char*>(end));
    }

    size_t capacity;
    std::vector<char> bytes;
};

// An effect that overrides nothing but the one pure operation: the base behaviour.
class PlainEffect : public AudioEffectX {
public:
    // Passes the program and parameter counts straight to the base, with the host callback the
    // test chooses (often null).
    PlainEffect(HostCallback host, VstInt32 programs, VstInt32 params) : AudioEffectX(host, programs, params) {}
    // The base declares this operation pure, so it must be given a body even though it does
    // nothing.
    void processReplacing(float**, float**, VstInt32) override {}
    using AudioEffect::setEditor;
    // Exposes the protected fields, so tests can check what the dispatcher stored.
    float storedSampleRate() const { return sampleRate; }
    VstInt32 storedBlockSize() const { return blockSize; }
};

// Derived from AudioEffect alone: it knows only opcodes 0 to 24.
class BareEffect : public AudioEffect {
public:
    // No host callback, one program and one parameter: enough to reach the base dispatcher.
    BareEffect() : AudioEffect(nullptr, 1, 1) {}
    void processReplacing(float**, float**, VstInt32) override {}
};

// Sends one opcode through the record's own dispatcher, as a host would, with zero for every
// argument left out.
VstIntPtr dispatch(AEffect* e, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                   float opt = 0.f)
{
    return e->dispatcher(e, opcode, index, value, ptr, opt);
}

// Some opcodes carry a pointer in the integer value argument (the input arrangement, for example),
// so it is converted here.
VstIntPtr ptrValue(const void* p) { return reinterpret_cast<VstIntPtr>(p); }

// A TestEffect wired to a recording host, as a host holds it.
struct HostedEffect {
    // The host is declared before the effect, so it exists when the effect is built with its
    // callback. It is destroyed only after the destructor body has deleted the effect.
    HostedEffect() : effect(new TestEffect(RecordingHost::callback)), record(effect->getAeffect())
    {
        record->user = &host;
    }
    // The effect is deleted directly, not through the close opcode, so its close() is not run
    // here.
    ~HostedEffect() { delete effect; }

    RecordingHost host;
    TestEffect* effect;
    AEffect* record;
};

} // namespace

//================================================================================================
// String helpers and number-to-text functions
//================================================================================================

TEST(StringHelpers, CopyFillsAtMostMaxLenPlusTerminator)
{
    // One copy call: the source (null allowed), the character limit and the text expected in the
    // buffer.
    struct Case {
        const char* src;
        size_t maxLen;
        const char* expected;
    };
    // maxLen counts characters without the terminator, so maxLen + 1 bytes may be written. For
    // "ninechars" with 8, the buffer gets "ninechar" and a zero at byte 8. With maxLen 0, only the
    // terminator is written.
    const Case cases[] = {
        {"-oo", 2, "-o"}, {"abc", 8, "abc"}, {"", 4, ""}, {"exactly8", 8, "exactly8"}, {"ninechars", 8, "ninechar"},
        {nullptr, 3, ""}, {"x", 0, ""},
    };
    // Each case starts from a buffer full of guard bytes, so every byte the copy leaves alone can
    // be told apart from one it wrote.
    for (const Case& c : cases) {
        char buffer[32];
        std::memset(buffer, kGuard, sizeof(buffer));
        vst_strncpy(buffer, c.src, c.maxLen);
        SCOPED_TRACE(std::string(c.src ? c.src : "(null)") + " / " + std::to_string(c.maxLen));
        EXPECT_STREQ(buffer, c.expected);
        // The copy pads with zeros up to and including byte maxLen. For "abc" with 8, bytes 3 to 8
        // must all be zero.
        for (size_t i = std::strlen(c.expected); i <= c.maxLen; ++i)
            EXPECT_EQ(buffer[i], 0) << "byte " << i << " is not zero-filled";
        // Nothing from byte maxLen + 1 onward may change.
        for (size_t i = c.maxLen + 1; i < sizeof(buffer); ++i)
            EXPECT_EQ(buffer[i], kGuard) << "wrote past maxLen + 1 at " << i;
    }
}

TEST(StringHelpers, AppendKeepsCombinedTextWithinMaxLen)
{
    // One append call: the text already in the buffer, the text to add, the limit on the combined
    // length and the result.
    struct Case {
        const char* initial;
        const char* src;
        size_t maxLen;
        const char* expected;
    };
    // maxLen limits the whole text, not the part added: "abc" plus "def" with 3 stays "abc". When
    // the existing text is longer than maxLen, the result shows that the append also cuts it at
    // maxLen.
    const Case cases[] = {
        {"-", "12", 2, "-1"}, // the old append wrote "-12" and a zero past the buffer
        {"ab", "cd", 8, "abcd"},  {"abc", "def", 3, "abc"},  {"", "hello", 3, "hel"}, {"ab", "", 5, "ab"},
        {"ab", nullptr, 5, "ab"}, {"abcdef", "x", 3, "abc"}, // existing text already longer than maxLen
        {"", "", 0, ""},
    };
    for (const Case& c : cases) {
        char buffer[32];
        std::memset(buffer, kGuard, sizeof(buffer));
        // Copies the initial text with its terminator. The rest of the buffer keeps its guard
        // bytes.
        std::memcpy(buffer, c.initial, std::strlen(c.initial) + 1);
        char before[32];
        // The snapshot is taken after the initial text is in place. For "abcdef" with maxLen 3,
        // bytes 4 to 6 still hold "ef" and the zero afterwards, so only byte 3 may become the new
        // terminator.
        std::memcpy(before, buffer, sizeof(buffer));
        vst_strncat(buffer, c.src, c.maxLen);
        SCOPED_TRACE(std::string(c.initial) + " + " + (c.src ? c.src : "(null)"));
        EXPECT_STREQ(buffer, c.expected);
        for (size_t i = c.maxLen + 1; i < sizeof(buffer); ++i)
            EXPECT_EQ(buffer[i], before[i]) << "wrote past maxLen + 1 at " << i;
    }
}

namespace {

// The value is a double so that one table type can hold both the float and the 32-bit integer
// inputs without loss.
struct NumberCase {
    double value;
    VstInt32 maxLen;
    const char* expected;
};

// Runs one value-to-text call into a buffer of maxLen + 1 characters followed by guard bytes.
template <typename Call> void checkNumberText(const NumberCase& c, Call call)
{
    // Gives the callee room for maxLen characters and a terminator, with guard bytes right behind.
    HostText buffer(static_cast<size_t>(c.maxLen) + 1);
    call(c.value, buffer.data(), c.maxLen);
    SCOPED_TRACE("value " + std::to_string(c.value) + ", maxLen " + std::to_string(c.maxLen));
    EXPECT_EQ(buffer.text(), c.expected);
    EXPECT_TRUE(buffer.guardIntact());
}

} // namespace

// Each case passes its value through a float, so the expected texts are those of the float nearest
// to it. That is why 0.999999, which lies just above its float, shows its sixth decimal as 8.
TEST(NumberText, Float2StringTruncatesToEightCharacters)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The texts hold eight characters: a sign takes the place of one digit ("-1.50000"), and
    // 1234567.5 fills the budget with its integer part and the point. 100000000 and -10000000 are
    // too wide and read "Huge!", while -9999999 still fits.
    const NumberCase cases[] = {
        {1.5, 8, "1.500000"},
        {-1.5, 8, "-1.50000"},
        {0.0, 8, "0.000000"},
        {-0.5, 8, "-0.50000"},
        {42.0, 8, "42.00000"},
        {0.1234567, 8, "0.123456"},
        {0.999999, 8, "0.999998"}, // truncated, never rounded
        {0.001, 8, "0.001000"},
        {1234567.5, 8, "1234567."},
        {100000000.0, 8, "Huge!"},
        {-10000000.0, 8, "Huge!"},
        {1.5, 3, "1.5"}, // the fraction stops at maxLen
        {1.5, 0, ""},
        // Integer parts wider than the eight-character budget keep all their digits.
        {12345678.0, 9, "12345678."},
        {99999992.0, 8, "99999992"},
        {-1234567.0, 9, "-1234567."},
        {-9999999.0, 8, "-9999999"},
        // Values no integer conversion can take get fixed texts.
        {nan, 8, "NaN"},
        {nan, 2, "Na"},
        {inf, 8, "Huge!"},
        {-inf, 8, "Huge!"},
    };
    // Text conversion needs no host, so a null callback is enough.
    PlainEffect effect(nullptr, 1, 1);
    for (const NumberCase& c : cases)
        checkNumberText(c, [&](double v, char* text, VstInt32 maxLen) {
            // The narrowing happens here for every case. The expected texts depend on it.
            effect.float2string(static_cast<float>(v), text, maxLen);
        });
}

TEST(NumberText, Int2StringShowsEveryValueOrHuge)
{
    // Positive values up to 99999999 are shown. Negative values down to -999999999 take up to ten
    // characters with the sign, and maxLen then cuts the text, so 12345 with 3 gives "123".
    const NumberCase cases[] = {
        {7, 8, "7"},
        {-5, 8, "-5"},
        {0, 8, "0"},
        {1000, 8, "1000"},
        {99999999, 8, "99999999"},
        {100000000, 8, "Huge!"},
        {INT32_MAX, 10, "Huge!"},
        {-100000000, 10, "-100000000"},
        {-999999999, 10, "-999999999"},
        {-1000000000, 10, "Huge!"}, // the leading digit would have been ':'
        {INT32_MIN, 10, "Huge!"},   // could not be negated in 32 bits
        {12345, 3, "123"},
        {-42, 2, "-4"},
        {5, 0, ""},
    };
    // The same base effect serves every case. int2string keeps no state between calls.
    PlainEffect effect(nullptr, 1, 1);
    for (const NumberCase& c : cases)
        checkNumberText(c, [&](double v, char* text, VstInt32 maxLen) {
            // Every table value, the 32-bit extremes included, is a whole number a double holds
            // exactly, so this conversion gives back the integer written in the table.
            effect.int2string(static_cast<VstInt32>(v), text, maxLen);
        });
}

TEST(NumberText, DecibelsHertzAndMilliseconds)
{
    PlainEffect effect(nullptr, 1, 1); // 44100 Hz after construction
    const double nan = std::numeric_limits<double>::quiet_NaN();

    // The cases give 1 as 0 dB and 10 as 20 dB, which is 20 times the base-10 logarithm. Zero and
    // negative values read "-oo", and maxLen 2 cuts that to "-o".
    const NumberCase dB[] = {
        {0, 8, "-oo"}, {-3, 8, "-oo"}, {1, 8, "0.000000"}, {10, 8, "20.00000"}, {0, 2, "-o"}, {nan, 8, "NaN"},
    };
    for (const NumberCase& c : dB)
        checkNumberText(c, [&](double v, char* t, VstInt32 n) { effect.dB2string(float(v), t, n); });

    // At 44100 Hz, 441 gives 100 and 44100 gives 1, so the text is the sample rate divided by the
    // value. A value of 0 reads "0.000000" rather than a quotient.
    const NumberCase hz[] = {{0, 8, "0.000000"}, {441, 8, "100.0000"}, {44100, 8, "1.000000"}};
    for (const NumberCase& c : hz)
        checkNumberText(c, [&](double v, char* t, VstInt32 n) { effect.Hz2string(float(v), t, n); });

    // At 44100 Hz, 44100 samples give 1000 and 441 give 10: the value divided by the sample rate,
    // times 1000.
    const NumberCase ms[] = {{44100, 8, "1000.000"}, {441, 8, "10.00000"}, {0, 8, "0.000000"}};
    for (const NumberCase& c : ms)
        checkNumberText(c, [&](double v, char* t, VstInt32 n) { effect.ms2string(float(v), t, n); });

    // A host that sets a sample rate of 0 gets texts, not a crash.
    AEffect* e = effect.getAeffect();
    // The opcode stores the rate as given. After that, 44100 / 0 is infinite and reads "Huge!",
    // and 0 / 0 is NaN and reads "NaN", the same fixed texts float2string uses.
    dispatch(e, effOpSetSampleRate, 0, 0, nullptr, 0.f);
    checkNumberText({44100, 8, "Huge!"}, [&](double v, char* t, VstInt32 n) { effect.ms2string(float(v), t, n); });
    checkNumberText({0, 8, "NaN"}, [&](double v, char* t, VstInt32 n) { effect.ms2string(float(v), t, n); });
}

TEST(NumberText, NullTextOrNegativeMaxLenWritesNothing)
{
    // A null text pointer must return without writing anywhere, for every converter called here.
    PlainEffect effect(nullptr, 1, 1);
    effect.float2string(1.5f, nullptr, 8);
    effect.int2string(7, nullptr, 8);
    effect.dB2string(0.f, nullptr, 8);
    // A negative maxLen must leave every byte alone, the guard included.
    HostText buffer(4);
    effect.float2string(1.5f, buffer.data(), -1);
    effect.int2string(7, buffer.data(), -1);
    effect.dB2string(0.f, buffer.data(), -1);
    effect.ms2string(10.f, buffer.data(), -1);
    EXPECT_TRUE(buffer.untouched());
}

//================================================================================================
// The effect record
//================================================================================================

TEST(EffectRecord, FreshEffectFillsTheRecord)
{
    // The counts 5 and 7 differ, so a swap between programs and parameters would show.
    PlainEffect effect(nullptr, 5, 7);
    AEffect* e = effect.getAeffect();
    // Copies the record's first 192 bytes raw, so that spans not reached by field name can be
    // checked. The record must be at least that large.
    unsigned char bytes[192];
    std::memcpy(bytes, e, sizeof(bytes));

    VstInt32 magic;
    // Read through memcpy at offset 0 rather than through a field name, so the layout itself is
    // what gets checked.
    std::memcpy(&magic, bytes, 4);
    EXPECT_EQ(magic, 0x56737450);
    EXPECT_EQ(e->numPrograms, 5);
    EXPECT_EQ(e->numParams, 7);
    EXPECT_EQ(e->numInputs, 1);
    EXPECT_EQ(e->numOutputs, 2);
    // 0x10 is the bit the table below gives to canProcessReplacing, so a fresh effect has that bit
    // set and no other.
    EXPECT_EQ(e->flags, 0x10);
    EXPECT_EQ(e->ioRatio, 1.0f);
    // The record stores the AudioEffect base, so the comparison casts to it first.
    EXPECT_EQ(e->object, static_cast<void*>(static_cast<AudioEffect*>(&effect)));
    EXPECT_EQ(e->uniqueID, 0x4E6F4566);
    EXPECT_EQ(e->version, 1);
    EXPECT_EQ(e->initialDelay, 0);
    EXPECT_NE(e->dispatcher, nullptr);
    EXPECT_NE(e->processDeprecated, nullptr);
    EXPECT_NE(e->setParameter, nullptr);
    EXPECT_NE(e->getParameter, nullptr);
    EXPECT_NE(e->processReplacing, nullptr);
    EXPECT_NE(e->processDoubleReplacing, nullptr);
    // Every span listed here must be zero in a fresh record.
    for (int i : {4, 5, 6, 7})
        EXPECT_EQ(bytes[i], 0) << i;
    for (int i = 60; i < 92; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    for (int i = 104; i < 112; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    for (int i = 136; i < 192; ++i)
        EXPECT_EQ(bytes[i], 0) << i;

    // These setters write straight into the record, with no dispatch between, so the record is
    // read right after them.
    effect.setUniqueID(VstFourCC('K', 'T', 'W', '1'));
    effect.setNumInputs(2);
    effect.setNumOutputs(2);
    effect.setInitialDelay(64);
    effect.__setRealtimeQualitiesDeprecated(3);
    effect.__setOfflineQualitiesDeprecated(4);
    // The four characters passed to VstFourCC come back packed with the first one in the highest
    // byte ('K' is 0x4B).
    EXPECT_EQ(e->uniqueID, 0x4B545731);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->initialDelay, 64);
    EXPECT_EQ(e->realtimeQualities, 3);
    EXPECT_EQ(e->offlineQualities, 4);
}

TEST(EffectRecord, EachFlagSetterTouchesOnlyItsBit)
{
    // One flag bit and the setter that owns it. A lambda without captures converts to this
    // function pointer.
    struct Case {
        VstInt32 bit;
        void (*set)(PlainEffect&, bool);
    };
    const Case cases[] = {
        {0x2, [](PlainEffect& fx, bool on) { fx.__hasClipDeprecated(on); }},
        {0x4, [](PlainEffect& fx, bool on) { fx.__hasVuDeprecated(on); }},
        {0x8, [](PlainEffect& fx, bool on) { fx.__canMonoDeprecated(on); }},
        {0x10, [](PlainEffect& fx, bool on) { fx.canProcessReplacing(on); }},
        {0x20, [](PlainEffect& fx, bool on) { fx.programsAreChunks(on); }},
        {0x100, [](PlainEffect& fx, bool on) { fx.isSynth(on); }},
        {0x200, [](PlainEffect& fx, bool on) { fx.noTail(on); }},
        {0x400, [](PlainEffect& fx, bool on) { fx.__wantAsyncOperationDeprecated(on); }},
        {0x800, [](PlainEffect& fx, bool on) { fx.__hasExternalBufferDeprecated(on); }},
        {0x1000, [](PlainEffect& fx, bool on) { fx.canDoubleReplacing(on); }},
    };
    for (const Case& c : cases) {
        PlainEffect effect(nullptr, 1, 1);
        AEffect* e = effect.getAeffect();
        // The pattern 0x5A5A5A5A has the bit removed first. For 0x10 that gives 0x5A5A5A4A,
        // setting must give 0x5A5A5A5A, and clearing must bring back 0x5A5A5A4A, with every other
        // bit untouched.
        e->flags = 0x5A5A5A5A & ~c.bit; // unrelated bits that must survive
        c.set(effect, true);
        EXPECT_EQ(e->flags, (0x5A5A5A5A & ~c.bit) | c.bit) << std::hex << c.bit;
        c.set(effect, false);
        EXPECT_EQ(e->flags, 0x5A5A5A5A & ~c.bit) << std::hex << c.bit;
    }

    PlainEffect effect(nullptr, 1, 1);
    AEffect* e = effect.getAeffect();
    // Attaching an editor adds bit 0x1 to the 0x10 a fresh effect has, and detaching removes it
    // again.
    AEffEditor* editor = new AEffEditor(&effect);
    effect.setEditor(editor);
    EXPECT_EQ(e->flags, 0x11);
    effect.setEditor(nullptr);
    EXPECT_EQ(e->flags, 0x10);
    // The editor is detached before it is freed, so the effect no longer points at it.
    delete editor;
}

//================================================================================================
// Dispatcher
//================================================================================================

TEST(Dispatcher, FixedAnswersAndUnknownOpcodes)
{
    // Two programs and three parameters: the parameter count bounds the check on opcode 26 below.
    PlainEffect effect(nullptr, 2, 3);
    AEffect* e = effect.getAeffect();
    MidiProgramName midi = {};
    struct Case {
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr value;
        void* ptr;
        VstIntPtr expected;
    };
    // Opcodes are given by number. 73 echoes its value, sign-extended from a negative input. 26
    // answers 1 only for indexes below the three parameters. 63 answers -1 rather than 0.
    const Case cases[] = {
        {22, 0, 0, nullptr, 0x4E764566},
        {58, 0, 0, nullptr, 2400},
        {63, 0, 0, &midi, -1},
        {35, 0, 0, nullptr, 0},
        {73, 0, 77, nullptr, 77},
        {73, 0, -5, nullptr, -5}, // sign-extended
        {26, 0, 0, nullptr, 1},
        {26, 2, 0, nullptr, 1},
        {26, 3, 0, nullptr, 0}, // past the parameter count
        {3, 0, 0, nullptr, 0},
        {49, 0, 0, nullptr, 0},
        {52, 0, 0, nullptr, 0},
        // Deprecated numbers, numbers past the last opcode and nonsense all answer 0.
        {9, 0, 0, nullptr, 0},
        {16, 0, 0, nullptr, 0},
        {20, 0, 0, nullptr, 0},
        {28, 0, 0, nullptr, 0},
        {43, 0, 0, nullptr, 0},
        {57, 0, 0, nullptr, 0},
        {80, 0, 0, nullptr, 0},
        {-1, 0, 0, nullptr, 0},
        {INT32_MAX, 0, 0, nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dispatch(e, c.opcode, c.index, c.value, c.ptr), c.expected) << "opcode " << c.opcode;

    // The category follows the synth flag: 2 when it is set, 0 when it is cleared.
    effect.isSynth(true);
    EXPECT_EQ(dispatch(e, effOpGetPlugCategory), 2);
    effect.isSynth(false);
    EXPECT_EQ(dispatch(e, effOpGetPlugCategory), 0);

    // AudioEffect alone answers only its own opcodes.
    BareEffect bare;
    // Identify still answers from the AudioEffect level, but opcodes handled only in AudioEffectX
    // answer 0.
    AEffect* b = bare.getAeffect();
    EXPECT_EQ(dispatch(b, effOpIdentify), 0x4E764566);
    EXPECT_EQ(dispatch(b, effOpProcessEvents), 0);
    EXPECT_EQ(dispatch(b, effOpGetVstVersion), 0);
}

TEST(Dispatcher, ParametersIgnoreIndexesOutOfRange)
{
    // TestEffect keeps four parameter values, so 0 to 3 are valid and 4 is the first bad index.
    HostedEffect fx;
    AEffect* e = fx.record;
    e->setParameter(e, 2, 0.75f);
    EXPECT_EQ(fx.effect->values[2], 0.75f);
    EXPECT_EQ(e->getParameter(e, 2), 0.75f);

    // Snapshot of all four values. After the bad-index calls below, the comparison proves none of
    // them was written.
    const float before[] = {fx.effect->values[0], fx.effect->values[1], fx.effect->values[2], fx.effect->values[3]};
    // The extremes of both signs check that a bad index is rejected whatever its sign.
    for (VstInt32 bad : {-1, 4, INT32_MAX, INT32_MIN}) {
        e->setParameter(e, bad, 0.1f);
        EXPECT_EQ(e->getParameter(e, bad), 0.f);
        for (VstInt32 op : {effOpGetParamLabel, effOpGetParamDisplay, effOpGetParamName}) {
            // Room for a parameter text and its terminator. The dispatcher must not write at all
            // for a bad index.
            HostText text(kVstParamTextLen + 1);
            EXPECT_EQ(dispatch(e, op, bad, 0, text.data()), 0);
            EXPECT_TRUE(text.untouched()) << "opcode " << op << " index " << bad;
        }
        EXPECT_EQ(dispatch(e, effOpCanBeAutomated, bad), 0);
        // A writable array, because the dispatcher receives the text as a non-const pointer.
        char value[] = "0.25";
        EXPECT_EQ(dispatch(e, effOpString2Parameter, bad, 0, value), 0);
        // Zeroed first, so any write the dispatcher makes to the flags would show.
        VstParameterProperties properties = {};
        EXPECT_EQ(dispatch(e, effOpGetParameterProperties, bad, 0, &properties), 0);
        EXPECT_EQ(properties.flags, 0);
    }
    EXPECT_EQ(0, std::memcmp(before, fx.effect->values, sizeof(before)));

    // Null pointers where the host should have given a buffer or a text.
    for (VstInt32 op : {effOpGetParamLabel, effOpGetParamDisplay, effOpGetParamName, effOpString2Parameter,
                        effOpGetParameterProperties})
        EXPECT_EQ(dispatch(e, op, 1, 0, nullptr), 0) << "opcode " << op;

    // "0.25" is taken and stored in parameter 1. "7" is refused with 0, and the value stays 0.25.
    char quarter[] = "0.25";
    EXPECT_EQ(dispatch(e, effOpString2Parameter, 1, 0, quarter), 1);
    EXPECT_EQ(fx.effect->values[1], 0.25f);
    char seven[] = "7";
    EXPECT_EQ(dispatch(e, effOpString2Parameter, 1, 0, seven), 0);
    EXPECT_EQ(fx.effect->values[1], 0.25f);
}

TEST(Dispatcher, TextsAreCutToTheHostBufferLimits)
{
    HostedEffect fx;
    AEffect* e = fx.record;
    // 100 characters cycling a to z. Only the first 64 may come back.
    std::string vendor;
    for (int i = 0; i < 100; ++i)
        vendor += static_cast<char>('a' + i % 26);
    const std::string longName = "A test effect whose name is far longer than thirty-two characters";

    struct Case {
        VstInt32 opcode;
        VstInt32 index;
        size_t limit;
        std::string expected;
        VstIntPtr answer;
    };
    // Each opcode gets the host buffer size its text has. Texts are cut at that size: "Parameter"
    // becomes "Paramete", and a trailing space in "percent " is kept. The parameter texts answer 0
    // even when written, and the other texts answer 1.
    const Case cases[] = {
        {effOpGetParamName, 1, 8, "Paramete", 0},
        {effOpGetParamLabel, 1, 8, "percent ", 0},
        {effOpGetParamDisplay, 1, 8, "50.00000", 0},
        {effOpGetProgramName, 0, 24, "Program 1", 0},
        {effOpGetProgramNameIndexed, 2, 24, "Program 3", 1},
        {effOpGetEffectName, 0, 32, longName.substr(0, 32), 1},
        {effOpGetVendorString, 0, 64, vendor.substr(0, 64), 1},
        {effOpGetProductString, 0, 64, "Test Product", 1},
    };
    for (const Case& c : cases) {
        HostText text(c.limit + 1);
        EXPECT_EQ(dispatch(e, c.opcode, c.index, 0, text.data()), c.answer) << "opcode " << c.opcode;
        EXPECT_EQ(text.text(), c.expected) << "opcode " << c.opcode;
        EXPECT_TRUE(text.guardIntact()) << "opcode " << c.opcode;
        // The same opcode with no buffer must answer 0 instead of writing.
        EXPECT_EQ(dispatch(e, c.opcode, c.index, 0, nullptr), 0) << "opcode " << c.opcode;
    }

    // A base effect that has no name leaves the host's buffer alone.
    PlainEffect plain(nullptr, 1, 1);
    HostText name(kVstEffectNameLen + 1);
    EXPECT_EQ(dispatch(plain.getAeffect(), effOpGetEffectName, 0, 0, name.data()), 0);
    EXPECT_TRUE(name.untouched());
}

TEST(Dispatcher, RecordTextFieldsComeBackTerminated)
{
    HostedEffect fx;
    AEffect* e = fx.record;

    VstParameterProperties properties;
    // Filled with 0x7F, so a text left without a terminator would run on into the following bytes
    // and fail the comparison.
    std::memset(&properties, 0x7F, sizeof(properties));
    ASSERT_EQ(dispatch(e, effOpGetParameterProperties, 0, 0, &properties), 1);
    // Each text comes back one character short of its field, so that the field's last byte holds
    // the terminator.
    EXPECT_EQ(properties.label, std::string(63, 'L'));
    EXPECT_EQ(properties.shortLabel, std::string(7, 'S'));
    EXPECT_EQ(properties.flags, 0x40);

    VstPinProperties pin;
    std::memset(&pin, 0x7F, sizeof(pin));
    ASSERT_EQ(dispatch(e, effOpGetInputProperties, 0, 0, &pin), 1);
    EXPECT_EQ(pin.label, std::string(63, 'I'));
    EXPECT_EQ(pin.flags, 0x3);
    EXPECT_EQ(pin.arrangementType, 1);

    // Pins past the record's counts (2 and 2 here) and null records answer 0.
    for (VstInt32 op : {effOpGetInputProperties, effOpGetOutputProperties}) {
        // With two pins, index 1 is the last valid one, while 2 and -1 fall outside. A null record
        // answers 0 as well.
        EXPECT_EQ(dispatch(e, op, 1, 0, &pin), 1);
        EXPECT_EQ(dispatch(e, op, 2, 0, &pin), 0);
        EXPECT_EQ(dispatch(e, op, -1, 0, &pin), 0);
        EXPECT_EQ(dispatch(e, op, 0, 0, nullptr), 0);
    }

    // MIDI requests check the channel and the record.
    MidiProgramName midi = {};
    MidiKeyName key = {};
    MidiProgramCategory category = {};
    // -1 and 16 lie just outside the 16 MIDI channels 0 to 15.
    for (VstInt32 channel : {-1, 16}) {
        EXPECT_EQ(dispatch(e, effOpGetMidiProgramName, channel, 0, &midi), 0);
        // This request reports failure as -1, not 0, both here and for the null record below.
        EXPECT_EQ(dispatch(e, effOpGetCurrentMidiProgram, channel, 0, &midi), -1);
        EXPECT_EQ(dispatch(e, effOpGetMidiProgramCategory, channel, 0, &category), 0);
        EXPECT_EQ(dispatch(e, effOpHasMidiProgramsChanged, channel), 0);
        EXPECT_EQ(dispatch(e, effOpGetMidiKeyName, channel, 0, &key), 0);
    }
    EXPECT_EQ(dispatch(e, effOpGetMidiProgramName, 0, 0, nullptr), 0);
    EXPECT_EQ(dispatch(e, effOpGetCurrentMidiProgram, 0, 0, nullptr), -1);
    EXPECT_EQ(dispatch(e, effOpGetMidiKeyName, 0, 0, nullptr), 0);
}

TEST(Dispatcher, ProgramsIgnoreIndexesOutOfRange)
{
    HostedEffect fx;
    AEffect* e = fx.record;
    // The program index travels in the value argument. Setting it answers 0, and reading it back
    // shows 2.
    EXPECT_EQ(dispatch(e, effOpSetProgram, 0, 2), 0);
    EXPECT_EQ(dispatch(e, effOpGetProgram), 2);
    const int calls = fx.effect->setProgramCalls;
    // 2^32 + 1 would read as program 1, a valid index, if only its low 32 bits were checked. So
    // the full width must be compared against the count, which is three programs here.
    const VstIntPtr badPrograms[] = {3, -1, INT32_MIN, (VstIntPtr{1} << 32) + 1};
    for (VstIntPtr bad : badPrograms) {
        EXPECT_EQ(dispatch(e, effOpSetProgram, 0, bad), 0);
        EXPECT_EQ(dispatch(e, effOpGetProgram), 2) << bad;
    }
    // The call count is unchanged, which shows every bad index was refused before the effect's
    // setProgram ran.
    EXPECT_EQ(fx.effect->setProgramCalls, calls);

    // A name longer than a program name is cut to 24 characters on the way in.
    char longName[] = "A program name of well over twenty-four characters";
    // Goes to the current program, 2.
    EXPECT_EQ(dispatch(e, effOpSetProgramName, 0, 0, longName), 0);
    HostText name(kVstProgramNameLen + 1);
    dispatch(e, effOpGetProgramName, 0, 0, name.data());
    EXPECT_EQ(name.text(), std::string(longName).substr(0, 24));
    // A null name answers 0 and keeps the name already stored.
    EXPECT_EQ(dispatch(e, effOpSetProgramName, 0, 0, nullptr), 0);
    EXPECT_EQ(std::string(fx.effect->programNames[2]), std::string(longName).substr(0, 24));

    // 3 is one past the three programs, and -1 is below the first.
    for (VstInt32 bad : {3, -1}) {
        HostText text(kVstProgramNameLen + 1);
        EXPECT_EQ(dispatch(e, effOpGetProgramNameIndexed, bad, 0, text.data()), 0);
        EXPECT_TRUE(text.untouched());
    }
}

TEST(Dispatcher, ChunksRoundTripAndBadChunksChangeNothing)
{
    // a gets changed values and program 1. b starts from the defaults, so only a working chunk can
    // make the two equal.
    HostedEffect a;
    HostedEffect b;
    a.effect->values[0] = 0.125f;
    a.effect->values[3] = 1.0f;
    dispatch(a.record, effOpSetProgram, 0, 1);

    // With no place to return the data, getting the chunk must answer 0.
    EXPECT_EQ(dispatch(a.record, effOpGetChunk, 0, 0, nullptr), 0);
    void* data = nullptr;
    const VstIntPtr size = dispatch(a.record, effOpGetChunk, 0, 0, &data);
    ASSERT_EQ(size, static_cast<VstIntPtr>(sizeof(TestEffect::Chunk)));
    ASSERT_NE(data, nullptr);

    // Setting a's chunk on b must carry across both the parameter values and the program.
    EXPECT_EQ(dispatch(b.record, effOpSetChunk, 0, size, data), 1);
    EXPECT_EQ(0, std::memcmp(a.effect->values, b.effect->values, sizeof(a.effect->values)));
    EXPECT_EQ(dispatch(b.record, effOpGetProgram), 1);

    // Refused before the effect sees them: no data, no size, a size no 32-bit count can hold.
    HostedEffect c;
    const int calls = c.effect->setChunkCalls;
    for (VstIntPtr badSize : {VstIntPtr{0}, VstIntPtr{-1}, VstIntPtr{INT32_MIN}, VstIntPtr{1} << 33})
        EXPECT_EQ(dispatch(c.record, effOpSetChunk, 0, badSize, data), 0) << badSize;
    EXPECT_EQ(dispatch(c.record, effOpSetChunk, 0, size, nullptr), 0);
    EXPECT_EQ(c.effect->setChunkCalls, calls);
    // A short chunk reaches the effect, which refuses it.
    EXPECT_EQ(dispatch(c.record, effOpSetChunk, 0, size - 1, data), 0);
    EXPECT_EQ(c.effect->values[0], 0.5f);
    EXPECT_EQ(dispatch(c.record, effOpGetProgram), 0);

    // An effect that claims a chunk without giving one answers 0.
    struct NoDataEffect : PlainEffect {
        NoDataEffect() : PlainEffect(nullptr, 1, 1) {}
        VstInt32 getChunk(void** chunk, bool) override
        {
            *chunk = nullptr;
            return 100;
        }
    } noData;
    // Starts out pointing somewhere, so the null the effect writes is a real change.
    void* none = &none;
    EXPECT_EQ(dispatch(noData.getAeffect(), effOpGetChunk, 0, 0, &none), 0);
}

TEST(Dispatcher, SpeakerArrangementsFromTheHostAreChecked)
{
    HostedEffect fx;
    AEffect* e = fx.record;
    VstSpeakerArrangement input = {};
    VstSpeakerArrangement output = {};
    input.numChannels = 2;
    output.numChannels = 2;
    // The input arrangement goes in the value argument and the output in the pointer. The call
    // count shows the effect was reached once.
    EXPECT_EQ(dispatch(e, effOpSetSpeakerArrangement, 0, ptrValue(&input), &output), 1);
    EXPECT_EQ(fx.effect->setArrangementCalls, 1);

    // A claimed count the arrangement cannot have never reaches the effect.
    for (VstInt32 bad : {-1, 65, INT32_MAX, INT32_MIN}) {
        input.numChannels = bad;
        EXPECT_EQ(dispatch(e, effOpSetSpeakerArrangement, 0, ptrValue(&input), &output), 0);
        input.numChannels = 2;
        output.numChannels = bad;
        EXPECT_EQ(dispatch(e, effOpSetSpeakerArrangement, 0, ptrValue(&input), &output), 0);
        output.numChannels = 2;
    }
    // A missing input (value 0) or a missing output is refused as well. The count stays at 1.
    EXPECT_EQ(dispatch(e, effOpSetSpeakerArrangement, 0, 0, &output), 0);
    EXPECT_EQ(dispatch(e, effOpSetSpeakerArrangement, 0, ptrValue(&input), nullptr), 0);
    EXPECT_EQ(fx.effect->setArrangementCalls, 1);

    // The base answers no arrangement and says so through both places.
    VstSpeakerArrangement* in = &input;
    VstSpeakerArrangement* out = &output;
    EXPECT_EQ(dispatch(e, effOpGetSpeakerArrangement, 0, ptrValue(&in), &out), 0);
    EXPECT_EQ(in, nullptr);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(dispatch(e, effOpGetSpeakerArrangement, 0, 0, &out), 0);
    EXPECT_EQ(dispatch(e, effOpGetSpeakerArrangement, 0, ptrValue(&in), nullptr), 0);
}

TEST(Dispatcher, LifecycleOpcodesReachTheEffect)
{
    HostedEffect fx;
    AEffect* e = fx.record;
    dispatch(e, effOpOpen);
    EXPECT_EQ(fx.effect->openCalls, 1);
    dispatch(e, effOpSetSampleRate, 0, 0, nullptr, 48000.f);
    dispatch(e, effOpSetBlockSize, 0, 256);
    EXPECT_EQ(fx.effect->storedSampleRate(), 48000.f);
    EXPECT_EQ(fx.effect->storedBlockSize(), 256);
    // Value 0 suspends and any other value resumes, so 0, 2 and -1 give one suspend and two
    // resumes.
    dispatch(e, effOpSuspendResume, 0, 0);
    dispatch(e, effOpSuspendResume, 0, 2); // any value but 0 resumes
    dispatch(e, effOpSuspendResume, 0, -1);
    EXPECT_EQ(fx.effect->suspendCalls, 1);
    EXPECT_EQ(fx.effect->resumeCalls, 2);
    // The bypass value is stored as on or off: 5 is kept as 1.
    EXPECT_EQ(dispatch(e, effOpSetBypass, 0, 5), 1);
    EXPECT_EQ(fx.effect->bypass, 1);
    EXPECT_EQ(dispatch(e, effOpSetBypass, 0, 0), 1);
    EXPECT_EQ(fx.effect->bypass, 0);
    char bypass[] = "bypass";
    EXPECT_EQ(dispatch(e, effOpCanDo, 0, 0, bypass), 1);
    EXPECT_EQ(dispatch(e, effOpCanDo, 0, 0, nullptr), 0);
    EXPECT_EQ(dispatch(e, effOpGetVendorVersion), 1000);

    // One MIDI event in a list that counts one.
    VstMidiEvent note = {};
    note.type = kVstMidiType;
    note.byteSize = sizeof(VstMidiEvent);
    VstEvents events = {};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*>(&note);
    EXPECT_EQ(dispatch(e, effOpProcessEvents, 0, 0, &events), 1);
    EXPECT_EQ(fx.effect->midiEvents, 1);
    EXPECT_EQ(dispatch(e, effOpProcessEvents, 0, 0, nullptr), 0);

    // Processing through the record; a negative frame count is not passed on.
    float inL[4] = {1, 2, 3, 4}, inR[4] = {-1, -2, -3, -4};
    float outL[4] = {}, outR[4] = {};
    float* ins[] = {inL, inR};
    float* outs[] = {outL, outR};
    e->processReplacing(e, ins, outs, 4);
    EXPECT_EQ(outL[3], 2.f);
    EXPECT_EQ(outR[1], -1.f);
    // A marker that a negative frame count must leave in place.
    outL[0] = 9.f;
    e->processReplacing(e, ins, outs, -4);
    EXPECT_EQ(outL[0], 9.f);
}

TEST(Dispatcher, CloseCallsCloseThenDeletesEffectAndEditor)
{
    // Live counts are global to the process, so the test compares them with their values before it
    // started.
    const int effectsBefore = TestEffect::liveEffects();
    const int editorsBefore = TestEditor::liveEditors();
    RecordingHost host;
    TestEffect* effect = new TestEffect(RecordingHost::callback);
    effect->attachEditor();
    AEffect* e = effect->getAeffect();
    e->user = &host;
    EXPECT_EQ(TestEffect::liveEffects(), effectsBefore + 1);
    EXPECT_EQ(TestEditor::liveEditors(), editorsBefore + 1);

    // Close answers 1 and frees the effect and its editor, so the effect must not be touched after
    // this.
    EXPECT_EQ(dispatch(e, effOpClose), 1);
    EXPECT_EQ(TestEffect::liveEffects(), effectsBefore);
    EXPECT_EQ(TestEditor::liveEditors(), editorsBefore);

    // The effect's close ran before the delete: a close that asks the host something is seen.
    struct AskingEffect : PlainEffect {
        // Its close asks the host for idle. That request can only arrive while the effect and its
        // callback still exist.
        AskingEffect() : PlainEffect(RecordingHost::callback, 1, 1) {}
        void close() override { masterIdle(); }
    };
    AskingEffect* asking = new AskingEffect;
    asking->getAeffect()->user = &host;
    EXPECT_EQ(dispatch(asking->getAeffect(), effOpClose), 1);
    // Exactly one request arrives, so close made no other call to the host.
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].opcode, hostOpIdle);

    // A record without an object is not followed.
    AEffect orphan = {};
    EXPECT_EQ(AudioEffect::dispatchEffectClass(&orphan, effOpClose, 0, 0, nullptr, 0.f), 0);
    EXPECT_EQ(AudioEffect::dispatchEffectClass(nullptr, effOpIdentify, 0, 0, nullptr, 0.f), 0);
}

//================================================================================================
// Editor
//================================================================================================

TEST(Editor, WithoutAnEditorEditorOpcodesAnswerZero)
{
    // With no editor attached, the rectangle request must leave the host's pointer as it was.
    PlainEffect effect(nullptr, 1, 1);
    AEffect* e = effect.getAeffect();
    ERect sentinel = {};
    ERect* rect = &sentinel;
    EXPECT_EQ(dispatch(e, effOpEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(rect, &sentinel);
    int window = 0;
    // Nonzero arguments everywhere, so none of them can make an editor opcode answer anything but
    // 0.
    for (VstInt32 op :
         {effOpEditOpen, effOpEditClose, effOpEditIdle, effOpEditKeyDown, effOpEditKeyUp, effOpSetEditKnobMode})
        EXPECT_EQ(dispatch(e, op, 65, 1, &window, 1.f), 0) << "opcode " << op;
}

TEST(Editor, BaseEditorDefaults)
{
    PlainEffect effect(nullptr, 1, 1);
    AEffect* e = effect.getAeffect();
    // The base editor as is, with none of its methods overridden.
    AEffEditor* editor = new AEffEditor(&effect);
    effect.setEditor(editor); // owned by the effect from here on
    EXPECT_EQ(editor->getEffect(), &effect);
    EXPECT_FALSE(editor->isOpen());

    ERect sentinel = {};
    ERect* rect = &sentinel;
    // Unlike having no editor, the base editor writes null into the host's pointer.
    EXPECT_EQ(dispatch(e, effOpEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(rect, nullptr);
    EXPECT_EQ(dispatch(e, effOpEditGetRect, 0, 0, nullptr), 0);

    int window = 0;
    // Open answers 0 but still marks the editor open. A null window leaves it closed.
    EXPECT_EQ(dispatch(e, effOpEditOpen, 0, 0, &window), 0); // the base opens nothing
    EXPECT_TRUE(editor->isOpen());
    EXPECT_EQ(dispatch(e, effOpEditClose), 0);
    EXPECT_FALSE(editor->isOpen());
    EXPECT_EQ(dispatch(e, effOpEditOpen, 0, 0, nullptr), 0);
    EXPECT_FALSE(editor->isOpen());

    for (VstInt32 op : {effOpEditKeyDown, effOpEditKeyUp, effOpSetEditKnobMode})
        EXPECT_EQ(dispatch(e, op, 'a', 1, nullptr, 1.f), 0) << "opcode " << op;
    EXPECT_FALSE(editor->onWheel(1.f));
}

TEST(Editor, OpcodesReachTheEditor)
{
    HostedEffect fx;
    fx.effect->attachEditor();
    AEffect* e = fx.record;
    EXPECT_EQ(e->flags & flagHasEditor, flagHasEditor);
    TestEditor* editor = static_cast<TestEditor*>(fx.effect->getEditor());

    ERect* rect = nullptr;
    ASSERT_EQ(dispatch(e, effOpEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    // ERect holds four 16-bit fields in the order top, left, bottom, right. The expected bytes are
    // little-endian, so bottom is 0x012C = 300 and right is 0x0190 = 400.
    unsigned char bytes[8];
    std::memcpy(bytes, rect, 8);
    const unsigned char expected[8] = {0, 0, 0, 0, 0x2C, 0x01, 0x90, 0x01}; // 0, 0, 300, 400
    EXPECT_EQ(0, std::memcmp(bytes, expected, 8));

    int window = 0;
    // Open answers 1 and marks the editor open. Each idle is counted, and close answers 0.
    EXPECT_EQ(dispatch(e, effOpEditOpen, 0, 0, &window), 1);
    EXPECT_TRUE(editor->isOpen());
    dispatch(e, effOpEditIdle);
    EXPECT_EQ(editor->idleCalls, 1);
    EXPECT_EQ(dispatch(e, effOpEditClose), 0);
    EXPECT_FALSE(editor->isOpen());

    struct KeyCase {
        VstInt32 index;
        VstIntPtr value;
        float opt;
        VstInt32 character;
        int virtualKey;
        int modifiers;
        VstIntPtr answer;
    };
    // The index gives the character, the low byte of the value gives the virtual key (0x1234 gives
    // 0x34, -1 gives 0xFF), and the truncated opt gives the modifiers: 3.7 gives 3, -1 gives 0xFF
    // and 300.5 gives 300 & 0xFF = 44. NaN, 1e10 and minus infinity give 0. The answers come from
    // the editor.
    const KeyCase keys[] = {
        {65, 0x1234, 3.7f, 65, 0x34, 3, 0},
        {'a', 0x41, 0.f, 'a', 0x41, 0, 1},
        {'a', -1, -1.f, 'a', 0xFF, 0xFF, 1},
        {'a', 0, 300.5f, 'a', 0, 300 & 0xFF, 1},
        {'a', 0, std::numeric_limits<float>::quiet_NaN(), 'a', 0, 0, 1},
        {'a', 0, 1e10f, 'a', 0, 0, 1},
        {'a', 0, -std::numeric_limits<float>::infinity(), 'a', 0, 0, 1},
    };
    for (const KeyCase& k : keys) {
        editor->lastKey = {};
        EXPECT_EQ(dispatch(e, effOpEditKeyDown, k.index, k.value, nullptr, k.opt), k.answer);
        EXPECT_EQ(editor->lastKey.character, k.character);
        EXPECT_EQ(editor->lastKey.virtualKey, k.virtualKey);
        EXPECT_EQ(editor->lastKey.modifiers, k.modifiers) << k.opt;
    }
    // Key up answers 0 and is counted. Knob mode 2 answers 1 and is stored.
    EXPECT_EQ(dispatch(e, effOpEditKeyUp, 'a', 0), 0);
    EXPECT_EQ(editor->keyUpCalls, 1);
    EXPECT_EQ(dispatch(e, effOpSetEditKnobMode, 0, 2), 1);
    EXPECT_EQ(editor->knobMode, 2);
}

//================================================================================================
// Requests to the host
//================================================================================================

TEST(HostCalls, CarryTheirArgumentsAndConvertTheAnswers)
{
    HostedEffect fx;
    TestEffect& effect = *fx.effect;
    RecordingHost& host = fx.host;
    // A copy of the newest recorded request.
    auto last = [&]() { return host.calls.back(); };
    // Checks all five arguments of the newest request, the pointer included.
    auto expectCall = [&](VstInt32 opcode, VstInt32 index, VstIntPtr value, const void* ptr, float opt) {
        ASSERT_FALSE(host.calls.empty());
        const RecordingHost::Call call = last();
        EXPECT_EQ(call.opcode, opcode);
        EXPECT_EQ(call.index, index) << "opcode " << opcode;
        EXPECT_EQ(call.value, value) << "opcode " << opcode;
        EXPECT_EQ(call.ptr, ptr) << "opcode " << opcode;
        EXPECT_EQ(call.opt, opt) << "opcode " << opcode;
    };

    // The value reaches the effect, and the same index and value go to the host in index and opt.
    effect.setParameterAutomated(1, 0.25f);
    EXPECT_EQ(effect.values[1], 0.25f);
    expectCall(hostOpAutomate, 1, 0, nullptr, 0.25f);

    // A host answering 0 is read as version 1.
    host.answers[hostOpVersion] = 0;
    EXPECT_EQ(effect.getMasterVersion(), 1);
    host.answers[hostOpVersion] = 2400;
    EXPECT_EQ(effect.getMasterVersion(), 2400);
    expectCall(hostOpVersion, 0, 0, nullptr, 0.f);

    host.answers[hostOpCurrentUniqueId] = 0x4B545731;
    EXPECT_EQ(effect.getCurrentUniqueId(), 0x4B545731);

    // The answer is inverted: 0 means connected. The output form sends its pin in the index and 1
    // in the value.
    EXPECT_TRUE(effect.__isInputConnectedDeprecated(3));
    expectCall(hostOpPinConnected, 3, 0, nullptr, 0.f);
    host.answers[hostOpPinConnected] = 1;
    EXPECT_FALSE(effect.__isOutputConnectedDeprecated(1));
    expectCall(hostOpPinConnected, 1, 1, nullptr, 0.f);

    // Each answer is read as true only when it is 1. endEdit gets 0 and reads false.
    host.answers[hostOpBeginEdit] = 1;
    EXPECT_TRUE(effect.beginEdit(2));
    expectCall(hostOpBeginEdit, 2, 0, nullptr, 0.f);
    EXPECT_FALSE(effect.endEdit(2));
    expectCall(hostOpEndEdit, 2, 0, nullptr, 0.f);

    // The width goes in the index and the height in the value.
    host.answers[hostOpSizeWindow] = 1;
    EXPECT_TRUE(effect.sizeWindow(640, 480));
    expectCall(hostOpSizeWindow, 640, 480, nullptr, 0.f);

    // A negative rate is ignored: the last good rate, 48000, is both returned and kept.
    host.answers[hostOpGetSampleRate] = 48000;
    EXPECT_EQ(effect.updateSampleRate(), 48000.0);
    host.answers[hostOpGetSampleRate] = -1;
    EXPECT_EQ(effect.updateSampleRate(), 48000.0);
    EXPECT_EQ(effect.storedSampleRate(), 48000.f);

    // A negative block size keeps the stored size, which starts at 1024, the same value the
    // callback-less test below gets.
    host.answers[hostOpGetBlockSize] = -1;
    EXPECT_EQ(effect.updateBlockSize(), 1024);
    host.answers[hostOpGetBlockSize] = 256;
    EXPECT_EQ(effect.updateBlockSize(), 256);

    VstTimeInfo timeInfo = {};
    host.answers[hostOpGetTimeInfo] = ptrValue(&timeInfo);
    // The filter mask goes in the value: 0x400 | 0x2000 = 0x2400. The host's pointer comes back as
    // is.
    EXPECT_EQ(effect.getTimeInfo(kVstTimeTempoValid | kVstTimeTimeSigValid), &timeInfo);
    expectCall(hostOpGetTimeInfo, 0, 0x2400, nullptr, 0.f);

    VstEvents events = {};
    // Only an answer of 1 counts as sent, so 2 reads false.
    host.answers[hostOpSendEvents] = 2;
    EXPECT_FALSE(effect.sendVstEventsToHost(&events));
    expectCall(hostOpSendEvents, 0, 0, &events, 0.f);
    host.answers[hostOpSendEvents] = 1;
    EXPECT_TRUE(effect.sendVstEventsToHost(&events));

    host.answers[hostOpGetVendorVersion] = (VstIntPtr{1} << 32) + 5; // only the low 32 bits count
    EXPECT_EQ(effect.getHostVendorVersion(), 5);

    // A value wider than 32 bits comes back unchanged.
    host.answers[hostOpVendorSpecific] = 0x123456789;
    int payload = 0;
    EXPECT_EQ(effect.hostVendorSpecific(1, 2, &payload, 3.5f), 0x123456789);
    expectCall(hostOpVendorSpecific, 1, 2, &payload, 3.5f);

    // The host fills this buffer through the pointer argument.
    char text[kVstVendorTextLen + 1] = {};
    host.answers[hostOpGetVendorString] = 1;
    EXPECT_TRUE(effect.getHostVendorString(text));
    expectCall(hostOpGetVendorString, 0, 0, text, 0.f);
    char sizeWindow[] = "sizeWindow";
    host.answers[hostOpCanDo] = 1;
    EXPECT_TRUE(effect.canHostDo(sizeWindow));
    expectCall(hostOpCanDo, 0, 0, sizeWindow, 0.f);

    host.answers[hostOpGetDirectory] = ptrValue(text);
    EXPECT_EQ(effect.getDirectory(), text);

    // Requests that would have the host read or write through null are not sent.
    const size_t sent = host.calls.size();
    EXPECT_FALSE(effect.sendVstEventsToHost(nullptr));
    EXPECT_FALSE(effect.openFileSelector(nullptr));
    EXPECT_FALSE(effect.closeFileSelector(nullptr));
    EXPECT_FALSE(effect.__getChunkFileDeprecated(nullptr));
    EXPECT_FALSE(effect.getHostVendorString(nullptr));
    EXPECT_FALSE(effect.getHostProductString(nullptr));
    EXPECT_FALSE(effect.canHostDo(nullptr));
    EXPECT_EQ(host.calls.size(), sent);
}

TEST(HostCalls, WithoutACallbackEveryRequestAnswersItsNeutralValue)
{
    // No callback: each request falls back to a fixed answer. The product string buffer is left as
    // it was.
    TestEffect effect(nullptr);
    EXPECT_EQ(effect.getMasterVersion(), 1);
    EXPECT_EQ(effect.getCurrentUniqueId(), 0);
    EXPECT_TRUE(effect.__isInputConnectedDeprecated(0));
    EXPECT_TRUE(effect.__isOutputConnectedDeprecated(0));
    EXPECT_EQ(effect.updateSampleRate(), 44100.0);
    EXPECT_EQ(effect.updateBlockSize(), 1024);
    EXPECT_EQ(effect.getTimeInfo(-1), nullptr);
    VstEvents events = {};
    EXPECT_FALSE(effect.sendVstEventsToHost(&events));
    EXPECT_FALSE(effect.beginEdit(0));
    EXPECT_FALSE(effect.updateDisplay());
    EXPECT_EQ(effect.getDirectory(), nullptr);
    EXPECT_EQ(effect.__getPreviousPlugDeprecated(0), nullptr);
    char text[kVstProductTextLen + 1] = "unchanged";
    EXPECT_FALSE(effect.getHostProductString(text));
    EXPECT_STREQ(text, "unchanged");
    // The effect's own value changes even though no host hears of it.
    effect.setParameterAutomated(0, 0.75f); // still reaches the effect
    EXPECT_EQ(effect.values[0], 0.75f);
    effect.masterIdle();
    // With a MIDI answer of 1, resume would ask the host for events, and here there is none to
    // ask.
    effect.canDoMidiAnswer = 1;
    effect.resume();
}

TEST(HostCalls, ResumeAsksForMidiOnlyForInstrumentsAndReceivers)
{
    struct Case {
        bool synth;
        VstInt32 canDoMidi;
        size_t requests;
    };
    // A non-instrument asks for events only when its MIDI answer is exactly 1, so -1, 0 and 2 send
    // no request. An instrument always asks.
    const Case cases[] = {{false, 1, 1}, {false, 0, 0}, {false, -1, 0}, {false, 2, 0}, {true, 0, 1}, {true, -1, 1}};
    for (const Case& c : cases) {
        HostedEffect fx;
        fx.effect->isSynth(c.synth);
        fx.effect->canDoMidiAnswer = c.canDoMidi;
        dispatch(fx.record, effOpSuspendResume, 0, 1);
        EXPECT_EQ(fx.host.count(hostOpWantEvents), c.requests) << c.synth << " " << c.canDoMidi;
        if (c.requests == 1) {
            // The request carries 1 in its value.
            EXPECT_EQ(fx.host.calls.back().value, 1);
        }
    }
}

//================================================================================================
// Speaker arrangements
//================================================================================================

TEST(Arrangements, AllocateGivesAZeroedBlockOfTheChannelCount)
{
    PlainEffect effect(nullptr, 1, 1);
    VstSpeakerArrangement* arrangement = nullptr;
    ASSERT_TRUE(effect.allocateArrangement(&arrangement, 2));
    ASSERT_NE(arrangement, nullptr);
    EXPECT_EQ(arrangement->numChannels, 2);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(arrangement);
    // The first 232 bytes must be zero, except bytes 4 to 7, which hold the count of 2.
    for (size_t i = 0; i < 232; ++i) {
        if (i < 4 || i >= 8) {
            ASSERT_EQ(bytes[i], 0) << i;
        }
    }

    // Counts a host could send that no arrangement has: refused, the old block kept.
    VstSpeakerArrangement* const kept = arrangement;
    // Each count is refused, and the caller's pointer still points at the block it had.
    for (VstInt32 bad : {-1, 65, INT32_MAX, INT32_MIN}) {
        EXPECT_FALSE(effect.allocateArrangement(&arrangement, bad));
        EXPECT_EQ(arrangement, kept);
    }
    // Allocating into a null pointer is refused.
    EXPECT_FALSE(effect.allocateArrangement(nullptr, 2));

    // Reallocating releases the old block (the leak checker would see it otherwise).
    ASSERT_TRUE(effect.allocateArrangement(&arrangement, 64));
    EXPECT_EQ(arrangement->numChannels, 64);
    ASSERT_TRUE(effect.allocateArrangement(&arrangement, 0));
    EXPECT_EQ(arrangement->numChannels, 0);
    // Releasing sets the pointer to null. A second release, and a release through a null pointer,
    // both still answer true.
    EXPECT_TRUE(effect.deallocateArrangement(&arrangement));
    EXPECT_EQ(arrangement, nullptr);
    EXPECT_TRUE(effect.deallocateArrangement(&arrangement));
    EXPECT_TRUE(effect.deallocateArrangement(nullptr));
}

TEST(Arrangements, MatchCopiesEverySpeakerAndRefusesBadCounts)
{
    PlainEffect effect(nullptr, 1, 1);
    VstSpeakerArrangement from = {};
    from.type = speakerArrStereo;
    from.numChannels = 2;
    const char* names[] = {"Left", "Right"};
    for (int i = 0; i < 2; ++i) {
        // Every field is filled, future[27] among them, so only a copy of the whole speaker record
        // passes.
        VstSpeakerProperties& s = from.speakers[i];
        std::strcpy(s.name, names[i]);
        s.type = i + 1;
        s.azimuth = i == 0 ? -30.f : 30.f;
        s.elevation = 5.f;
        s.radius = 1.5f;
        s.reserved = 0.25f;
        s.future[27] = static_cast<char>(i + 7);
    }

    VstSpeakerArrangement* to = nullptr;
    ASSERT_TRUE(effect.matchArrangement(&to, &from));
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to->type, speakerArrStereo);
    ASSERT_EQ(to->numChannels, 2);
    for (int i = 0; i < 2; ++i) {
        const VstSpeakerProperties& s = to->speakers[i];
        EXPECT_STREQ(s.name, names[i]);
        EXPECT_EQ(s.type, i + 1);
        EXPECT_EQ(s.azimuth, i == 0 ? -30.f : 30.f);
        EXPECT_EQ(s.elevation, 5.f);
        EXPECT_EQ(s.radius, 1.5f);
        EXPECT_EQ(s.reserved, 0.25f);
        EXPECT_EQ(s.future[27], i + 7);
    }

    VstSpeakerArrangement* const kept = to;
    // Bad counts fail and leave the earlier copy in place.
    for (VstInt32 bad : {-1, 65, INT32_MIN}) {
        from.numChannels = bad;
        EXPECT_FALSE(effect.matchArrangement(&to, &from));
        EXPECT_EQ(to, kept);
    }
    // A missing source or a missing target fails.
    EXPECT_FALSE(effect.matchArrangement(&to, nullptr));
    EXPECT_FALSE(effect.matchArrangement(nullptr, &from));
    effect.deallocateArrangement(&to);

    // A 64-character name without a zero: 63 characters arrive, terminated.
    VstSpeakerProperties source = {};
    // Every name byte is 'n', with no terminator, and the target starts filled with 0x7F.
    std::memset(source.name, 'n', sizeof(source.name));
    VstSpeakerProperties target;
    std::memset(&target, 0x7F, sizeof(target));
    ASSERT_TRUE(effect.copySpeaker(&target, &source));
    EXPECT_EQ(std::string(target.name), std::string(63, 'n'));
    EXPECT_FALSE(effect.copySpeaker(nullptr, &source));
    EXPECT_FALSE(effect.copySpeaker(&target, nullptr));
}
