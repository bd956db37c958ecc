/*
 * Checks the two channel-routing functions against a table of layouts, with one parameterised test
 * instance per table row. Each Layout row says whether its index is supported and gives the
 * expected channels for a fixed stereo pair spread onto the layout and for inputs 1 to 8 folded
 * down to stereo. Unsupported rows have empty vectors, and for them the tests expect the outputs
 * untouched. Outputs are prefilled with the unset marker, so a channel the routing leaves alone
 * can be told apart from one it wrote.
 */
#include "dsp/ChannelRouting.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quelm;

namespace
{
const float unset = -777.0f;   // what an output slot holds when nothing was written

struct Layout
{
    int index;
    bool supported;
    std::vector<float> spread;   // routeStereoToLayout of L = 0.8, R = 0.2
    std::vector<float> folded;   // routeLayoutToStereo of inputs 1, 2, ..., 8
};

// Expected values written out with the same single-precision operations.
const float l = 0.8f, r = 0.2f, k707 = 0.707f;
// A quarter of the stereo sum: (0.8 + 0.2) * 0.25 = 0.25.
const float s3 = (l + r) * 0.25f;
// Half the stereo sum and half of that: c = 0.5, h = 0.25.
const float c = (l + r) * 0.5f, h = c * 0.5f;

// Rows are in index order and rows 2 and 6 are unsupported. Each expression follows the order of
// operations that EXPECT_EQ needs for exact matches. For example, layout 3 folds its left output
// to (3 + 1) * 0.5 = 2.
const Layout layouts[] = {
    { 0, true, { l * k707, l * k707 }, { 1 * k707, 1 * k707 } },
    { 1, true, { l, r }, { 1, 2 } },
    { 2, false, {}, {} },
    { 3, true, { l * 0.5f + s3, 0.5f * r + s3, l, r }, { (3.0f + 1) * 0.5f, (4.0f + 2) * 0.5f } },
    { 4, true, { l * 0.5f + h, 0.5f * r + h, c, l, r }, { (4.0f + 3) * k707 + 1, (5.0f + 3) * k707 + 2 } },
    { 5, true, { l * 0.5f + h, 0.5f * r + h, c, c, l, r }, { (5.0f + 3) * k707 + 1, (6.0f + 3) * k707 + 2 } },
    { 6, false, {}, {} },
    { 7, true, { l * 0.5f + h, 0.5f * r + h, c, c, l, r, l * k707, k707 * r },
      { ((5.0f + 3) + 7) * 0.5f + 1, ((6.0f + 3) + 8) * 0.5f + 2 } },
};

// Lets gtest print a failing parameter as its layout index instead of the struct's raw bytes.
void PrintTo (const Layout& layout, std::ostream* os) { *os << "layout " << layout.index; }

class ChannelLayout : public testing::TestWithParam<Layout> {};
}

TEST_P (ChannelLayout, SpreadsStereoOntoTheLayout)
{
    const auto& layout = GetParam();
    const Float4 in[2] = { Float4 (l), Float4 (r) };
    Float4 out[8];
    for (auto& o : out)
        o = Float4 (unset);

    // The return value must say whether the layout is supported, independent of what was written.
    EXPECT_EQ (routeStereoToLayout (in, out, layout.index), layout.supported);
    for (int ch = 0; ch < 8; ++ch)
    {
        // Channels beyond the layout's spread must still hold unset, which shows no extra channel
        // was written. An unsupported layout has an empty spread, so all eight channels must stay
        // unset.
        const float expected = ch < (int) layout.spread.size() ? layout.spread[(size_t) ch] : unset;
        EXPECT_EQ (out[ch].getLane0(), expected) << "layout " << layout.index << " channel " << ch;
        // Only lanes 0 and 3 are checked, because every input lane holds the same scalar.
        EXPECT_EQ (out[ch].getLane3(), expected) << "layout " << layout.index << " channel " << ch;
    }
}

TEST_P (ChannelLayout, FoldsTheLayoutToStereo)
{
    const auto& layout = GetParam();
    Float4 in[8];
    for (int ch = 0; ch < 8; ++ch)
        in[ch] = Float4 ((float) (ch + 1));
    Float4 out[2] = { Float4 (unset), Float4 (unset) };

    EXPECT_EQ (routeLayoutToStereo (in, out, layout.index), layout.supported);
    for (int ch = 0; ch < 2; ++ch)
    {
        // Unsupported layouts must leave both stereo outputs at unset.
        const float expected = layout.supported ? layout.folded[(size_t) ch] : unset;
        EXPECT_EQ (out[ch].getLane0(), expected) << "layout " << layout.index << " channel " << ch;
    }

    // The low-frequency channel (input 3) is never folded in where layouts carry one.
    if (layout.index == 5 || layout.index == 7)
    {
        // Index 3 holds 4, a value absent from the expected sums of layouts 5 and 7. A large value
        // here must leave the outputs bit-identical.
        in[3] = Float4 (1000.0f);
        Float4 again[2];
        routeLayoutToStereo (in, again, layout.index);
        // Compared against the outputs of the first call, not against the table.
        EXPECT_EQ (again[0].getLane0(), out[0].getLane0());
        EXPECT_EQ (again[1].getLane0(), out[1].getLane0());
    }
}

// Names each instance "index" plus the layout index, so a failure names its layout.
INSTANTIATE_TEST_SUITE_P (Layouts, ChannelLayout, testing::ValuesIn (layouts),
                          [] (const testing::TestParamInfo<Layout>& info) { return "index" + std::to_string (info.param.index); });
