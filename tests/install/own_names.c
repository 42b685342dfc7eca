/* A C program with functions of its own under names that the window system
 * and the C library also use. It links and runs against the library, and the
 * library's calls reach the library's own functions, not these. */
#include <stdio.h>
#include <stdlib.h>
#include <tesselo.h>

static int Calls;

int Rectangle(int a, int b) { ++Calls; return a * b; }
int Ellipse(int a) { ++Calls; return a + 1; }
int Arc(void) { ++Calls; return 3; }
int LineTo(int x) { ++Calls; return -x; }
void Sleep(unsigned ms) { ++Calls; (void)ms; }
int rand(void) { ++Calls; return 7; }

static void Fail(const char* what) {
  fprintf(stderr, "own names: %s\n", what);
  _Exit(3);
}

void RunDemo(void) {
  int i, high = 0, r;
  if (Rectangle(6, 7) != 42 || Ellipse(1) != 2 || Arc() != 3 || LineTo(5) != -5 || rand() != 7)
    Fail("the program's own functions were not called");
  Sleep(1);
  if (Calls != 6) Fail("the program's own functions were not all called");
  DrawRectangle(10, 10, 50, 40);
  DrawEllipse(60, 10, 100, 40);
  DrawArc(110, 10, 150, 40, 150, 25, 110, 25);
  MovePen(0, 0);
  DrawLineTo(200, 100);
  Delay(1);
  for (i = 0; i < 200; ++i) {
    r = Random(1000);
    if (r < 0 || r >= 1000) Fail("Random(1000) out of range");
    r = Random(32768);
    if (r > high) high = r;
  }
  if (high <= 7) Fail("Random draws from the program's rand");
  if (Calls != 6) Fail("the library called the program's functions");
  RequestClose();
}
