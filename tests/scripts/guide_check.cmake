# scripts/check-guide.py, which holds the package's guide to what Internet
# Explorer 6 lays out, refuses each thing it is there to refuse (an HTML5
# element, a data: picture, flexbox, a child selector, a missing XP font ...)
# and passes a page that keeps every rule.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
    add_test(NAME guide_check_script
             COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/check-guide.py --self-test)
    set_tests_properties(guide_check_script PROPERTIES TIMEOUT 60)
endif()
