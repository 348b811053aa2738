# The prelude every test script shares: a capture path must be given, and
# list arguments arrive joined by @@ (a ; would not survive the test command line).
if(NOT CAPTURE)
    message(FATAL_ERROR "CAPTURE (a path prefix for the output files) is not set")
endif()
foreach(list_variable ARGS EXPECT REJECT ENV STRATEGIES GAME)
    if(DEFINED ${list_variable})
        string(REPLACE "@@" ";" ${list_variable} "${${list_variable}}")
    endif()
endforeach()
