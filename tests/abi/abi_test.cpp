// Loads the shared library the way a front end does, resolves every export by
// name and calls each one. On 32-bit Windows each export must be reachable
// under its plain and its decorated name at one address, and must pop its own
// 16 bytes of arguments: a wrong convention shows as a stack delta of -16.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "vorel.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

int failures = 0;

void check(bool ok, const char* what) {
    if (!ok) {
        std::printf("FAILED: %s\n", what);
        ++failures;
    }
}

#ifdef _WIN32
using Library = HMODULE;
Library open_library(const char* file) { return LoadLibraryA(file); }
void* find_symbol(Library lib, const char* name) { return reinterpret_cast<void*>(GetProcAddress(lib, name)); }
#else
using Library = void*;
Library open_library(const char* file) { return dlopen(file, RTLD_NOW | RTLD_LOCAL); }
void* find_symbol(Library lib, const char* name) { return dlsym(lib, name); }
#endif

#if defined(_WIN32) && defined(__i386__)
// Calls `function` with four stack arguments and returns ESP after the call
// minus ESP before the pushes: 0 for a callee that pops its arguments.
int32_t stack_delta(void* function, const int32_t* args) {
    int32_t delta;
    __asm__ volatile(
        "movl %%esp, %%esi\n\t"
        "pushl 12(%2)\n\t"
        "pushl 8(%2)\n\t"
        "pushl 4(%2)\n\t"
        "pushl (%2)\n\t"
        "call *%1\n\t"
        "movl %%esp, %0\n\t"
        "subl %%esi, %0\n\t"
        "movl %%esi, %%esp\n\t"
        : "=a"(delta)
        : "b"(function), "D"(args)
        : "ecx", "edx", "esi", "memory", "cc");
    return delta;
}
#endif

using Export = int32_t(VOREL_CALL*)(intptr_t, intptr_t, intptr_t, intptr_t);

}  // namespace

int main(int argc, char** argv) {
    const char* file = argc > 1 ? argv[1] : VOREL_LIBRARY_FILE;
    Library lib = open_library(file);
    if (!lib) {
        std::printf("FAILED: cannot load %s\n", file);
        return 1;
    }

    int32_t status[VOREL_STATUS_WORDS] = {};
    int32_t values[4] = {7, 1, 2, 3};
    vorel_bitmap bitmap = {};
    // Harmless arguments per export: a start call of a small game, a filter
    // start, entering list mode, an unknown strategy type, an unknown file
    // mode, an empty picture.
    const intptr_t calls[6][4] = {
        {reinterpret_cast<intptr_t>(status), 4, 4, 6},
        {reinterpret_cast<intptr_t>(status), 0, 0, 0},
        {reinterpret_cast<intptr_t>(status), 0, 0, 1},
        {reinterpret_cast<intptr_t>(status), 0, 7, 0},
        {reinterpret_cast<intptr_t>(values), reinterpret_cast<intptr_t>(""), 2, 0},
        {reinterpret_cast<intptr_t>(&bitmap), 1, 2, 3},
    };

    for (int i = 0; i < 6; ++i) {
        char plain[16], decorated[16];
        std::snprintf(plain, sizeof plain, "tav%d", i + 1);
        std::snprintf(decorated, sizeof decorated, "_tav%d@16", i + 1);
        void* function = find_symbol(lib, plain);
        check(function != nullptr, plain);
        if (!function) continue;
#ifdef _WIN32
        void* alias = find_symbol(lib, decorated);
        check(alias == function, decorated);
#endif
#if defined(_WIN32) && defined(__i386__)
        const int32_t args[4] = {static_cast<int32_t>(calls[i][0]), static_cast<int32_t>(calls[i][1]),
                                 static_cast<int32_t>(calls[i][2]), static_cast<int32_t>(calls[i][3])};
        check(stack_delta(function, args) == 0, "callee pops its 16 bytes of arguments");
#else
        (void)decorated;
#endif
        const int32_t result = reinterpret_cast<Export>(function)(calls[i][0], calls[i][1], calls[i][2], calls[i][3]);
        check(result == 0, "every export returns 0");
    }
    check(values[0] == -1, "tav5 with an unknown mode reports failure");

    if (failures == 0) std::printf("abi: all exports reachable and well-behaved\n");
    return failures == 0 ? 0 : 1;
}
