function(vorel_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                           -Wcast-align -Wunused -Woverloaded-virtual -Wnull-dereference)
    if(VOREL_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
