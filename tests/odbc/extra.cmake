# The cases run vodovi-sim as processes against the TDS stand-in of SQL Server.
add_dependencies(${test_target} vodovi-sim vodovi-tds-standin)
