/* A stand-in for inpout32.dll with its two exports as the real library
   declares them (__stdcall, undecorated names): it writes no port, it keeps
   each Out32 call as a line "0378 02" in inpout32.log beside itself. A caller
   that takes Out32 for another calling convention has its stack moved by
   every call, and so fails here as with the real library. */
#include <stdio.h>
#include <string.h>
#include <windows.h>

static FILE* log_file;

__declspec(dllexport) void __stdcall Out32(short address, short value)
{
    if (!log_file) return;
    fprintf(log_file, "%04x %02x\n", (unsigned short)address, (unsigned char)value);
}

__declspec(dllexport) BOOL __stdcall IsInpOutDriverOpen(void)
{
    return TRUE;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        char path[MAX_PATH + 8];
        DWORD length = GetModuleFileNameA(instance, path, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) return FALSE;
        char* dot = strrchr(path, '.');
        if (dot) strcpy(dot, ".log");
        log_file = fopen(path, "ab");  /* "\n", not "\r\n" */
        if (!log_file) return FALSE;
        setvbuf(log_file, NULL, _IOLBF, 4096);
    } else if (reason == DLL_PROCESS_DETACH && log_file) {
        fclose(log_file);
        log_file = NULL;
    }
    return TRUE;
}
