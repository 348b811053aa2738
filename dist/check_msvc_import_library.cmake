# The Microsoft-syntax export file makes a working import library: lld-link,
# which reads module-definition files as Microsoft's lib does, makes one from
# it; each of its symbols imports a name that vorel.dll exports; and programs
# linked against it alone (the engine's round, the strategy functions) run
# against the DLL under wine.
#   DEF, LLD_LINK, READOBJ, OBJDUMP, CC, INCLUDES (@@-list), LIBRARY (the DLL),
#   CONSUMER (the C source), STRATEGIES_CONSUMER (the C89 strategy program),
#   VERSION, WORK (scratch folder)
# Wine's output goes through a file: its helper processes keep pipes open.
foreach(tool LLD_LINK READOBJ)
    if(NOT ${tool} OR ${tool} MATCHES "NOTFOUND$")
        message(FATAL_ERROR "${tool} not found: `sh scripts/install-deps.sh test` installs lld-14 and llvm-14")
    endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${ARGN}: exit status ${rc}\n${out}${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

# With a .def file and no objects, lld-link writes only the import library.
run(${LLD_LINK} /nologo /machine:x86 /def:${DEF} /out:${WORK}/vorel.dll)
run(${READOBJ} ${WORK}/vorel.lib)
string(REGEX MATCHALL "Name type: [a-z]+\nSymbol: [^\n]+\nSymbol: [^\n]+" imports "${out}")
set(expected "")
foreach(i RANGE 1 6)
    # "name": the loader looks up the symbol's own name, _tavN@16, in the DLL.
    list(APPEND expected "Name type: name\nSymbol: __imp__tav${i}@16\nSymbol: _tav${i}@16")
endforeach()
foreach(export vorel_game_create@16 vorel_game_free@4 vorel_game_shape@16 vorel_strategy_count@0
               vorel_strategy_name@4 vorel_strategy_id@4 vorel_choose_guess@20 vorel_auto_guess@16 vorel_evaluate@16
               vorel_tree_json@20 vorel_tree_file@12 vorel_error_text@4)
    list(APPEND expected "Name type: name\nSymbol: __imp__${export}\nSymbol: _${export}")
endforeach()
list(SORT expected)
list(SORT imports)
if(NOT imports STREQUAL expected)
    message(FATAL_ERROR "unexpected import symbols:\n${imports}\nexpected:\n${expected}")
endif()

string(REPLACE "@@" ";" INCLUDES "${INCLUDES}")
list(TRANSFORM INCLUDES PREPEND -I)
run(${CC} -std=c99 -Wall -Wextra -Werror ${INCLUDES} "-DVOREL_EXPECTED_VERSION=\"${VERSION}\"" ${CONSUMER}
    ${WORK}/vorel.lib -static -o ${WORK}/consumer.exe)
run(${OBJDUMP} -p ${WORK}/consumer.exe)
string(REGEX MATCHALL "[ \t][0-9]+[ \t]+_?tav[0-9][^\n]*" entries "${out}")
if(NOT entries MATCHES "_tav1@16" OR entries MATCHES "[ \t]tav[0-9]")
    message(FATAL_ERROR "the program does not import the decorated names:\n${entries}")
endif()
run(${CC} -std=c89 -pedantic-errors -Wall -Wextra -Werror ${INCLUDES} ${STRATEGIES_CONSUMER} ${WORK}/vorel.lib -static
    -o ${WORK}/strategies_consumer.exe)
file(COPY ${LIBRARY} DESTINATION ${WORK})
execute_process(COMMAND wine strategies_consumer.exe WORKING_DIRECTORY ${WORK}
                OUTPUT_FILE ${WORK}/strategies_consumer.out ERROR_FILE ${WORK}/strategies_consumer.err RESULT_VARIABLE rc)
file(READ ${WORK}/strategies_consumer.out out)
string(REPLACE "\r" "" out "${out}")
if(NOT rc EQUAL 0 OR NOT out MATCHES "strategies consumer: ok\n")
    message(FATAL_ERROR "the C89 strategy program linked against the import library failed (${rc}):\n${out}")
endif()
execute_process(COMMAND wine consumer.exe --game WORKING_DIRECTORY ${WORK}
                OUTPUT_FILE ${WORK}/consumer.out ERROR_FILE ${WORK}/consumer.err RESULT_VARIABLE rc)
file(READ ${WORK}/consumer.out out)
file(READ ${WORK}/consumer.err err)
string(REPLACE "\r" "" out "${out}${err}")
message("${out}")
if(NOT rc EQUAL 0 OR NOT out MATCHES "consumer: ok\n")
    message(FATAL_ERROR "the program linked against the import library failed (exit status ${rc})")
endif()
