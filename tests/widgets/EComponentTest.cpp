/*
 * Tests the parameter-bound widget base. It covers the default answers of VTUICallback, the
 * unbound starting state, and syncFromCallback. syncFromCallback reads the bound parameter from
 * the callback and applies it through the one-argument setValue only when it differs from the
 * stored value, notifying the callback only if asked.
 */
#include "WidgetTestSupport.h"

#include <cmath>
#include <limits>

namespace quelm::test
{
namespace
{

/** Counts the one-argument setValue calls that syncFromCallback makes. */
class CountingWidget : public EComponent
{
public:
    using EComponent::setValue;
    // Counts each call so a case can tell whether syncFromCallback applied a value. The unchanged
    // cases expect zero, so the two-argument setValue used in setup does not reach this counter.
    void setValue (float v) override
    {
        ++setValueCalls;
        EComponent::setValue (v);
    }

    int setValueCalls = 0;
};

TEST (VTUICallbackDefaults, AnswerWithTheirDefaults)
{
    VTUICallback plain;
    EXPECT_EQ (plain.getValueText (3), "strVal");
    EXPECT_EQ (plain.getName (7), "PAR7");
    EXPECT_EQ (plain.getName (-1), "PAR-1");
    EXPECT_EQ (plain.getDefaultValue (2), 0.0f);
    EXPECT_EQ (plain.getValue (2), 0.0f);
}

TEST (EComponent, StartsUnboundAtZero)
{
    EComponent c;
    EXPECT_EQ (c.getParameterIndex(), -1);
    EXPECT_EQ (c.getValue(), 0.0f);
    EXPECT_EQ (c.getCallback(), nullptr);
}

TEST (EComponent, StoresOutsideValuesUnchanged)
{
    EComponent c;
    // No range is enforced: 1.5 and -0.25 are kept as given, and a value set at index 9 reads back
    // at index 3.
    c.setValue (1.5f);
    EXPECT_EQ (c.getValue(), 1.5f);
    c.setValueAt (9, -0.25f);
    EXPECT_EQ (c.getValueAt (3), -0.25f);
}

TEST (EComponent, SyncFromCallback)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        const char* name;
        float stored, parameter;
        bool notify;
        int expectedSetValueCalls;
        Sequence expectedNotes;
    };

    // NaN never compares equal, so even against a stored 0.25 a NaN parameter counts as a change
    // and is applied.
    const Case cases[] = {
        { "unchanged", 0.25f, 0.25f, false, 0, {} },
        { "unchanged, notify", 0.25f, 0.25f, true, 0, {} },
        { "changed", 0.25f, 0.75f, false, 1, {} },
        { "changed, notify", 0.25f, 0.75f, true, 1, { "valueChanged" } },
        { "NaN counts as a change", 0.25f, nan, false, 1, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RecordingCallback callback;
        callback.currentValue = c.parameter;
        CountingWidget widget;
        widget.setCallback (&callback);
        widget.setParameterIndex (5);
        widget.setValue (c.stored, false);

        widget.syncFromCallback (c.notify);

        EXPECT_EQ (widget.setValueCalls, c.expectedSetValueCalls);
        EXPECT_EQ (callback.sequence(), c.expectedNotes);
        // In every case the first note must be the read of parameter 5, so the value is fetched
        // before anything is applied or reported.
        ASSERT_FALSE (callback.notes.empty());
        EXPECT_EQ (callback.notes.front().what, "getValue");
        EXPECT_EQ (callback.notes.front().index, 5);

        if (c.notify && c.expectedSetValueCalls > 0)
        {
            EXPECT_EQ (callback.notes.back().value, c.parameter);
            EXPECT_EQ (callback.notes.back().sender, &widget);
        }

        // NaN cannot be checked by equality, so that case checks only the call count.
        if (! std::isnan (c.parameter))
        {
            EXPECT_EQ (widget.getValue(), c.parameter);
        }
    }
}

TEST (EComponent, SyncWithoutCallbackDoesNothing)
{
    CountingWidget widget;
    widget.setValue (0.4f, false);
    // With no callback there is nothing to read, so neither the value nor the counter moves even
    // when notifying is asked for.
    widget.syncFromCallback (true);
    EXPECT_EQ (widget.setValueCalls, 0);
    EXPECT_EQ (widget.getValue(), 0.4f);
}

} // namespace
} // namespace quelm::test
