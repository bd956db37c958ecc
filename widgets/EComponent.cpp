/*
 * Default single-value behaviour: value, parameter index and callback are plain fields, slot
 * accessors ignore the slot, the reserved slots return 0 or do nothing, and syncFromCallback pulls
 * in the owner's value.
 */
#include "widgets/EComponent.h"

namespace quelm
{

void EComponent::setCallback (VTUICallback* newCallback) { callback = newCallback; }

void EComponent::setValue (float newValue, bool repaintNow)
{
    value = newValue;

    if (repaintNow)
        repaint();
}

// Goes through the two-argument virtual, so an override of it sees every set.
void EComponent::setValue (float newValue) { setValue (newValue, true); }

float EComponent::reservedFloatA() { return 0.0f; }
float EComponent::reservedFloatB() { return 0.0f; }

float EComponent::getValue() const { return value; }
void EComponent::setParameterIndex (int index) { parameterIndex = index; }
int EComponent::getParameterIndex() const { return parameterIndex; }

float EComponent::getValueAt (int) { return getValue(); }
void EComponent::setValueAt (int, float newValue) { setValue (newValue); }

void EComponent::reservedHookA() {}
void EComponent::reservedHookB() {}

void EComponent::syncFromCallback (bool notify)
{
    if (callback == nullptr)
        return;

    const auto v = callback->getValue (parameterIndex);

    // NaN on either side counts as a change.
    if (v == value)
        return;

    // setValue (float) is virtual, so a subclass's override runs here too and may change value
    // before it is reported below.
    setValue (v);

    if (notify)
        callback->valueChanged (this, parameterIndex, value);
}

} // namespace quelm
