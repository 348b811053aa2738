# With randomness off the engine's proposal depends only on the answers so
# far, so walking the decision tree must give exactly the figures of playing
# every game in turn.
#   PROGRAM, EMULATOR, GAME (;-list of game options), STRATEGIES, CAPTURE, JOBS (of the
#   walk; 2 unless given)
if(NOT CAPTURE)
    message(FATAL_ERROR "CAPTURE (a path prefix for the output files) is not set")
endif()
# Lists arrive joined by @@ (a ; would not survive the test command line).
foreach(list_variable STRATEGIES GAME)
    string(REPLACE "@@" ";" ${list_variable} "${${list_variable}}")
endforeach()
if(NOT JOBS)
    set(JOBS 2)
endif()
foreach(strategy IN LISTS STRATEGIES)
    set(figures "")
    foreach(flag --jobs=${JOBS} --one-by-one)
        # Output goes through files: wine's helpers keep pipes open for seconds.
        execute_process(COMMAND ${EMULATOR} ${PROGRAM} evaluate ${GAME} -s ${strategy} --json --quiet ${flag}
                        OUTPUT_FILE ${CAPTURE}.out ERROR_FILE ${CAPTURE}.err RESULT_VARIABLE rc)
        file(READ ${CAPTURE}.out json)
        file(READ ${CAPTURE}.err err)
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "${strategy} ${flag}: exit code ${rc}\n${err}")
        endif()
        string(REGEX REPLACE ", \"elapsed_seconds\": [0-9.]+" "" json "${json}")
        list(APPEND figures "${json}")
    endforeach()
    list(GET figures 0 walked)
    list(GET figures 1 played)
    if(NOT walked STREQUAL played)
        message(FATAL_ERROR "${strategy}: the tree walk gives\n${walked}\nplaying each game gives\n${played}")
    endif()
endforeach()
