// VST 2.x interface for JUCE's VST wrapper and VST host, served by Debian's
// fst-dev headers. FST2VST makes fst spell its types and constants the way
// the wrapper expects.
#pragma once

#include <stddef.h>

#ifndef FST2VST
 #define FST2VST 1
#endif

// fst declares a speaker arrangement's speaker list as a flexible array, so
// sizeof gives the 8-byte header alone. Hosts and JUCE's VST code size it
// with the interface's eight speakers in it (JUCE allocates sizeof plus the
// speakers past eight, then writes every speaker): with fst's form that
// writes past the end of the allocation. Keep fst's type under another name
// and declare the eight-speaker form; the layout up to the list is the same.
#define VstSpeakerArrangement QuelmFstUnsizedSpeakerArrangement

// fst's pin properties end at an 8-byte short label, without the reserved tail that
// hosts allocate (128 bytes in all). JUCE's wrapper writes the short label with its
// terminator, up to 9 bytes: into fst's form that is one byte past the host's struct
// when the host sized it like fst. Keep fst's type under another name and declare the
// full form; the fields up to the short label lie where they did.
#define VstPinProperties QuelmFstShortPinProperties

// fst marks its own open questions with #warning; they are not ours to fix. What it has no
// value for is declared again below with the interface's value (vst2abi.h).
#include "fstplaceholders.h"
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcpp"
#include <pluginterfaces/fst/fst.h>
#pragma GCC diagnostic pop
#include "fstplaceholders.h"
#include "vst2abi.h"

#undef VstSpeakerArrangement
#undef VstPinProperties

typedef struct
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
} VstSpeakerArrangement;

typedef struct
{
    char label[64];
    int flags;
    int arrangementType;
    char shortLabel[8];
    char future[48];
} VstPinProperties;

#ifdef __cplusplus
static_assert (sizeof (VstPinProperties) == 128, "the size hosts allocate");
static_assert (sizeof (QuelmFstShortPinProperties) == offsetof (VstPinProperties, future),
               "fst's fields lie where they did");
#endif
