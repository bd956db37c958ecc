// The names fst declares without their VST 2.x value: the opcodes and constants it has not
// documented get a placeholder (100000 plus their line in fst.h; 0 for a flag), which no host
// sends or understands, and it guesses two string lengths at 128 where hosts allocate 64.
// Included once before fst's header, this keeps each of them under another name while fst
// declares it; included once after, it frees the names for vst2abi.h, which declares them with
// their values. A name listed here that vst2abi.h does not declare, or one it declares that is
// not listed, fails to compile.
#ifndef QUELM_FST_PLACEHOLDERS_HIDDEN
#define QUELM_FST_PLACEHOLDERS_HIDDEN

// Each define renames the token before fst.h is read, so fst's declaration lands under the
// prefixed name and still compiles, while the plain name stays free until vst2abi.h declares it; a
// second declaration of the same plain name in one scope would not compile. These defines act only
// on text read after them, which is why this half has to come before fst.h.
#define audioMasterIdle                        quelmFstPlaceholder_audioMasterIdle
// From here to audioMasterGetInputSpeakerArrangement the names are host opcodes, which the plug-in
// passes to the host callback; sent with fst's value, a request would reach the host as an opcode
// it does not recognise and get no answer.
#define audioMasterPinConnected                quelmFstPlaceholder_audioMasterPinConnected
#define audioMasterSetTime                     quelmFstPlaceholder_audioMasterSetTime
#define audioMasterGetNumAutomatableParameters quelmFstPlaceholder_audioMasterGetNumAutomatableParameters
#define audioMasterGetParameterQuantization    quelmFstPlaceholder_audioMasterGetParameterQuantization
// A plug-in whose channel counts or latency change reports that with this opcode; under fst's
// value the host would never learn of the change.
#define audioMasterIOChanged                   quelmFstPlaceholder_audioMasterIOChanged
#define audioMasterNeedIdle                    quelmFstPlaceholder_audioMasterNeedIdle
#define audioMasterGetInputLatency             quelmFstPlaceholder_audioMasterGetInputLatency
#define audioMasterGetOutputLatency            quelmFstPlaceholder_audioMasterGetOutputLatency
#define audioMasterGetPreviousPlug             quelmFstPlaceholder_audioMasterGetPreviousPlug
#define audioMasterGetNextPlug                 quelmFstPlaceholder_audioMasterGetNextPlug
#define audioMasterWillReplaceOrAccumulate     quelmFstPlaceholder_audioMasterWillReplaceOrAccumulate
// The host's answer is one of the kVstAutomation constants further down, so the opcode and those
// replies both take the interface's values.
#define audioMasterGetAutomationState          quelmFstPlaceholder_audioMasterGetAutomationState
#define audioMasterOfflineStart                quelmFstPlaceholder_audioMasterOfflineStart
#define audioMasterOfflineRead                 quelmFstPlaceholder_audioMasterOfflineRead
#define audioMasterOfflineWrite                quelmFstPlaceholder_audioMasterOfflineWrite
#define audioMasterOfflineGetCurrentPass       quelmFstPlaceholder_audioMasterOfflineGetCurrentPass
#define audioMasterOfflineGetCurrentMetaPass   quelmFstPlaceholder_audioMasterOfflineGetCurrentMetaPass
#define audioMasterSetOutputSampleRate         quelmFstPlaceholder_audioMasterSetOutputSampleRate
#define audioMasterGetOutputSpeakerArrangement quelmFstPlaceholder_audioMasterGetOutputSpeakerArrangement
#define audioMasterVendorSpecific              quelmFstPlaceholder_audioMasterVendorSpecific
#define audioMasterSetIcon                     quelmFstPlaceholder_audioMasterSetIcon
// Answered with a language constant such as kVstLangEnglish, which is also renamed below so that
// the reply can be compared.
#define audioMasterGetLanguage                 quelmFstPlaceholder_audioMasterGetLanguage
#define audioMasterOpenWindow                  quelmFstPlaceholder_audioMasterOpenWindow
#define audioMasterCloseWindow                 quelmFstPlaceholder_audioMasterCloseWindow
#define audioMasterGetDirectory                quelmFstPlaceholder_audioMasterGetDirectory
#define audioMasterUpdateDisplay               quelmFstPlaceholder_audioMasterUpdateDisplay
#define audioMasterOpenFileSelector            quelmFstPlaceholder_audioMasterOpenFileSelector
#define audioMasterCloseFileSelector           quelmFstPlaceholder_audioMasterCloseFileSelector
#define audioMasterEditFile                    quelmFstPlaceholder_audioMasterEditFile
#define audioMasterGetChunkFile                quelmFstPlaceholder_audioMasterGetChunkFile
#define audioMasterGetInputSpeakerArrangement  quelmFstPlaceholder_audioMasterGetInputSpeakerArrangement
// From here to effGetNumMidiOutputChannels the names are plug-in opcodes that a host passes to the
// plug-in's dispatcher; a dispatcher comparing against fst's values would match none of what a
// host sends, and the request would go unanswered.
#define effEditDraw                            quelmFstPlaceholder_effEditDraw
#define effEditMouse                           quelmFstPlaceholder_effEditMouse
#define effEditTop                             quelmFstPlaceholder_effEditTop
#define effEditSleep                           quelmFstPlaceholder_effEditSleep
// effConnectInput and effConnectOutput tell the plug-in that a host has connected or disconnected
// a pin; without the interface's values the plug-in would not hear of either.
#define effConnectInput                        quelmFstPlaceholder_effConnectInput
#define effConnectOutput                       quelmFstPlaceholder_effConnectOutput
#define effSetBypass                           quelmFstPlaceholder_effSetBypass
// E.g. a host asking for the tail length sends the interface's opcode, which a value of 100000
// plus a line number never equals, so it would get no tail length back.
#define effGetTailSize                         quelmFstPlaceholder_effGetTailSize
#define effIdle                                quelmFstPlaceholder_effIdle
#define effKeysRequired                        quelmFstPlaceholder_effKeysRequired
#define effBeginSetProgram                     quelmFstPlaceholder_effBeginSetProgram
#define effEndSetProgram                       quelmFstPlaceholder_effEndSetProgram
// The MIDI channel counts a host may ask for, answered through the dispatcher like the other eff
// names.
#define effGetNumMidiInputChannels             quelmFstPlaceholder_effGetNumMidiInputChannels
#define effGetNumMidiOutputChannels            quelmFstPlaceholder_effGetNumMidiOutputChannels
// Speaker arrangement types, the value carried in the type field of the VstSpeakerArrangement that
// aeffect.h declares; with fst's values, an arrangement sent to or read from a host would name a
// layout the host does not know.
#define kSpeakerArrStereoSurround              quelmFstPlaceholder_kSpeakerArrStereoSurround
#define kSpeakerArrStereoCenter                quelmFstPlaceholder_kSpeakerArrStereoCenter
#define kSpeakerArrStereoSide                  quelmFstPlaceholder_kSpeakerArrStereoSide
#define kSpeakerArrStereoCLfe                  quelmFstPlaceholder_kSpeakerArrStereoCLfe
#define kSpeakerArr30Cine                      quelmFstPlaceholder_kSpeakerArr30Cine
#define kSpeakerArr30Music                     quelmFstPlaceholder_kSpeakerArr30Music
#define kSpeakerArr31Cine                      quelmFstPlaceholder_kSpeakerArr31Cine
#define kSpeakerArr31Music                     quelmFstPlaceholder_kSpeakerArr31Music
#define kSpeakerArr40Cine                      quelmFstPlaceholder_kSpeakerArr40Cine
#define kSpeakerArr40Music                     quelmFstPlaceholder_kSpeakerArr40Music
#define kSpeakerArr41Cine                      quelmFstPlaceholder_kSpeakerArr41Cine
#define kSpeakerArr41Music                     quelmFstPlaceholder_kSpeakerArr41Music
#define kSpeakerArr50                          quelmFstPlaceholder_kSpeakerArr50
#define kSpeakerArr51                          quelmFstPlaceholder_kSpeakerArr51
#define kSpeakerArr60Cine                      quelmFstPlaceholder_kSpeakerArr60Cine
#define kSpeakerArr60Music                     quelmFstPlaceholder_kSpeakerArr60Music
#define kSpeakerArr61Cine                      quelmFstPlaceholder_kSpeakerArr61Cine
#define kSpeakerArr61Music                     quelmFstPlaceholder_kSpeakerArr61Music
#define kSpeakerArr70Cine                      quelmFstPlaceholder_kSpeakerArr70Cine
#define kSpeakerArr70Music                     quelmFstPlaceholder_kSpeakerArr70Music
#define kSpeakerArr71Cine                      quelmFstPlaceholder_kSpeakerArr71Cine
#define kSpeakerArr71Music                     quelmFstPlaceholder_kSpeakerArr71Music
#define kSpeakerArr80Cine                      quelmFstPlaceholder_kSpeakerArr80Cine
#define kSpeakerArr80Music                     quelmFstPlaceholder_kSpeakerArr80Music
#define kSpeakerArr81Cine                      quelmFstPlaceholder_kSpeakerArr81Cine
#define kSpeakerArr81Music                     quelmFstPlaceholder_kSpeakerArr81Music
// Speaker types for each entry in an arrangement's list of eight; kSpeakerL and kSpeakerR are not
// in this list, so whatever fst gives them is used unchanged.
#define kSpeakerC                              quelmFstPlaceholder_kSpeakerC
#define kSpeakerLfe                            quelmFstPlaceholder_kSpeakerLfe
#define kSpeakerLs                             quelmFstPlaceholder_kSpeakerLs
#define kSpeakerRs                             quelmFstPlaceholder_kSpeakerRs
#define kSpeakerLc                             quelmFstPlaceholder_kSpeakerLc
#define kSpeakerRc                             quelmFstPlaceholder_kSpeakerRc
#define kSpeakerS                              quelmFstPlaceholder_kSpeakerS
#define kSpeakerSl                             quelmFstPlaceholder_kSpeakerSl
#define kSpeakerSr                             quelmFstPlaceholder_kSpeakerSr
#define kSpeakerTm                             quelmFstPlaceholder_kSpeakerTm
#define kSpeakerTfl                            quelmFstPlaceholder_kSpeakerTfl
#define kSpeakerTfc                            quelmFstPlaceholder_kSpeakerTfc
#define kSpeakerTfr                            quelmFstPlaceholder_kSpeakerTfr
#define kSpeakerTrl                            quelmFstPlaceholder_kSpeakerTrl
#define kSpeakerTrc                            quelmFstPlaceholder_kSpeakerTrc
#define kSpeakerTrr                            quelmFstPlaceholder_kSpeakerTrr
#define kSpeakerLfe2                           quelmFstPlaceholder_kSpeakerLfe2
#define kSpeakerUndefined                      quelmFstPlaceholder_kSpeakerUndefined
// The automation states a host can report for audioMasterGetAutomationState.
#define kVstAutomationReading                  quelmFstPlaceholder_kVstAutomationReading
#define kVstAutomationWriting                  quelmFstPlaceholder_kVstAutomationWriting
#define kVstAutomationUnsupported              quelmFstPlaceholder_kVstAutomationUnsupported
// Pin flags, ORed into the flags field of VstPinProperties in aeffect.h; at fst's 0 an OR would
// set nothing and a test would never match, so a pin could not be marked active, stereo or
// speaker-based.
#define kVstPinIsActive                        quelmFstPlaceholder_kVstPinIsActive
#define kVstPinUseSpeaker                      quelmFstPlaceholder_kVstPinUseSpeaker
#define kVstPinIsStereo                        quelmFstPlaceholder_kVstPinIsStereo
// The SMPTE frame-rate codes a host fills into its time info; with fst's values, a rate read from
// the host would match none of these names.
#define kVstSmpte24fps                         quelmFstPlaceholder_kVstSmpte24fps
#define kVstSmpte25fps                         quelmFstPlaceholder_kVstSmpte25fps
#define kVstSmpte2997fps                       quelmFstPlaceholder_kVstSmpte2997fps
#define kVstSmpte30fps                         quelmFstPlaceholder_kVstSmpte30fps
#define kVstSmpte2997dfps                      quelmFstPlaceholder_kVstSmpte2997dfps
#define kVstSmpte30dfps                        quelmFstPlaceholder_kVstSmpte30dfps
#define kVstSmpteFilm16mm                      quelmFstPlaceholder_kVstSmpteFilm16mm
#define kVstSmpteFilm35mm                      quelmFstPlaceholder_kVstSmpteFilm35mm
#define kVstSmpte239fps                        quelmFstPlaceholder_kVstSmpte239fps
#define kVstSmpte249fps                        quelmFstPlaceholder_kVstSmpte249fps
#define kVstSmpte599fps                        quelmFstPlaceholder_kVstSmpte599fps
#define kVstSmpte60fps                         quelmFstPlaceholder_kVstSmpte60fps
// A process level that a host reports; a comparison against fst's value would never match the
// host's answer.
#define kVstProcessLevelUser                   quelmFstPlaceholder_kVstProcessLevelUser
// The value a host returns for audioMasterGetLanguage when it runs in English.
#define kVstLangEnglish                        quelmFstPlaceholder_kVstLangEnglish
// A name copied with a limit of 128 into a host's 64-byte buffer could run up to 64 bytes past its
// end; vst2abi.h gives both of these names the length that hosts allocate.
#define kVstMaxVendorStrLen                    quelmFstPlaceholder_kVstMaxVendorStrLen
#define kVstMaxProductStrLen                   quelmFstPlaceholder_kVstMaxProductStrLen

#else
#undef QUELM_FST_PLACEHOLDERS_HIDDEN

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
#undef kVstAutomationReading
#undef kVstAutomationWriting
#undef kVstAutomationUnsupported
#undef kVstPinIsActive
#undef kVstPinUseSpeaker
#undef kVstPinIsStereo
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
#undef kVstProcessLevelUser
#undef kVstLangEnglish
#undef kVstMaxVendorStrLen
#undef kVstMaxProductStrLen

#endif
