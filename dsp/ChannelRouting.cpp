/*
 * Spreads a stereo pair of Float4 signals over layouts of one to eight channels and folds them
 * back, choosing by channel count minus one; each case writes fixed weighted sums using factors
 * from simdConstants. Indices 2 and 6, and any outside 0..7, reach default and return false with
 * nothing written.
 */
#include "ChannelRouting.h"

#include "SimdConstants.h"

namespace quelm
{

bool routeStereoToLayout (const Float4* in, Float4* out, int layoutIndex) noexcept
{
    const auto& k = simdConstants();
    // Left and right are copied before any write, so every output depends only on these copies and
    // out may overlap in.
    const Float4 left = in[0], right = in[1];

    switch (layoutIndex)
    {
        case 0:
            out[0] = out[1] = left * k.kPoint707;
            return true;
        case 1:
            out[0] = left;
            out[1] = right;
            return true;
        case 3:
        {
            const Float4 s = (left + right) * k.kQuarter;
            out[0] = left * k.kHalf + s;
            out[1] = k.kHalf * right + s;
            out[2] = left;
            out[3] = right;
            return true;
        }
        case 4:
        case 5:
        case 7:
        {
            // c feeds output 2, and output 3 too for layouts 5 and 7; h, c scaled again, is added
            // to both fronts. Layout 4 puts the raw pair in outputs 3 and 4, layouts 5 and 7 in 4
            // and 5.
            const Float4 c = (left + right) * k.kHalf;
            const Float4 h = c * k.kHalf;
            out[0] = left * k.kHalf + h;
            out[1] = k.kHalf * right + h;
            out[2] = c;

            if (layoutIndex == 4)
            {
                out[3] = left;
                out[4] = right;
                return true;
            }

            out[3] = c;
            out[4] = left;
            out[5] = right;

            if (layoutIndex == 7)
            {
                out[6] = left * k.kPoint707;
                out[7] = k.kPoint707 * right;
            }
            return true;
        }
        default:
            return false;
    }
}

bool routeLayoutToStereo (const Float4* in, Float4* out, int layoutIndex) noexcept
{
    const auto& k = simdConstants();

    switch (layoutIndex)
    {
        case 0:
            out[0] = out[1] = in[0] * k.kPoint707;
            return true;
        case 1:
            out[0] = in[0];
            out[1] = in[1];
            return true;
        case 3:
            out[0] = (in[2] + in[0]) * k.kHalf;
            out[1] = (in[3] + in[1]) * k.kHalf;
            return true;
        case 4:
            out[0] = (in[3] + in[2]) * k.kPoint707 + in[0];
            out[1] = (in[4] + in[2]) * k.kPoint707 + in[1];
            return true;
        case 5:
            // The low-frequency channel (input 3) is not folded in.
            out[0] = (in[4] + in[2]) * k.kPoint707 + in[0];
            out[1] = (in[5] + in[2]) * k.kPoint707 + in[1];
            return true;
        case 7:
            // Inputs 4, 2 and 6 join the left front and 5, 2 and 7 the right, scaled by kHalf
            // rather than the kPoint707 of layouts 4 and 5.
            out[0] = ((in[4] + in[2]) + in[6]) * k.kHalf + in[0];
            out[1] = ((in[5] + in[2]) + in[7]) * k.kHalf + in[1];
            return true;
        default:
            return false;
    }
}

} // namespace quelm
