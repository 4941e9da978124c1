// Kestrum tests - a program that loads one DLL by its bare name with the
// platform's default search, as a program without a restricted search does.
//   search_probe.exe NAME.dll   exit code 0 when it loaded
#include <windows.h>

int main(int argc, char** argv)
{
    return argc == 2 && LoadLibraryA(argv[1]) != nullptr ? 0 : 1;
}
