// Tesselo: a procedural 2-D graphics window library.
//
// The library owns the process: its entry point opens one fixed-size window
// with an off-screen surface and runs the program's body, RunDemo, in a
// drawing thread. The body draws with a current pen, brush, background and
// text colour; each drawing call draws on the surface and marks what it
// touched for the window to show. Colours are 0x00BBGGRR (red lowest).
//
// Closing. The window closes when the body calls RequestClose or the user
// closes it (close button, system menu, Alt+F4, a page's Close button).
// What runs then depends on whether the body has ever called WindowClosed:
// - A body that never asked ends with the window, as a native program
//   does: the process ends within a frame, whatever the body is doing
//   (inside Delay, polling KeyPressed, busy without library calls), with
//   exit code 0, and nothing more of the body runs. Its next library call
//   of any kind (a drawing call, SetTitle, RequestClose, KeyPressed, Delay,
//   Random, Randomize, WindowClosed) ends the drawing thread instead of
//   returning, should it get there before the process ends.
// - A body that has asked WindowClosed at least once runs on until it
//   returns from RunDemo, with no deadline: it is the program's own loop.
//   The window goes at once; WindowClosed returns true; drawing calls go on
//   working on the hidden surface; SetTitle and RequestClose return at once
//   doing nothing. The process ends, with exit code 0, when the body
//   returns. So a body that must save its work loops
//   `while (!WindowClosed())`, then saves and returns; it must return.
// A thread that ends so stops where it stands: none of its destructors,
// catch clauses or later statements run. A drawing call made after the
// program's end (in a global destructor, an atexit handler) ends the
// process there, with C streams flushed.
//
// Threads. The drawing thread runs RunDemo; other threads of the program
// may draw as well. Each drawing call is whole, calls from several threads
// taking turns, but the pen, brush, colours and current position are one
// set for the program: a thread draws with what another set last, so
// threads that draw at once agree on who sets what. After the close other
// threads' calls follow the drawing thread's rule above; the process waits
// for the drawing thread alone.
// A child process made with fork has only the thread that forked and none of
// the parent's window: there a drawing call, SetTitle or RequestClose ends
// the child at once (exit code 0, C streams flushed); KeyPressed (the keys
// as they were at the fork), Delay, Random, Randomize and WindowClosed work.
//
// Random numbers. Random and Randomize use a generator of the library's own,
// one per thread (a new thread starts from the same fixed seed). The C
// library's rand, srand and time are the program's and untouched: they
// neither change nor are changed by Random.
//
// The entry point. A program defines RunDemo and no main of its own: it
// links Tesselo::tesselo (CMake) or `pkg-config --libs tesselo`, which bring
// the entry point. Off the native platform a program with a main of its own
// fails to link with "multiple definition of `main'". When the window or the
// drawing thread cannot be made, a message box (off the native platform, a
// line on standard error) says which step failed, and the exit code is 1.
//
// Names. The library defines no name a program can meet besides the calls
// below and names that begin with Tesselo; its own code lives in the
// namespace tesselo, which programs leave to it.
#pragma once

#include <stdbool.h>
#include <stdint.h>

// The library's version; the build reads it from here.
#define TESSELO_VERSION_MAJOR 0
#define TESSELO_VERSION_MINOR 3
#define TESSELO_VERSION_PATCH 0
#define TESSELO_VERSION_STRING "0.3.0"

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t TesseloColor;

// A point of a figure by points, in surface pixels.
typedef struct TesseloPoint {
  int32_t x, y;
} TesseloPoint;

// An image held by the program (see Images). Made by CreateImage or
// LoadImageFile, freed by DeleteImage.
typedef struct TesseloImage TesseloImage;

// ---- The program body --------------------------------------------------

// Defined by the program: the drawing thread runs it and nothing else.
void RunDemo(void);

// ---- Window host -------------------------------------------------------

// Sets the window's caption to text: its characters up to the first zero,
// and never more than size bytes (size counts the terminating zero, so
// sizeof of a character array is right; an array without a zero gives all
// its size bytes; size 0 or less, or no text, an empty caption). Waits
// until the window took it; after the close it does nothing. Any length and
// any rate: on Wayland the caption shown is cut, at a character boundary, to
// the 4,000 bytes of UTF-8 one request carries.
void SetTitle(const char* text, int32_t size);
// Asks the window to close and the program to end with exit code 0. After
// the close it does nothing.
void RequestClose(void);
// Whether the window has closed. The first call makes the body one that
// runs on after the close until it returns (see Closing above).
bool WindowClosed(void);

// ---- Scale and full screen ---------------------------------------------
// The window shows the surface at a whole factor: each surface pixel as a
// block of factor x factor pixels of the screen, of its colour, with hard
// edges. It starts at the screen's own factor, the whole one nearest its
// density (a screen of 192 dpi, or of scale 2, gives 2; 1.25 gives 1; 1.5
// gives 2), no larger than lets the window fit on the screen; the
// environment's TESSELO_SCALE=N (1 to MaxWindowScale) starts it at N
// instead, and any other value of it ends the start-up with a one-line
// error and exit code 1. Full screen shows the surface at the largest
// factor that fits the screen, centred, black around it; F11 (except in a
// browser, whose own full screen it is) and Alt+Enter switch between the
// window and full screen, and back in the window it is where it was. The
// caption, the close and minimise buttons and the window manager's rules
// work at every factor. Whatever the factor, the program sees surface
// pixels only: the surface, its size, and every coordinate.

enum TesseloScaleLimits {
  ScreenScale = 0,    // SetWindowScale: the screen's own factor
  MaxWindowScale = 8  // the largest factor a window takes
};

// Shows the window at factor (ScreenScale, or 1 to MaxWindowScale); in full
// screen, at that factor once back in the window. False for another
// factor, and then nothing changes. Waits until the window took it.
bool SetWindowScale(int32_t factor);
// The factor the window shows the surface at now (in full screen, the one
// that fits), 1 or more.
int32_t GetWindowScale(void);
// Switches to full screen (true) or back to the window (false). The screen
// may take a moment to follow: GetFullScreen tells what it shows. False
// when the window cannot be asked.
bool SetFullScreen(bool on);
// Whether the window shows full screen now.
bool GetFullScreen(void);

// ---- The surface and its starting state --------------------------------
// The surface is the window's client area: SurfaceWidth x SurfaceHeight
// pixels wherever the window has the classic thin frame (Linux, and the
// native platform's classic look; a thicker native frame leaves less).
// (0, 0) is its top-left pixel, x grows to the right and y downwards.
// Before the body's first call: a white solid pen one pixel wide, a black
// solid brush, background black and opaque, text colour black, the current
// position (0, 0), the surface black and the caption "Ravex Application".
// Every setting keeps its value until it is set again.

enum TesseloSurfaceSize { SurfaceWidth = 594, SurfaceHeight = 375 };

// ---- Drawing state -----------------------------------------------------

// Flood-fill modes of FillArea.
enum TesseloFillMode {
  FillBorder = 0,  // fill outward up to a border of the colour
  FillSurface = 1  // fill the connected area of the colour
};

// Pen styles of SetPenStyle.
enum TesseloPenStyle {
  PenSolid = 0,       // solid line
  PenDash = 1,        // dashed line
  PenDot = 2,         // dotted line
  PenDashDot = 3,     // dash and dot
  PenDashDotDot = 4,  // dash and two dots
  PenNull = 5,        // draws nothing: figures are filled without outline
  PenInsideFrame = 6  // solid; wider than a pixel, it keeps figures inside their box
};

// Brush styles of SetBrushStyle: solid, none, or hatched with lines in the
// brush colour.
enum TesseloBrushStyle {
  BrushSolid = 0,          // filled in the brush colour
  BrushNull = 1,           // not filled: figures are outlined only
  BrushRising = 2,         // diagonal lines rising to the right: ///
  BrushCross = 3,          // level and plumb lines: +++
  BrushDiagonalCross = 4,  // both diagonals: xxx
  BrushFalling = 5,        // diagonal lines falling to the right
  BrushHorizontal = 6,     // level lines: ===
  BrushVertical = 7        // plumb lines: |||
};

// Background modes of SetBackMode.
enum TesseloBackMode {
  BackTransparent = 1,  // gaps of styled pens, hatches and text cells are left as they are
  BackOpaque = 2        // they get the background colour
};

// A colour from its red, green and blue parts, 0 to 255 each (higher bits
// are dropped): 0x00BBGGRR. A constant expression in C and C++.
#define TesseloRgb(r, g, b)                                                     \
  ((TesseloColor)((uint32_t)(uint8_t)(r) | ((uint32_t)(uint8_t)(g) << 8) | \
                  ((uint32_t)(uint8_t)(b) << 16)))

// Pen colour of outlines and lines.
void SetPenColor(TesseloColor color);
// Pen style, one of the Pen constants; other values are stored as given.
void SetPenStyle(int32_t style);
// Pen width in pixels: 0 and 1 draw one pixel wide; a wider pen draws every
// figure and line solid whatever the style, centred on its one-pixel outline
// with round ends and corners: lines, rectangles (a 1x1 rectangle becomes a
// dot), ellipses, rounded rectangles, arcs, pies (their radii too) and
// wedges. A negative width draws as its magnitude (INT32_MIN as INT32_MAX).
// With PenInsideFrame a wider pen draws rectangles, ellipses, rounded
// rectangles, arcs and pies with their outline moved in by half the width
// (the odd pixel of an even width on the left and top), so that nothing is
// drawn outside a box at least as wide and high as the pen; rounded corners
// keep their size. A box narrower than the pen is drawn with its moved sides
// crossed, and the pen then reaches past it (a rectangle 7 wide with a pen 9
// wide is a bar 11 wide). Lines and wedges draw as with PenSolid. An arc
// that takes a single pixel of the ellipse with a wide pen draws the pen's
// round dot there when its two rays point into different quarters of the
// box (0 to 90 degrees, above 90 to 180, above 180 to below 270, 270 to
// below 360), and nothing when they point into the same one; on a box 1 or 2
// pixels high only an arc across the positive x axis leaves the dot, and on
// a box of one pixel most arcs do.
void SetPenWidth(int32_t width);
// Brush colour: the fill, or the lines of a hatched brush.
void SetBrushColor(TesseloColor color);
// Brush style, one of the Brush constants; other codes are ignored.
// A hatched brush fills its gaps with the background colour and mode in force
// at each call: SetBackColor and SetBackMode reach the next figure it fills.
void SetBrushStyle(int32_t code);
// Background colour of text cells and the gaps of pens and hatches.
void SetBackColor(TesseloColor color);
// Background mode: BackOpaque or BackTransparent.
void SetBackMode(int32_t mode);
// Text colour.
void SetFontColor(TesseloColor color);
// Text height in pixels for WriteText and the measure calls: the font's
// size nearest it (Terminus has 12, 14, 16, 18, 20, 22, 24, 28 and 32), up
// to 255; 0 (or less) is the starting font, 16 pixels.
void SetTextHeight(int32_t height);

// Fill modes of SetPolygonFillMode, for polygons whose edges cross or nest.
enum TesseloPolygonFillMode {
  PolygonAlternate = 1,  // a pixel is inside when a ray from it crosses the outline an odd number of times
  PolygonWinding = 2     // inside when the outline winds round it: a star's centre is filled
};
// How DrawPolygon, DrawPolygons (and wedges) fill; other values are ignored.
void SetPolygonFillMode(int32_t mode);

// Mix modes of SetMixMode: how the pen and brush colour P meets each pixel
// D they paint, bit by bit on the colour's 24 bits.
enum TesseloMixMode {
  MixBlack = 1,         // 0
  MixNotMergePen = 2,   // ~(P | D)
  MixMaskNotPen = 3,    // ~P & D
  MixNotCopyPen = 4,    // ~P
  MixMaskPenNot = 5,    // P & ~D
  MixNot = 6,           // ~D
  MixXorPen = 7,        // P ^ D: drawn twice, the picture comes back
  MixNotMaskPen = 8,    // ~(P & D)
  MixMaskPen = 9,       // P & D
  MixNotXorPen = 10,    // ~(P ^ D)
  MixNop = 11,          // D: nothing changes
  MixMergeNotPen = 12,  // ~P | D
  MixCopyPen = 13,      // P: the starting mode
  MixMergePenNot = 14,  // P | ~D
  MixMergePen = 15,     // P | D
  MixWhite = 16         // white
};
// The mix mode of every pixel figures, lines and flood fills paint: pen
// pixels, brush fills, and the gaps of styled pens and hatches that the
// background mode fills. DrawPixel, ClearSurface and the image calls copy
// their colours as they are. Other values are ignored.
void SetMixMode(int32_t mode);

// ---- Shapes, lines and text --------------------------------------------
// Figures take two corners of their bounding rectangle, in either order, and
// cover the columns from the smaller x up to but not including the larger x,
// and the rows likewise: the right and bottom edges are left out, so
// DrawRectangle(70, 10, 80, 20) outlines columns 70 to 79. The pen draws on
// the figure's outermost pixels. With PenNull a rectangle also loses its last
// column and row (70 to 80 fills 70 to 78); ellipses and rounded rectangles
// keep their size. A one-pixel line leaves out its end point, so an outline
// drawn with lines is closed only where each line starts on the last one's
// end; a flood fill escapes through any such gap.

// The arc of the ellipse bounded by (x1, y1) and (x2, y2), counter-clockwise
// from the ray through (x3, y3) to the ray through (x4, y4); pen only.
void DrawArc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
             int32_t y4);
// The ellipse bounded by the two corners; pen outline, brush fill.
void DrawEllipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The pie of the ellipse bounded by (x1, y1) and (x2, y2), between the rays
// through (x3, y3) and (x4, y4); pen outline, brush fill.
void DrawPie(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
             int32_t y4);
// The rectangle between the two corners; pen outline, brush fill.
void DrawRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The rectangle with corners rounded by an ellipse w wide and h high; pen
// outline, brush fill.
void DrawRoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t w, int32_t h);
// One pixel in colour, with neither pen nor brush.
void DrawPixel(int32_t x, int32_t y, TesseloColor color);
// Flood fill with the brush from (x, y): mode FillBorder or FillSurface.
void FillArea(int32_t x, int32_t y, TesseloColor color, int32_t mode);
// The whole surface in the background colour.
void ClearSurface(void);
// A line from (x1, y1) to (x2, y2); the current position does not change.
void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A line from the current position to (x, y), which becomes current.
void DrawLineTo(int32_t x, int32_t y);
// Makes (x, y) the current position.
void MovePen(int32_t x, int32_t y);
// A closed wedge of the circle of centre (x, y), radius r, from angle start
// over sweep degrees, counter-clockwise from the direction of growing x.
void DrawWedge(int32_t x, int32_t y, int32_t r, double start, double sweep);
// Text is a character array and its size, which counts the terminating
// zero: sizeof of an array is right. The text calls take the first
// min(size, n) characters, and stop before that at the first zero among
// them, so the bytes after the zero (what snprintf left in the array) never
// show; nothing is read beyond size bytes.

// The first size - 1 characters of text (code page 1251) at (x, y), the
// top-left of the text.
void WriteText(int32_t x, int32_t y, const char* text, int32_t size);
// The first min(size, n) characters of text at (x, y).
void WriteTextN(int32_t x, int32_t y, const char* text, int32_t size, int32_t n);
// The width of the first min(size, n) characters of text in the surface's
// font, or 0 when it cannot be measured: at x = (SurfaceWidth - width) / 2 a
// line is centred on the surface.
int32_t MeasureTextWidth(const char* text, int32_t size, int32_t n);
// Their height, or 0 when they cannot be measured.
int32_t MeasureTextHeight(const char* text, int32_t size, int32_t n);

// ---- Figures by points -------------------------------------------------
// Points lie anywhere in 32 bits; what falls outside the surface is clipped.
// A null array or a count out of range draws nothing and marks nothing.

// The closed polygon through count points (2 or more; 2 draw a line with
// both ends), filled by the fill mode with the brush, outlined by the pen
// along every edge, the pen's pattern running on round it. The fill takes
// the pixels whose centres lie inside, and those on a left or top edge: an
// axis-aligned polygon (l, t) .. (r, b) fills columns l to r - 1 and rows t
// to b - 1, while its outline takes in column r and row b.
void DrawPolygon(const TesseloPoint* points, int32_t count);
// DrawPolygon of three points.
void DrawTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
// Several polygons filled as one figure: counts[i] points each (2 or more),
// taken from points one polygon after the other. Under PolygonAlternate a
// polygon inside another makes a hole; under PolygonWinding only one going
// the other way round does. Each outline starts the pen's pattern afresh.
void DrawPolygons(const TesseloPoint* points, const int32_t* counts, int32_t polygons);
// Lines through count points (2 or more), the pen's pattern running on from
// line to line; the last point is not drawn, as with DrawLine.
void DrawPolyline(const TesseloPoint* points, int32_t count);
// Lines from the current position through count points (1 or more); the
// last point becomes the current position.
void DrawPolylineTo(const TesseloPoint* points, int32_t count);
// Cubic Bezier curves: the first point, then for each curve two control
// points and its end (count = 3k + 1, k >= 1); pen only, the last point
// not drawn. A curve runs within the box of its points.
void DrawBezier(const TesseloPoint* points, int32_t count);
// The same from the current position (count = 3k); the last point becomes
// the current position.
void DrawBezierTo(const TesseloPoint* points, int32_t count);
// The arc of DrawArc closed by the straight line between its ends, filled
// with the brush: both ray points the same give the whole ellipse.
void DrawChord(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
               int32_t y4);

// ---- Images ------------------------------------------------------------
// An image is width x height pixels held by the program, each with its
// colour and its alpha (0 transparent to 255 opaque). Images are 1 to
// TesseloImageMaxSide pixels each way and at most TesseloImageMaxPixels in
// all. Only the drawing thread uses them.
//
// The draw calls copy part of an image to (x, y) of the target, its width x
// height pixels from the image's sw x sh pixels at (sx, sy): one to one when
// the sizes are the same, else scaled, each target pixel taking the image
// pixel under its centre. A negative width runs from x + width + 1 to x
// (and a negative sw from sx + sw + 1 to sx), so a width and sw of opposite
// signs mirror the copy left to right, and heights likewise top to bottom.
// Image pixels outside the image leave their target pixels as they are.
// The colour alone is copied but by DrawImageBlended.

enum TesseloImageLimits { TesseloImageMaxSide = 16384, TesseloImageMaxPixels = 16777216 };

// No colour: what ReadPixel gives off the target.
#define TesseloNoColor ((TesseloColor)0xFFFFFFFF)
// A colour with alpha for CreateImage: 0xAABBGGRR.
#define TesseloRgba(r, g, b, a) \
  ((uint32_t)TesseloRgb(r, g, b) | ((uint32_t)(uint8_t)(a) << 24))

// An image of width x height pixels, rows from the top, each 0xAABBGGRR
// (TesseloRgba): a colour with its alpha in the top byte. Null pixels make
// it opaque black. Null, with the reason in GetImageError, when the size is
// out of range or there is no memory for it.
TesseloImage* CreateImage(int32_t width, int32_t height, const uint32_t* pixels);
// The image in a PNG file: every colour type and bit depth, interlaced or
// not, with its alpha (a palette's or a colour key's transparency too).
// Null, with the reason in GetImageError, for a file that is missing, not a
// PNG file, truncated or damaged, or larger than the limits.
TesseloImage* LoadImageFile(const char* path);
// Frees the image (null: nothing). The target goes back to the surface when
// it was the image.
void DeleteImage(TesseloImage* image);
// The image's size; 0 for null.
int32_t ImageWidth(const TesseloImage* image);
int32_t ImageHeight(const TesseloImage* image);
// Why the calling thread's last CreateImage, LoadImageFile, SaveSurface or
// SaveImage failed (naming the file and the cause), or "" after a success.
const char* GetImageError(void);

// The whole image with its top-left pixel at (x, y).
void DrawImage(const TesseloImage* image, int32_t x, int32_t y);
// The whole image scaled to width x height at (x, y); negative sizes mirror.
void DrawImageScaled(const TesseloImage* image, int32_t x, int32_t y, int32_t width,
                     int32_t height);
// Part of the image, as above.
void DrawImagePart(const TesseloImage* image, int32_t x, int32_t y, int32_t width, int32_t height,
                   int32_t sx, int32_t sy, int32_t sw, int32_t sh);
// The same without the image pixels of the colour key (colour-key
// transparency, a sprite's background left out). Sizes must be positive
// (no mirroring): other sizes draw nothing.
void DrawImageKeyed(const TesseloImage* image, int32_t x, int32_t y, int32_t width, int32_t height,
                    int32_t sx, int32_t sy, int32_t sw, int32_t sh, TesseloColor key);
// The same blended over the target by each pixel's alpha a, times alpha / 255
// for the whole image (0 to 255): each channel becomes c * a' + t * (1 - a'),
// with a' = a * alpha / 255 / 255, c the image's and t the target's channel,
// and the target's alpha likewise; c * a is first rounded to whole levels.
// Sizes must not be negative, and the part must lie within the image: other
// arguments draw nothing.
void DrawImageBlended(const TesseloImage* image, int32_t x, int32_t y, int32_t width,
                      int32_t height, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                      int32_t alpha);

// Makes an image the target of every drawing call (figures, lines, fills,
// text, pixels, ClearSurface, ReadPixel and the image calls) until another
// call; null makes the surface the target again. The drawing state (pen,
// brush, colours, position, modes, text height) stays as it is. Drawing on
// an image shows nothing on the window. The pixels drawing calls paint on an
// image get alpha 0 (as on the native platform), so draw such an image with
// DrawImage, DrawImagePart or DrawImageKeyed rather than blended; an image
// may be drawn onto itself.
void SetDrawTarget(TesseloImage* image);

// The colour of the target's pixel (x, y), or TesseloNoColor off the target.
TesseloColor ReadPixel(int32_t x, int32_t y);
// Saves the surface as an RGB PNG file, or an image as an RGBA one with its
// alpha. The file is written whole or not at all: on a failure (a full
// disk, a folder that does not exist) no partial file is left, the result
// is false and GetImageError says why.
bool SaveSurface(const char* path);
bool SaveImage(const TesseloImage* image, const char* path);

// ---- Keyboard, pacing and chance ---------------------------------------

// Virtual-key codes, the native platform's: a letter or digit key has the
// code of its capital letter or digit ('A' is KeyA). Shift and Ctrl stand for
// either key. Alt and F10 are system keys and never read as down.
enum TesseloKey {
  KeyBackspace = 8, KeyTab = 9, KeyEnter = 13, KeyShift = 16, KeyCtrl = 17, KeyPause = 19,
  KeyEsc = 27, KeySpace = 32, KeyPageUp = 33, KeyPageDown = 34, KeyEnd = 35, KeyHome = 36,
  KeyLeft = 37, KeyUp = 38, KeyRight = 39, KeyDown = 40, KeyInsert = 45, KeyDelete = 46,
  Key0 = '0', Key1, Key2, Key3, Key4, Key5, Key6, Key7, Key8, Key9,
  KeyA = 'A', KeyB, KeyC, KeyD, KeyE, KeyF, KeyG, KeyH, KeyI, KeyJ, KeyK, KeyL, KeyM,
  KeyN, KeyO, KeyP, KeyQ, KeyR, KeyS, KeyT, KeyU, KeyV, KeyW, KeyX, KeyY, KeyZ,
  KeyF1 = 112, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyF9, KeyF10, KeyF11, KeyF12
};

// Whether the key with that virtual-key code is down (codes 1 to 255), from
// its press to its release.
bool KeyPressed(int16_t key);
// Pauses the calling thread for ms milliseconds (a negative count: 0). In
// a web page it hands the browser its turn meanwhile; a body there that
// never calls the library keeps the page from doing anything, its close
// included.
void Delay(int32_t ms);
// A pseudo-random integer from the calling thread's generator: 0 to n - 1
// for n > 0, 0 for n = 0, n + 1 to 0 for n < 0. For n from -65538 to 65538
// it is one draw r of 0 to 32767 scaled, n x r / 32768 truncated toward 0,
// so past 32768 only 32,768 of the values can come (spaced n / 32768
// apart); beyond that range three draws are taken and every value can come.
int32_t Random(int32_t n);
// Seeds the calling thread's generator from the clock.
void Randomize(void);

// ---- Mouse, key presses, typed text, time and whole frames --------------
// What the window's thread records of the mouse, the keys and typed text
// waits for the body to ask: a click or a key tap shorter than a frame is
// counted even when it is over by the next question. At the close these
// calls do as KeyPressed does, and ShowFrame as a drawing call. A frame of a
// game that uses them:
//
//   SeedRandom(42);                                   // the same game each run
//   int64_t start = ElapsedMilliseconds();
//   while (!KeyPresses(KeyEsc)) {
//     if (MouseButtonPresses(MouseLeft) > 0) Shoot(MouseX(), MouseY());
//     zoom += MouseWheelSteps();
//     char typed[32];
//     int32_t n = ReadTypedText(typed, sizeof typed);  // code page 1251
//     if (n > 0) WriteText(10, 10, typed, n + 1);
//     DrawScene(ElapsedMilliseconds() - start);
//     ShowFrame();                                    // the frame, whole
//     Delay(16);
//   }

// Mouse buttons, as the native platform numbers them.
enum TesseloMouseButton { MouseLeft = 1, MouseRight = 2, MouseMiddle = 4 };

// The pointer's place over the surface, in surface pixels: x from 0 to
// SurfaceWidth - 1, y from 0 to SurfaceHeight - 1. Off the surface they keep
// the last place it had there; -1 until the pointer first comes over it.
int32_t MouseX(void);
int32_t MouseY(void);
// Whether the pointer is over the surface now.
bool MouseOnSurface(void);
// Whether the button is down: from its press over the surface to its
// release, or until the pointer leaves the surface or the window loses the
// keyboard focus (which release every held button). Other values: false.
bool MouseButtonDown(int32_t button);
// The presses (and releases) of the button since the last call asked about
// it, then counted from 0 again; a release by leaving or by focus loss
// counts. Other values: 0.
int32_t MouseButtonPresses(int32_t button);
int32_t MouseButtonReleases(int32_t button);
// The wheel's whole notches since the last call, positive away from the
// user (up), negative towards; a part of a notch (a fine-grained wheel or a
// touchpad) waits until it makes a whole one.
int32_t MouseWheelSteps(void);

// The presses of the key since the last call asked about it (codes 1 to
// 255 as for KeyPressed, else 0), then counted from 0 again. A held key's
// auto-repeat does not count: a press is a key going down from up.
int32_t KeyPresses(int16_t key);

// The next character typed since the last call took one, as a Unicode code
// point, or 0 when none waits. Typed text follows the keyboard's layout (a
// Russian layout types Cyrillic) and its dead keys and compose sequences
// where the window system gives them. Of the control characters only
// Backspace (8), Tab (9) and Enter (13) are typed; keys pressed with Alt
// type nothing. Up to 256 characters wait; past that the oldest are dropped.
uint32_t ReadTypedCharacter(void);
// Takes the characters waiting, at most size - 1, in code page 1251 as
// WriteText draws them ('?' for a character the code page lacks), and ends
// them with a zero; returns how many it took. Those that do not fit wait for
// the next call. A null text or a size below 1 takes nothing and returns 0.
int32_t ReadTypedText(char* text, int32_t size);

// Milliseconds since the program started, on the library's clock: the
// recorder's virtual clock while recording, so a recording that times its
// game by it repeats.
int64_t ElapsedMilliseconds(void);
// Seeds the calling thread's generator with seed: the same seed gives the
// same draws of Random on every platform. The generator is the classic
// linear congruential one: state = state * 214013 + 2531011 (mod 2^32),
// each draw being bits 16 to 30 of the new state, 0 to 32767.
void SeedRandom(uint32_t seed);

// Shows the frame drawn so far, whole. From a body's first call on, the
// window shows only what the surface held at the last ShowFrame: nothing
// drawn after it shows before the next one, so a frame that takes long to
// draw never shows half drawn. A body that never calls it shows each drawing
// call as it comes (and paces itself with Delay as before). It does not
// wait: pace the frames with Delay. Ends the calling thread at the close,
// like a drawing call.
void ShowFrame(void);

// The program's command line: the count of its arguments and each of them,
// argument 0 being the program's name (as the system gives them, in its
// encoding). ProgramArgument returns null for an index out of range.
int32_t ProgramArgumentCount(void);
const char* ProgramArgument(int32_t index);
// ---- Sound -------------------------------------------------------------
// Tones and sound files play while the body goes on: every call returns at
// once (the first that plays opens the device, in a few milliseconds), and
// each sound takes effect the same short time after its call (about 15 ms
// on Linux, plus the sound server's own latency). Sounds that
// play at once are added up; where together they pass full scale the sum
// is clipped. At most 32 sounds play at once: one more takes the place of
// the one that began first. Volumes are percentages of full scale, 0 to
// 100 (beyond: the nearer end), and scale the wave's height.
//
// The sound device opens at the first tone or sound started: a body that
// plays none opens no device, starts no thread and loads no sound library.
// On Linux the sound goes to the desktop's sound server (PulseAudio, or
// PipeWire's PulseAudio service), or to ALSA's default device where no
// server answers; TESSELO_SOUND=pulse or alsa in the environment sends it
// to that one only, and TESSELO_SOUND=none nowhere. A window on the
// headless back end plays nowhere too; sound that goes nowhere is taken at
// the pace of real time, as a device would. Where no device plays, the
// program goes on silently and says so once on standard error.
// In a browser the sound goes to the page's Web Audio, which the browser
// starts at the page's first key press or click. Sound ends with the
// window, when it closes (what still plays fades out over 5 ms), or with
// the process. These calls never end the calling thread, and once the
// window has closed they do nothing.

// A sound file loaded into memory, ready to play.
typedef struct TesseloSound TesseloSound;

// Plays a sine tone of `frequency` Hz for `duration` ms at `volume`; it
// rises and falls over its first and last 2 ms. Nothing plays for a
// frequency that is not above 0 and below 24000, a duration of 0 or less,
// or a volume of 0 or less.
void PlayTone(double frequency, int32_t duration, int32_t volume);
// Loads a WAV file: PCM samples of 8 or 16 bits, mono or stereo, at any
// rate from 4000 to 192000 Hz, up to 10 minutes long and 256 MiB large;
// it is resampled to the mixer's 48000 Hz stereo. A file that is missing
// or cannot be played gives null and one line on standard error naming the
// file and the cause. Loading opens no device.
TesseloSound* LoadSound(const char* path);
// Plays a loaded sound from its start at `volume` (null: nothing plays). A
// sound may play several times at once.
void StartSound(const TesseloSound* sound, int32_t volume);
// Frees a loaded sound (null: nothing); where it still plays, it plays to
// its end.
void FreeSound(TesseloSound* sound);
// Ends every sound that plays, each fading out over 5 ms.
void StopAllSounds(void);
// Sets the master volume (100 at the start), which scales every sound,
// those that play and those to come; the change takes 5 ms.
void SetMasterVolume(int32_t volume);

#ifdef __cplusplus
}
#endif
