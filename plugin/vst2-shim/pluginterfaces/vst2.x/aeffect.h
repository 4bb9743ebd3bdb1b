// The VST 2 ABI as JUCE's VST wrapper and VST host expect it, built on the fst headers.
//
// fst names most of the ABI correctly; what it leaves unknown it declares with
// placeholder values (100000 + line number, or 0 for flags), and it declares the
// speaker list of VstSpeakerArrangement as a flexible array. JUCE sizes arrangements
// for eight built-in speakers and would overflow the heap with fst's type, and a
// placeholder opcode would never match what a real host sends. So every such name is
// renamed out of the way while fst is read, and declared below with the ABI's value
// or layout.
//
// JUCE includes this file inside its namespace Vst2: it must include nothing from
// the standard library.
#pragma once

// Host opcodes fst leaves unknown.
#define audioMasterIdle vek_fst_audioMasterIdle
#define audioMasterPinConnected vek_fst_audioMasterPinConnected
#define audioMasterSetTime vek_fst_audioMasterSetTime
#define audioMasterGetNumAutomatableParameters vek_fst_audioMasterGetNumAutomatableParameters
#define audioMasterGetParameterQuantization vek_fst_audioMasterGetParameterQuantization
#define audioMasterIOChanged vek_fst_audioMasterIOChanged
#define audioMasterNeedIdle vek_fst_audioMasterNeedIdle
#define audioMasterGetInputLatency vek_fst_audioMasterGetInputLatency
#define audioMasterGetOutputLatency vek_fst_audioMasterGetOutputLatency
#define audioMasterGetPreviousPlug vek_fst_audioMasterGetPreviousPlug
#define audioMasterGetNextPlug vek_fst_audioMasterGetNextPlug
#define audioMasterWillReplaceOrAccumulate vek_fst_audioMasterWillReplaceOrAccumulate
#define audioMasterGetAutomationState vek_fst_audioMasterGetAutomationState
#define audioMasterOfflineStart vek_fst_audioMasterOfflineStart
#define audioMasterOfflineRead vek_fst_audioMasterOfflineRead
#define audioMasterOfflineWrite vek_fst_audioMasterOfflineWrite
#define audioMasterOfflineGetCurrentPass vek_fst_audioMasterOfflineGetCurrentPass
#define audioMasterOfflineGetCurrentMetaPass vek_fst_audioMasterOfflineGetCurrentMetaPass
#define audioMasterSetOutputSampleRate vek_fst_audioMasterSetOutputSampleRate
#define audioMasterGetOutputSpeakerArrangement vek_fst_audioMasterGetOutputSpeakerArrangement
#define audioMasterVendorSpecific vek_fst_audioMasterVendorSpecific
#define audioMasterSetIcon vek_fst_audioMasterSetIcon
#define audioMasterGetLanguage vek_fst_audioMasterGetLanguage
#define audioMasterOpenWindow vek_fst_audioMasterOpenWindow
#define audioMasterCloseWindow vek_fst_audioMasterCloseWindow
#define audioMasterGetDirectory vek_fst_audioMasterGetDirectory
#define audioMasterUpdateDisplay vek_fst_audioMasterUpdateDisplay
#define audioMasterOpenFileSelector vek_fst_audioMasterOpenFileSelector
#define audioMasterCloseFileSelector vek_fst_audioMasterCloseFileSelector
#define audioMasterEditFile vek_fst_audioMasterEditFile
#define audioMasterGetChunkFile vek_fst_audioMasterGetChunkFile
#define audioMasterGetInputSpeakerArrangement vek_fst_audioMasterGetInputSpeakerArrangement
#define AudioMasterOpcodesX vek_fst_AudioMasterOpcodesX

// Plug-in opcodes fst leaves unknown.
#define effEditDraw vek_fst_effEditDraw
#define effEditMouse vek_fst_effEditMouse
#define effEditTop vek_fst_effEditTop
#define effEditSleep vek_fst_effEditSleep
#define effConnectInput vek_fst_effConnectInput
#define effConnectOutput vek_fst_effConnectOutput
#define effSetBypass vek_fst_effSetBypass
#define effGetTailSize vek_fst_effGetTailSize
#define effIdle vek_fst_effIdle
#define effKeysRequired vek_fst_effKeysRequired
#define effBeginSetProgram vek_fst_effBeginSetProgram
#define effEndSetProgram vek_fst_effEndSetProgram
#define effGetNumMidiInputChannels vek_fst_effGetNumMidiInputChannels
#define effGetNumMidiOutputChannels vek_fst_effGetNumMidiOutputChannels

// Speaker arrangements and speakers fst leaves unknown.
#define kSpeakerArrStereoSurround vek_fst_kSpeakerArrStereoSurround
#define kSpeakerArrStereoCenter vek_fst_kSpeakerArrStereoCenter
#define kSpeakerArrStereoSide vek_fst_kSpeakerArrStereoSide
#define kSpeakerArrStereoCLfe vek_fst_kSpeakerArrStereoCLfe
#define kSpeakerArr30Cine vek_fst_kSpeakerArr30Cine
#define kSpeakerArr30Music vek_fst_kSpeakerArr30Music
#define kSpeakerArr31Cine vek_fst_kSpeakerArr31Cine
#define kSpeakerArr31Music vek_fst_kSpeakerArr31Music
#define kSpeakerArr40Cine vek_fst_kSpeakerArr40Cine
#define kSpeakerArr40Music vek_fst_kSpeakerArr40Music
#define kSpeakerArr41Cine vek_fst_kSpeakerArr41Cine
#define kSpeakerArr41Music vek_fst_kSpeakerArr41Music
#define kSpeakerArr50 vek_fst_kSpeakerArr50
#define kSpeakerArr51 vek_fst_kSpeakerArr51
#define kSpeakerArr60Cine vek_fst_kSpeakerArr60Cine
#define kSpeakerArr60Music vek_fst_kSpeakerArr60Music
#define kSpeakerArr61Cine vek_fst_kSpeakerArr61Cine
#define kSpeakerArr61Music vek_fst_kSpeakerArr61Music
#define kSpeakerArr70Cine vek_fst_kSpeakerArr70Cine
#define kSpeakerArr70Music vek_fst_kSpeakerArr70Music
#define kSpeakerArr71Cine vek_fst_kSpeakerArr71Cine
#define kSpeakerArr71Music vek_fst_kSpeakerArr71Music
#define kSpeakerArr80Cine vek_fst_kSpeakerArr80Cine
#define kSpeakerArr80Music vek_fst_kSpeakerArr80Music
#define kSpeakerArr81Cine vek_fst_kSpeakerArr81Cine
#define kSpeakerArr81Music vek_fst_kSpeakerArr81Music
#define kSpeakerC vek_fst_kSpeakerC
#define kSpeakerLfe vek_fst_kSpeakerLfe
#define kSpeakerLs vek_fst_kSpeakerLs
#define kSpeakerRs vek_fst_kSpeakerRs
#define kSpeakerLc vek_fst_kSpeakerLc
#define kSpeakerRc vek_fst_kSpeakerRc
#define kSpeakerS vek_fst_kSpeakerS
#define kSpeakerSl vek_fst_kSpeakerSl
#define kSpeakerSr vek_fst_kSpeakerSr
#define kSpeakerTm vek_fst_kSpeakerTm
#define kSpeakerTfl vek_fst_kSpeakerTfl
#define kSpeakerTfc vek_fst_kSpeakerTfc
#define kSpeakerTfr vek_fst_kSpeakerTfr
#define kSpeakerTrl vek_fst_kSpeakerTrl
#define kSpeakerTrc vek_fst_kSpeakerTrc
#define kSpeakerTrr vek_fst_kSpeakerTrr
#define kSpeakerLfe2 vek_fst_kSpeakerLfe2
#define kSpeakerUndefined vek_fst_kSpeakerUndefined

// Flags fst declares as 0, text lengths it declares longer than hosts allocate,
// and the time code rates it leaves unknown.
#define kVstAutomationUnsupported vek_fst_kVstAutomationUnsupported
#define kVstAutomationReading vek_fst_kVstAutomationReading
#define kVstAutomationWriting vek_fst_kVstAutomationWriting
#define kVstPinIsActive vek_fst_kVstPinIsActive
#define kVstPinIsStereo vek_fst_kVstPinIsStereo
#define kVstPinUseSpeaker vek_fst_kVstPinUseSpeaker
#define kVstMaxProductStrLen vek_fst_kVstMaxProductStrLen
#define kVstMaxVendorStrLen vek_fst_kVstMaxVendorStrLen
#define kVstProcessLevelUser vek_fst_kVstProcessLevelUser
#define kVstLangEnglish vek_fst_kVstLangEnglish
#define kVstSmpte24fps vek_fst_kVstSmpte24fps
#define kVstSmpte25fps vek_fst_kVstSmpte25fps
#define kVstSmpte2997fps vek_fst_kVstSmpte2997fps
#define kVstSmpte30fps vek_fst_kVstSmpte30fps
#define kVstSmpte2997dfps vek_fst_kVstSmpte2997dfps
#define kVstSmpte30dfps vek_fst_kVstSmpte30dfps
#define kVstSmpteFilm16mm vek_fst_kVstSmpteFilm16mm
#define kVstSmpteFilm35mm vek_fst_kVstSmpteFilm35mm
#define kVstSmpte239fps vek_fst_kVstSmpte239fps
#define kVstSmpte249fps vek_fst_kVstSmpte249fps
#define kVstSmpte599fps vek_fst_kVstSmpte599fps
#define kVstSmpte60fps vek_fst_kVstSmpte60fps
#define VstSmpteFrameRate vek_fst_VstSmpteFrameRate

// Types whose fst layout differs from the ABI.
#define VstSpeakerArrangement vek_fst_VstSpeakerArrangement
#define VstTimeInfo vek_fst_VstTimeInfo
#define VstPinProperties vek_fst_VstPinProperties

// fst marks its open questions with #warning and its guesses as deprecated, both
// only for GCC-like compilers; they are fst's notes, not ours, and GCC 12 cannot
// silence #warning by pragma, so fst is read as by a plain compiler.
#pragma push_macro("__GNUC__")
#pragma push_macro("__clang__")
#undef __GNUC__
#undef __clang__
#include <pluginterfaces/fst/aeffect.h>
#pragma pop_macro("__clang__")
#pragma pop_macro("__GNUC__")

#undef audioMasterIdle
#undef audioMasterPinConnected
#undef audioMasterSetTime
#undef audioMasterGetNumAutomatableParameters
#undef audioMasterGetParameterQuantization
#undef audioMasterIOChanged
#undef audioMasterNeedIdle
#undef audioMasterGetInputLatency
#undef audioMasterGetOutputLatency
#undef audioMasterGetPreviousPlug
#undef audioMasterGetNextPlug
#undef audioMasterWillReplaceOrAccumulate
#undef audioMasterGetAutomationState
#undef audioMasterOfflineStart
#undef audioMasterOfflineRead
#undef audioMasterOfflineWrite
#undef audioMasterOfflineGetCurrentPass
#undef audioMasterOfflineGetCurrentMetaPass
#undef audioMasterSetOutputSampleRate
#undef audioMasterGetOutputSpeakerArrangement
#undef audioMasterVendorSpecific
#undef audioMasterSetIcon
#undef audioMasterGetLanguage
#undef audioMasterOpenWindow
#undef audioMasterCloseWindow
#undef audioMasterGetDirectory
#undef audioMasterUpdateDisplay
#undef audioMasterOpenFileSelector
#undef audioMasterCloseFileSelector
#undef audioMasterEditFile
#undef audioMasterGetChunkFile
#undef audioMasterGetInputSpeakerArrangement
#undef AudioMasterOpcodesX

#undef effEditDraw
#undef effEditMouse
#undef effEditTop
#undef effEditSleep
#undef effConnectInput
#undef effConnectOutput
#undef effSetBypass
#undef effGetTailSize
#undef effIdle
#undef effKeysRequired
#undef effBeginSetProgram
#undef effEndSetProgram
#undef effGetNumMidiInputChannels
#undef effGetNumMidiOutputChannels

#undef kSpeakerArrStereoSurround
#undef kSpeakerArrStereoCenter
#undef kSpeakerArrStereoSide
#undef kSpeakerArrStereoCLfe
#undef kSpeakerArr30Cine
#undef kSpeakerArr30Music
#undef kSpeakerArr31Cine
#undef kSpeakerArr31Music
#undef kSpeakerArr40Cine
#undef kSpeakerArr40Music
#undef kSpeakerArr41Cine
#undef kSpeakerArr41Music
#undef kSpeakerArr50
#undef kSpeakerArr51
#undef kSpeakerArr60Cine
#undef kSpeakerArr60Music
#undef kSpeakerArr61Cine
#undef kSpeakerArr61Music
#undef kSpeakerArr70Cine
#undef kSpeakerArr70Music
#undef kSpeakerArr71Cine
#undef kSpeakerArr71Music
#undef kSpeakerArr80Cine
#undef kSpeakerArr80Music
#undef kSpeakerArr81Cine
#undef kSpeakerArr81Music
#undef kSpeakerC
#undef kSpeakerLfe
#undef kSpeakerLs
#undef kSpeakerRs
#undef kSpeakerLc
#undef kSpeakerRc
#undef kSpeakerS
#undef kSpeakerSl
#undef kSpeakerSr
#undef kSpeakerTm
#undef kSpeakerTfl
#undef kSpeakerTfc
#undef kSpeakerTfr
#undef kSpeakerTrl
#undef kSpeakerTrc
#undef kSpeakerTrr
#undef kSpeakerLfe2
#undef kSpeakerUndefined

#undef kVstAutomationUnsupported
#undef kVstAutomationReading
#undef kVstAutomationWriting
#undef kVstPinIsActive
#undef kVstPinIsStereo
#undef kVstPinUseSpeaker
#undef kVstMaxProductStrLen
#undef kVstMaxVendorStrLen
#undef kVstProcessLevelUser
#undef kVstLangEnglish
#undef kVstSmpte24fps
#undef kVstSmpte25fps
#undef kVstSmpte2997fps
#undef kVstSmpte30fps
#undef kVstSmpte2997dfps
#undef kVstSmpte30dfps
#undef kVstSmpteFilm16mm
#undef kVstSmpteFilm35mm
#undef kVstSmpte239fps
#undef kVstSmpte249fps
#undef kVstSmpte599fps
#undef kVstSmpte60fps
#undef VstSmpteFrameRate

#undef VstSpeakerArrangement
#undef VstTimeInfo
#undef VstPinProperties

/** Host opcodes that fst leaves unknown. JUCE names its opcode variables with this
    type, so it holds every opcode it sends or answers beyond fst's known ones. */
enum AudioMasterOpcodesX
{
    audioMasterIdle = 3,
    audioMasterPinConnected = 4,
    audioMasterSetTime = 9,
    audioMasterGetNumAutomatableParameters = 11,
    audioMasterGetParameterQuantization = 12,
    audioMasterIOChanged = 13,
    audioMasterNeedIdle = 14,
    audioMasterGetInputLatency = 18,
    audioMasterGetOutputLatency = 19,
    audioMasterGetPreviousPlug = 20,
    audioMasterGetNextPlug = 21,
    audioMasterWillReplaceOrAccumulate = 22,
    audioMasterGetAutomationState = 24,
    audioMasterOfflineStart = 25,
    audioMasterOfflineRead = 26,
    audioMasterOfflineWrite = 27,
    audioMasterOfflineGetCurrentPass = 28,
    audioMasterOfflineGetCurrentMetaPass = 29,
    audioMasterSetOutputSampleRate = 30,
    audioMasterGetOutputSpeakerArrangement = 31,
    audioMasterVendorSpecific = 35,
    audioMasterSetIcon = 36,
    audioMasterGetLanguage = 38,
    audioMasterOpenWindow = 39,
    audioMasterCloseWindow = 40,
    audioMasterGetDirectory = 41,
    audioMasterUpdateDisplay = 42,
    audioMasterOpenFileSelector = 45,
    audioMasterCloseFileSelector = 46,
    audioMasterEditFile = 47,
    audioMasterGetChunkFile = 48,
    audioMasterGetInputSpeakerArrangement = 49
};

/** Plug-in opcodes that fst leaves unknown. */
enum
{
    effEditDraw = 16,
    effEditMouse = 17,
    effEditTop = 20,
    effEditSleep = 21,
    effConnectInput = 31,
    effConnectOutput = 32,
    effSetBypass = 44,
    effGetTailSize = 52,
    effIdle = 53,
    effKeysRequired = 57,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79
};

/** Speaker arrangement types and speaker types that fst leaves unknown. */
enum
{
    kSpeakerArrStereoSurround = 2,
    kSpeakerArrStereoCenter = 3,
    kSpeakerArrStereoSide = 4,
    kSpeakerArrStereoCLfe = 5,
    kSpeakerArr30Cine = 6,
    kSpeakerArr30Music = 7,
    kSpeakerArr31Cine = 8,
    kSpeakerArr31Music = 9,
    kSpeakerArr40Cine = 10,
    kSpeakerArr40Music = 11,
    kSpeakerArr41Cine = 12,
    kSpeakerArr41Music = 13,
    kSpeakerArr50 = 14,
    kSpeakerArr51 = 15,
    kSpeakerArr60Cine = 16,
    kSpeakerArr60Music = 17,
    kSpeakerArr61Cine = 18,
    kSpeakerArr61Music = 19,
    kSpeakerArr70Cine = 20,
    kSpeakerArr70Music = 21,
    kSpeakerArr71Cine = 22,
    kSpeakerArr71Music = 23,
    kSpeakerArr80Cine = 24,
    kSpeakerArr80Music = 25,
    kSpeakerArr81Cine = 26,
    kSpeakerArr81Music = 27,

    kSpeakerC = 3,
    kSpeakerLfe = 4,
    kSpeakerLs = 5,
    kSpeakerRs = 6,
    kSpeakerLc = 7,
    kSpeakerRc = 8,
    kSpeakerS = 9,
    kSpeakerSl = 10,
    kSpeakerSr = 11,
    kSpeakerTm = 12,
    kSpeakerTfl = 13,
    kSpeakerTfc = 14,
    kSpeakerTfr = 15,
    kSpeakerTrl = 16,
    kSpeakerTrc = 17,
    kSpeakerTrr = 18,
    kSpeakerLfe2 = 19,
    kSpeakerUndefined = 0x7fffffff
};

/** Automation states, pin flags, text lengths, process level and language. */
enum
{
    kVstAutomationUnsupported = 0,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,

    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2,

    kVstMaxProductStrLen = 64,
    kVstMaxVendorStrLen = 64,

    kVstProcessLevelUser = 1,
    kVstLangEnglish = 1
};

/** Time code rates of VstTimeInfo::smpteFrameRate. */
enum VstSmpteFrameRate
{
    kVstSmpte24fps = 0,
    kVstSmpte25fps = 1,
    kVstSmpte2997fps = 2,
    kVstSmpte30fps = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    kVstSmpte239fps = 10,
    kVstSmpte249fps = 11,
    kVstSmpte599fps = 12,
    kVstSmpte60fps = 13
};

/** A speaker arrangement with the eight built-in speaker entries the ABI reserves;
    JUCE allocates larger arrangements by extending past the eighth. */
struct VstSpeakerArrangement
{
    VstInt32 type;
    VstInt32 numChannels;
    VstSpeakerProperties speakers[8];
};

/** The host's transport state, 88 bytes: fst places the time code fields after
    two fields of its own, beyond the end of what a host fills in. */
struct VstTimeInfo
{
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock;
    VstInt32 flags;
};

/** A pin's properties, 128 bytes: fst ends the struct after the short label, where the
    ABI reserves 48 more bytes. The framework writes both labels with room for one byte
    past their declared lengths, which on fst's type runs past the end of the host's struct. */
struct VstPinProperties
{
    char label[64];
    VstInt32 flags;
    VstInt32 arrangementType;
    char shortLabel[8];
    char future[48];
};
