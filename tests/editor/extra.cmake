# The record editor window over the test-only table, on the offscreen platform.
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(${test_target} PRIVATE vodovi_test_editace Qt6::Test)
# The program carries the host's icon resources, as the stand-in host does,
# so the editor's tool bar gets its icons from "the host's module".
target_sources(${test_target} PRIVATE ${HOST_IKONY_SOURCES})
set_target_properties(${test_target} PROPERTIES ENABLE_EXPORTS ON)
add_dependencies(${test_target} host_ikony)
