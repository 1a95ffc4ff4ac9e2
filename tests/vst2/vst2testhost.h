// A VST 2.4 host for tests: loads a plug-in file as Linux hosts do (dlopen, VSTPluginMain with a
// host callback), records every request the plug-in makes, answers them from settings the test
// chooses, and offers short ways to send opcodes and read texts with a guard byte behind them.
#pragma once

#include "pluginterfaces/vst2.x/aeffect.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vst2test {

struct HostCall {
    AEffect* effect;
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
};

typedef AEffect* (*PluginMainProc)(HostCallback);

// The host side. One per test: the callback finds it through a static pointer (the plug-in asks
// for the host version before it has a record the host could tag).
class RecordingHost {
public:
    RecordingHost() { current() = this; }
    ~RecordingHost()
    {
        if (current() == this)
            current() = nullptr;
    }

    static VstIntPtr callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
    {
        RecordingHost* host = current();
        return host ? host->answer(effect, opcode, index, value, ptr, opt) : 0;
    }

    VstIntPtr answer(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
    {
        calls.push_back({effect, opcode, index, value, opt});
        switch (opcode) {
        case hostOpVersion: return version;
        case hostOpGetTimeInfo: return giveTimeInfo ? reinterpret_cast<VstIntPtr>(&timeInfo) : 0;
        case hostOpGetSampleRate: return 44100;
        case hostOpGetBlockSize: return 512;
        case hostOpGetProductString:
            if (ptr)
                vst_strncpy(static_cast<char*>(ptr), "Test Host", kVstProductTextLen);
            return 1;
        case hostOpSizeWindow: return acceptSizeWindow ? 1 : 0;
        case hostOpCanDo: return 0;
        default: return 0;
        }
    }

    size_t count(VstInt32 opcode) const
    {
        size_t n = 0;
        for (const HostCall& c : calls)
            n += c.opcode == opcode ? 1 : 0;
        return n;
    }
    const HostCall* last(VstInt32 opcode) const
    {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->opcode == opcode)
                return &*it;
        return nullptr;
    }

    std::vector<HostCall> calls;
    VstIntPtr version = 2400;
    bool giveTimeInfo = false;
    bool acceptSizeWindow = true;
    VstTimeInfo timeInfo = {};

private:
    static RecordingHost*& current()
    {
        static RecordingHost* host = nullptr;
        return host;
    }
};

// The plug-in file, open for the life of the object. It stays mapped after dlclose
// (RTLD_NODELETE): the libraries it brings (cairo, fontconfig) keep caches that only its globals
// point to, which the leak checker would otherwise report once the file is unmapped.
class PluginFile {
public:
    explicit PluginFile(const std::string& path)
    {
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!handle) {
            const char* e = dlerror();
            error = e ? e : "dlopen failed";
            return;
        }
        entry = reinterpret_cast<PluginMainProc>(dlsym(handle, "VSTPluginMain"));
        alias = reinterpret_cast<PluginMainProc>(dlsym(handle, "main"));
    }
    ~PluginFile()
    {
        if (handle)
            dlclose(handle);
    }
    PluginFile(const PluginFile&) = delete;
    PluginFile& operator=(const PluginFile&) = delete;

    void* symbol(const char* name) const { return handle ? dlsym(handle, name) : nullptr; }

    void* handle = nullptr;
    PluginMainProc entry = nullptr;
    PluginMainProc alias = nullptr;
    std::string error;
};

inline VstIntPtr dispatch(AEffect* e, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                          float opt = 0.0f)
{
    return e->dispatcher(e, opcode, index, value, ptr, opt);
}

// A new instance of the file's plug-in, opened and resumed at 44.1 kHz with this block size; null
// when the entry gives none.
inline AEffect* startEffect(const PluginFile& file, HostCallback host, VstIntPtr blockSize)
{
    AEffect* e = file.entry(host);
    if (e == nullptr)
        return nullptr;
    dispatch(e, effOpOpen);
    dispatch(e, effOpSetSampleRate, 0, 0, nullptr, 44100.0f);
    dispatch(e, effOpSetBlockSize, 0, blockSize);
    dispatch(e, effOpSuspendResume, 0, 1);
    return e;
}

// The instance's chunk (a program chunk with preset), or nothing when it gives none.
inline std::vector<uint8_t> chunkOf(AEffect* e, bool preset = false)
{
    void* data = nullptr;
    const VstIntPtr size = dispatch(e, effOpGetChunk, preset ? 1 : 0, 0, &data);
    if (size <= 0 || data == nullptr)
        return {};
    const auto* p = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(p, p + size);
}

// A text opcode into a host buffer of limit + 1 characters followed by guard bytes; the text, and
// whether the guard survived. Untouched buffers read as "<untouched>".
struct TextAnswer {
    VstIntPtr result;
    std::string text;
    bool guardIntact;
};

inline TextAnswer readText(AEffect* e, VstInt32 opcode, VstInt32 index, size_t limit, VstIntPtr value = 0)
{
    std::vector<char> buffer(limit + 1 + 8, 'X');
    const VstIntPtr result = dispatch(e, opcode, index, value, buffer.data());
    bool guard = true;
    for (size_t i = limit + 1; i < buffer.size(); ++i)
        guard = guard && buffer[i] == 'X';
    bool untouched = true;
    for (size_t i = 0; i <= limit; ++i)
        untouched = untouched && buffer[i] == 'X';
    std::string text = untouched ? "<untouched>" : std::string(buffer.data(), strnlen(buffer.data(), limit + 1));
    return {result, text, guard};
}

} // namespace vst2test
