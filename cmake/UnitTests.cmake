# GoogleTest for the unit tests. A native build takes the installed library; a
# cross build compiles it from its source as Debian ships it (the package
# googletest, which libgtest-dev pulls in) for the target.
include(GoogleTest)
if(NOT CMAKE_CROSSCOMPILING)
    find_package(GTest REQUIRED)
else()
    set(GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source, compiled for a cross build's target")
    if(EXISTS ${GOOGLETEST_SOURCE}/CMakeLists.txt)
        # Neither its mocking library nor its install rules: the packages hold
        # the programs alone.
        set(BUILD_GMOCK OFF CACHE BOOL "Build GoogleTest's mocking library" FORCE)
        set(INSTALL_GTEST OFF CACHE BOOL "Install GoogleTest with the programs" FORCE)
        if(WASI)
            # WASI has no threads.
            set(gtest_disable_pthreads ON CACHE BOOL "Build GoogleTest without threads" FORCE)
        endif()
        add_subdirectory(${GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
        if(WASI)
            # This libc++ has no exceptions, and WASI cannot redirect a
            # descriptor, which GoogleTest's capture of a stream needs.
            target_compile_options(gtest PRIVATE -fno-exceptions)
            target_compile_definitions(gtest PUBLIC GTEST_HAS_STREAM_REDIRECTION=0)
        endif()
        # Its warnings are not ours to fix: the ARM64 compiler finds an
        # overlap in its strings that cannot happen.
        foreach(library gtest gtest_main)
            target_compile_options(${library} PRIVATE -Wno-error)
        endforeach()
    else()
        message(WARNING "No GoogleTest source in ${GOOGLETEST_SOURCE} (Debian package googletest): "
                        "this cross build leaves the unit tests out")
    endif()
endif()

# The emulator of the unit tests: CTest lists the tests of each executable
# through it, and runs each test through it. Under Wine it is a script with
# the prefix and the emulator's command of EndToEnd.cmake: a listing comes
# before any test, wine/start included, so the script readies the prefix
# itself. Any other emulator runs the executable as it is.
if(WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR)
    set(UNIT_TEST_EMULATOR env ${WINE_ENVIRONMENT} bash ${CMAKE_CURRENT_LIST_DIR}/wine-unit-test.sh
                           "${EMULATOR_SHELL_COMMAND}")
    set(UNIT_TEST_PROPERTIES PROPERTIES FIXTURES_REQUIRED wine)
elseif(CMAKE_CROSSCOMPILING_EMULATOR)
    set(UNIT_TEST_EMULATOR ${CMAKE_CROSSCOMPILING_EMULATOR})
    set(UNIT_TEST_PROPERTIES)
endif()

# Registers each test of a GoogleTest executable as a CTest test. Arguments
# after the target go to gtest_discover_tests. A cross build links the
# executable statically, so that it needs no library of the compiler's at run
# time, and lists its tests when CTest starts, not after the build, since a
# build needs no emulator (the packages are built without it); under Wine the
# first listing has time to set the prefix up.
function(add_unit_tests target)
    if(WASI)
        # Node, the emulator, lists the tests as it runs them.
        gtest_discover_tests(${target} ${ARGN} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
    elseif(CMAKE_CROSSCOMPILING_EMULATOR)
        target_link_options(${target} PRIVATE -static)
        set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${UNIT_TEST_EMULATOR}")
        gtest_discover_tests(${target} ${ARGN} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                             ${UNIT_TEST_PROPERTIES})
    else()
        gtest_discover_tests(${target} ${ARGN})
    endif()
endfunction()
