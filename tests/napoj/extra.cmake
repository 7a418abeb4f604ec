# Window tests of the lookup connectors on the offscreen platform, against the
# stand-in host and its window dialogs.
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(${test_target} PRIVATE plg_ui vodovi_sim_gui Qt6::Test)
set_target_properties(${test_target} PROPERTIES AUTOMOC ON)
# The program carries the host's icon resources and exports their lookup, as
# the stand-in host does, so the icon set loads from "the host's module".
target_sources(${test_target} PRIVATE ${HOST_IKONY_SOURCES})
set_target_properties(${test_target} PROPERTIES ENABLE_EXPORTS ON)
add_dependencies(${test_target} host_ikony)
