# Runs quelm-host --screenshot with no X display and expects a clear failure:
# exit status 1 (a signal would come back as its name), the no-display message
# on the error output, and no picture written.
#   cmake -DHOST=quelm-host -DPLUGIN=QUELM.vst3|QUELM.so -DSCREENSHOT=out.png -P ScreenshotWithoutDisplay.cmake
unset(ENV{DISPLAY})
file(REMOVE "${SCREENSHOT}")

execute_process(
    COMMAND "${HOST}" "${PLUGIN}" --screenshot "${SCREENSHOT}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE error
    TIMEOUT 60)

if(NOT result STREQUAL "1")
    message(FATAL_ERROR "expected exit status 1 without a display, got '${result}'\n${output}\n${error}")
endif()
if(NOT error MATCHES "no X display to open the editor on")
    message(FATAL_ERROR "expected the no-display message on the error output, got:\n${error}")
endif()
if(EXISTS "${SCREENSHOT}")
    message(FATAL_ERROR "a picture was written without a display: ${SCREENSHOT}")
endif()
