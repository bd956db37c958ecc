#include "dsp/Float4.h"
#include "dsp/SimdConstants.h"

#include <gtest/gtest.h>

using namespace quelm;

TEST (Float4, ExpSpecialValues)
{
    EXPECT_EQ (Float4::exp (Float4 (0.0f)).getLane0(), 1.0f);
    EXPECT_EQ (Float4::exp (Float4 (88.37626f)).getLane0(), 2.4061436e38f);
    EXPECT_EQ (Float4::exp (Float4 (-88.37626f)).getLane0(), 0.0f);
}
