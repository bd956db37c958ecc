#include "embedded/ResourceLookup.h"

#include <cstring>

namespace quelm::detail
{

// One row of the name table that the generated assembler source lays out:
// three 8-byte words per resource, sorted by name (byte order, as strcmp).
struct ResourceEntry
{
    const char* name;
    const unsigned char* data;
    std::size_t size;
};

static_assert (sizeof (void*) == 8 && sizeof (ResourceEntry) == 24,
               "the generated table is written for a 64-bit target");

} // namespace quelm::detail

extern "C"
{
__attribute__ ((visibility ("hidden"))) extern const quelm::detail::ResourceEntry quelm_resource_table[];
__attribute__ ((visibility ("hidden"))) extern const std::size_t quelm_resource_count;
}

namespace quelm
{

ResourceData findResource (const char* name) noexcept
{
    if (name == nullptr)
        return { nullptr, 0 };

    std::size_t low = 0;
    std::size_t high = quelm_resource_count;

    while (low < high)
    {
        const std::size_t middle = low + (high - low) / 2;
        const detail::ResourceEntry& entry = quelm_resource_table[middle];
        const int order = std::strcmp (entry.name, name);

        if (order == 0)
            return { entry.data, entry.size };

        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }

    return { nullptr, 0 };
}

} // namespace quelm
