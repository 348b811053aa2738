# The figures of `vorel evaluate` for every deterministic strategy on a small
# game: a signature of the engine's behaviour that must be the same on every
# platform (natively and the Windows build under wine).
#   PROGRAM, EMULATOR, GOLDEN (file with the expected lines), ACTUAL (where to
#   write what was seen), STRATEGIES, GAME (;-list of game options)
# Output goes through files: wine's helper processes keep pipes open for
# seconds after the program has ended.
include(${CMAKE_CURRENT_LIST_DIR}/script_arguments.cmake)
set(seen "")
foreach(strategy IN LISTS STRATEGIES)
    execute_process(COMMAND ${EMULATOR} ${PROGRAM} evaluate ${GAME} -s ${strategy} --json --quiet --limit 30
                    OUTPUT_FILE ${CAPTURE}.out ERROR_FILE ${CAPTURE}.err RESULT_VARIABLE rc)
    file(READ ${CAPTURE}.out json)
    file(READ ${CAPTURE}.err err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${strategy}: exit code ${rc}\n${err}")
    endif()
    string(REGEX REPLACE ", \"elapsed_seconds\": [0-9.]+" "" json "${json}")
    string(REPLACE "\r" "" json "${json}")
    string(APPEND seen "${json}")
endforeach()
file(WRITE ${ACTUAL} "${seen}")
# A missing golden file fails the test: the signature is only worth anything
# when it is compared. To refresh it, copy ACTUAL over GOLDEN.
if(NOT EXISTS ${GOLDEN})
    message(FATAL_ERROR "the signature file ${GOLDEN} is missing; what this build gives is in ${ACTUAL}")
endif()
file(READ ${GOLDEN} expected)
if(NOT seen STREQUAL expected)
    message(FATAL_ERROR "evaluation figures differ from ${GOLDEN}:\n${seen}\n(written to ${ACTUAL})")
endif()
