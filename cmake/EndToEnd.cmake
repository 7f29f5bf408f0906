set(END_TO_END_RUNNER ${CMAKE_CURRENT_LIST_DIR}/run-case.sh)

# Registers each folder under DIRECTORY as the CTest case <program>/<case>,
# run against the program's executable in a fresh temporary directory.
function(add_end_to_end_cases program directory)
    file(GLOB cases LIST_DIRECTORIES true ${directory}/*)
    foreach(case ${cases})
        if(IS_DIRECTORY ${case})
            get_filename_component(name ${case} NAME)
            add_test(NAME ${program}/${name}
                     COMMAND bash ${END_TO_END_RUNNER} $<TARGET_FILE:${program}> ${case})
        endif()
    endforeach()
endfunction()
