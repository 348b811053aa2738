# The compile definitions that select the vector paths of VOREL_VECTOR_PATHS
# (src/simd/vector_paths.h) for `target`, with the given scope (PUBLIC where
# tests and benchmarks must see the same paths as the target itself).
function(vorel_set_vector_paths target scope)
    if(VOREL_VECTOR_PATHS STREQUAL "portable")
        target_compile_definitions(${target} ${scope} VOREL_PORTABLE)
    elseif(VOREL_VECTOR_PATHS STREQUAL "sse2")
        target_compile_definitions(${target} ${scope} VOREL_NO_AVX2)
    elseif(NOT VOREL_VECTOR_PATHS STREQUAL "all")
        message(FATAL_ERROR "VOREL_VECTOR_PATHS must be all, sse2 or portable, not ${VOREL_VECTOR_PATHS}")
    endif()
endfunction()
