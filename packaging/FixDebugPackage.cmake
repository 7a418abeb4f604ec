# CPack's post-build step: puts the debug-symbols package into Debian's shape.
foreach(file IN LISTS CPACK_PACKAGE_FILES)
  if(file MATCHES "\\.ddeb$")
    execute_process(COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/fix-dbgsym.sh" "${file}" RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "The debug-symbols package ${file} could not be rebuilt")
    endif()
  endif()
endforeach()
