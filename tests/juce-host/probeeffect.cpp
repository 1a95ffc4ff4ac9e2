// A small effect built as a VST 3 bundle for the JUCE host's tests: a gain with a mode switch, a
// bypass and three programs, whose output and state are easy to work out by hand.
#include "probeids.h"

#include "base/source/fstreamer.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "public.sdk/source/main/pluginfactory.h"
#include "public.sdk/source/vst/vsteditcontroller.h"
#include "public.sdk/source/vst/vstparameters.h"
#include "public.sdk/source/vst/vstsinglecomponenteffect.h"

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

// The framework normally defines these; this module stands alone.
char gPath[2048] = {0};
void* moduleHandle = nullptr;

// Any value of the variable, even an empty one, makes the module refuse to initialise.
bool InitModule ()
{
	return std::getenv (ProbeIds::kFailInitEnv) == nullptr;
}

bool DeinitModule ()
{
	return true;
}

namespace Steinberg {
namespace Vst {

class CProbeEffect : public SingleComponentEffect
{
public:
	static FUnknown* createInstance (void*)
	{
		if (std::getenv (ProbeIds::kThrowEnv) != nullptr)
			throw std::runtime_error ("probe refuses to be created");
		// The object is returned through its IAudioProcessor base so the conversion to FUnknown
		// takes one definite path among the several interfaces it inherits.
		return static_cast<IAudioProcessor*> (new CProbeEffect);
	}

	tresult PLUGIN_API initialize (FUnknown* context) override
	{
		// Raised before the base class is set up, so the crash comes on the first initialize of
		// every instance.
		if (std::getenv (ProbeIds::kCrashEnv) != nullptr)
			std::raise (SIGSEGV);
		const tresult result = SingleComponentEffect::initialize (context);
		if (result != kResultOk)
			return result;
		addAudioInput (STR16 ("Stereo In"), SpeakerArr::kStereo);
		addAudioOutput (STR16 ("Stereo Out"), SpeakerArr::kStereo);

		// Gain has step count 0, a continuous value; Bypass below has step count 1 and the bypass
		// flag, so hosts can treat it as an on/off switch.
		parameters.addParameter (STR16 ("Gain"), STR16 ("lin"), 0, ProbeIds::kDefaultGain,
		                         ParameterInfo::kCanAutomate, ProbeIds::kGainId);
		auto* mode = new StringListParameter (STR16 ("Mode"), ProbeIds::kModeId);
		mode->appendString (STR16 ("Normal"));
		mode->appendString (STR16 ("Inverted"));
		parameters.addParameter (mode);
		parameters.addParameter (STR16 ("Bypass"), nullptr, 1, 0.0,
		                         ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass, ProbeIds::kBypassId);

		addUnit (new Unit (STR16 ("Root"), kRootUnitId, kNoParentUnitId));
		// Unit 1 is tied to the program list through kProgramId, which is how a host finds the
		// list's parameter in that unit.
		addUnit (new Unit (STR16 ("Programs"), 1, kRootUnitId, ProbeIds::kProgramId));
		auto* programs = new ProgramList (STR16 ("Programs"), ProbeIds::kProgramId, 1);
		for (const char* name : ProbeIds::kProgramNames)
		{
			String128 name16 {};
			// Widens the ASCII name character by character; at most 127 are copied and the
			// zero-initialised buffer supplies the terminator.
			for (int i = 0; name[i] != 0 && i < 127; ++i)
				name16[i] = static_cast<TChar> (name[i]);
			programs->addProgram (name16);
		}
		addProgramList (programs);
		// The list's own parameter is registered too, so program selection appears as an ordinary
		// parameter with id kProgramId.
		parameters.addParameter (programs->getParameter ());
		return kResultOk;
	}

	tresult PLUGIN_API setParamNormalized (ParamID tag, ParamValue value) override
	{
		const tresult result = SingleComponentEffect::setParamNormalized (tag, value);
		// A program change also moves Gain to that program's gain, for example 1.0 gives index 2
		// and gain 0.125. The base call avoids recursing into this override, and restartComponent
		// asks the host to re-read the values. Only the controller side changes here; m_dGain
		// follows when process() receives the change.
		if (result == kResultOk && tag == ProbeIds::kProgramId)
		{
			SingleComponentEffect::setParamNormalized (ProbeIds::kGainId, ProbeIds::kProgramGains[programIndex (value)]);
			if (componentHandler != nullptr)
				componentHandler->restartComponent (kParamValuesChanged);
		}
		return result;
	}

	tresult PLUGIN_API process (ProcessData& data) override
	{
		if (IParameterChanges* changes = data.inputParameterChanges)
		{
			for (int32 i = 0; i < changes->getParameterCount (); ++i)
			{
				IParamValueQueue* queue = changes->getParameterData (i);
				int32 offset = 0;
				ParamValue value = 0.0;
				// Only the last point of each queue is used, so one value holds for the whole
				// block; an empty queue asks for point -1, which fails and is skipped.
				if (queue == nullptr || queue->getPoint (queue->getPointCount () - 1, offset, value) != kResultTrue)
					continue;
				switch (queue->getParameterId ())
				{
					case ProbeIds::kGainId: m_dGain = value; break;
					case ProbeIds::kModeId: m_dMode = value; break;
					case ProbeIds::kBypassId: m_dBypass = value; break;
					case ProbeIds::kProgramId: m_dGain = ProbeIds::kProgramGains[programIndex (value)]; break;
					default: break;
				}
			}
		}
		// Parameter changes are applied before this check, so a block with no samples or no buses
		// still records them.
		if (data.numSamples <= 0 || data.numInputs < 1 || data.numOutputs < 1 || data.inputs == nullptr ||
		    data.outputs == nullptr)
			return kResultOk;
		const AudioBusBuffers& in = data.inputs[0];
		AudioBusBuffers& out = data.outputs[0];
		// Example: gain 0.5 with Mode above 0.5 gives -0.5; Bypass above 0.5 gives 1.0 whatever
		// the gain.
		const double dFactor = m_dBypass > 0.5 ? 1.0 : (m_dMode > 0.5 ? -m_dGain : m_dGain);
		// Output channels without a matching input are filled with silence; only the 32-bit
		// buffers are used.
		for (int32 ch = 0; ch < out.numChannels; ++ch)
			for (int32 n = 0; n < data.numSamples; ++n)
				out.channelBuffers32[ch][n] =
				    ch < in.numChannels ? static_cast<float> (in.channelBuffers32[ch][n] * dFactor) : 0.0f;
		return kResultOk;
	}

	tresult PLUGIN_API getState (IBStream* state) override
	{
		if (state == nullptr)
			return kResultFalse;
		IBStreamer s (state, kLittleEndian);
		// The stream is 4 + 3 × 8 = 28 bytes: version, then the processor's gain, mode and bypass.
		const bool bOk = s.writeInt32 (ProbeIds::kStateVersion) && s.writeDouble (m_dGain) && s.writeDouble (m_dMode) &&
		                 s.writeDouble (m_dBypass);
		return bOk ? kResultOk : kResultFalse;
	}

	tresult PLUGIN_API setState (IBStream* state) override
	{
		if (state == nullptr)
			return kResultFalse;
		IBStreamer s (state, kLittleEndian);
		int32 version = 0;
		double values[3] = {};
		if (!s.readInt32 (version) || version != ProbeIds::kStateVersion)
			return kResultFalse;
		// All three values are read and checked to be finite and within 0 to 1 before anything
		// changes, so a short or bad stream leaves the effect as it was.
		for (double& value : values)
			if (!s.readDouble (value) || !std::isfinite (value) || value < 0.0 || value > 1.0)
				return kResultFalse;
		// With this switch a valid stream is accepted but the effect keeps its current values.
		if (std::getenv (ProbeIds::kForgetStateEnv) != nullptr)
			return kResultOk;
		m_dGain = values[0];
		m_dMode = values[1];
		m_dBypass = values[2];
		// The base call updates the controller's parameters without the program logic of the
		// override above.
		SingleComponentEffect::setParamNormalized (ProbeIds::kGainId, m_dGain);
		SingleComponentEffect::setParamNormalized (ProbeIds::kModeId, m_dMode);
		SingleComponentEffect::setParamNormalized (ProbeIds::kBypassId, m_dBypass);
		return kResultOk;
	}

private:
	static int programIndex (ParamValue value)
	{
		// The value times 3 is truncated and clamped: 0.4 gives 1, and 1.0 gives 3, which becomes
		// 2.
		const int index = static_cast<int> (value * 3.0);
		return index < 0 ? 0 : (index > 2 ? 2 : index);
	}

	// Processor-side normalised values, set by process() and setState(); gain starts at the Gain
	// parameter's default.
	double m_dGain = ProbeIds::kDefaultGain;
	double m_dMode = 0.0;
	double m_dBypass = 0.0;
};

} // namespace Vst
} // namespace Steinberg

SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory ()
{
	using namespace Steinberg;
	// Later calls hand out the one factory with an extra reference instead of building another.
	if (gPluginFactory != nullptr)
	{
		gPluginFactory->addRef ();
		return gPluginFactory;
	}
	// Static, so these infos are built once and outlive this call.
	static PFactoryInfo factoryInfo (ProbeIds::kVendor, "", "", PFactoryInfo::kUnicode);
	gPluginFactory = new CPluginFactory (factoryInfo);
	const auto& w = ProbeIds::kCidWords;
	static const FUID cid (w[0], w[1], w[2], w[3]);
	static PClassInfo2 effect (cid.toTUID (), PClassInfo::kManyInstances, kVstAudioEffectClass, ProbeIds::kName, 0,
	                           ProbeIds::kSubCategories, nullptr, ProbeIds::kVersion, kVstVersionString);
	gPluginFactory->registerClass (&effect, Vst::CProbeEffect::createInstance);
	return gPluginFactory;
}
