# The translation tests run the stand-in host program as a separate process.
add_dependencies(${test_target} vodovi-sim)
# The TLS test runs a server of its own with a self-signed certificate.
pkg_check_modules(LIBSSL REQUIRED IMPORTED_TARGET libssl)
target_link_libraries(${test_target} PRIVATE PkgConfig::LIBSSL)
