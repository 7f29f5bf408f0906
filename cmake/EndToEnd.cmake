set(END_TO_END_RUNNER ${CMAKE_CURRENT_LIST_DIR}/run-case.sh)

# A cross build runs its programs through the emulator. Wine's start-up is
# slow, so one prefix and one persistent server serve the whole run.
if(CMAKE_CROSSCOMPILING_EMULATOR)
    set(WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
    # The server and the prefix's services outlive the test, so they must not
    # hold its output open.
    add_test(NAME wine/start
             COMMAND sh -c "{ mkdir -p \"$WINEPREFIX\" && wineserver --persistent=60 && wineboot --init; } </dev/null >wine.log 2>&1")
    add_test(NAME wine/stop COMMAND sh -c "wineserver --kill || true")
    set_tests_properties(wine/start PROPERTIES FIXTURES_SETUP wine)
    set_tests_properties(wine/stop PROPERTIES FIXTURES_CLEANUP wine)
    set_tests_properties(wine/start wine/stop PROPERTIES
                         ENVIRONMENT "WINEPREFIX=${WINE_PREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=")
endif()

# Gives a test what it needs to run a program under the emulator.
function(use_emulator test)
    if(CMAKE_CROSSCOMPILING_EMULATOR)
        set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED wine
                             ENVIRONMENT "WINEPREFIX=${WINE_PREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=")
    endif()
endfunction()

# Registers each folder under DIRECTORY as the CTest case <program>/<case>,
# run against the program's executable in a fresh temporary directory.
function(add_end_to_end_cases program directory)
    file(GLOB cases LIST_DIRECTORIES true ${directory}/*)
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
