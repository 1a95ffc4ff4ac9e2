// Vst2Wrapper: the dispatcher, through which every request of the host enters, and the requests
// answered from what was set up when the instance was made: names, version, capabilities, tail,
// precision, MIDI channels, pins and speaker arrangements.
#include "vst2wrapper.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Steinberg {
namespace Vst {

//------------------------------------------------------------------------------------------------
VstIntPtr Vst2Wrapper::dispatcher (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
	try
	{
		// Requests only a UI thread makes, which need the controller to know what the host set.
		switch (opcode)
		{
			case effOpSetProgram:
			case effOpSuspendResume:
			case effOpEditOpen:
			case effOpEditIdle:
			case effOpGetChunk:
			case effOpSetChunk: deliverHostValues_ui (); break;
			default: break;
		}
		return AudioEffectX::dispatcher (opcode, index, value, ptr, opt);
	}
	catch (...)
	{
		return 0;
	}
}

//------------------------------------------------------------------------------------------------
// Identity and fixed answers
//------------------------------------------------------------------------------------------------
bool Vst2Wrapper::getEffectName (char* name)
{
	vst_strncpy (name, effectName.c_str (), kVstEffectNameLen);
	return true;
}

bool Vst2Wrapper::getVendorString (char* text)
{
	vst_strncpy (text, vendorName.c_str (), kVstVendorTextLen);
	return true;
}

bool Vst2Wrapper::getProductString (char* text)
{
	vst_strncpy (text, productName.c_str (), kVstProductTextLen);
	return true;
}

VstInt32 Vst2Wrapper::getVendorVersion () { return vendorVersion; }

VstInt32 Vst2Wrapper::canDo (char* text)
{
	if (text == nullptr)
		return 0;
	if (std::strcmp (text, PlugCanDos::canDoReceiveVstEvents) == 0 ||
	    std::strcmp (text, PlugCanDos::canDoReceiveVstMidiEvent) == 0)
		return hasEventInput ? 1 : -1;
	if (std::strcmp (text, PlugCanDos::canDoReceiveVstTimeInfo) == 0)
		return 1;
	if (std::strcmp (text, PlugCanDos::canDoBypass) == 0)
		return bypassParameter >= 0 ? 1 : -1;
	return 0;
}

VstInt32 Vst2Wrapper::getGetTailSize ()
{
	// 0 lets the host use its default; a VST 2 tail of 1 would claim there is none.
	const uint32 tail = processor->getTailSamples ();
	if (tail == kInfiniteTail)
		return INT32_MAX;
	return static_cast<VstInt32> (std::min<uint32> (tail, INT32_MAX));
}

bool Vst2Wrapper::setProcessPrecision (VstInt32 precision)
{
	return precision == 0; // 32-bit floats only
}

VstInt32 Vst2Wrapper::getNumMidiInputChannels () { return midiInputChannels; }

namespace {

bool pinProperties (VstInt32 index, VstInt32 channels, const char* prefix, VstPinProperties* p)
{
	if (p == nullptr || index < 0 || index >= channels)
		return false;
	std::memset (p, 0, sizeof (*p));
	const char* side = channels == 2 ? (index == 0 ? " L" : " R") : "";
	std::string label = std::string (prefix) + side;
	vst_strncpy (p->label, label.c_str (), sizeof (p->label) - 1);
	vst_strncpy (p->shortLabel, label.c_str (), sizeof (p->shortLabel) - 1);
	p->flags = kVstPinIsActive | kVstPinUseSpeaker;
	if (channels == 2 && index == 0)
		p->flags |= kVstPinIsStereo;
	p->arrangementType = channels == 2 ? speakerArrStereo : speakerArrMono;
	return true;
}

void makeArrangement (std::vector<char>& block, VstInt32 channels)
{
	block.assign (vstSpeakerArrangementSize (channels), 0);
	auto* arrangement = reinterpret_cast<VstSpeakerArrangement*> (block.data ());
	arrangement->type = channels == 2 ? speakerArrStereo : speakerArrMono;
	arrangement->numChannels = channels;
	static const char* const names[2] = {"L", "R"};
	for (VstInt32 c = 0; c < channels; ++c)
	{
		auto* speaker =
		    reinterpret_cast<VstSpeakerProperties*> (block.data () + offsetof (VstSpeakerArrangement, speakers) +
		                                             sizeof (VstSpeakerProperties) * static_cast<size_t> (c));
		vst_strncpy (speaker->name, channels == 2 ? names[c] : "M", sizeof (speaker->name) - 1);
		speaker->type = channels == 2 ? c + 1 : 0; // left 1, right 2; mono 0
	}
}

} // namespace

bool Vst2Wrapper::getInputProperties (VstInt32 index, VstPinProperties* properties)
{
	return pinProperties (index, numMainInputs, "In", properties);
}

bool Vst2Wrapper::getOutputProperties (VstInt32 index, VstPinProperties* properties)
{
	return pinProperties (index, numMainOutputs, "Out", properties);
}

bool Vst2Wrapper::setSpeakerArrangement (VstSpeakerArrangement* input, VstSpeakerArrangement* output)
{
	// The buses are fixed once the instance exists: only what they already are is accepted.
	if (input == nullptr || output == nullptr)
		return false;
	return input->numChannels == numMainInputs && output->numChannels == numMainOutputs;
}

bool Vst2Wrapper::getSpeakerArrangement (VstSpeakerArrangement** input, VstSpeakerArrangement** output)
{
	if (input == nullptr || output == nullptr)
		return false;
	if (inputArrangement.empty ())
		makeArrangement (inputArrangement, numMainInputs);
	if (outputArrangement.empty ())
		makeArrangement (outputArrangement, numMainOutputs);
	*input = reinterpret_cast<VstSpeakerArrangement*> (inputArrangement.data ());
	*output = reinterpret_cast<VstSpeakerArrangement*> (outputArrangement.data ());
	return true;
}

} // namespace Vst
} // namespace Steinberg
