// The VST 2.x opcodes and constants that fst declares without their value (fstplaceholders.h),
// with the values of the VST 2.x interface as plug-ins and hosts built on it use them. Each
// keeps the type fst gives its group, so it reads and converts as fst's own names do.
#pragma once

// Host callback opcodes (what a plug-in asks of its host).
constexpr t_fstHostOpcode
    audioMasterIdle                        = t_fstHostOpcode (3),
    audioMasterPinConnected                = t_fstHostOpcode (4),
    audioMasterSetTime                     = t_fstHostOpcode (9),
    audioMasterGetNumAutomatableParameters = t_fstHostOpcode (11),
    audioMasterGetParameterQuantization    = t_fstHostOpcode (12),
    audioMasterIOChanged                   = t_fstHostOpcode (13),
    audioMasterNeedIdle                    = t_fstHostOpcode (14),
    audioMasterGetInputLatency             = t_fstHostOpcode (18),
    audioMasterGetOutputLatency            = t_fstHostOpcode (19),
    audioMasterGetPreviousPlug             = t_fstHostOpcode (20),
    audioMasterGetNextPlug                 = t_fstHostOpcode (21),
    audioMasterWillReplaceOrAccumulate     = t_fstHostOpcode (22),
    audioMasterGetAutomationState          = t_fstHostOpcode (24),
    audioMasterOfflineStart                = t_fstHostOpcode (25),
    audioMasterOfflineRead                 = t_fstHostOpcode (26),
    audioMasterOfflineWrite                = t_fstHostOpcode (27),
    audioMasterOfflineGetCurrentPass       = t_fstHostOpcode (28),
    audioMasterOfflineGetCurrentMetaPass   = t_fstHostOpcode (29),
    audioMasterSetOutputSampleRate         = t_fstHostOpcode (30),
    audioMasterGetOutputSpeakerArrangement = t_fstHostOpcode (31),
    audioMasterVendorSpecific              = t_fstHostOpcode (35),
    audioMasterSetIcon                     = t_fstHostOpcode (36),
    audioMasterGetLanguage                 = t_fstHostOpcode (38),
    audioMasterOpenWindow                  = t_fstHostOpcode (39),
    audioMasterCloseWindow                 = t_fstHostOpcode (40),
    audioMasterGetDirectory                = t_fstHostOpcode (41),
    audioMasterUpdateDisplay               = t_fstHostOpcode (42),
    audioMasterOpenFileSelector            = t_fstHostOpcode (45),
    audioMasterCloseFileSelector           = t_fstHostOpcode (46),
    audioMasterEditFile                    = t_fstHostOpcode (47),
    audioMasterGetChunkFile                = t_fstHostOpcode (48),
    audioMasterGetInputSpeakerArrangement  = t_fstHostOpcode (49);

// Dispatcher opcodes (what a host asks of a plug-in).
constexpr t_fstPluginOpcode
    effEditDraw                 = t_fstPluginOpcode (16),
    effEditMouse                = t_fstPluginOpcode (17),
    effEditTop                  = t_fstPluginOpcode (20),
    effEditSleep                = t_fstPluginOpcode (21),
    effConnectInput             = t_fstPluginOpcode (31),
    effConnectOutput            = t_fstPluginOpcode (32),
    effSetBypass                = t_fstPluginOpcode (44),
    effGetTailSize              = t_fstPluginOpcode (52),
    effIdle                     = t_fstPluginOpcode (53),
    effKeysRequired             = t_fstPluginOpcode (57),
    effBeginSetProgram          = t_fstPluginOpcode (67),
    effEndSetProgram            = t_fstPluginOpcode (68),
    effGetNumMidiInputChannels  = t_fstPluginOpcode (78),
    effGetNumMidiOutputChannels = t_fstPluginOpcode (79);

// Speaker arrangement types (past mono and stereo) and speaker types (past M, L, R).
constexpr t_fstSpeakerArrangementType
    kSpeakerArrStereoSurround = t_fstSpeakerArrangementType (2),
    kSpeakerArrStereoCenter   = t_fstSpeakerArrangementType (3),
    kSpeakerArrStereoSide     = t_fstSpeakerArrangementType (4),
    kSpeakerArrStereoCLfe     = t_fstSpeakerArrangementType (5),
    kSpeakerArr30Cine         = t_fstSpeakerArrangementType (6),
    kSpeakerArr30Music        = t_fstSpeakerArrangementType (7),
    kSpeakerArr31Cine         = t_fstSpeakerArrangementType (8),
    kSpeakerArr31Music        = t_fstSpeakerArrangementType (9),
    kSpeakerArr40Cine         = t_fstSpeakerArrangementType (10),
    kSpeakerArr40Music        = t_fstSpeakerArrangementType (11),
    kSpeakerArr41Cine         = t_fstSpeakerArrangementType (12),
    kSpeakerArr41Music        = t_fstSpeakerArrangementType (13),
    kSpeakerArr50             = t_fstSpeakerArrangementType (14),
    kSpeakerArr51             = t_fstSpeakerArrangementType (15),
    kSpeakerArr60Cine         = t_fstSpeakerArrangementType (16),
    kSpeakerArr60Music        = t_fstSpeakerArrangementType (17),
    kSpeakerArr61Cine         = t_fstSpeakerArrangementType (18),
    kSpeakerArr61Music        = t_fstSpeakerArrangementType (19),
    kSpeakerArr70Cine         = t_fstSpeakerArrangementType (20),
    kSpeakerArr70Music        = t_fstSpeakerArrangementType (21),
    kSpeakerArr71Cine         = t_fstSpeakerArrangementType (22),
    kSpeakerArr71Music        = t_fstSpeakerArrangementType (23),
    kSpeakerArr80Cine         = t_fstSpeakerArrangementType (24),
    kSpeakerArr80Music        = t_fstSpeakerArrangementType (25),
    kSpeakerArr81Cine         = t_fstSpeakerArrangementType (26),
    kSpeakerArr81Music        = t_fstSpeakerArrangementType (27);

// Speaker types share the arrangement type and reuse its numbers: 3 is both
// kSpeakerArrStereoCenter and kSpeakerC, so a value means one or the other only by where it is
// stored.
constexpr t_fstSpeakerArrangementType
    kSpeakerC    = t_fstSpeakerArrangementType (3),
    kSpeakerLfe  = t_fstSpeakerArrangementType (4),
    kSpeakerLs   = t_fstSpeakerArrangementType (5),
    kSpeakerRs   = t_fstSpeakerArrangementType (6),
    kSpeakerLc   = t_fstSpeakerArrangementType (7),
    kSpeakerRc   = t_fstSpeakerArrangementType (8),
    kSpeakerS    = t_fstSpeakerArrangementType (9),
    kSpeakerSl   = t_fstSpeakerArrangementType (10),
    kSpeakerSr   = t_fstSpeakerArrangementType (11),
    kSpeakerTm   = t_fstSpeakerArrangementType (12),
    kSpeakerTfl  = t_fstSpeakerArrangementType (13),
    kSpeakerTfc  = t_fstSpeakerArrangementType (14),
    kSpeakerTfr  = t_fstSpeakerArrangementType (15),
    kSpeakerTrl  = t_fstSpeakerArrangementType (16),
    kSpeakerTrc  = t_fstSpeakerArrangementType (17),
    kSpeakerTrr  = t_fstSpeakerArrangementType (18),
    kSpeakerLfe2 = t_fstSpeakerArrangementType (19);

// 0x7fffffff is the largest 32-bit int, declared as a plain int rather than as
// t_fstSpeakerArrangementType like the speaker values above.
constexpr int kSpeakerUndefined = 0x7fffffff;

// Time information: the automation bits of its flags and the SMPTE frame rates.
constexpr int kVstAutomationWriting = 1 << 6,
              kVstAutomationReading = 1 << 7;

// The rates are numbered 0 to 7 and then 10 to 13; no name here has the values 8 or 9.
constexpr t_fstSmpteFrameRates
    kVstSmpte24fps    = t_fstSmpteFrameRates (0),
    kVstSmpte25fps    = t_fstSmpteFrameRates (1),
    kVstSmpte2997fps  = t_fstSmpteFrameRates (2),
    kVstSmpte30fps    = t_fstSmpteFrameRates (3),
    kVstSmpte2997dfps = t_fstSmpteFrameRates (4),
    kVstSmpte30dfps   = t_fstSmpteFrameRates (5),
    kVstSmpteFilm16mm = t_fstSmpteFrameRates (6),
    kVstSmpteFilm35mm = t_fstSmpteFrameRates (7),
    kVstSmpte239fps   = t_fstSmpteFrameRates (10),
    kVstSmpte249fps   = t_fstSmpteFrameRates (11),
    kVstSmpte599fps   = t_fstSmpteFrameRates (12),
    kVstSmpte60fps    = t_fstSmpteFrameRates (13);

// What audioMasterGetAutomationState answers when the host has no automation.
constexpr int kVstAutomationUnsupported = 0;

// Pin property flags.
constexpr int kVstPinIsActive   = 1 << 0,
              kVstPinIsStereo   = 1 << 1,
              kVstPinUseSpeaker = 1 << 2;

// A process level (audioMasterGetCurrentProcessLevel) and a language (audioMasterGetLanguage).
constexpr int kVstProcessLevelUser = 1;
// kVstLangEnglish and kVstProcessLevelUser are both 1 and both plain int, so their type does not
// keep a language from being taken for a process level.
constexpr int kVstLangEnglish = 1;

// The buffers for a host's vendor and product names (audioMasterGetVendorString and
// audioMasterGetProductString) hold 64 bytes.
constexpr int kVstMaxVendorStrLen = 64,
              kVstMaxProductStrLen = 64;
