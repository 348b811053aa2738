# Runs the program once with piped input and checks what it printed.
#   PROGRAM, EMULATOR (may be empty), ARGS (a ;-list), INPUT (a file, may be
#   empty), EXPECT_RC, EXPECT (;-list of regexes for stdout), EXPECT_ERROR (a
#   regex for stderr; a bad-input error must be exactly one line).
# Output goes through files: wine's helper processes keep pipes open for
# seconds after the program has ended.
include(${CMAKE_CURRENT_LIST_DIR}/script_arguments.cmake)
if(INPUT)
    set(input_option INPUT_FILE ${INPUT})
else()
    set(input_option INPUT_FILE /dev/null)
endif()
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGS} ${input_option}
                OUTPUT_FILE ${CAPTURE}.out ERROR_FILE ${CAPTURE}.err RESULT_VARIABLE rc)
file(READ ${CAPTURE}.out out)
file(READ ${CAPTURE}.err err)
string(REPLACE "\r\n" "\n" out "${out}")
string(REPLACE "\r\n" "\n" err "${err}")
set(shown "--- stdout:\n${out}--- stderr:\n${err}---")
if(NOT "${rc}" STREQUAL "${EXPECT_RC}")
    message(FATAL_ERROR "exit code ${rc}, expected ${EXPECT_RC}\n${shown}")
endif()
foreach(pattern IN LISTS EXPECT)
    if(NOT out MATCHES "${pattern}")
        message(FATAL_ERROR "stdout does not match '${pattern}'\n${shown}")
    endif()
endforeach()
if(DEFINED EXPECT_ERROR)
    if(NOT err MATCHES "^vorel: error: [^\n]*${EXPECT_ERROR}[^\n]*\n$")
        message(FATAL_ERROR "stderr is not one error line matching '${EXPECT_ERROR}'\n${shown}")
    endif()
endif()
