# The tree text of vorel_tree_json equals the JSON tree `vorel evaluate --tree -`
# writes, byte for byte, for each strategy and game given.
#   CONSUMER (vorel_strategies_consumer), APP (vorel), EMULATOR (may be
#   empty), CASES (@@-list of STRATEGY:POSITIONS:COLOURS), WORK (scratch folder)
# Output goes through files: wine's helper processes keep pipes open.
file(MAKE_DIRECTORY ${WORK})
string(REPLACE "@@" ";" CASES "${CASES}")
foreach(case IN LISTS CASES)
    string(REPLACE ":" ";" fields "${case}")
    list(GET fields 0 strategy)
    list(GET fields 1 n)
    list(GET fields 2 q)
    set(base ${WORK}/${strategy}-${n}x${q})
    execute_process(COMMAND ${EMULATOR} ${CONSUMER} --print-tree ${strategy} ${n} ${q}
                    OUTPUT_FILE ${base}.library.json ERROR_FILE ${base}.library.err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        file(READ ${base}.library.err err)
        message(FATAL_ERROR "${case}: the consumer failed (${rc}): ${err}")
    endif()
    execute_process(COMMAND ${EMULATOR} ${APP} evaluate -n ${n} -q ${q} --strategy ${strategy} --tree - --quiet
                    OUTPUT_FILE ${base}.app.json ERROR_FILE ${base}.app.err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        file(READ ${base}.app.err err)
        message(FATAL_ERROR "${case}: vorel evaluate failed (${rc}): ${err}")
    endif()
    file(READ ${base}.library.json library)
    file(READ ${base}.app.json app)
    string(REPLACE "\r\n" "\n" library "${library}")
    string(REPLACE "\r\n" "\n" app "${app}")
    if(NOT library STREQUAL app)
        message(FATAL_ERROR "${case}: the trees differ: ${base}.library.json, ${base}.app.json")
    endif()
endforeach()
