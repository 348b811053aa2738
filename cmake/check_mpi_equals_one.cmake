# `vorel evaluate -s optimal` under mpirun with RANKS ranks prints what one
# process prints (the figures as JSON and the first guess, elapsed time aside).
string(REPLACE "@@" ";" game "${GAME}")
execute_process(COMMAND ${PROGRAM} evaluate ${game} -s optimal --quiet --json -j 1 OUTPUT_VARIABLE one RESULT_VARIABLE one_rc)
execute_process(COMMAND ${MPIEXEC} --allow-run-as-root --oversubscribe -np ${RANKS} ${PROGRAM} evaluate ${game} -s optimal
                        --quiet --json -j 1
                OUTPUT_VARIABLE many RESULT_VARIABLE many_rc ERROR_VARIABLE many_err)
file(WRITE ${CAPTURE}.one ${one})
file(WRITE ${CAPTURE}.many ${many})
if(NOT one_rc EQUAL 0 OR NOT many_rc EQUAL 0)
    message(FATAL_ERROR "exit status ${one_rc} alone, ${many_rc} on ${RANKS} ranks: ${many_err}")
endif()
string(REGEX REPLACE "\"elapsed_seconds\": [0-9.]+" "" one "${one}")
string(REGEX REPLACE "\"elapsed_seconds\": [0-9.]+" "" many "${many}")
if(NOT one STREQUAL many)
    message(FATAL_ERROR "one process:\n${one}\n${RANKS} ranks:\n${many}")
endif()
