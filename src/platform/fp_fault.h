#ifndef WIREMESH_PLATFORM_FP_FAULT_H_
#define WIREMESH_PLATFORM_FP_FAULT_H_

// Arithmetic faults end the run at once with the report the tool has always
// given: two lines on standard error, status 3, nothing on standard output.
// The callers test the operands where the hardware would raise the fault,
// so the outcome never depends on trap or signal settings.

constexpr const char* kFaultZeroDivide = "Divide by 0";
constexpr const char* kFaultInvalid = "Stack fault";
constexpr const char* kFaultOverflow = "Overflow";

[[noreturn]] void report_fp_fault(const char* kind);

#endif  // WIREMESH_PLATFORM_FP_FAULT_H_
