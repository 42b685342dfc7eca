// A system library loaded when the sound first needs it, not at start: a
// program that plays no sound never loads the sound server's client or
// ALSA, and one built here runs where neither is installed.
#pragma once

#include <dlfcn.h>

#include <string>

namespace tesselo::platform {

// Opens the library `file` (never closed again); null with the reason.
inline void* OpenSharedLibrary(const char* file, std::string& why) {
  void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!library) why = std::string(file) + " is not installed";
  return library;
}

// Finds the function `name` of `library` as `function`; false with the
// reason when the library has none of that name.
template <typename Function>
bool FindFunction(void* library, const char* name, Function& function, std::string& why) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (!function) why = std::string("the library has no ") + name;
  return function != nullptr;
}

// A library's table of functions: a struct derived from LoadedFunctions
// with a field for each function, declared by TESSELO_FUNCTION_FIELD, and
// filled by LoadFunctions, whose `find` runs TESSELO_FIND_FUNCTION for each.
struct LoadedFunctions {
  bool loaded = false;
  std::string why;  // why not
};
#define TESSELO_FUNCTION_FIELD(name) decltype(&::name) name = nullptr;
#define TESSELO_FIND_FUNCTION(name) \
  table.loaded = table.loaded && FindFunction(library, #name, table.name, table.why);

// Loads the library `file` and its table (never freed).
template <typename Table, typename Find>
const Table* LoadFunctions(const char* file, Find find) {
  auto* table = new Table;
  void* library = OpenSharedLibrary(file, table->why);
  table->loaded = library != nullptr;
  if (library) find(library, *table);
  return table;
}

}  // namespace tesselo::platform
