# JUCE, compiled once.
#
# JUCE's CMake modules are interface libraries: every target that links one
# compiles the module sources again. `quelm_juce` compiles them once into a
# static library and hands their include paths and compile definitions to
# whatever links it (the plug-in formats, the tests, the tools). Only the
# per-format plug-in wrappers are compiled by juce_add_plugin itself.
#
# Debian's juce-modules-source strips the bundled zlib, libpng, libjpeg, FLAC
# and Ogg Vorbis code: the first three come from the system, the two audio
# codecs are switched off.

find_package(JUCE 7.0.5 CONFIG REQUIRED)

# The VST2 interface comes from fst-dev through pluginterfaces/vst2.x, whose values
# QuelmVst2Values checks.
juce_set_vst2_sdk_path("${PROJECT_SOURCE_DIR}")
include(QuelmVst2Values)

add_library(quelm_juce STATIC)

target_link_libraries(quelm_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_formats
        juce::juce_audio_processors
    PUBLIC
        juce_vst2_sdk
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS)

target_compile_definitions(quelm_juce PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    # The headless host and the deliverable tests load the real plug-ins.
    # The VST3 wrapper includes the VST3 SDK headers-only when hosting is on,
    # so both live in one binary without clashing.
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_VST=1
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_PLUGINHOST_LV2=0)

quelm_set_framework_compile_options(quelm_juce)
add_dependencies(quelm_juce quelm_vst2_values)

# Hand the modules' include paths and definitions (JUCE_MODULE_AVAILABLE_*,
# the global-settings flag, the options above) to everything that links us.
target_include_directories(quelm_juce INTERFACE
    $<TARGET_PROPERTY:quelm_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(quelm_juce INTERFACE
    $<TARGET_PROPERTY:quelm_juce,COMPILE_DEFINITIONS>)
