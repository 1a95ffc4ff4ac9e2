// A tiny effect on SingleComponentEffect, built into a bundle like the real plug-in, so the
// tests can drive the SDK stand-ins and the module entry through a host's eyes.
#include "dummyids.h"

#include "base/source/fstreamer.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "public.sdk/source/main/pluginfactory.h"
#include "public.sdk/source/vst/vstsinglecomponenteffect.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

// The framework normally defines these; this module stands alone.
char gPath[2048] = {0};
// Starts out null, and nothing in this file assigns it. notify() reports it, together with gPath,
// to a host that asks for module info.
void* moduleHandle = nullptr;

namespace {

// Counts only the InitModule calls that succeed. A call refused through the environment variable
// leaves it unchanged.
int gInitCount = 0;
// Each DeinitModule call adds one, and nothing checks this against gInitCount.
int gDeinitCount = 0;

} // namespace

bool InitModule ()
{
	// Only the presence of the variable is checked, so any value, even an empty one, makes
	// initialisation fail before anything is counted.
	if (std::getenv (DummyIds::kFailInitEnv) != nullptr)
		return false;
	++gInitCount;
	return true;
}

bool DeinitModule ()
{
	++gDeinitCount;
	return true;
}

namespace Steinberg {
namespace Vst {

class CDummyEffect : public SingleComponentEffect
{
public:
	static FUnknown* createInstance (void*)
	{
		// The cast picks one base before the conversion to FUnknown. Converting straight to
		// FUnknown would be ambiguous, because the effect reaches FUnknown through several
		// interfaces.
		return static_cast<IAudioProcessor*> (new CDummyEffect);
	}

	tresult PLUGIN_API initialize (FUnknown* context) override
	{
		const tresult result = SingleComponentEffect::initialize (context);
		// If the base refuses, the effect adds no buses or parameters, so a refused call never
		// adds a second set.
		if (result != kResultOk)
			return result;
		addAudioInput (STR16 ("Stereo In"), SpeakerArr::kStereo);
		// The side chain is an auxiliary mono bus, and it is given flags 0 explicitly after the
		// bus type.
		addAudioInput (STR16 ("Side Chain"), SpeakerArr::kMono, kAux, 0);
		addAudioOutput (STR16 ("Stereo Out"), SpeakerArr::kStereo);
		addEventInput (STR16 ("MIDI In"), 16);
		// Arguments in order: no units, 0 steps (continuous), default normalised value 1.0,
		// automatable, tag kGainId.
		parameters.addParameter (STR16 ("Gain"), nullptr, 0, 1.0, ParameterInfo::kCanAutomate,
		                         DummyIds::kGainId);
		// The parameter is made with new and handed to the container by addParameter below.
		auto* mode = new StringListParameter (STR16 ("Mode"), DummyIds::kModeId);
		mode->appendString (STR16 ("A"));
		mode->appendString (STR16 ("B"));
		parameters.addParameter (mode);
		return kResultOk;
	}

	// One second of tail at the current rate: shows which process setup is stored.
	uint32 PLUGIN_API getTailSamples () override
	{
		// The cast truncates toward zero: a rate of 48000.0 gives 48000 tail samples.
		return static_cast<uint32> (processSetup.sampleRate);
	}

	tresult PLUGIN_API setState (IBStream* state) override
	{
		if (state == nullptr)
			return kResultFalse;
		// setState and getState both use little-endian order, so the state is an int32 version
		// followed by a double gain, 12 bytes in all.
		IBStreamer s (state, kLittleEndian);
		int32 version = 0;
		double gain = 0.0;
		// Reading stops at the first failure. A short stream or any version other than 1 leaves
		// both the parameter and m_dGain unchanged.
		if (!s.readInt32 (version) || version != 1 || !s.readDouble (gain))
			return kResultFalse;
		setParamNormalized (DummyIds::kGainId, gain);
		// The gain is read back from the parameter rather than taken from the stream, so m_dGain
		// and the parameter hold the same value.
		m_dGain = getParamNormalized (DummyIds::kGainId);
		return kResultOk;
	}

	tresult PLUGIN_API getState (IBStream* state) override
	{
		if (state == nullptr)
			return kResultFalse;
		IBStreamer s (state, kLittleEndian);
		// Only the version and the gain are written; the Mode parameter is not part of the state.
		s.writeInt32 (1);
		s.writeDouble (getParamNormalized (DummyIds::kGainId));
		return kResultOk;
	}

	tresult PLUGIN_API process (ProcessData& data) override
	{
		if (IParameterChanges* changes = data.inputParameterChanges)
		{
			// For each gain queue, the point at the highest index sets m_dGain for the whole
			// block. The value then carries over to later blocks that have no gain changes.
			for (int32 i = 0; i < changes->getParameterCount (); ++i)
			{
				IParamValueQueue* queue = changes->getParameterData (i);
				int32 offset = 0;
				ParamValue value = 0.0;
				if (queue && queue->getParameterId () == DummyIds::kGainId &&
				    queue->getPoint (queue->getPointCount () - 1, offset, value) == kResultTrue)
					m_dGain = value;
			}
		}
		// Parameter changes are applied even when there is no audio to process.
		if (data.numInputs < 1 || data.numOutputs < 1 || !data.inputs || !data.outputs)
			return kResultOk;
		const AudioBusBuffers& in = data.inputs[0];
		AudioBusBuffers& out = data.outputs[0];
		// Only channels that both first buses have are processed. With a 2-channel input and a
		// 1-channel output, only channel 0 is written.
		const int32 channels = in.numChannels < out.numChannels ? in.numChannels : out.numChannels;
		for (int32 ch = 0; ch < channels; ++ch)
		{
			for (int32 n = 0; n < data.numSamples; ++n)
				out.channelBuffers32[ch][n] =
				    static_cast<float> (in.channelBuffers32[ch][n] * m_dGain);
		}
		return kResultOk;
	}

	tresult PLUGIN_API notify (IMessage* message) override
	{
		if (message && FIDStringsEqual (message->getMessageID (), DummyIds::kModuleInfoMessage))
		{
			IAttributeList* attributes = message->getAttributes ();
			if (!attributes)
				return kResultFalse;
			// The length comes from strlen, so the terminator is not sent and an empty path gives
			// size 0.
			attributes->setBinary ("path", gPath, static_cast<uint32> (std::strlen (gPath)));
			// The pointer travels as a 64-bit integer through intptr_t, so the receiver can
			// compare it with the handle it holds.
			attributes->setInt ("handle", static_cast<int64> (reinterpret_cast<intptr_t> (moduleHandle)));
			attributes->setInt ("inits", gInitCount);
			attributes->setInt ("deinits", gDeinitCount);
			return kResultOk;
		}
		if (message && FIDStringsEqual (message->getMessageID (), DummyIds::kEditMessage))
		{
			beginEdit (DummyIds::kGainId);
			setParamNormalized (DummyIds::kGainId, 0.25);
			performEdit (DummyIds::kGainId, 0.25);
			endEdit (DummyIds::kGainId);
			// The restart is skipped when no handler is set.
			if (componentHandler)
				componentHandler->restartComponent (kParamValuesChanged);
			notifyProgramListChange (7, 3);
			return kResultOk;
		}
		return SingleComponentEffect::notify (message);
	}

private:
	double m_dGain = 1.0;
};

} // namespace Vst
} // namespace Steinberg

namespace {

// Creating the second class always throws, so the factory's handling of a throwing create function
// can be observed.
Steinberg::FUnknown* createThrowing (void*)
{
	throw std::bad_alloc ();
}

} // namespace

SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory ()
{
	using namespace Steinberg;
	// After the first call, every call returns the same factory with one more reference, which the
	// caller must release.
	if (gPluginFactory)
	{
		gPluginFactory->addRef ();
		return gPluginFactory;
	}
	static PFactoryInfo factoryInfo ("Dummy Vendor", "https://example.invalid", "", PFactoryInfo::kUnicode);
	gPluginFactory = new CPluginFactory (factoryInfo);

	// These are static because the factory is given their addresses, so they must outlive this
	// call.
	static PClassInfo2 effect (DummyIds::kEffectCid.toTUID (), PClassInfo::kManyInstances,
	                           "Audio Module Class", "Dummy Effect", 0, "Fx", nullptr, "1.0.0.0",
	                           "VST 3.6.8");
	static PClassInfo2 throwing (DummyIds::kThrowingCid.toTUID (), 1, "Audio Module Class",
	                             DummyIds::kLongName, 0, "Fx|Delay", "V\xC3\xA9ndor", "2.0", "VST 3.7.2");
	// Registration order sets the class index: 0 for the effect, 1 for the throwing class.
	gPluginFactory->registerClass (&effect, Vst::CDummyEffect::createInstance);
	gPluginFactory->registerClass (&throwing, createThrowing);
	// A second registration of a class ID is refused; the list keeps two classes.
	gPluginFactory->registerClass (&effect, createThrowing);
	return gPluginFactory;
}
