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
    template <typename PedalClass>
    std::unique_ptr<Pedal> make() { return std::make_unique<PedalClass>(); }

    struct PedalTypeEntry
    {
        const char* listName;
        std::unique_ptr<Pedal> (*create)();
    };

    const PedalTypeEntry pedalTypes[numPedalTypes] = {
        { "Empty",          make<PDLBypass> },
        { "Delay",          make<PDLDelay> },
        { "Chorus",         make<PDLChorus> },
        { "Flanger",        make<PDLFlanger> },
        { "Phaser",         make<PDLPhaser> },
        { "Reverb",         make<PDLReverb> },
        { "Vibrato",        make<PDLVibrato> },
        { "Treemolo",       make<PDLTremolo> },
        { "Equalizer",      make<PDLEqualizer> },
        { "Compressor",     make<PDLCompressor> },
        { "Booster",        make<PDLBooster> },
        { "Distortion",     make<PDLDistortion> },
        { "Distortion+",    make<PDLSuperDistortion> },
        { "Gate",           make<PDLGate> },
        { "Multiband Gate", make<PDLMBGate> },
    };
}

const char* pedalTypeName (int type) noexcept
{
    return isValidPedalType (type) ? pedalTypes[type].listName : "Unknown";
}

std::unique_ptr<Pedal> createPedal (PedalType type)
{
    return pedalTypes[isValidPedalType (type) ? type : 0].create();
}

} // namespace quelm
