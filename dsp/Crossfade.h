// The short crossfade that hides a change of sound (an amplifier model, a pedal, a
// bypass): the outgoing and the incoming sound both play for 10 ms while their gains,
// which always add up to 1, move along a raised cosine. A change of the whole chain (a
// preset, a model, a cabinet) first lets the incoming sound play unheard for a lead of
// 40 ms: its filters, lines, envelopes and resonances settle on the input before it is
// heard, so that it comes in as it goes on (built up from nothing, a resonance or a
// compressor would leave it too loud for tens of milliseconds).
#pragma once

#include "Float4.h"

#include <cmath>

namespace quelm
{

struct Crossfade
{
    static constexpr float seconds = 0.01f;

    /** The longest fade in frames: 10 ms up to 204.8 kHz, shorter above. */
    static constexpr int maxFrames = 2048;

    static constexpr float leadSeconds = 0.04f;

    /** The longest lead in frames: 40 ms up to 204.8 kHz, shorter above. */
    static constexpr int maxLeadFrames = 4 * maxFrames;

    /** Frames of a fade at the sample rate: 1 .. maxFrames. */
    static int lengthAt (float sampleRate) noexcept
    {
        const float frames = sampleRate * seconds;
        if (! (frames >= 1.0f))
            return 1;
        return frames < (float) maxFrames ? (int) frames : maxFrames;
    }

    /** Frames of a lead at the sample rate: 0 .. maxLeadFrames. */
    static int leadAt (float sampleRate) noexcept
    {
        const float frames = sampleRate * leadSeconds;
        if (! (frames >= 1.0f))
            return 0;
        return frames < (float) maxLeadFrames ? (int) frames : maxLeadFrames;
    }

    /** Frames of a change of the whole chain at the sample rate: its lead and its fade. */
    static int changeLengthAt (float sampleRate) noexcept { return leadAt (sampleRate) + lengthAt (sampleRate); }

    /** The incoming sound's gain at frame `position` (0 .. length - 1) of a fade: it
        rises from just above 0 to exactly 1 at the last frame. */
    static float incomingGain (int position, int length) noexcept
    {
        const double t = (double) (position + 1) / (double) length;
        return (float) (0.5 - 0.5 * std::cos (3.14159265358979323846 * t));
    }

    /** incomingGain at frame `position` of a change with a lead of `lead` frames (0 in the
        lead) and a fade of `length` frames after it. */
    static float incomingGainAfter (int lead, int position, int length) noexcept
    {
        return position < lead ? 0.0f : incomingGain (position - lead, length);
    }

    /** Frames position .. position + n - 1 of a change (a lead of `lead` frames, then a fade
        of `length`): incoming becomes the blend of the outgoing and the incoming sound,
        frame by frame. */
    static void blend (Float4* incoming, const Float4* outgoing, int n, int position, int length, int lead = 0) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            const Float4 g (incomingGainAfter (lead, position + i, length));
            incoming[i] = outgoing[i] + g * (incoming[i] - outgoing[i]);
        }
    }
};

} // namespace quelm
