// The peer frame on SDL2's software renderer with framebuffer acceleration
// off: each frame's boxes and lines drawn with the renderer, then presented.
#include <SDL.h>

#include <chrono>
#include <cstdio>

#include "options.h"
#include "scene.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "sdl-peer: %s: %s\n", what, SDL_GetError());
  std::exit(1);
}

void SetColor(SDL_Renderer* r, uint32_t rgb) {
  SDL_SetRenderDrawColor(r, Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb), 255);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = peer::ParseOptions(
      argc, argv, "sdl-peer",
      "Draws the peer frame on SDL2's software renderer, framebuffer acceleration off.");
  // Set before the window and renderer exist, because SDL consults it when it sets up the window's
  // framebuffer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) Fail("cannot start SDL's video");
  SDL_Window* window =
      SDL_CreateWindow("sdl-peer", 100, 100, peer::kWidth, peer::kHeight, SDL_WINDOW_SHOWN);
  if (!window) Fail("cannot make the window");
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) Fail("cannot make the software renderer");

  // Comes after SDL_Init so that these handlers replace any SDL installed for the same signals; a
  // signal then sets Stop rather than arriving as SDL_QUIT.
  peer::CatchStop();
  const auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  int frames = 0;
  bool quit = false;
  // With seconds 0 the clock is not consulted, and only Stop or a quit event ends the loop. A quit
  // seen below still lets the current frame be drawn and counted.
  while (!quit && !peer::Stop && (seconds == 0 || elapsed() < seconds)) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) quit = true;
    // The frame number is the count of frames shown. Later frames carry changes only, so the
    // drawing relies on the renderer keeping its pixels across SDL_RenderPresent.
    const peer::Frame frame = peer::MakeFrame(frames);
    for (const peer::Fill& f : frame.fills) {
      SetColor(renderer, f.rgb);
      const SDL_Rect r{f.box.left, f.box.top, f.box.right - f.box.left, f.box.bottom - f.box.top};
      SDL_RenderFillRect(renderer, &r);
    }
    for (const peer::Line& l : frame.lines) {
      SetColor(renderer, l.rgb);
      SDL_RenderDrawLine(renderer, l.x0, l.y0, l.x1, l.y1);
    }
    SDL_RenderPresent(renderer);
    ++frames;
    SDL_Delay(peer::kFrameMs);
  }
  std::printf("frames %d\n", frames);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
