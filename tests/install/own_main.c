/* A program with a main of its own: the library's entry point would never
 * run, so the link must fail. */
#include <tesselo.h>

void RunDemo(void) { RequestClose(); }

int main(void) {
  RunDemo();
  return 0;
}
