# One set of packages per host: for Linux the static programs with their
# manual pages as a .tar.gz to unpack anywhere and a .deb for dpkg; for
# Windows the executables with the same pages as one plain-text readme.
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR ${PROJECT_NAME})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Six small batch programs that read input.txt and write output.txt")
if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(packageSystem windows-${CMAKE_SYSTEM_PROCESSOR})
else()
    set(CPACK_GENERATOR TGZ DEB)
    set(packageSystem linux-${CMAKE_SYSTEM_PROCESSOR})
endif()
string(TOLOWER ${packageSystem} packageSystem)
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${packageSystem})
# The symbols only help a debugger; without them a Windows executable is a
# fifth of its size.
set(CPACK_STRIP_FILES ON)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_SOURCE_GENERATOR "")

# The .deb is named and laid out the way dpkg and Debian's rules expect; the
# pre-build script renames the licence and compresses the pages in its tree
# only, so the .tar.gz keeps them as installed.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# CPack takes the build machine's architecture; a cross build's is its target's.
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR STREQUAL aarch64)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the batchprograms contributors <batchprograms@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "chains, rects, axisrects, toroman, fromroman and members each read\n"
    "input.txt in the current directory, write output.txt there, and end with\n"
    "exit code 0 or with one run-time error line and the error's number.\n"
    "Input lines end with CR LF, as DOS and Windows editors write them.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
# Debian's package members installs /usr/bin/members and its page too: dpkg
# refuses to unpack the second of the two over the first's files, half-way
# through, so the two are declared unable to be installed together.
set(CPACK_DEBIAN_PACKAGE_CONFLICTS members)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianTree.cmake)
set(CPACK_BATCHPROGRAMS_LINTIAN_OVERRIDES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides)
set(CPACK_BATCHPROGRAMS_CHANGELOG ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set(CPACK_BATCHPROGRAMS_CHANGELOG_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/debian-changelog.sh)
include(CPack)

# Only a build of the programs as they ship is packed and checked; a WASI
# build ships as the page (bash packaging/build.sh web), not through CPack.
if(BUILD_TESTS AND STATIC_PROGRAMS AND NOT SANITIZE AND NOT FUZZ AND NOT WASI)
    if(WIN32)
        set(packageKind windows)
    else()
        set(packageKind linux)
    endif()
    add_test(NAME package/${packageKind}
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check-package.sh ${packageKind} ${PROJECT_VERSION} ${CMAKE_COMMAND}
                     ${CMAKE_CPACK_COMMAND} ${CMAKE_OBJDUMP} ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR}
                     ${CMAKE_CROSSCOMPILING_EMULATOR})
    use_emulator(package/${packageKind})
    # Every install of the build, cpack's included, rewrites the build's
    # install_manifest.txt: one install at a time (examples/readme-commands).
    set_tests_properties(package/${packageKind} PROPERTIES RESOURCE_LOCK install-manifest)
endif()
