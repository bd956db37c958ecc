/*
 * Checks that every resource of the test library is found under its file-derived name, holds
 * exactly the file's bytes and starts on a 16-byte boundary. Near-miss, case-changed, empty and
 * null names must give a null pointer and zero size. Each resource is one row of a parameterised
 * test, and the row's name also names the test instance.
 */
#include "embedded/ResourceLookup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace
{

// Holds all 256 byte values in order, so any byte changed on the way into the library, zero and
// high bytes included, shows up as a mismatch.
std::string allBytes()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back (static_cast<char> (i));
    return bytes;
}

// Repeats a 16-character pattern and cuts it to size. pattern(4099) stops three characters into a
// repeat, since 4099 is 256 × 16 + 3.
std::string pattern (std::size_t size)
{
    std::string text;
    while (text.size() < size)
        text += "0123456789abcdef";
    text.resize (size);
    return text;
}

struct EmbeddedCase
{
    const char* name;
    std::string bytes;
};

// Makes gtest print a failing case by its name only, not by dumping its bytes.
void PrintTo (const EmbeddedCase& embedded, std::ostream* out)
{
    *out << '"' << embedded.name << '"';
}

// Every resource of the test library, by the name the file-name rule gives.
const EmbeddedCase embeddedCases[] = {
    { "all_bytes_bin", allBytes() },
    { "hello_txt", "Hello, resources.\n" },
    { "empty_dat", "" },
    { "Zeta_raw", "Z" },
    { "double.dot.name_txt", "dots" },
    { "noext", "no extension" },
    { "generated_pattern_gen", pattern (4099) },
};

class EmbeddedResource : public testing::TestWithParam<EmbeddedCase>
{
};

TEST_P (EmbeddedResource, HoldsTheFileBytesOnA16ByteBoundary)
{
    const EmbeddedCase& expected = GetParam();
    const quelm::ResourceData found = quelm::findResource (expected.name);

    ASSERT_NE (found.data, nullptr);
    ASSERT_EQ (found.size, expected.bytes.size());
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (found.data) % 16, 0u);
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (found.data), found.size), expected.bytes);
}

// Test instance names may not contain dots, so double.dot.name_txt appears as double_dot_name_txt.
INSTANTIATE_TEST_SUITE_P (TestLibrary, EmbeddedResource, testing::ValuesIn (embeddedCases),
                          [] (const testing::TestParamInfo<EmbeddedCase>& info)
                          {
                              std::string name = info.param.name;
                              for (char& c : name)
                                  if (c == '.')
                                      c = '_';
                              return name;
                          });

TEST (ResourceLookup, UnknownAndNullNamesGiveNothing)
{
    const char* const unknownNames[] = {
        "",
        "hello",          // the file name without its suffix
        "hello.txt",      // the file name itself
        "hello_txt ",
        "Hello_txt",      // names are case-sensitive
        "zeta_raw",
        "all_bytes_bin_",
        "double_dot_name_txt",
        "~~~~",           // after every name
        "AAAA",           // before every name
    };

    for (const char* name : unknownNames)
    {
        const quelm::ResourceData found = quelm::findResource (name);
        EXPECT_EQ (found.data, nullptr) << '"' << name << '"';
        EXPECT_EQ (found.size, 0u) << '"' << name << '"';
    }

    // A null name is accepted and gives the same empty result as an unknown name.
    const quelm::ResourceData none = quelm::findResource (nullptr);
    EXPECT_EQ (none.data, nullptr);
    EXPECT_EQ (none.size, 0u);
}

} // namespace

