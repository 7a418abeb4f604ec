# Every VDA 4938 interchange of these tests goes through the strict EDIFACT syntax checker.
target_sources(${test_target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/export/EdifactChecker.cpp)
