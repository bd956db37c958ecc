/*
 * Decodes fixed-size binary amp-model and cabinet records through StateReader into plain fields,
 * then copies those fields into the engine stages. It also maps an ambience character's words into
 * reverb settings and buffers the raw bytes until the audio thread applies them. read() rejects
 * null or short input and reads exactly size bytes, so applyTo() should only follow a read() that
 * returned true. Applying a cabinet record inside a change makes the stages jump to the new delays
 * and clears the filter state, instead of crossfading.
 */
#include "ModelRecords.h"

#include "engine/ambience/AmbienceReverb.h"
#include "engine/amp/AmpEngine.h"
#include "engine/cabinet/CabinetFilters.h"
#include "engine/cabinet/CabinetResonator.h"
#include "engine/cabinet/StereoDelayStage.h"
#include "engine/models/ReverbParameterSpecs.h"
#include "engine/processor/StateStream.h"

#include <algorithm>
#include <cstring>

namespace quelm
{

namespace
{
    bool sameCoefficients (const BiquadCoefficients& a, const BiquadCoefficients& b) noexcept
    {
        // A bytewise comparison, so any difference in the stored coefficients counts as a new
        // filter design.
        return std::memcmp (&a, &b, sizeof a) == 0;
    }

    Float4 readFloat4 (StateReader& reader) noexcept
    {
        // The four reads are separate statements so they run in the order a, b, c, d. Calling
        // readFloat directly as Float4 arguments would leave the evaluation order unspecified.
        const float a = reader.readFloat();
        const float b = reader.readFloat();
        const float c = reader.readFloat();
        const float d = reader.readFloat();
        return Float4 (a, b, c, d);
    }
}

bool AmpModelRecord::read (const void* data, std::size_t numBytes) noexcept
{
    // The 272 bytes are 68 four-byte words: 32 equaliser floats, 4 groups of 8 band floats, three
    // gains and one int32.
    if (data == nullptr || numBytes < size)
        return false;

    // The reader is bounded by size, so any bytes after the record are ignored.
    StateReader reader (data, size);

    for (float& value : equaliser)
        value = reader.readFloat();

    // Group g is engine row g: pre and post alternate for lanes 0-3.
    for (int g = 0; g < 4; ++g)
    {
        // The record interleaves pre and post values lane by lane, so both are gathered before
        // building the Float4s.
        float pre[4], post[4];
        for (int lane = 0; lane < 4; ++lane)
        {
            pre[lane] = reader.readFloat();
            post[lane] = reader.readFloat();
        }
        bandPreDb[g] = Float4 (pre[0], pre[1], pre[2], pre[3]);
        bandPostDb[g] = Float4 (post[0], post[1], post[2], post[3]);
    }

    filterMix = reader.readFloat();
    preGainDb = reader.readFloat();
    postGainDb = reader.readFloat();
    // tableSet is only stored here; applyTo does not use it.
    tableSet = reader.readInt32();
    return true;
}

void AmpModelRecord::applyTo (AmpEngine& engine) const noexcept
{
    // Only the band offsets, mix and trims reach the engine; the equaliser values stay in the
    // record.
    for (int g = 0; g < 4; ++g)
    {
        engine.bandPreDb[g] = bandPreDb[g];
        engine.bandPostDb[g] = bandPostDb[g];
    }

    engine.filterMix = filterMix;
    engine.preGainDb = preGainDb;
    engine.postGainDb = postGainDb;
}

bool CabinetRecord::read (const void* data, std::size_t numBytes) noexcept
{
    if (data == nullptr || numBytes < size)
        return false;

    // The 192 bytes are eleven Float4s of 16 bytes each, plus four floats: 176 + 16.
    StateReader reader (data, size);

    for (Float4& d : delayTimes)
        d = readFloat4 (reader);
    for (Float4& m : mixes)
        m = readFloat4 (reader);

    frequencies = readFloat4 (reader);
    feedbackSetting = readFloat4 (reader);
    outputGains = readFloat4 (reader);
    lowPassFrequency = reader.readFloat();
    lowPassQ = reader.readFloat();
    highPassFrequency = reader.readFloat();
    highPassQ = reader.readFloat();
    return true;
}

void CabinetRecord::applyTo (StereoDelayStage& delayStage, CabinetResonator& resonator,
                             CabinetFilters& filters, bool insideChange) const noexcept
{
    for (int j = 0; j < 4; ++j)
    {
        delayStage.delayTimes[j] = delayTimes[j];
        delayStage.mixes[j] = mixes[j];
    }
    // Inside a change the stage plays only the incoming sound, which fades in: it takes the
    // new delays at once. Otherwise it crossfades to them.
    if (insideChange)
        delayStage.switchDelays();
    else
        delayStage.refresh();

    // The resonator's feedback stays as the processor set it; the record's value is kept only.
    // Inside a change it carries only the incoming sound (the processor settles it in the change's lead).
    resonator.frequencies = frequencies;
    resonator.feedbackSetting = feedbackSetting;
    resonator.outputGains = outputGains;
    resonator.prepare();

    // These are captured before refresh(), so the check below can tell whether refresh() produced
    // a new design.
    const BiquadCoefficients lowPassBefore = filters.lowPass.coefficients, highPassBefore = filters.highPass.coefficients;
    filters.lowPassFrequency = lowPassFrequency;
    filters.lowPassQ = lowPassQ;
    filters.highPassFrequency = highPassFrequency;
    filters.highPassQ = highPassQ;
    filters.refresh();

    // Inside a change the filters carry only the incoming sound: new designs start from
    // silence, as the old designs' state would ring in them (for tens of milliseconds at a
    // low high-pass corner).
    if (insideChange && ! (sameCoefficients (lowPassBefore, filters.lowPass.coefficients)
                             && sameCoefficients (highPassBefore, filters.highPass.coefficients)))
    {
        // Both filters are cleared even if only one design changed.
        filters.lowPass.reset();
        filters.highPass.reset();
    }
}

void applyAmbienceCharacter (const void* data, std::size_t numBytes, AmbienceReverb& reverb) noexcept
{
    StateReader reader (data, numBytes);
    float x[numReverbParameters], v[numReverbParameters];

    // x holds each normalised word, and v holds its value in units through reverbParameterSpecs.
    for (int r = 0; r < numReverbParameters; ++r)
    {
        x[r] = reader.readFloat();
        v[r] = ParameterSpec::denormalise (reverbParameterSpecs[r], x[r]);
    }

    reverb.preEqFrequency.store (v[reverbPreEqFrequency], std::memory_order_relaxed);
    reverb.preEqQ.store (v[reverbPreEqQ], std::memory_order_relaxed);
    reverb.preEqGainDb.store (v[reverbPreEqGain], std::memory_order_relaxed);
    reverb.preEqType.store (AmbienceReverb::roundEqType (v[reverbPreEqType]), std::memory_order_relaxed);
    // The bypass flags, and the diffusion, spread, modulation depth and early/late mix targets,
    // take the raw word x rather than v. Each flag is on above 0.5.
    reverb.preEqBypass.store (x[reverbPreEqBypass] > 0.5f, std::memory_order_relaxed);

    reverb.setPreDelayMsTarget (v[reverbPreDelay]);
    reverb.setDiffusionTarget (x[reverbDiffusion]);
    reverb.setSpreadTarget (x[reverbSpread]);
    reverb.setDampingHzTarget (v[reverbDamping]);
    reverb.setModRateHzTarget (v[reverbModRate]);
    reverb.setModDepthTarget (x[reverbModDepth]);

    reverb.postEqFrequency.store (v[reverbPostEqFrequency], std::memory_order_relaxed);
    reverb.postEqQ.store (v[reverbPostEqQ], std::memory_order_relaxed);
    reverb.postEqGainDb.store (v[reverbPostEqGain], std::memory_order_relaxed);
    reverb.postEqType.store (AmbienceReverb::roundEqType (v[reverbPostEqType]), std::memory_order_relaxed);
    reverb.postEqBypass.store (x[reverbPostEqBypass] > 0.5f, std::memory_order_relaxed);

    reverb.setEarlyLateMixTarget (x[reverbEarlyLateMix]);
}

void AmbienceCharacterRecord::read (const void* data, std::size_t numBytes) noexcept
{
    // Null data gives size 0 and leaves the bytes untouched. More than maxSize bytes, which is
    // 108, are cut to 108.
    size = data != nullptr ? std::min (numBytes, maxSize) : 0;
    if (size > 0)
        std::memcpy (bytes, data, size);
}

} // namespace quelm
