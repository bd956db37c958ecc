/*
 * Looks up table set `index` among the embedded resources and loads it through
 * findOrMakeSharedShaperTables, which is handed the index and the loading lambda.
 * AmpEngine::loadModel installs the result, and an index outside 0..numTableSets - 1 yields null
 * or false.
 */
#include "AmpEngine.h"
#include "ShaperTableSet.h"

#include "embedded/ResourceLookup.h"

namespace quelm
{

SharedShaperTables sharedEmbeddedShaperTableSet (int index)
{
    if (index < 0 || index >= AmpBandLayout::numTableSets)
        return nullptr;

    return findOrMakeSharedShaperTables (index, [] (int i) -> SharedShaperTables
    {
        const ResourceData resource = findResource (shaperTableSetNames[i]);
        // A missing or empty resource gives null, and the packed loader is never called for it.
        if (resource.data == nullptr || resource.size == 0)
            return nullptr;
        return loadPackedShaperTableSet (resource.data, resource.size);
    });
}

bool AmpEngine::loadModel (int index)
{
    if (index < 0 || index >= numTableSets)
        return false;

    // A failed lookup or load still reaches installTableSet, as null; its outcome is the result.
    return installTableSet (index, sharedEmbeddedShaperTableSet (index));
}

} // namespace quelm
