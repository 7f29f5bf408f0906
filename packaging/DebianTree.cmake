# Run by CPack on each package's staged tree before it is packed. The .deb's
# tree gets what Debian's rules ask of a package: the licence as
# share/doc/PACKAGE/copyright, the pages and the changelog compressed, and the
# overrides of the checks that a static program fails by design. The other
# packages keep the tree as installed.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
file(GLOB_RECURSE docFolders LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*/share/doc/${CPACK_PACKAGE_NAME}")
list(FILTER docFolders INCLUDE REGEX "/share/doc/${CPACK_PACKAGE_NAME}$")
list(LENGTH docFolders docFolderCount)
if(NOT docFolderCount EQUAL 1)
    message(FATAL_ERROR "expected one share/doc/${CPACK_PACKAGE_NAME} in the staged tree, found: ${docFolders}")
endif()
get_filename_component(share "${docFolders}/../.." ABSOLUTE)

file(RENAME "${docFolders}/LICENSE" "${docFolders}/copyright")
execute_process(COMMAND bash "${CPACK_BATCHPROGRAMS_CHANGELOG_SCRIPT}" "${CPACK_BATCHPROGRAMS_CHANGELOG}"
                        "${CPACK_PACKAGE_NAME}" "${CPACK_DEBIAN_PACKAGE_MAINTAINER}"
                OUTPUT_FILE "${docFolders}/changelog" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the Debian changelog could not be written")
endif()
file(GLOB pages "${share}/man/man1/*.1")
foreach(file ${pages} "${docFolders}/changelog")
    # -n leaves out the name and time, so the same tree packs to the same bytes.
    execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "gzip ${file} failed")
    endif()
endforeach()
file(MAKE_DIRECTORY "${share}/lintian/overrides")
file(COPY_FILE "${CPACK_BATCHPROGRAMS_LINTIAN_OVERRIDES}" "${share}/lintian/overrides/${CPACK_PACKAGE_NAME}")
