#include "RecordReaders.h"

#include "engine/amp/AmpEngine.h"
#include "engine/cabinet/CabinetFilters.h"
#include "engine/cabinet/CabinetResonator.h"
#include "engine/cabinet/StereoDelayStage.h"
#include "engine/ambience/AmbienceReverb.h"
#include "engine/eq/EQProcessor.h"
#include "engine/models/ReverbParameterSpecs.h"

namespace quelm
{

namespace
{
    Float4 readFloat4 (const unsigned char* p) noexcept
    {
        return Float4 (readFloatLE (p), readFloatLE (p + 4), readFloatLE (p + 8), readFloatLE (p + 12));
    }
}

bool applyAmpModelRecord (const unsigned char* record, EQProcessor& eq, AmpEngine& engine)
{
    for (int i = 0; i < EQProcessor::numParameters; ++i)
        eq.parameters[i] = readFloatLE (record + 4 * i);

    // Group g is row g; its floats alternate pre and post for lanes 0-3.
    for (int g = 0; g < 4; ++g)
    {
        const unsigned char* group = record + 128 + 32 * g;
        engine.bandPreDb[g] = Float4 (readFloatLE (group), readFloatLE (group + 8),
                                      readFloatLE (group + 16), readFloatLE (group + 24));
        engine.bandPostDb[g] = Float4 (readFloatLE (group + 4), readFloatLE (group + 12),
                                       readFloatLE (group + 20), readFloatLE (group + 28));
    }

    engine.filterMix = readFloatLE (record + 256);
    engine.preGainDb = readFloatLE (record + 260);
    engine.postGainDb = readFloatLE (record + 264);

    const bool loaded = engine.loadModel ((int32_t) readUint32LE (record + 268));
    engine.prepare();
    return loaded;
}

void applyCabinetRecord (const unsigned char* record, StereoDelayStage& delayStage,
                         CabinetResonator& resonator, CabinetFilters& filters) noexcept
{
    for (int j = 0; j < 4; ++j)
    {
        delayStage.delayTimes[j] = readFloat4 (record + 16 * j);
        delayStage.mixes[j] = readFloat4 (record + 64 + 16 * j);
    }
    delayStage.refresh();

    resonator.frequencies = readFloat4 (record + 128);
    resonator.feedbackSetting = readFloat4 (record + 144);
    resonator.outputGains = readFloat4 (record + 160);
    resonator.prepare();

    filters.lowPassFrequency = readFloatLE (record + 176);
    filters.lowPassQ = readFloatLE (record + 180);
    filters.highPassFrequency = readFloatLE (record + 184);
    filters.highPassQ = readFloatLE (record + 188);
    filters.refresh();
}

void applyAmbienceCharacter (const unsigned char* data, std::size_t size, AmbienceReverb& reverb) noexcept
{
    float x[numReverbParameters], v[numReverbParameters];
    for (int r = 0; r < numReverbParameters; ++r)
    {
        x[r] = size >= 4 * (std::size_t) r + 4 ? readFloatLE (data + 4 * r) : 0.0f;
        v[r] = ParameterSpec::denormalise (reverbParameterSpecs[r], x[r]);
    }

    reverb.preEqFrequency = v[reverbPreEqFrequency];
    reverb.preEqQ = v[reverbPreEqQ];
    reverb.preEqGainDb = v[reverbPreEqGain];
    reverb.preEqType = AmbienceReverb::roundEqType (v[reverbPreEqType]);
    reverb.preEqBypass = x[reverbPreEqBypass] > 0.5f;

    reverb.setPreDelayMsTarget (v[reverbPreDelay]);
    reverb.setDiffusionTarget (x[reverbDiffusion]);
    reverb.setSpreadTarget (x[reverbSpread]);
    reverb.setDampingHzTarget (v[reverbDamping]);
    reverb.setModRateHzTarget (v[reverbModRate]);
    reverb.setModDepthTarget (x[reverbModDepth]);

    reverb.postEqFrequency = v[reverbPostEqFrequency];
    reverb.postEqQ = v[reverbPostEqQ];
    reverb.postEqGainDb = v[reverbPostEqGain];
    reverb.postEqType = AmbienceReverb::roundEqType (v[reverbPostEqType]);
    reverb.postEqBypass = x[reverbPostEqBypass] > 0.5f;

    reverb.setEarlyLateMixTarget (x[reverbEarlyLateMix]);
}

} // namespace quelm
