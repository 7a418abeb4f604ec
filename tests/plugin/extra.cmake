# The plug-in module as a host sees it: a C program that loads it with dlopen
# and calls its exports, and a check of its dynamic symbol table.
add_executable(plugin_exports_check ${CMAKE_CURRENT_LIST_DIR}/exports_check.c)
target_link_libraries(plugin_exports_check PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(plugin_exports_check PlugKorvelFakturyExp)
add_test(NAME plugin_module_exports COMMAND plugin_exports_check $<TARGET_FILE:PlugKorvelFakturyExp>)
add_test(NAME plugin_module_export_list
         COMMAND ${CMAKE_COMMAND} -DMODULE=$<TARGET_FILE:PlugKorvelFakturyExp> -P ${CMAKE_CURRENT_LIST_DIR}/check_exports.cmake)
