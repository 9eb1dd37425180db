# Fault tests: the whole tool in child processes under a failing disk, a
# locked database, concurrent starts and hostile files. The counting fault
# VFS is linked into the test child only, never into rivo.
add_executable(execute_path_child
    ${PROJECT_SOURCE_DIR}/tests/faults/execute_path_child.cpp
    ${PROJECT_SOURCE_DIR}/tests/faults/allocation_seam.cpp
    ${PROJECT_SOURCE_DIR}/tests/faults/fault_vfs.cpp
    ${PROJECT_SOURCE_DIR}/tests/support/window/scripted_shell.cpp)
target_include_directories(execute_path_child PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(execute_path_child PRIVATE rivo_core)
add_executable(catalog_read_child
    ${PROJECT_SOURCE_DIR}/tests/faults/catalog_read_child.cpp
    ${PROJECT_SOURCE_DIR}/tests/faults/allocation_seam.cpp)
target_include_directories(catalog_read_child PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(catalog_read_child PRIVATE rivo_core)

file(GLOB RIVO_FAULT_TESTS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/faults/*_test.cpp)
add_executable(rivo_fault_tests ${RIVO_FAULT_TESTS}
    ${PROJECT_SOURCE_DIR}/tests/faults/child_run.cpp
    ${PROJECT_SOURCE_DIR}/tests/faults/fault_store.cpp
    ${PROJECT_SOURCE_DIR}/tests/faults/store_snapshot.cpp)
target_link_libraries(rivo_fault_tests PRIVATE rivo_test_support GTest::gtest_main)
target_compile_definitions(rivo_fault_tests PRIVATE
    RIVO_EXECUTE_PATH_CHILD="$<TARGET_FILE:execute_path_child>"
    RIVO_CATALOG_READ_CHILD="$<TARGET_FILE:catalog_read_child>")
add_dependencies(rivo_fault_tests execute_path_child catalog_read_child)
if(RIVO_GUI)
    target_compile_definitions(rivo_fault_tests PRIVATE RIVO_GUI_BINARY="$<TARGET_FILE:rivo>")
    add_dependencies(rivo_fault_tests rivo)
endif()
gtest_discover_tests(rivo_fault_tests DISCOVERY_TIMEOUT 60
                     PROPERTIES TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
if(RIVO_SANITIZE)
    # Each run of the memory sweep is many times slower under the sanitizers.
    target_compile_definitions(rivo_fault_tests PRIVATE RIVO_TEST_SANITIZED=1)
endif()
