# Installation and packages for front-end authors.
#
#   <prefix>/include/vorel.h, vorel_version.h      the public C interface
#   <prefix>/include/vorel_strategies.h            the strategy library from C
#                                                  (in the shared library and DLL)
#   <prefix>/include/vorel/strategy_library.hpp,   the strategy library (C++,
#       lib/libvorel_strategy_library.a            static): vorel::strategy_library
#   <prefix>/lib/libvorel.so[.0[.x.y.z]]           natively, with its SONAME links
#   <prefix>/bin/vorel.dll, lib/libvorel.dll.a,    on Windows: the DLL, its import
#       lib/vorel.def, README-dll.txt              library, export file and notes
#   <prefix>/lib/cmake/vorel/                      find_package(vorel): vorel::vorel
#                                                  and vorel::strategy_library
#   <prefix>/lib/pkgconfig/vorel.pc                pkg-config, relocatable
#   <prefix>/bin/vorel[.exe]                       the terminal front end, when built
#
# Every path inside the package files is relative to where they lie, so an
# installed tree may be moved or unpacked anywhere.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VOREL_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vorel)

install(TARGETS vorel EXPORT vorel_targets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/vorel.h ${VOREL_GENERATED_INCLUDE_DIR}/vorel_version.h
    ${PROJECT_SOURCE_DIR}/include/vorel_strategies.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The strategy library for C++ front ends: vorel::strategy_library.
install(TARGETS vorel_strategy_library EXPORT vorel_targets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/vorel/strategy_library.hpp DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vorel)

# The terminal front end (app/, target vorel_app), when it is built.
# Installed, it finds the library relative to itself, so the tree stays
# movable (on Windows the DLL sits beside it in bin/).
if(VOREL_BUILD_APP)
    if(NOT WIN32)
        file(RELATIVE_PATH VOREL_BIN_TO_LIB /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_LIBDIR})
        set_property(TARGET vorel_app APPEND PROPERTY INSTALL_RPATH "$ORIGIN/${VOREL_BIN_TO_LIB}")
    endif()
    install(TARGETS vorel_app RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# CMake package: find_package(vorel) gives the imported targets vorel::vorel
# and vorel::strategy_library.
install(EXPORT vorel_targets NAMESPACE vorel:: FILE vorelTargets.cmake DESTINATION ${VOREL_CMAKE_PACKAGE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/vorelConfig.cmake.in
    ${PROJECT_BINARY_DIR}/package/vorelConfig.cmake INSTALL_DESTINATION ${VOREL_CMAKE_PACKAGE_DIR})
# The SONAME carries the major version, so releases with one major version
# are interchangeable.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/vorelConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/vorelConfig.cmake ${PROJECT_BINARY_DIR}/package/vorelConfigVersion.cmake
    DESTINATION ${VOREL_CMAKE_PACKAGE_DIR})

# pkg-config: the prefix is found from the file's own folder, however deep
# the library folder is (lib, or lib/<multiarch> on Debian's /usr).
file(RELATIVE_PATH VOREL_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" VOREL_PC_TO_PREFIX "${VOREL_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/vorel.pc.in ${PROJECT_BINARY_DIR}/package/vorel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/vorel.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

if(WIN32)
    # What a front end needs beside the DLL: the export file (for tools that
    # make their own import library) and a note on the calling convention.
    install(FILES ${PROJECT_SOURCE_DIR}/src/exports/vorel.def DESTINATION ${CMAKE_INSTALL_LIBDIR})
    configure_file(${PROJECT_SOURCE_DIR}/dist/README-dll.txt.in ${PROJECT_BINARY_DIR}/package/README-dll.txt @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/package/README-dll.txt DESTINATION .)
endif()

# `cpack` in the build folder: a ZIP of the install tree on Windows, a tarball
# natively.
set(CPACK_PACKAGE_NAME vorel)
set(CPACK_PACKAGE_VENDOR vorel)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_SYSTEM_NAME win32)
else()
    set(CPACK_GENERATOR TGZ)
    set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_PACKAGE_FILE_NAME vorel-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
include(CPack)
