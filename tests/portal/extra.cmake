# The translation tests run the stand-in host program as a separate process.
add_dependencies(${test_target} vodovi-sim)
