# The native library exports exactly the six entry points and the strategy
# functions, and carries a SONAME.
execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(names "")
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" name "${line}")
    list(APPEND names ${name})
endforeach()
list(SORT names)
# The strategy library's C interface (vorel_strategies.h) beside them.
set(expected tav1 tav2 tav3 tav4 tav5 tav6 vorel_auto_guess vorel_choose_guess vorel_error_text vorel_evaluate vorel_game_create
    vorel_game_free vorel_game_shape vorel_strategy_count vorel_strategy_id vorel_strategy_name vorel_tree_file
    vorel_tree_json)
list(SORT expected)
if(NOT names STREQUAL expected)
    message(FATAL_ERROR "unexpected exports: ${names}")
endif()
execute_process(COMMAND objdump -p ${LIBRARY} OUTPUT_VARIABLE dynamic)
if(NOT dynamic MATCHES "SONAME +libvorel\\.so\\.[0-9]+")
    message(FATAL_ERROR "no SONAME in ${LIBRARY}")
endif()
