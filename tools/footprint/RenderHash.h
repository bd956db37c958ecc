// Renders fixed input through the processor in a set of scenarios (presets, pedal
// types, sample rates, block lengths, model changes) and hashes every output sample.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quelm::footprint
{

struct RenderResult
{
    std::string scenario;
    std::uint64_t hash = 0;
};

std::vector<RenderResult> renderAllScenarios();

} // namespace quelm::footprint
