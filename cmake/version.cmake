# The one version number is the project's (project(VERSION) in the top
# CMakeLists.txt). This writes it into vorel_version.h, which the public header
# includes and which is installed beside it; the shared library's file version,
# the package version file, vorel.pc and the packages take it from the same
# place.
foreach(part MAJOR MINOR PATCH)
    set(VOREL_VERSION_${part} "${PROJECT_VERSION_${part}}")
    if(VOREL_VERSION_${part} STREQUAL "")
        set(VOREL_VERSION_${part} 0)
    endif()
endforeach()
set(VOREL_GENERATED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/generated/include)
configure_file(${PROJECT_SOURCE_DIR}/cmake/vorel_version.h.in ${VOREL_GENERATED_INCLUDE_DIR}/vorel_version.h @ONLY)
