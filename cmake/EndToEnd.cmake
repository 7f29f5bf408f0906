set(END_TO_END_RUNNER ${CMAKE_CURRENT_LIST_DIR}/run-case.sh)

# A cross build runs its programs through the emulator. Wine's start-up is
# slow, so one prefix and one persistent server serve the whole run of a
# Windows build; qemu, for another processor, starts each program afresh, and
# node, the emulator of a WASI build, needs nothing set up.
if(WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR)
    set(WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
    # Wine's own errors stay on, so that a failed start says why.
    set(WINE_ENVIRONMENT "WINEPREFIX=${WINE_PREFIX};WINEDEBUG=-all,err+all;WINEDLLOVERRIDES=mscoree,mshtml=")
    # The emulator is a command with options: this is it for a shell line.
    list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " EMULATOR_SHELL_COMMAND)
    # Exit code 2 of the server means one is running already, left by an
    # interrupted run or serving another run of this build: it serves this
    # run too. The server and the prefix's services outlive the test, so they
    # must not hold its output open; the log is shown when the start fails.
    add_test(NAME wine/start
             COMMAND sh -c "{ mkdir -p \"$WINEPREFIX\" && { wineserver --persistent=60 || [ $? = 2 ]; } && ${EMULATOR_SHELL_COMMAND} wineboot --init; } </dev/null >wine.log 2>&1 || { cat wine.log; exit 1; }")
    # No test stops the server: it would end the programs of another run of
    # this build. It ends by itself a minute after its last program.
    set_tests_properties(wine/start PROPERTIES FIXTURES_SETUP wine ENVIRONMENT "${WINE_ENVIRONMENT}")
endif()

# Gives a test what it needs to run a program under Wine.
function(use_emulator test)
    if(WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR)
        set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT "${WINE_ENVIRONMENT}")
    endif()
endfunction()

# Registers each folder under DIRECTORY as the CTest case <program>/<case>,
# run against the program's executable in a fresh temporary directory.
function(add_end_to_end_cases program directory)
    # A case folder added later joins at the next build, which globs again.
    file(GLOB cases LIST_DIRECTORIES true CONFIGURE_DEPENDS ${directory}/*)
    foreach(case ${cases})
        if(IS_DIRECTORY ${case})
            get_filename_component(name ${case} NAME)
            add_test(NAME ${program}/${name}
                     COMMAND bash ${END_TO_END_RUNNER} $<TARGET_FILE:${program}> ${case}
                             ${CMAKE_CROSSCOMPILING_EMULATOR})
            use_emulator(${program}/${name})
        endif()
    endforeach()
endfunction()
