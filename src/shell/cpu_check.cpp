#include "shell/cpu_check.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

int IsCpuidSupported() {
#if defined(__i386__) || defined(__x86_64__)
  // On 32-bit x86 this tests the ID bit of EFLAGS; every x86-64 processor has CPUID.
  return __get_cpuid_max(0, nullptr) != 0 ? 1 : 0;
#else
  return 1;
#endif
}

int DetectCpu() {
#if defined(__i386__) || defined(__x86_64__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) return 0;
  return (d & (1u << 23)) != 0 ? 1 : 0;
#else
  return 1;
#endif
}
