// A seam for memory exhaustion in a test child: the program's own operator
// new (every form) counts the allocations made while the seam is armed and
// fails the chosen ones by throwing std::bad_alloc (the nothrow forms answer
// nullptr), as the C++ run time does when memory runs out.
//
// RIVO_TEST_FAIL_ALLOCATION=N fails the N-th allocation (counted from 1)
// after ArmAllocationSeamFromEnvironment; with RIVO_TEST_FAIL_ALLOCATION_ON
// set to 1 every allocation from the N-th on fails (persistent exhaustion).
// Unset, nothing fails and the allocations are only counted.
#pragma once

namespace rivo::test {

void ArmAllocationSeamFromEnvironment();

// The allocations counted since the seam was armed (failed ones included).
long AllocationCount();

// While one exists the seam neither counts nor fails: for the test's own
// work inside the child (writing a box's text for the parent).
class AllocationSeamPause {
  public:
    AllocationSeamPause();
    ~AllocationSeamPause();
    AllocationSeamPause(const AllocationSeamPause&) = delete;
    AllocationSeamPause& operator=(const AllocationSeamPause&) = delete;
};

}  // namespace rivo::test
