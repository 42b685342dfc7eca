// The run-time start-up of a program on the platform layer: it calls the
// program's WinMain, as the native start-up does, and ends with its result.
#include <windows.h>

int main() { return WinMain(nullptr, nullptr, const_cast<char*>(""), 1); }
