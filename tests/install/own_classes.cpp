// A C++ program with classes of its own named as the library's internals
// are, one for each of the library's namespaces, held in std::shared_ptr
// as the library holds its own. It links against the library, and both
// sides' objects stay intact: each of the program's destructors runs once
// for each of its objects, never for one of the library's, and the
// library's window goes on drawing.
#include <tesselo.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

int Destroyed = 0;

void Fail(const char* what) {
  std::fprintf(stderr, "own classes: %s\n", what);
  std::_Exit(3);
}

}  // namespace

// Each class carries a mark that its destructor clears, and a virtual
// function, so that it has a vtable and typeinfo of its own too.
#define OWN_CLASS(space, name)                               \
  namespace space {                                          \
  struct name {                                              \
    unsigned mark = 0x5EED;                                  \
    std::string text = #space "::" #name;                    \
    std::vector<int> values = std::vector<int>(16, 7);       \
    virtual ~name() {                                        \
      if (mark != 0x5EED) Fail("destroyed twice or not ours"); \
      mark = 0;                                              \
      ++Destroyed;                                           \
    }                                                        \
    virtual bool Intact() const { return mark == 0x5EED && values.size() == 16; } \
  };                                                         \
  }

OWN_CLASS(platform, Window)
OWN_CLASS(platform, ThreadQueue)
OWN_CLASS(gdi, Pen)
OWN_CLASS(gdi, DcObject)
OWN_CLASS(record, Recorder)
OWN_CLASS(image, Png)
OWN_CLASS(text, Font)

void RunDemo(void) {
  auto window = std::make_shared<platform::Window>();
  auto queue = std::make_shared<platform::ThreadQueue>();
  auto pen = std::make_shared<gdi::Pen>();
  auto dc = std::make_shared<gdi::DcObject>();
  std::shared_ptr<record::Recorder> recorder(new record::Recorder);
  std::shared_ptr<image::Png> png(new image::Png);
  std::shared_ptr<text::Font> font(new text::Font);
  for (int frame = 0; frame < 5; ++frame) {
    SetPenColor(0x00FFFF);
    DrawEllipse(10 + frame, 10, 100, 60);
    const char line[] = "own classes";
    WriteText(10, 80, line, sizeof line);
    Delay(1);
  }
  if (!window->Intact() || !queue->Intact() || !pen->Intact() || !dc->Intact() ||
      !recorder->Intact() || !png->Intact() || !font->Intact())
    Fail("an object of the program was changed by the library");
  if (Destroyed != 0) Fail("the program's destructor ran for one of the library's objects");
  window.reset();
  queue.reset();
  pen.reset();
  dc.reset();
  recorder.reset();
  png.reset();
  font.reset();
  if (Destroyed != 7) Fail("the program's destructors did not run once each");
  // The library's own objects are whole: it still draws and measures.
  DrawRectangle(0, 0, 50, 50);
  const char text[] = "still";
  if (MeasureTextWidth(text, sizeof text, sizeof text - 1) <= 0) Fail("the library stopped measuring");
  RequestClose();
}
