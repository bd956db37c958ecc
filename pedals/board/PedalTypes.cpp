// The one table of pedal types: adding a pedal class means filling in its row.
#include "pedals/board/PedalTypes.h"

#include "pedals/board/BypassPedal.h"
#include "pedals/delay/DelayPedal.h"
#include "pedals/drive/BoosterPedal.h"
#include "pedals/drive/DistortionPedal.h"
#include "pedals/drive/SuperDistortionPedal.h"
#include "pedals/dynamics/CompressorPedal.h"
#include "pedals/dynamics/GateMultibandPedal.h"
#include "pedals/dynamics/GatePedal.h"
#include "pedals/eq/EqualizerPedal.h"
#include "pedals/modulation/ChorusPedal.h"
#include "pedals/modulation/FlangerPedal.h"
#include "pedals/modulation/PhaserPedal.h"
#include "pedals/modulation/TremoloPedal.h"
#include "pedals/modulation/VibratoPedal.h"
#include "pedals/reverb/ReverbPedal.h"

namespace quelm
{

namespace
{
    // Each row's create pointer is an instance of this, so building a pedal of a type is one call
    // through its row that default-constructs the class.
    template <typename PedalClass>
    std::unique_ptr<Pedal> make() { return std::make_unique<PedalClass>(); }

    using RingSeconds = double (*) (const float* knobs, float sampleRate, double rangeDb) noexcept;

    // One row per pedal type; a row's index in the table is its PedalType id.
    struct PedalTypeEntry
    {
        const char* listName;
        std::unique_ptr<Pedal> (*create)();
        RingSeconds loopRing;   // null: nothing in the pedal recirculates
    };

    // Row order fixes the ids (row 0 is the empty pedal, the fallback below), so a row moved here
    // changes what saved type ids restore to.
    const PedalTypeEntry pedalTypes[numPedalTypes] = {
        { "Empty",          make<PDLBypass>,          nullptr },
        { "Delay",          make<PDLDelay>,           PDLDelay::ringSeconds },
        { "Chorus",         make<PDLChorus>,          nullptr },
        { "Flanger",        make<PDLFlanger>,         PDLFlanger::ringSeconds },
        { "Phaser",         make<PDLPhaser>,          PDLPhaser::ringSeconds },
        { "Reverb",         make<PDLReverb>,          PDLReverb::ringSeconds },
        { "Vibrato",        make<PDLVibrato>,         nullptr },
        { "Treemolo",       make<PDLTremolo>,         nullptr },
        { "Equalizer",      make<PDLEqualizer>,       nullptr },
        { "Compressor",     make<PDLCompressor>,      nullptr },
        { "Booster",        make<PDLBooster>,         nullptr },
        { "Distortion",     make<PDLDistortion>,      nullptr },
        { "Distortion+",    make<PDLSuperDistortion>, nullptr },
        { "Gate",           make<PDLGate>,            nullptr },
        { "Multiband Gate", make<PDLMBGate>,          nullptr },
    };

    // Every pedal's filters (corners down to 20 Hz) and modulated delays of a few
    // milliseconds die away within this, 140 dB down.
    constexpr double filterRingSeconds = 0.25;
}

const char* pedalTypeName (int type) noexcept
{
    // The range check guards the index: for example, -1 or 15 gives "Unknown" rather than reading
    // past the table.
    return isValidPedalType (type) ? pedalTypes[type].listName : "Unknown";
}

std::unique_ptr<Pedal> createPedal (PedalType type)
{
    // An out-of-range id falls back to row 0, so an id of 20 builds a PDLBypass rather than
    // failing.
    return pedalTypes[isValidPedalType (type) ? type : 0].create();
}

double pedalRingSeconds (PedalType type, const float* knobs, float sampleRate, double rangeDb) noexcept
{
    // The empty pedal passes frames unchanged, so it has no ring, like an id outside the table.
    if (! isValidPedalType (type) || type == 0)
        return 0.0;

    const auto loopRing = pedalTypes[type].loopRing;
    // Filter ring and loop ring add up: a Chorus gives 0.25 s whatever its knobs, while a Delay
    // adds whatever its ringSeconds works out from the knob values, rate and range.
    return filterRingSeconds + (loopRing != nullptr ? loopRing (knobs, sampleRate, rangeDb) : 0.0);
}

} // namespace quelm
