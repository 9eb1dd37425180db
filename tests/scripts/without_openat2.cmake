# The confinement and profile tests a second time on a kernel without
# openat2 (before Linux 5.6): strace makes every openat2 fail with ENOSYS,
# so the walk that stands in for it opens every path on drive C. The tests
# that run strace themselves cannot run under it and are left out; the
# walk's own check of ENOSYS runs in its child branch.
find_program(RIVO_STRACE strace)
if(RIVO_STRACE AND TARGET rivo_core_tests)
    set(rivo_without_openat2_filter
        "DriveCRoot.*:MapWindowsPath.*:Listing.*:MkDir.*:ChDir.*:Confinement.*:*LinkSwap.*"
        ":ProfileFunction.*:ProfileReader.*:IniPaths.*:GetInstall.*"
        "-ListFolder.*:ProfileFunction.AnIoErrorWhileReadingRaises57")
    string(REPLACE ";" "" rivo_without_openat2_filter "${rivo_without_openat2_filter}")
    add_test(NAME ConfinementAndProfileWithoutOpenat2
             COMMAND ${RIVO_STRACE} -f --seccomp-bpf -o /dev/null -e trace=openat2
                     -e inject=openat2:error=ENOSYS
                     $<TARGET_FILE:rivo_core_tests> --gtest_filter=${rivo_without_openat2_filter})
    # LeakSanitizer cannot run under ptrace.
    set_tests_properties(ConfinementAndProfileWithoutOpenat2 PROPERTIES
        TIMEOUT 600
        ENVIRONMENT "RIVO_INJECTED_ENOSYS=1;ASAN_OPTIONS=detect_leaks=0;RIVO_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endif()
