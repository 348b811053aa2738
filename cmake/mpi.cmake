# The optimal search over the ranks of an MPI job (VOREL_MPI, the `mpi`
# preset): the strategy library talks to the other ranks, the program
# starts and ends MPI, and the tests run it under mpirun with 1 to 4 ranks
# against the one-process result.
find_package(MPI REQUIRED COMPONENTS CXX)
target_link_libraries(vorel_strategy_library PRIVATE MPI::MPI_CXX)
target_compile_definitions(vorel_strategy_library PRIVATE VOREL_MPI=1)

function(vorel_add_mpi_tests)
    if(NOT TARGET vorel_app)
        return()
    endif()
    target_sources(vorel_app PRIVATE ${PROJECT_SOURCE_DIR}/app/mpi_session.cpp)
    target_link_libraries(vorel_app PRIVATE MPI::MPI_CXX)
    # Game, guess limit: 4x4 with a cap that changes the tree, 4x5 repeat 3,
    # 4x6 repeat 1.
    foreach(game "4@4@4@100" "4@4@4@4" "4@5@3@100" "4@6@1@100")
        string(REPLACE "@" ";" g "${game}")
        list(GET g 0 n)
        list(GET g 1 q)
        list(GET g 2 k)
        list(GET g 3 limit)
        foreach(ranks 2 3 4)
            add_test(NAME mpi_optimal_${n}x${q}_k${k}_limit${limit}_ranks${ranks}
                     COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:vorel_app> -DMPIEXEC=${MPIEXEC_EXECUTABLE}
                             -DRANKS=${ranks} "-DGAME=-n@@${n}@@-q@@${q}@@-k@@${k}@@--limit@@${limit}"
                             -DCAPTURE=${CMAKE_CURRENT_BINARY_DIR}/mpi_${n}x${q}_k${k}_${limit}_${ranks}
                             -P ${PROJECT_SOURCE_DIR}/cmake/check_mpi_equals_one.cmake)
        endforeach()
    endforeach()
endfunction()
