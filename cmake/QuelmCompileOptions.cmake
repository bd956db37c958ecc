# Compile settings shared by every QUELM target.
#
# The DSP code relies on exact single-precision rounding: every multiply-add
# rounds twice, and nothing may be reassociated. So no fast-math and no
# floating-point contraction, on the x86-64 baseline (SSE2, no -march=native).

function(quelm_set_compile_options target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wno-unused-parameter
        -ffp-contract=off
        -fno-fast-math
        -msse2)
    set_target_properties(${target} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# Framework code compiled inside our build (JUCE modules, plug-in wrappers):
# the same floating-point rules and hidden symbols as our own code, without
# our warning set, which is not meant for code we do not maintain. Sections
# per function let the plug-in link drop framework code it never calls.
function(quelm_set_framework_compile_options target)
    target_compile_options(${target} PRIVATE
        -w
        -ffunction-sections
        -fdata-sections
        -ffp-contract=off
        -fno-fast-math
        -msse2)
    set_target_properties(${target} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        C_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()
