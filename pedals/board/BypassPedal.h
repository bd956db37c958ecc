// The empty pedal: what a slot holds when no effect is chosen.
#pragma once

#include "pedals/board/Pedal.h"

namespace quelm
{

class PDLBypass : public Pedal
{
public:
    void init() override {}
    void reset() override {}
    void setSampleRate (float) override {}
    int getNumParameters() override { return 0; }
    void setParameter (int, float) override {}
    float getParameter (int) override { return 0.0f; }
    const char* getName() override { return "EMPTY"; }
    const char* getParameterName (int) override { return ""; }
    void snapSmoothing() override {}
    void process (Float4*, int) override {}
};

} // namespace quelm
