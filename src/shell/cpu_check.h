// The processor test of the first start-up stage. On x86 the CPUID instruction and its MMX bit
// are tested for real; on other processors (where the game's blends are portable code) the test
// passes.
#pragma once

// 1 when the processor has the CPUID instruction.
int IsCpuidSupported();
// 1 when CPUID function 1 reports MMX (bit 23 of EDX).
int DetectCpu();
