# The cases run vodovi-sim as separate processes: two at once, killed ones, ones with limits.
add_dependencies(${test_target} vodovi-sim)
add_dependencies(${test_target} vodovi-tds-standin)
