#include "SimdConstants.h"

namespace quelm
{

namespace
{
    SimdConstants makeConstants() noexcept
    {
        SimdConstants c;
        c.kPoint707 = Float4 (0.707f);
        c.kTwenty = Float4 (20.0f);
        c.kTen = Float4 (10.0f);
        c.kHalf = Float4 (0.5f);
        c.kTwo = Float4 (2.0f);
        c.kQuarter = Float4 (0.25f);
        c.kMinusOne = Float4 (-1.0f);
        c.kLn10 = simdLog (simdSplat (10.0f));
        return c;
    }
}

const SimdConstants& simdConstants() noexcept
{
    // Built on first use, which also covers callers running during other
    // translation units' static initialisation.
    static const SimdConstants constants = makeConstants();
    return constants;
}

namespace
{
    // Make sure the table exists before any plug-in instance can be created.
    [[maybe_unused]] const SimdConstants& builtAtLoad = simdConstants();
}

} // namespace quelm
