# Sanitizer builds, for every target (JUCE, the deliverables, tests, tools):
#
#   -DQUELM_SANITIZE=address   AddressSanitizer and UndefinedBehaviorSanitizer
#   -DQUELM_SANITIZE=thread    ThreadSanitizer
#
# CMakePresets.json has a configure, build and test preset for each ("asan", "tsan").
# Any finding stops the program, so a test with a finding fails. The RealtimeSanitizer
# test is not built in these trees: its runtime cannot share a program with another
# sanitizer's.

set(QUELM_SANITIZE "" CACHE STRING "Sanitizer build: empty, address (with undefined) or thread")
set_property(CACHE QUELM_SANITIZE PROPERTY STRINGS "" address thread)

if(QUELM_SANITIZE STREQUAL "address")
    set(quelm_sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(QUELM_SANITIZE STREQUAL "thread")
    set(quelm_sanitizer_flags -fsanitize=thread)
elseif(NOT QUELM_SANITIZE STREQUAL "")
    message(FATAL_ERROR "QUELM_SANITIZE must be empty, address or thread, not '${QUELM_SANITIZE}'")
endif()

if(quelm_sanitizer_flags)
    add_compile_options(${quelm_sanitizer_flags} -fno-omit-frame-pointer -g)
    add_link_options(${quelm_sanitizer_flags})
endif()
