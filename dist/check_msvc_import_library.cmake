# The Microsoft-syntax export file makes a working import library: lld-link,
# which reads module-definition files as Microsoft's lib does, makes one from
# it; each of its symbols imports a name that vorel.dll exports; and a program
# linked against it alone plays its round against the DLL under wine.
#   DEF, LLD_LINK, READOBJ, OBJDUMP, CC, INCLUDES (@@-list), LIBRARY (the DLL),
#   CONSUMER (the C source), VERSION, WORK (scratch folder)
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
file(COPY ${LIBRARY} DESTINATION ${WORK})
execute_process(COMMAND wine consumer.exe --game WORKING_DIRECTORY ${WORK}
                OUTPUT_FILE ${WORK}/consumer.out ERROR_FILE ${WORK}/consumer.err RESULT_VARIABLE rc)
file(READ ${WORK}/consumer.out out)
file(READ ${WORK}/consumer.err err)
string(REPLACE "\r" "" out "${out}${err}")
message("${out}")
if(NOT rc EQUAL 0 OR NOT out MATCHES "consumer: ok\n")
    message(FATAL_ERROR "the program linked against the import library failed (exit status ${rc})")
endif()
