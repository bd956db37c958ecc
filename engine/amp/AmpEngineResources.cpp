#include "AmpEngine.h"

#include "resources/ResourceLookup.h"

namespace quelm
{

bool AmpEngine::loadModel (int index)
{
    if (index < 0 || index >= numTableSets)
        return false;

    const ResourceData resource = findResource (shaperTableSetNames[index]);
    if (resource.data == nullptr || resource.size == 0)
        return false;

    return loadModelFromCompressed (index, resource.data, resource.size);
}

} // namespace quelm
