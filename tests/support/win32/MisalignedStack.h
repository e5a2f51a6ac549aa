// Hosts may call the module with the stack aligned to 4 bytes only: tests run
// the code under test on such a stack.
#pragma once

// Calls fn with the stack pointer 4 bytes off the 16-byte grid the compiler
// assumes at function entry.
inline void CallWithMisalignedStack(void (*fn)(void*), void* argument)
{
    asm volatile("movl %%esp, %%esi\n\t"
                 "andl $-16, %%esp\n\t"
                 "subl $8, %%esp\n\t"
                 "pushl %1\n\t"
                 "call *%0\n\t"
                 "movl %%esi, %%esp\n\t"
                 :
                 : "r"(fn), "r"(argument)
                 : "esi", "eax", "ecx", "edx", "memory", "cc", "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6",
                   "xmm7");
}
