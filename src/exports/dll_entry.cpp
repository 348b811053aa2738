// The Windows entry procedure: success for every notification, nothing else.
// The random generator is seeded by the library's start-up code, which the C
// runtime runs before this procedure.
#ifdef _WIN32
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif
