# Makes vorel.1 from the program's own help: help2man turns `vorel --help`
# and `vorel --version` into the page, and a COMMANDS section is added with
# the help of every command that `vorel --help` lists, so the page follows the
# program without being written twice.
#   PROGRAM (the built vorel), HELP2MAN, OUTPUT (vorel.1), LICENSE_PATH (where
#   the licence is installed, under the prefix), WORK (scratch folder)
get_filename_component(bin_dir ${PROGRAM} DIRECTORY)
get_filename_component(program_name ${PROGRAM} NAME)
file(MAKE_DIRECTORY ${WORK})
# Run by its bare name from PATH, so that the usage lines say `vorel`, not
# the build folder's path.
set(path_env "PATH=${bin_dir}:$ENV{PATH}")

function(help_of output)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${path_env} ${program_name} ${ARGN} --help
                    OUTPUT_VARIABLE text RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "`vorel ${ARGN} --help` failed with exit status ${rc}")
    endif()
    set(${output} "${text}" PARENT_SCOPE)
endfunction()

# The lines of a text as a list. Semicolons and square brackets would upset
# CMake's list splitting, so they travel as placeholders that lines_restore
# puts back.
function(split_lines text output)
    string(REPLACE ";" "@SEMICOLON@" text "${text}")
    string(REPLACE "[" "@OPEN@" text "${text}")
    string(REPLACE "]" "@CLOSE@" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(${output} "${lines}" PARENT_SCOPE)
endfunction()

function(restore_line line output)
    string(REPLACE "@SEMICOLON@" ";" line "${line}")
    string(REPLACE "@OPEN@" "[" line "${line}")
    string(REPLACE "@CLOSE@" "]" line "${line}")
    set(${output} "${line}" PARENT_SCOPE)
endfunction()

# The command names: the first word of each line of the section whose heading
# ends in "commands:", up to the next blank line.
function(command_names help output)
    split_lines("${help}" lines)
    set(names "")
    set(inside FALSE)
    foreach(line IN LISTS lines)
        if(line MATCHES "^[A-Za-z ]*[Cc]ommands:$")
            set(inside TRUE)
        elseif(inside AND line MATCHES "^ +([a-z][a-z0-9-]*)( |$)")
            list(APPEND names ${CMAKE_MATCH_1})
        elseif(inside AND line STREQUAL "")
            set(inside FALSE)
        endif()
    endforeach()
    set(${output} ${names} PARENT_SCOPE)
endfunction()

# One line of help as roff: escapes first; option lines become tagged
# paragraphs, other indented lines (examples) keep their line, headings are
# set in bold, and a blank line starts a new paragraph.
function(roff_line line output)
    restore_line("${line}" line)
    string(REPLACE "\\" "\\e" line "${line}")
    if(line MATCHES "^ +(-[^ ]*( [^ ]+)*)(  +(.*))?$")
        string(REPLACE "-" "\\-" names "${CMAKE_MATCH_1}")
        set(text ".TP\n\\fB${names}\\fR\n\\&${CMAKE_MATCH_4}\n")
    elseif(line MATCHES "^ +([^ ].*)$")
        set(text ".br\n\\&  ${CMAKE_MATCH_1}\n")
    elseif(line STREQUAL "")
        set(text ".PP\n")
    elseif(line MATCHES ":$")
        set(text ".br\n\\fB\\&${line}\\fR\n.br\n")
    else()
        set(text ".br\n\\&${line}\n")
    endif()
    set(${output} "${text}" PARENT_SCOPE)
endfunction()

help_of(top)
command_names("${top}" commands)
if(NOT commands)
    message(FATAL_ERROR "`vorel --help` lists no commands")
endif()
set(include_text "[COMMANDS]\n")
foreach(command IN LISTS commands)
    help_of(help ${command})
    string(APPEND include_text ".SS \"vorel ${command}\"\n")
    split_lines("${help}" lines)
    foreach(line IN LISTS lines)
        roff_line("${line}" text)
        string(APPEND include_text "${text}")
    endforeach()
endforeach()
string(APPEND include_text "\n[SEE ALSO]\nThe README of the source tree: building, the library's interface for front-end\nauthors, and the JSON and tree files of \\fBvorel evaluate\\fR.\n")
string(APPEND include_text "\n[COPYRIGHT]\nCopyright (c) 2026 the vorel developers. MIT licence: see ${LICENSE_PATH} under the installation prefix.\n")
file(WRITE ${WORK}/commands.h2m "${include_text}")

set(name "a code-breaking game on the vorel engine")
if(top MATCHES "^vorel: ([^\n]+)")
    set(name "${CMAKE_MATCH_1}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${path_env}
                ${HELP2MAN} --no-info --section=1 --name=${name} --include=${WORK}/commands.h2m
                --output=${OUTPUT} ${program_name}
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "help2man failed: ${err}")
endif()
