// tarnwick-juce-host: a headless VST 3 host built on JUCE's VST 3 hosting (juce::VST3PluginFormat
// and juce::AudioPluginInstance). It is a second host implementation, written independently of
// the plug-in and of our own test host, that the plug-in is checked against. It opens no window
// and needs no display.
//
// USAGE
//   tarnwick-juce-host scan   <Name.vst3>
//   tarnwick-juce-host params <Name.vst3>
//   tarnwick-juce-host render <Name.vst3> --out <out.wav> [--in <in.wav> | --impulse]
//                             [--rate <Hz>] [--block <frames>] [--seconds <s>]
//                             [--param <index|name>=<value>]... [--program <n>]
//   tarnwick-juce-host state  <Name.vst3> [--rate <Hz>] [--block <frames>]
//                             [--param <index|name>=<value>]... [--program <n>]
//
// The bundle is the folder Name.vst3 holding Contents/<machine>-linux/Name.so; params, render and
// state use its first audio effect class. Everything runs on the calling thread, which JUCE makes
// its message thread. Options take their value as the next argument. --param takes a parameter's index as listed by `params` (all digits)
// or its exact name, and a normalised value in [0, 1]; it may be repeated. --program chooses one
// of the plug-in's programs (0-based). --rate is a whole number of hertz; --block is the most
// frames per process call (default 256).
//
// OUTPUT FORMAT (stable; tests parse it)
// Results go to stdout, diagnostics to stderr ("tarnwick-juce-host: error: ..."). Text that comes
// from the plug-in is printed with backslash, tab, newline and carriage return escaped as \\, \t,
// \n and \r, so a value never spans columns or lines. Numbers read from the plug-in are printed
// with printf's %.9g (enough to give a float back exactly; "inf" and "nan" as printf spells them).
// Flags are "yes"/"no" in key lines and "1"/"0" in table cells.
//
// Key lines are "<key>: <value>" (one space after the colon; the value may be empty).
//
// scan: "plugins: <n>", then for each audio effect class of the bundle a blank line and a block
//   index: <i>                 position in the bundle's list, from 0
//   name: <class name>
//   descriptive_name: <text>
//   manufacturer: <vendor>
//   version: <version>
//   category: <sub-categories, e.g. Fx|Delay>
//   format: VST3
//   file: <absolute bundle path>
//   unique_id: 0x<8 hex digits>       JUCE's ID: h = h * 31 + w (modulo 2^32, from h = 0) over
//                                     the class ID's four 32-bit words as FUID::getLong1..4 give them
//   deprecated_uid: 0x<8 hex digits>  the same over the class ID's 16 bytes taken as signed chars
//   identifier: <JUCE's identifier string>
//   is_instrument: yes|no
//   num_input_channels: <n>           channels of the buses that are active by default
//   num_output_channels: <n>
//
// params: a header line, then one line per parameter in JUCE's order, tab-separated:
//   index id name label default value text steps automatable discrete boolean bypass unit
//   id is the VST 3 parameter ID in decimal; default and value are normalised; text is the
//   plug-in's display string for the current value; steps is JUCE's step count (the VST 3 step
//   count + 1, or 2147483647 for a continuous parameter); bypass is 1 for the parameter JUCE
//   treats as the bypass switch; unit is the path of unit IDs from the top down to the
//   parameter's unit, joined by "/", or "-" for the root unit.
//
// render: writes the WAV file (32-bit float, 2 channels), then key lines
//   out: <absolute path>   sample_rate: <Hz>   block: <frames>   frames: <n>
//   latency_samples: <n>   tail_seconds: <s, inf for an infinite tail>   non_finite_samples: <n>
//   The plug-in is prepared at the rate and block size (realtime mode, 32-bit, a process context
//   that carries only the sample rate, an empty event list), the program is chosen and handed to the
//   processor in a block of zero frames, then the parameters are set; they reach the processor
//   at offset 0 of the first audio block. Input: the WAV file (mono feeds both channels; its rate
//   is the default rate and --rate must agree with it), a unit impulse at frame 0 on both
//   channels, or silence. Length: --seconds if given, else the input file's length, else one
//   second; past the end of the input the plug-in gets silence. Latency is not compensated.
//
// state: instance A is prepared, given the program and parameters and one block of silence, and
//   asked for its state; a fresh instance B gets that state, is asked for it again, then is
//   prepared, given one block of silence and asked once more. Key lines:
//   state_size, state_base64             JUCE's state of A (standard base64)
//   component_state_size, component_state_hex    the plug-in's own getState bytes inside it
//   controller_state_size, controller_state_hex  (each pair only when present; lowercase hex)
//   restored_state_identical: yes|no     B's state right after setState equals A's
//   restored_params_match: yes|no        every parameter value of B equals A's
//   param_mismatch: <index>\t<id>\t<A's value>\t<B's value>   one line per differing parameter
//   processed_state_identical: yes|no    B's state after a processed block equals A's
//
// EXIT STATUS
//   0 done (state: the round trip held)   1 state: the round trip did not hold
//   2 bad arguments   3 the bundle is missing, not loadable, or the plug-in failed
//   4 a WAV file could not be read or written
// A crash prints "tarnwick-juce-host: error: crashed with signal <n>" and then ends the process
// with that signal, as an unhandled crash would.

#include "wavio.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kToolName = "tarnwick-juce-host";

enum ExitCode : int
{
	kExitOk = 0,
	kExitCheckFailed = 1,
	kExitUsage = 2,
	kExitPlugIn = 3,
	kExitFile = 4,
};

// Raised for every failure; main prints the message and returns the code.
struct CFailure
{
	int m_nExitCode;
	std::string m_sMessage;
};

[[noreturn]] void fail (int nExitCode, std::string message)
{
	throw CFailure {nExitCode, std::move (message)};
}

const char* const kUsage =
    "usage: tarnwick-juce-host scan   <Name.vst3>\n"
    "       tarnwick-juce-host params <Name.vst3>\n"
    "       tarnwick-juce-host render <Name.vst3> --out <out.wav> [--in <in.wav> | --impulse]\n"
    "                                 [--rate <Hz>] [--block <frames>] [--seconds <s>]\n"
    "                                 [--param <index|name>=<value>]... [--program <n>]\n"
    "       tarnwick-juce-host state  <Name.vst3> [--rate <Hz>] [--block <frames>]\n"
    "                                 [--param <index|name>=<value>]... [--program <n>]\n";

constexpr int kDefaultBlock = 256;
constexpr int kMaxBlock = 1 << 20;
constexpr uint32_t kDefaultRate = 48000;

//---------------------------------------------------------------------------------------------
// Arguments

struct CParamSetting
{
	std::string m_sKey;
	float m_fValue = 0.0f;
};

struct COptions
{
	std::string m_sCommand;
	std::string m_sBundle;
	std::string m_sOut;
	std::string m_sIn;
	bool m_bImpulse = false;
	std::optional<uint32_t> m_uRate;
	int m_nBlock = kDefaultBlock;
	std::optional<double> m_dSeconds;
	std::vector<CParamSetting> m_Params;
	std::optional<int> m_nProgram;
};

bool isAllDigits (const std::string& text)
{
	return !text.empty () && std::all_of (text.begin (), text.end (), [] (char c) { return c >= '0' && c <= '9'; });
}

// Whole number in [lo, hi], digits only.
long long parseWhole (const std::string& option, const std::string& text, long long lo, long long hi)
{
	if (!isAllDigits (text) || text.size () > 12)
		fail (kExitUsage, option + " wants a whole number, not \"" + text + "\"");
	const long long value = std::stoll (text);
	if (value < lo || value > hi)
		fail (kExitUsage, option + " must lie between " + std::to_string (lo) + " and " + std::to_string (hi));
	return value;
}

double parseReal (const std::string& option, const std::string& text)
{
	char* pEnd = nullptr;
	const double value = std::strtod (text.c_str (), &pEnd);
	if (text.empty () || pEnd != text.c_str () + text.size () || !std::isfinite (value))
		fail (kExitUsage, option + " wants a finite number, not \"" + text + "\"");
	return value;
}

COptions parseArguments (const std::vector<std::string>& args)
{
	COptions options;
	if (args.empty ())
		fail (kExitUsage, "no command given");
	options.m_sCommand = args[0];
	if (options.m_sCommand == "help" || options.m_sCommand == "--help" || options.m_sCommand == "-h")
	{
		options.m_sCommand = "help";
		return options;
	}
	const bool bRender = options.m_sCommand == "render";
	const bool bState = options.m_sCommand == "state";
	if (!bRender && !bState && options.m_sCommand != "scan" && options.m_sCommand != "params")
		fail (kExitUsage, "unknown command \"" + options.m_sCommand + "\"");
	if (args.size () < 2 || args[1].empty ())
		fail (kExitUsage, options.m_sCommand + " needs the path of a .vst3 bundle");
	options.m_sBundle = args[1];

	bool bHaveBlock = false;
	for (size_t i = 2; i < args.size (); ++i)
	{
		const std::string& option = args[i];
		const bool bAllowed = (bRender && (option == "--out" || option == "--in" || option == "--impulse" ||
		                                   option == "--seconds")) ||
		                      ((bRender || bState) && (option == "--rate" || option == "--block" ||
		                                               option == "--param" || option == "--program"));
		if (!bAllowed)
			fail (kExitUsage, option.rfind ("--", 0) == 0 ? options.m_sCommand + " does not take " + option
			                                              : "unexpected argument \"" + option + "\"");
		if (option == "--impulse")
		{
			options.m_bImpulse = true;
			continue;
		}
		if (i + 1 >= args.size ())
			fail (kExitUsage, option + " needs a value");
		const std::string& value = args[++i];
		auto once = [&] (bool bAlreadyGiven) {
			if (bAlreadyGiven)
				fail (kExitUsage, option + " given twice");
		};

		if (option == "--out")
		{
			once (!options.m_sOut.empty ());
			if (value.empty ())
				fail (kExitUsage, "--out needs a file name");
			options.m_sOut = value;
		}
		else if (option == "--in")
		{
			once (!options.m_sIn.empty ());
			if (value.empty ())
				fail (kExitUsage, "--in needs a file name");
			options.m_sIn = value;
		}
		else if (option == "--rate")
		{
			once (options.m_uRate.has_value ());
			options.m_uRate = static_cast<uint32_t> (parseWhole (option, value, 1, 0x7FFFFFFF));
		}
		else if (option == "--block")
		{
			once (bHaveBlock);
			bHaveBlock = true;
			options.m_nBlock = static_cast<int> (parseWhole (option, value, 1, kMaxBlock));
		}
		else if (option == "--seconds")
		{
			once (options.m_dSeconds.has_value ());
			const double dSeconds = parseReal (option, value);
			if (dSeconds < 0.0)
				fail (kExitUsage, "--seconds must not be negative");
			options.m_dSeconds = dSeconds;
		}
		else if (option == "--program")
		{
			once (options.m_nProgram.has_value ());
			options.m_nProgram = static_cast<int> (parseWhole (option, value, 0, 0x7FFFFFFF));
		}
		else // --param
		{
			const auto equals = value.rfind ('=');
			if (equals == std::string::npos || equals == 0)
				fail (kExitUsage, "--param wants <index|name>=<value>, not \"" + value + "\"");
			CParamSetting setting;
			setting.m_sKey = value.substr (0, equals);
			const double dValue = parseReal ("--param " + setting.m_sKey, value.substr (equals + 1));
			if (dValue < 0.0 || dValue > 1.0)
				fail (kExitUsage, "--param " + setting.m_sKey + ": a normalised value lies between 0 and 1");
			setting.m_fValue = static_cast<float> (dValue);
			options.m_Params.push_back (setting);
		}
	}
	if (bRender && options.m_sOut.empty ())
		fail (kExitUsage, "render needs --out <file.wav>");
	if (options.m_bImpulse && !options.m_sIn.empty ())
		fail (kExitUsage, "give either --in or --impulse, not both");
	return options;
}

//---------------------------------------------------------------------------------------------
// Output helpers

std::string escaped (const juce::String& text)
{
	std::string out;
	for (const char c : text.toStdString ())
	{
		switch (c)
		{
			case '\\': out += "\\\\"; break;
			case '\t': out += "\\t"; break;
			case '\n': out += "\\n"; break;
			case '\r': out += "\\r"; break;
			default: out += c; break;
		}
	}
	return out;
}

std::string number (double value)
{
	char text[40];
	std::snprintf (text, sizeof text, "%.9g", value);
	return text;
}

std::string hex32 (int value)
{
	char text[16];
	std::snprintf (text, sizeof text, "0x%08x", static_cast<unsigned> (value));
	return text;
}

const char* yesNo (bool b)
{
	return b ? "yes" : "no";
}

void printKey (const char* key, const std::string& value)
{
	std::printf ("%s: %s\n", key, value.c_str ());
}

//---------------------------------------------------------------------------------------------
// Loading

struct CBundle
{
	juce::File m_Bundle;
	juce::File m_Module;
};

std::string machineName ()
{
	struct utsname names {};
	return uname (&names) == 0 ? std::string (names.machine) : std::string ("x86_64");
}

// Checks the bundle's layout before JUCE sees it, so that each kind of mistake gets its own
// message (JUCE only reports that nothing was found).
CBundle locateBundle (const std::string& path)
{
	CBundle bundle;
	bundle.m_Bundle = juce::File::getCurrentWorkingDirectory ().getChildFile (juce::String::fromUTF8 (path.c_str ()));
	const std::string shown = bundle.m_Bundle.getFullPathName ().toStdString ();
	if (!bundle.m_Bundle.exists ())
		fail (kExitPlugIn, shown + ": no such file or directory");
	if (!bundle.m_Bundle.isDirectory () || !bundle.m_Bundle.hasFileExtension (".vst3"))
		fail (kExitPlugIn, shown + ": not a VST 3 bundle (a folder named <Name>.vst3 is expected)");
	const juce::String relative =
	    "Contents/" + juce::String (machineName ()) + "-linux/" + bundle.m_Bundle.getFileNameWithoutExtension () + ".so";
	bundle.m_Module = bundle.m_Bundle.getChildFile (relative);
	if (!bundle.m_Module.existsAsFile ())
		fail (kExitPlugIn, shown + ": the bundle has no " + relative.toStdString ());
	return bundle;
}

// Says why JUCE found no plug-in in a bundle whose layout is right.
std::string diagnoseModule (const CBundle& bundle)
{
	const std::string module = bundle.m_Module.getFullPathName ().toStdString ();
	dlerror ();
	void* pHandle = dlopen (module.c_str (), RTLD_NOW | RTLD_LOCAL);
	if (pHandle == nullptr)
	{
		const char* pReason = dlerror ();
		return std::string ("cannot load the module: ") + (pReason != nullptr ? pReason : "unknown reason");
	}
	const bool bHasFactory = dlsym (pHandle, "GetPluginFactory") != nullptr;
	dlclose (pHandle);
	if (!bHasFactory)
		return module + " does not export GetPluginFactory";
	return bundle.m_Bundle.getFullPathName ().toStdString () +
	       ": no audio effect found (its ModuleEntry failed, GetPluginFactory gave no factory, "
	       "or the factory has no class of category \"Audio Module Class\")";
}

struct CPlugInTypes
{
	CBundle m_Bundle;
	juce::OwnedArray<juce::PluginDescription> m_Types;
};

void scanBundle (juce::VST3PluginFormat& format, const std::string& path, CPlugInTypes& types)
{
	types.m_Bundle = locateBundle (path);
	format.findAllTypesForFile (types.m_Types, types.m_Bundle.m_Bundle.getFullPathName ());
	if (types.m_Types.isEmpty ())
		fail (kExitPlugIn, diagnoseModule (types.m_Bundle));
}

std::unique_ptr<juce::AudioPluginInstance> instantiate (juce::VST3PluginFormat& format, const CPlugInTypes& types,
                                                        double dRate, int nBlock)
{
	const juce::PluginDescription& description = *types.m_Types.getFirst ();
	juce::String error;
	auto instance = format.createInstanceFromDescription (description, dRate, nBlock, error);
	if (instance == nullptr)
		fail (kExitPlugIn, "cannot create \"" + description.name.toStdString () + "\": " +
		                       (error.isEmpty () ? std::string ("no reason given") : error.toStdString ()));
	return instance;
}

//---------------------------------------------------------------------------------------------
// Parameters and programs

juce::AudioProcessorParameter& findParameter (juce::AudioPluginInstance& instance, const std::string& key)
{
	const auto& parameters = instance.getParameters ();
	if (isAllDigits (key))
	{
		const long long index = key.size () > 9 ? -1 : std::stoll (key);
		if (index < 0 || index >= parameters.size ())
			fail (kExitUsage, "no parameter with index " + key + " (the plug-in has " +
			                      std::to_string (parameters.size ()) + ")");
		return *parameters[static_cast<int> (index)];
	}
	juce::AudioProcessorParameter* pFound = nullptr;
	for (auto* pParameter : parameters)
		if (pParameter->getName (1024).toStdString () == key)
		{
			if (pFound != nullptr)
				fail (kExitUsage, "several parameters are named \"" + key + "\"; give the index instead");
			pFound = pParameter;
		}
	if (pFound == nullptr)
		fail (kExitUsage, "no parameter named \"" + key + "\"");
	return *pFound;
}

// Chooses the program, hands it to the processor in a block of zero frames (so that it lands
// before the parameter values and cannot overwrite them), then sets the parameters, which reach
// the processor with the next block.
void applySettings (juce::AudioPluginInstance& instance, const COptions& options, juce::AudioBuffer<float>& buffer)
{
	std::vector<std::pair<juce::AudioProcessorParameter*, float>> settings;
	for (const auto& setting : options.m_Params)
		settings.emplace_back (&findParameter (instance, setting.m_sKey), setting.m_fValue);

	if (options.m_nProgram.has_value ())
	{
		const int nPrograms = instance.getNumPrograms ();
		if (*options.m_nProgram >= nPrograms)
			fail (kExitUsage, nPrograms == 0 ? std::string ("the plug-in has no programs")
			                                 : "no program " + std::to_string (*options.m_nProgram) +
			                                       " (the plug-in has " + std::to_string (nPrograms) + ")");
		instance.setCurrentProgram (*options.m_nProgram);
		juce::AudioBuffer<float> none (buffer.getArrayOfWritePointers (), buffer.getNumChannels (), 0);
		juce::MidiBuffer midi;
		instance.processBlock (none, midi);
	}
	for (const auto& setting : settings)
		setting.first->setValue (setting.second);
}

void processSilentBlock (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& buffer)
{
	juce::MidiBuffer midi;
	buffer.clear ();
	instance.processBlock (buffer, midi);
}

int processingChannels (const juce::AudioPluginInstance& instance)
{
	return std::max (instance.getTotalNumInputChannels (), instance.getTotalNumOutputChannels ());
}

//---------------------------------------------------------------------------------------------
// Commands

int runScan (const COptions& options)
{
	juce::VST3PluginFormat format;
	CPlugInTypes types;
	scanBundle (format, options.m_sBundle, types);
	std::printf ("plugins: %d\n", types.m_Types.size ());
	for (int i = 0; i < types.m_Types.size (); ++i)
	{
		const juce::PluginDescription& d = *types.m_Types[i];
		std::printf ("\n");
		printKey ("index", std::to_string (i));
		printKey ("name", escaped (d.name));
		printKey ("descriptive_name", escaped (d.descriptiveName));
		printKey ("manufacturer", escaped (d.manufacturerName));
		printKey ("version", escaped (d.version));
		printKey ("category", escaped (d.category));
		printKey ("format", escaped (d.pluginFormatName));
		printKey ("file", escaped (d.fileOrIdentifier));
		printKey ("unique_id", hex32 (d.uniqueId));
		printKey ("deprecated_uid", hex32 (d.deprecatedUid));
		printKey ("identifier", escaped (d.createIdentifierString ()));
		printKey ("is_instrument", yesNo (d.isInstrument));
		printKey ("num_input_channels", std::to_string (d.numInputChannels));
		printKey ("num_output_channels", std::to_string (d.numOutputChannels));
	}
	return kExitOk;
}

std::string unitPath (const juce::AudioPluginInstance& instance, juce::AudioProcessorParameter* pParameter)
{
	std::string path;
	for (const auto* pGroup : instance.getParameterTree ().getGroupsForParameter (pParameter))
		path += (path.empty () ? "" : "/") + escaped (pGroup->getID ());
	return path.empty () ? "-" : path;
}

int runParams (const COptions& options)
{
	juce::VST3PluginFormat format;
	CPlugInTypes types;
	scanBundle (format, options.m_sBundle, types);
	auto instance = instantiate (format, types, kDefaultRate, kDefaultBlock);

	std::printf ("index\tid\tname\tlabel\tdefault\tvalue\ttext\tsteps\tautomatable\tdiscrete\tboolean\tbypass\tunit\n");
	const auto* pBypass = instance->getBypassParameter ();
	for (auto* p : instance->getParameters ())
	{
		const int index = p->getParameterIndex ();
		const auto* pHosted = instance->getHostedParameter (index);
		const float fValue = p->getValue ();
		std::printf ("%d\t%s\t%s\t%s\t%s\t%s\t%s\t%d\t%d\t%d\t%d\t%d\t%s\n", index,
		             pHosted != nullptr ? escaped (pHosted->getParameterID ()).c_str () : "-",
		             escaped (p->getName (1024)).c_str (), escaped (p->getLabel ()).c_str (),
		             number (p->getDefaultValue ()).c_str (), number (fValue).c_str (),
		             escaped (p->getText (fValue, 1024)).c_str (), p->getNumSteps (), p->isAutomatable () ? 1 : 0,
		             p->isDiscrete () ? 1 : 0, p->isBoolean () ? 1 : 0, p == pBypass ? 1 : 0,
		             unitPath (*instance, p).c_str ());
	}
	return kExitOk;
}

// Makes the main output, and the main input if there is one, stereo.
void requireStereo (juce::AudioPluginInstance& instance)
{
	auto layout = instance.getBusesLayout ();
	const auto stereo = juce::AudioChannelSet::stereo ();
	if (layout.outputBuses.isEmpty ())
		fail (kExitPlugIn, "the plug-in has no audio output");
	bool bChange = false;
	if (layout.getMainOutputChannelSet () != stereo)
	{
		layout.outputBuses.getReference (0) = stereo;
		bChange = true;
	}
	if (!layout.inputBuses.isEmpty () && layout.getMainInputChannelSet () != stereo)
	{
		layout.inputBuses.getReference (0) = stereo;
		bChange = true;
	}
	if (bChange && !instance.setBusesLayout (layout))
		fail (kExitPlugIn, "the plug-in takes no stereo input and output");
}

int runRender (const COptions& options)
{
	// Files first: a bad input or an unwritable output fails before the plug-in is touched.
	DecodedAudio input;
	const bool bHaveInput = !options.m_sIn.empty ();
	if (bHaveInput)
	{
		std::string error;
		if (!readAudioFile (options.m_sIn, input, error))
			fail (kExitFile, error);
		if (input.channels.size () > 2)
			fail (kExitFile, options.m_sIn + " has " + std::to_string (input.channels.size ()) +
			                     " channels; give a mono or stereo file");
		if (options.m_uRate.has_value () && *options.m_uRate != static_cast<uint32_t> (input.sampleRate))
			fail (kExitUsage, options.m_sIn + " is at " + std::to_string (input.sampleRate) +
			                      " Hz but --rate asks for " + std::to_string (*options.m_uRate) + " Hz");
	}
	const uint32_t uRate = options.m_uRate.value_or (bHaveInput ? static_cast<uint32_t> (input.sampleRate) : kDefaultRate);
	uint64_t uFrames = uRate;
	if (options.m_dSeconds.has_value ())
	{
		const double dFrames = std::round (*options.m_dSeconds * uRate);
		if (dFrames > static_cast<double> (FloatWavWriter::maxFrames (2)))
			fail (kExitUsage, "--seconds: too long for a WAV file");
		uFrames = static_cast<uint64_t> (dFrames);
	}
	else if (bHaveInput)
		uFrames = input.frames ();

	FloatWavWriter writer;
	{
		std::string error;
		if (!writer.open (options.m_sOut, static_cast<int> (uRate), 2, error))
			fail (kExitFile, error);
	}

	juce::VST3PluginFormat format;
	CPlugInTypes types;
	scanBundle (format, options.m_sBundle, types);
	auto instance = instantiate (format, types, uRate, options.m_nBlock);
	requireStereo (*instance);

	const int nBlock = options.m_nBlock;
	const int nChannels = processingChannels (*instance);
	const int nInputChannels = std::min (instance->getMainBusNumInputChannels (), 2);
	juce::AudioBuffer<float> buffer (nChannels, nBlock);
	juce::MidiBuffer midi;
	instance->prepareToPlay (uRate, nBlock);
	applySettings (*instance, options, buffer);

	uint64_t uNonFinite = 0;
	for (uint64_t uDone = 0; uDone < uFrames;)
	{
		const int n = static_cast<int> (std::min<uint64_t> (static_cast<uint64_t> (nBlock), uFrames - uDone));
		buffer.clear ();
		for (int nChannel = 0; nChannel < nInputChannels; ++nChannel)
		{
			float* pInput = buffer.getWritePointer (nChannel);
			if (bHaveInput && uDone < input.frames ())
			{
				const auto& source = input.channels[input.channels.size () == 1 ? 0 : static_cast<size_t> (nChannel)];
				const auto uCount = std::min<uint64_t> (static_cast<uint64_t> (n), input.frames () - uDone);
				std::copy_n (source.data () + uDone, uCount, pInput);
			}
			else if (options.m_bImpulse && uDone == 0)
				pInput[0] = 1.0f;
		}
		juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers (), nChannels, n);
		instance->processBlock (block, midi);
		midi.clear ();

		const float* pOutputs[2] = {buffer.getReadPointer (0), buffer.getReadPointer (1)};
		for (const float* pOutput : pOutputs)
			for (int i = 0; i < n; ++i)
				uNonFinite += std::isfinite (pOutput[i]) ? 0 : 1;
		std::string error;
		if (!writer.write (pOutputs, static_cast<size_t> (n), error))
			fail (kExitFile, error);
		uDone += static_cast<uint64_t> (n);
	}
	const int nLatency = instance->getLatencySamples ();
	const double dTail = instance->getTailLengthSeconds ();
	instance->releaseResources ();
	{
		std::string error;
		if (!writer.finish (error))
			fail (kExitFile, error);
	}

	printKey ("out", juce::File::getCurrentWorkingDirectory ()
	                     .getChildFile (juce::String::fromUTF8 (options.m_sOut.c_str ()))
	                     .getFullPathName ()
	                     .toStdString ());
	printKey ("sample_rate", std::to_string (uRate));
	printKey ("block", std::to_string (nBlock));
	printKey ("frames", std::to_string (uFrames));
	printKey ("latency_samples", std::to_string (nLatency));
	printKey ("tail_seconds", number (dTail));
	printKey ("non_finite_samples", std::to_string (uNonFinite));
	return kExitOk;
}

std::vector<float> parameterValues (const juce::AudioPluginInstance& instance)
{
	std::vector<float> values;
	for (const auto* p : instance.getParameters ())
		values.push_back (p->getValue ());
	return values;
}

// The plug-in's own state bytes that JUCE keeps inside its state XML.
void printEmbeddedState (const juce::MemoryBlock& state, const char* element, const char* sizeKey, const char* hexKey)
{
	const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData (), static_cast<int> (state.getSize ()));
	if (xml == nullptr)
		return;
	const auto* pChild = xml->getChildByName (element);
	if (pChild == nullptr)
		return;
	// JUCE writes these with MemoryBlock's own base64 flavour, so it reads them back the same way.
	juce::MemoryBlock bytes;
	if (!bytes.fromBase64Encoding (pChild->getAllSubText ()))
		return;
	printKey (sizeKey, std::to_string (bytes.getSize ()));
	printKey (hexKey, juce::String::toHexString (bytes.getData (), static_cast<int> (bytes.getSize ()), 0).toStdString ());
}

int runState (const COptions& options)
{
	juce::VST3PluginFormat format;
	CPlugInTypes types;
	scanBundle (format, options.m_sBundle, types);
	const uint32_t uRate = options.m_uRate.value_or (kDefaultRate);
	const int nBlock = options.m_nBlock;

	juce::MemoryBlock saved;
	std::vector<float> savedValues;
	{
		auto instance = instantiate (format, types, uRate, nBlock);
		juce::AudioBuffer<float> buffer (processingChannels (*instance), nBlock);
		instance->prepareToPlay (uRate, nBlock);
		applySettings (*instance, options, buffer);
		processSilentBlock (*instance, buffer);
		instance->getStateInformation (saved);
		savedValues = parameterValues (*instance);
		instance->releaseResources ();
	}

	juce::MemoryBlock restored, processed;
	std::vector<float> restoredValues;
	auto instance = instantiate (format, types, uRate, nBlock);
	instance->setStateInformation (saved.getData (), static_cast<int> (saved.getSize ()));
	instance->getStateInformation (restored);
	restoredValues = parameterValues (*instance);
	{
		juce::AudioBuffer<float> buffer (processingChannels (*instance), nBlock);
		instance->prepareToPlay (uRate, nBlock);
		processSilentBlock (*instance, buffer);
		instance->getStateInformation (processed);
		instance->releaseResources ();
	}

	printKey ("state_size", std::to_string (saved.getSize ()));
	printKey ("state_base64", juce::Base64::toBase64 (saved.getData (), saved.getSize ()).toStdString ());
	printEmbeddedState (saved, "IComponent", "component_state_size", "component_state_hex");
	printEmbeddedState (saved, "IEditController", "controller_state_size", "controller_state_hex");

	const bool bRestoredIdentical = restored == saved;
	bool bParamsMatch = restoredValues.size () == savedValues.size ();
	std::vector<std::string> mismatches;
	const auto& restoredParameters = instance->getParameters ();
	for (size_t i = 0; i < std::max (savedValues.size (), restoredValues.size ()); ++i)
	{
		const bool bHaveBoth = i < savedValues.size () && i < restoredValues.size ();
		const bool bSame = bHaveBoth && (savedValues[i] == restoredValues[i] ||
		                                 (std::isnan (savedValues[i]) && std::isnan (restoredValues[i])));
		if (bSame)
			continue;
		bParamsMatch = false;
		const auto* pHosted = i < static_cast<size_t> (restoredParameters.size ())
		                          ? instance->getHostedParameter (static_cast<int> (i))
		                          : nullptr;
		mismatches.push_back (std::to_string (i) + "\t" + (pHosted != nullptr ? escaped (pHosted->getParameterID ()) : "-") +
		                      "\t" + (i < savedValues.size () ? number (savedValues[i]) : "-") + "\t" +
		                      (i < restoredValues.size () ? number (restoredValues[i]) : "-"));
	}
	const bool bProcessedIdentical = processed == saved;

	printKey ("restored_state_identical", yesNo (bRestoredIdentical));
	printKey ("restored_params_match", yesNo (bParamsMatch));
	for (const auto& line : mismatches)
		printKey ("param_mismatch", line);
	printKey ("processed_state_identical", yesNo (bProcessedIdentical));
	return bRestoredIdentical && bParamsMatch && bProcessedIdentical ? kExitOk : kExitCheckFailed;
}

int runCommand (const COptions& options)
{
	// Makes this thread JUCE's message thread, which VST 3 hosting expects for everything but
	// processing. Plug-in instances live inside the command and are gone before it shuts down.
	juce::ScopedJuceInitialiser_GUI juceRuntime;
	if (options.m_sCommand == "scan")
		return runScan (options);
	if (options.m_sCommand == "params")
		return runParams (options);
	if (options.m_sCommand == "render")
		return runRender (options);
	return runState (options);
}

//---------------------------------------------------------------------------------------------
// Crashes

void reportCrash (int nSignal)
{
	// Only async-signal-safe calls here.
	char text[96] = "tarnwick-juce-host: error: crashed with signal ";
	size_t uLength = std::strlen (text);
	char digits[4];
	int nDigits = 0;
	for (int n = nSignal; n > 0 && nDigits < 3; n /= 10)
		digits[nDigits++] = static_cast<char> ('0' + n % 10);
	while (nDigits > 0)
		text[uLength++] = digits[--nDigits];
	text[uLength++] = '\n';
	ssize_t nWritten = write (STDERR_FILENO, text, uLength);
	(void) nWritten;
	// The handler was installed with SA_RESETHAND: raising again ends the process with the
	// signal's own status, so callers still see that it crashed.
	raise (nSignal);
}

// A crash (most likely inside the plug-in) says so on stderr before the process ends with the
// signal. Signals that already have a handler (a sanitizer's) keep it.
void installCrashReports ()
{
	for (int nSignal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
	{
		struct sigaction current {};
		if (sigaction (nSignal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
			continue;
		struct sigaction action {};
		action.sa_handler = reportCrash;
		sigemptyset (&action.sa_mask);
		action.sa_flags = SA_RESETHAND | SA_NODEFER;
		sigaction (nSignal, &action, nullptr);
	}
}

} // namespace

int main (int argc, char** argv)
{
	installCrashReports ();
	const std::vector<std::string> args (argv + 1, argv + argc);
	int nExitCode = kExitOk;
	try
	{
		const COptions options = parseArguments (args);
		if (options.m_sCommand == "help")
		{
			std::fputs (kUsage, stdout);
			return kExitOk;
		}
		nExitCode = runCommand (options);
	}
	catch (const CFailure& failure)
	{
		std::fflush (stdout);
		std::fprintf (stderr, "%s: error: %s\n", kToolName, failure.m_sMessage.c_str ());
		if (failure.m_nExitCode == kExitUsage)
			std::fputs (kUsage, stderr);
		return failure.m_nExitCode;
	}
	catch (const std::exception& e)
	{
		std::fflush (stdout);
		std::fprintf (stderr, "%s: error: the plug-in threw an exception: %s\n", kToolName, e.what ());
		return kExitPlugIn;
	}
	catch (...)
	{
		std::fflush (stdout);
		std::fprintf (stderr, "%s: error: the plug-in threw an exception\n", kToolName);
		return kExitPlugIn;
	}
	if (std::fflush (stdout) != 0)
	{
		std::fprintf (stderr, "%s: error: cannot write the results\n", kToolName);
		return kExitFile;
	}
	return nExitCode;
}
