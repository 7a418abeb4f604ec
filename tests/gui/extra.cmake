# The plug-in's windows, driven through their widgets on the offscreen platform.
target_link_libraries(${test_target} PRIVATE plg_ui)
# The translations window downloads from the portal tests' local portal.
target_sources(${test_target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/portal/LocalPortal.cpp)
# Clicks and pauses of the window tests.
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(${test_target} PRIVATE Qt6::Test)
