# The profile function under memory that runs out, and the memory it holds:
# a test program of its own, since it replaces the global operator new.
add_executable(rivo_profile_allocation_tests
    ${PROJECT_SOURCE_DIR}/tests/faults/profile_allocations.cpp)
target_link_libraries(rivo_profile_allocation_tests PRIVATE rivo_test_support GTest::gtest_main)
gtest_discover_tests(rivo_profile_allocation_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
