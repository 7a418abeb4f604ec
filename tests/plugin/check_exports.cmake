# Lists the dynamic symbols the plug-in module defines and fails unless they
# are exactly the seven entry points a host resolves.
# Usage: cmake -DMODULE=<path> -P check_exports.cmake
find_program(NM_PROGRAM nm REQUIRED)
execute_process(COMMAND ${NM_PROGRAM} -D --defined-only ${MODULE}
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${MODULE}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(found "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]+ [A-Za-z] ([^ ]+)$")
    list(APPEND found "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(SORT found)
set(expected DllCanUnloadNow DllGetClassObject DllRegisterServer DllUnregisterServer
    PluginGetSysAndClassName PluginReadyForSilentInstall PluginReadyForSuperSilentInstall)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "module exports differ:\n  found:    ${found}\n  expected: ${expected}")
endif()
message(STATUS "module exports exactly the seven entry points")
