# The plug-in's windows, driven through their widgets on the offscreen platform.
target_link_libraries(${test_target} PRIVATE plg_ui)
