# vorel.dll exports exactly its names (plain and decorated, one address per
# pair) and imports only system DLLs.
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "objdump failed on ${LIBRARY}")
endif()
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(\t\\[ *[0-9]+\\] [^\n]+\n)+" table "${dump}")
# Square brackets would keep CMake from splitting the list: drop them first.
string(REGEX REPLACE "[][]" " " table "${table}")
string(REGEX MATCHALL "\t +[0-9]+ +[A-Za-z_@0-9]+" entries "${table}")
set(names "")
foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^\t +[0-9]+ +" "" name "${entry}")
    list(APPEND names ${name})
endforeach()
list(SORT names)
set(expected "")
foreach(i RANGE 1 6)
    list(APPEND expected "_tav${i}@16" "tav${i}")
endforeach()
# The strategy library's C interface (vorel_strategies.h), with the bytes of
# arguments each pops.
foreach(export vorel_game_create@16 vorel_game_free@4 vorel_game_shape@16 vorel_strategy_count@0
               vorel_strategy_name@4 vorel_strategy_id@4 vorel_choose_guess@20 vorel_auto_guess@16 vorel_evaluate@16
               vorel_tree_json@20 vorel_tree_file@12 vorel_error_text@4)
    string(REGEX REPLACE "@[0-9]+$" "" plain "${export}")
    list(APPEND expected "_${export}" "${plain}")
endforeach()
list(SORT expected)
if(NOT names STREQUAL expected)
    message(FATAL_ERROR "unexpected exports: ${names}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
foreach(import IN LISTS imports)
    string(TOLOWER "${import}" lowered)
    if(NOT lowered MATCHES "dll name: (kernel32|msvcrt)\\.dll")
        message(FATAL_ERROR "non-system import: ${import}")
    endif()
endforeach()
