# scripts/wine-prefix.sh refuses a prefix it did not make and leaves it
# untouched (Wine itself is not needed: the test puts stand-ins on PATH).
add_test(NAME wine_prefix_script
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/scripts/wine_prefix_test.sh
                 ${PROJECT_SOURCE_DIR}/scripts/wine-prefix.sh)
set_tests_properties(wine_prefix_script PROPERTIES TIMEOUT 60)
