// Message boxes in a page: the browser's alert, and a line on the console.
#include <emscripten.h>
#include <windows.h>

#include <string>

#include "../window/text.h"

namespace {

EM_JS(void, AlertPage, (const char* utf8), {
  var text = UTF8ToString(utf8);
  console.error(text);
  if (typeof alert === 'function') alert(text);
});

}  // namespace

extern "C" int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
  std::string line = tesselo::platform::Utf8From1251(caption ? caption : "Error") + ": " +
                     tesselo::platform::Utf8From1251(text ? text : "");
  AlertPage(line.c_str());
  return IDOK;
}
