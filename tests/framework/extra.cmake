# Language libraries for the translation tests: tiny shared objects with the
# exports real language libraries have, named and placed as the plug-in looks
# for them (beside the module holding the framework, here the test program).
# The test program and its libraries live in a folder of their own, so that no
# other program of the build (the plug-in module, the demo) ever loads them.
set(_plg_jazyky_dir ${CMAKE_BINARY_DIR}/bin/framework-test)
set_target_properties(${test_target} PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${_plg_jazyky_dir}
  BUILD_RPATH "$ORIGIN;$ORIGIN/..")
target_compile_definitions(${test_target} PRIVATE TEST_LANGUAGE_DIR="${_plg_jazyky_dir}")
set(_plg_jazyky
  "JazykA|PlugKorvelFakturyExpLng91.DLL"
  "JazykW|PlugKorvelFakturyExpLng92.DLL"
  "JazykCP|PlugKorvelFakturyExpLng93.DLL"
  "JazykAW|PlugKorvelFakturyExpLng94.DLL"
  "JazykBezExportu|PlugKorvelFakturyExpLng95.DLL"
  "JazykTranslateW|PlugKorvelFakturyExpLng96.DLL"
  "JazykA|KorvelTestLng4.DLL")
foreach(_item ${_plg_jazyky})
  string(REPLACE "|" ";" _parts "${_item}")
  list(GET _parts 0 _src)
  list(GET _parts 1 _file)
  string(REPLACE "." "_" _target "testlng_${_file}")
  add_library(${_target} MODULE ${dir}/jazyky/${_src}.c)
  set_target_properties(${_target} PROPERTIES
    PREFIX "" SUFFIX "" OUTPUT_NAME "${_file}"
    LIBRARY_OUTPUT_DIRECTORY ${_plg_jazyky_dir})
  add_dependencies(${test_target} ${_target})
endforeach()
# A file with a library's name that is no library at all.
file(WRITE ${_plg_jazyky_dir}/PlugKorvelFakturyExpLng97.DLL "Toto neni knihovna.\n")
