# The translation tests run the stand-in host program as a separate process.
add_dependencies(${test_target} vodovi-sim)
# The TLS test runs a server of its own with a self-signed certificate.
pkg_check_modules(LIBSSL REQUIRED IMPORTED_TARGET libssl)
target_link_libraries(${test_target} PRIVATE PkgConfig::LIBSSL)
# The same portal as a program, for scripts that need one (scripts/screens.sh).
find_package(Threads REQUIRED)
add_executable(vodovi-local-portal ${CMAKE_CURRENT_SOURCE_DIR}/portal/program/LocalPortalMain.cpp
                                   ${CMAKE_CURRENT_SOURCE_DIR}/portal/LocalPortal.cpp)
target_include_directories(vodovi-local-portal PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/portal)
target_link_libraries(vodovi-local-portal PRIVATE PkgConfig::LIBXML2 PkgConfig::LIBCRYPTO Threads::Threads)
