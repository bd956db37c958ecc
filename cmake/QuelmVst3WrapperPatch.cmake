# The VST3 wrapper compiled from a patched copy of the framework's own sources.
#
# Debian's JUCE is not ours to edit in place. The files plugin/patches/juce-vst3-wrapper.patch
# touches are copied into the build tree when the build is configured, the patch is applied
# to the copies (exactly: no fuzz), and the VST3 deliverable compiles its wrapper from them:
#   <build>/juce-patched/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp
#   <build>/juce-patched/juce_audio_processors/format_types/juce_VST3Common.h
# The header is found before the framework's own because the wrapper includes it by its
# module path and the copies' folder comes first on the VST3 target's include path. The
# framework compiled into quelm_juce keeps the original header: its hosting code includes
# it too but never instantiates the client-side buffer mapping the patch changes.
#
# If the patch no longer applies (another JUCE), configuring stops: check whether that
# JUCE has the mends and drop the patch's hunks it has, or refresh them.

find_program(QUELM_PATCH_PROGRAM patch)
if(NOT QUELM_PATCH_PROGRAM)
    message(FATAL_ERROR "The 'patch' program is needed to build the VST3 wrapper (Debian package: patch)")
endif()

set(QUELM_VST3_WRAPPER_PATCH "${PROJECT_SOURCE_DIR}/plugin/patches/juce-vst3-wrapper.patch")

function(quelm_use_patched_vst3_wrapper plugin_target)
    set(patch_file "${QUELM_VST3_WRAPPER_PATCH}")
    set(files
        juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp
        juce_audio_processors/format_types/juce_VST3Common.h)
    set(work_dir "${PROJECT_BINARY_DIR}/juce-patch-work")
    set(patched_dir "${PROJECT_BINARY_DIR}/juce-patched")

    # Patched afresh on every configure, copied over only when the result differs, so an
    # unchanged patch does not rebuild the wrapper.
    file(REMOVE_RECURSE "${work_dir}")
    foreach(file IN LISTS files)
        get_filename_component(folder "${file}" DIRECTORY)
        file(COPY "${JUCE_MODULES_DIR}/${file}" DESTINATION "${work_dir}/${folder}")
        set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${JUCE_MODULES_DIR}/${file}")
    endforeach()
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch_file}")

    execute_process(
        COMMAND "${QUELM_PATCH_PROGRAM}" -p1 --batch --forward --fuzz=0 --no-backup-if-mismatch
                --reject-file=- --input "${patch_file}"
        WORKING_DIRECTORY "${work_dir}"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR
            "${patch_file} no longer applies to the framework in ${JUCE_MODULES_DIR} (JUCE ${JUCE_VERSION}):\n"
            "${output}\n"
            "Check whether this JUCE carries the patch's mends and drop or refresh its hunks.")
    endif()

    foreach(file IN LISTS files)
        get_filename_component(folder "${file}" DIRECTORY)
        file(MAKE_DIRECTORY "${patched_dir}/${folder}")
        file(COPY_FILE "${work_dir}/${file}" "${patched_dir}/${file}" ONLY_IF_DIFFERENT)
    endforeach()
    file(REMOVE_RECURSE "${work_dir}")

    # The wrapper target takes its sources from the framework's VST3 client library:
    # the original wrapper is swapped for the copy there.
    set(client juce_audio_plugin_client_VST3)
    set(wrapper "${patched_dir}/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp")
    get_target_property(sources ${client} INTERFACE_SOURCES)
    list(FILTER sources EXCLUDE REGEX "/juce_audio_plugin_client_VST3\\.cpp$")
    get_target_property(unchanged ${client} INTERFACE_SOURCES)
    if(sources STREQUAL unchanged)
        message(FATAL_ERROR "The framework's VST3 client library no longer lists juce_audio_plugin_client_VST3.cpp")
    endif()
    set_property(TARGET ${client} PROPERTY INTERFACE_SOURCES ${sources} "${wrapper}")

    target_include_directories(${plugin_target}_VST3 BEFORE PRIVATE "${patched_dir}")
    # The copy's own includes ("../utility/...") still name the framework's folder.
    set_property(SOURCE "${wrapper}" TARGET_DIRECTORY ${plugin_target}_VST3 APPEND PROPERTY COMPILE_OPTIONS
        -iquote "${JUCE_MODULES_DIR}/juce_audio_plugin_client/VST3")
endfunction()
