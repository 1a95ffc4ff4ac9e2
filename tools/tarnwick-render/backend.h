// What the render driver needs from whatever it renders through: the effect itself, or a
// built plug-in loaded as a host loads it.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct RenderControl {
    std::string name;
    float fLow = 0.0f;
    float fHigh = 0.0f;
    std::vector<std::string> entries; // enumerated controls: their texts, in order
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    virtual std::string description() const = 0;
    virtual std::vector<RenderControl> controls() const = 0;
    virtual std::vector<std::string> presetNames() const = 0; // the named slots, from slot 0

    // Before prepare: choose a preset slot; it holds from the first sample.
    virtual bool choosePreset(int nSlot) = 0;
    virtual bool prepare(int nSampleRate, int nMaxBlock) = 0;
    // After prepare: a control change arriving as automation at the next sample, as a host
    // sends it (smoothed controls glide to it).
    virtual bool setControl(int nIndex, float fPlainValue) = 0;
    // Stereo in, stereo out, any block length up to the prepared maximum.
    virtual bool process(const float* pInL, const float* pInR, float* pOutL, float* pOutR, int nFrames) = 0;
};

std::unique_ptr<RenderBackend> makeEffectBackend();

#ifdef TARNWICK_RENDER_VST3
// A VST 3 bundle (Name.vst3) loaded as a host loads it; null with sError when it does not load.
std::unique_ptr<RenderBackend> makeVst3Backend(const std::string& bundlePath, std::string& sError);
#endif

#ifdef TARNWICK_RENDER_VST2
// A VST 2.4 plug-in file (or the folder holding Tarnwick.so) loaded as a VST 2.4 host loads it;
// null with sError when it does not load.
std::unique_ptr<RenderBackend> makeVst2Backend(const std::string& pluginPath, std::string& sError);
#endif
