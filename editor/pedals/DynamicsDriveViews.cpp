#include "editor/pedals/DynamicsDriveViews.h"

#include "pedals/dynamics/GateMultibandPedal.h"
#include "pedals/dynamics/GatePedal.h"

#include <iterator>

namespace quelm
{

namespace
{
    juce::uint8 lightByte (float x)
    {
        if (x <= 0.0f)
            return 0;
        return x >= 1.0f ? (juce::uint8) 255 : (juce::uint8) (int) (x * 255.996f);
    }
}

juce::Colour GateLightsView::lightColour (float c)
{
    return juce::Colour (lightByte (c * 0.82f), lightByte ((1.0f - c) * 0.82f), (juce::uint8) 56, (juce::uint8) 204);
}

void GateLightsView::refresh()
{
    float now[std::size (levels)] {};
    readLevels (now);
    syncControls();

    // Only a light whose colour changed, and only its own pixels: the multiband
    // gate's lights sit between four knobs, which would otherwise be turned and
    // drawn again on every tick.
    for (int i = 0; i < face.lightCount; ++i)
    {
        if (lightColour (now[i]) != lightColour (levels[i]))
            repaint (getLightArea (i));
        levels[i] = now[i];
    }
}

juce::Rectangle<int> GateLightsView::getLightArea (int light) const
{
    const auto r = face.lights[light];
    return juce::Rectangle<float> (r.x, r.y, r.w, r.h).getSmallestIntegerContainer();
}

void GateLightsView::paint (juce::Graphics& g)
{
    FacePedalView::paint (g);

    // A bypassed gate shows no light: the look follows the slot's bypass value.
    if (hasBypassedLook())
        return;

    for (int i = 0; i < face.lightCount; ++i)
    {
        const auto r = face.lights[i];
        g.setColour (lightColour (levels[i]));
        g.fillEllipse (r.x, r.y, r.w, r.h);
    }
}

void PVGate::readLevels (float* closures)
{
    // The gate publishes its last gain as relaxed atomics once per block.
    const Float4 gain = static_cast<PDLGate*> (typePedal())->getLastGain();
    closures[0] = (gain.getLane0() + gain.getLane1()) * 0.5f;
}

void PVMBGate::readLevels (float* closures)
{
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, static_cast<PDLMBGate*> (typePedal())->getMeanLastGain().v);
    for (int band = 0; band < 4; ++band)
        closures[band] = lanes[band];
}

} // namespace quelm
