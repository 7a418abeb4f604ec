# The window host in this process (the plug-in module loaded into it shows its
# windows here), the headless reference run through the vodovi-sim program.
target_link_libraries(${test_target} PRIVATE vodovi_sim_gui)
target_sources(${test_target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/gui/QtTestMain.cpp)
add_dependencies(${test_target} vodovi-sim)
# The record editor of the test browse is driven through its widgets.
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(${test_target} PRIVATE Qt6::Test)
