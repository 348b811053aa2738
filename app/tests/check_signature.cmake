# The figures of `vorel evaluate` for every deterministic strategy on a small
# game: a signature of the engine's behaviour that must be the same on every
# platform (natively and the Windows build under wine).
#   PROGRAM, EMULATOR, GOLDEN (file with the expected lines), ACTUAL (where to
#   write what was seen), STRATEGIES, GAME (;-list of game options)
# Lists arrive joined by @@ (a ; would not survive the test command line).
foreach(list_variable ARGS EXPECT STRATEGIES GAME)
    if(DEFINED ${list_variable})
        string(REPLACE "@@" ";" ${list_variable} "${${list_variable}}")
    endif()
endforeach()
set(seen "")
foreach(strategy IN LISTS STRATEGIES)
    execute_process(COMMAND ${EMULATOR} ${PROGRAM} evaluate ${GAME} -s ${strategy} --json --quiet --limit 30
                    OUTPUT_VARIABLE json ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${strategy}: exit code ${rc}\n${err}")
    endif()
    string(REGEX REPLACE ", \"elapsed_seconds\": [0-9.]+" "" json "${json}")
    string(REPLACE "\r" "" json "${json}")
    string(APPEND seen "${json}")
endforeach()
file(WRITE ${ACTUAL} "${seen}")
file(READ ${GOLDEN} expected)
if(NOT seen STREQUAL expected)
    message(FATAL_ERROR "evaluation figures differ from ${GOLDEN}:\n${seen}\n(written to ${ACTUAL})")
endif()
