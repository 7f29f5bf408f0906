# One archive per host: the static Linux programs with their manual pages, or
# the Windows executables with the same pages as one plain-text readme.
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR ${PROJECT_NAME})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Six small batch programs that read input.txt and write output.txt")
if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(packageSystem windows-${CMAKE_SYSTEM_PROCESSOR})
else()
    set(CPACK_GENERATOR TGZ)
    set(packageSystem linux-${CMAKE_SYSTEM_PROCESSOR})
endif()
string(TOLOWER ${packageSystem} packageSystem)
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${packageSystem})
# The symbols only help a debugger; without them a Windows executable is a
# fifth of its size.
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)

# Only a build of the programs as they ship is packed and checked.
if(BUILD_TESTS AND STATIC_PROGRAMS AND NOT SANITIZE AND NOT FUZZ)
    if(WIN32)
        set(packageKind windows)
    else()
        set(packageKind linux)
    endif()
    add_test(NAME package/${packageKind}
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check-package.sh ${packageKind} ${PROJECT_VERSION} ${CMAKE_COMMAND}
                     ${CMAKE_CPACK_COMMAND} ${CMAKE_OBJDUMP} ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR}/examples
                     ${CMAKE_CROSSCOMPILING_EMULATOR})
    use_emulator(package/${packageKind})
endif()
