# Runs one example and checks that it ends well and prints what it should.
#   COMMAND (a list joined by @@), EXPECT (a regular expression); with FAILS,
#   the example must fail instead, with a message matching EXPECT on either
#   stream and no Python traceback.
string(REPLACE "@@" ";" COMMAND "${COMMAND}")
execute_process(COMMAND ${COMMAND} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
message("${out}${err}")
if(FAILS)
    if(rc EQUAL 0 OR NOT "${out}${err}" MATCHES "${EXPECT}" OR err MATCHES "Traceback")
        message(FATAL_ERROR "expected a failure with a message matching ${EXPECT} (exit status ${rc})")
    endif()
    return()
endif()
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "exit status ${rc}")
endif()
if(NOT out MATCHES "${EXPECT}")
    message(FATAL_ERROR "the output does not match: ${EXPECT}")
endif()
