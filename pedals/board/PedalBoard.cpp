#include "pedals/board/PedalBoard.h"

#include "pedals/board/NormalisedValue.h"
#include "pedals/board/SampleRate.h"

#include <cstdio>
#include <thread>

namespace quelm
{

class PedalBoard::WriterGuard
{
public:
    explicit WriterGuard (std::atomic_flag& flagToHold) : flag (flagToHold)
    {
        while (flag.test_and_set (std::memory_order_acquire))
            std::this_thread::yield();
    }

    ~WriterGuard() { flag.clear (std::memory_order_release); }

private:
    std::atomic_flag& flag;
};

namespace
{
    PedalType storedType (PedalType type) noexcept { return isValidPedalType (type) ? type : 0; }

    std::int32_t readInt32LittleEndian (const std::uint8_t* p) noexcept
    {
        const std::uint32_t u = (std::uint32_t) p[0] | ((std::uint32_t) p[1] << 8)
                              | ((std::uint32_t) p[2] << 16) | ((std::uint32_t) p[3] << 24);
        return (std::int32_t) u;
    }
}

PedalBoard::PedalBoard()
{
    for (int slot = 0; slot < numSlots; ++slot)
    {
        for (int type = 0; type < numPedalTypes; ++type)
        {
            pedals[slot][type] = createPedal (type);
            pedals[slot][type]->init();
        }
        selectedType[slot].store (0);
    }
}

PedalBoard::~PedalBoard() = default;

Pedal* PedalBoard::getPedal (int slot, PedalType type) const noexcept
{
    if (slot < 0 || slot >= numSlots)
        return nullptr;
    return pedals[slot][storedType (type)].get();
}

PedalType PedalBoard::getSelectedType (int slot) const noexcept
{
    return slot >= 0 && slot < numSlots ? selectedType[slot].load (std::memory_order_acquire) : 0;
}

Pedal& PedalBoard::acquirePlayingPedal (int slot, PedalType& acquiredType) noexcept
{
    acquiredType = handOver[slot].acquire();
    return *pedals[slot][acquiredType];
}

void PedalBoard::setParameter (int index, float value) noexcept
{
    if (index < 0 || index >= numParameters)
        return;

    const float x = clampNormalised (value);
    const bool isKnob = index < numSlots * knobsPerSlot;
    const int slot = isKnob ? index / knobsPerSlot : index - numSlots * knobsPerSlot;

    PedalType acquired;
    Pedal& pedal = acquirePlayingPedal (slot, acquired);

    if (isKnob)
    {
        pedal.setParameter (index % knobsPerSlot, x);

        // A parked slot hands out the empty pedal: the writer owns the copy meanwhile.
        if (acquired != 0)
            knobValues[(size_t) index].store (pedal.getParameter (index % knobsPerSlot), std::memory_order_relaxed);
    }
    else
        pedal.setBypassed (x > 0.5f);

    handOver[slot].release (acquired);
}

float PedalBoard::getParameter (int index) const noexcept
{
    if (index < 0 || index >= numParameters)
        return 0.0f;

    if (index < numSlots * knobsPerSlot)
        return knobValues[(size_t) index].load (std::memory_order_relaxed);

    return getSelectedPedal (index - numSlots * knobsPerSlot)->isBypassed() ? 1.0f : 0.0f;
}

std::string PedalBoard::getParameterName (int index) const
{
    if (index < 0 || index >= numParameters)
        return {};

    if (index < numSlots * knobsPerSlot)
        return "Slot " + std::to_string (index / knobsPerSlot + 1)
             + " param " + std::to_string (index % knobsPerSlot + 1);

    return "Slot " + std::to_string (index - numSlots * knobsPerSlot + 1) + " bypass";
}

void PedalBoard::setState (const void* data, int size)
{
    if (size != stateSize || data == nullptr)
    {
        std::fputs ("Pedal board state size does not match. No state set.\n", stdout);
        return;
    }

    const WriterGuard guard (writerBusy);
    const auto* bytes = static_cast<const std::uint8_t*> (data);

    for (int slot = 0; slot < numSlots; ++slot)
    {
        // Ids outside the table read as the empty pedal.
        const PedalType type = storedType (readInt32LittleEndian (bytes + 4 * slot));
        selectedType[slot].store (type, std::memory_order_release);

        handOver[slot].park();
        handOver[slot].waitUntilIdle();
        pedals[slot][type]->reset();
        copyKnobValues (slot, *pedals[slot][type]);
        handOver[slot].publish (type);
    }
}

const std::uint8_t* PedalBoard::getState()
{
    for (int slot = 0; slot < numSlots; ++slot)
    {
        const auto u = (std::uint32_t) selectedType[slot].load (std::memory_order_acquire);
        for (int byte = 0; byte < 4; ++byte)
            stateBuffer[(std::size_t) (4 * slot + byte)] = (std::uint8_t) (u >> (8 * byte));
    }
    return stateBuffer.data();
}

void PedalBoard::setPedalType (int slot, PedalType type)
{
    switchSlot (slot, type, nullptr);
}

void PedalBoard::setPedalType (int slot, PedalType type, const SlotSettings& settings)
{
    switchSlot (slot, type, &settings);
}

void PedalBoard::parkSlot (int slot)
{
    if (slot >= 0 && slot < numSlots)
        handOver[slot].park();
}

void PedalBoard::copyKnobValues (int slot, Pedal& pedal) noexcept
{
    for (int knob = 0; knob < knobsPerSlot; ++knob)
        knobValues[(size_t) (slot * knobsPerSlot + knob)].store (pedal.getParameter (knob), std::memory_order_relaxed);
}

void PedalBoard::switchSlot (int slot, PedalType type, const SlotSettings* settings)
{
    if (slot < 0 || slot >= numSlots)
        return;

    const WriterGuard guard (writerBusy);
    type = storedType (type);
    selectedType[slot].store (type, std::memory_order_release);

    // The pedal may still be playing from an earlier choice of this type, so
    // it is prepared only once the audio thread has let go of the slot.
    handOver[slot].park();
    handOver[slot].waitUntilIdle();

    Pedal& pedal = *pedals[slot][type];
    pedal.init();
    pedal.setSampleRate (getSampleRate());
    pedal.reset();

    if (settings != nullptr)
    {
        for (int knob = 0; knob < knobsPerSlot; ++knob)
            pedal.setParameter (knob, clampNormalised (settings->knobs[knob]));
        pedal.setBypassed (settings->bypassed);
    }

    // Snapped after the settings, so the first block plays them without a ramp.
    pedal.snapSmoothing();
    copyKnobValues (slot, pedal);

    handOver[slot].publish (type);
}

void PedalBoard::prepare (float newSampleRate)
{
    const WriterGuard guard (writerBusy);
    const float rate = sanePedalSampleRate (newSampleRate);
    sampleRate.store (rate, std::memory_order_relaxed);

    for (int slot = 0; slot < numSlots; ++slot)
    {
        handOver[slot].park();
        handOver[slot].waitUntilIdle();

        for (auto& pedal : pedals[slot])
            pedal->setSampleRate (rate);

        const PedalType chosen = selectedType[slot].load (std::memory_order_acquire);
        pedals[slot][chosen]->reset();

        for (auto& pedal : pedals[slot])
            pedal->snapSmoothing();

        handOver[slot].publish (chosen);
    }
}

void PedalBoard::process (Float4* frames, int numFrames) noexcept
{
    if (numFrames <= 0)
        return;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        PedalType acquired;
        Pedal& pedal = acquirePlayingPedal (slot, acquired);

        // No pedal overrides processBypassed, so a bypassed slot passes the frames unchanged.
        if (! pedal.isBypassed())
            pedal.process (frames, numFrames);

        handOver[slot].release (acquired);
    }
}

} // namespace quelm
