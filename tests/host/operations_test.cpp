// The drawing state and the drawing operations through the host: the
// rectangles they mark, refused platform calls, the current position, and
// the pen and brush objects the library keeps.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "body.h"
#include "checks.h"
#include "draw_state.h"
#include "host.h"
#include "tesselo.h"
#include "tesselo_testing.h"

namespace {


using host_test::Check;
using host_test::ExpectInBody;

// The leading flag is false for a rectangle, whose corners are compared as they stand without
// being ordered. It is true for a mark of the whole surface, where the four numbers are zero.
Invalidation R(int l, int t, int r, int b) { return {false, l, t, r, b}; }
const Invalidation All{true, 0, 0, 0, 0};

// One row of the table: a name for the message, the calls to make, and the marks they must leave,
// in order. An empty list means that nothing may be marked.
struct Marks {
  const char* what;
  std::function<void()> draw;
  std::vector<Invalidation> expected;
};

// The rows run in order on one surface and share its pen, brush and pixels, so a row may rely on
// what an earlier one left. Moving or removing a row can change the result of those after it.
TEST(OperationsTest, MarkTheirRectanglesAsTheTableSays) {
  ExpectInBody([] {
    const char text[] = "Eighteen character";
    const Marks rows[] = {
        {"rectangle, corners as passed",
         [] { DrawRectangle(10, 50, 20, 40); },
         {R(10, 50, 20, 40)}},
        {"ellipse bottom-first", [] { DrawEllipse(60, 70, 100, 60); }, {R(60, 70, 100, 60)}},
        {"round rect", [] { DrawRoundRect(1, 2, 30, 40, 5, 5); }, {R(1, 2, 30, 40)}},
        {"arc: the whole ellipse",
         [] { DrawArc(10, 10, 50, 50, 50, 30, 30, 10); },
         {R(10, 10, 50, 50)}},
        {"pie", [] { DrawPie(0, 40, 35, 20, 0, 30, 35, 30); }, {R(0, 40, 35, 20)}},
        {"line normalised", [] { DrawLine(20, 40, 10, 30); }, {R(10, 30, 21, 41)}},
        {"line of one point", [] { DrawLine(5, 5, 5, 5); }, {R(5, 5, 6, 6)}},
        {"line to and on",
         [] {
           // Moving marks nothing, and each line marks the box from the old position to the new
           // one. From 100,100 to 90,120 that is 90 to 100 by 100 to 120, with the right and
           // bottom edges one past the largest coordinate.
           MovePen(100, 100);
           DrawLineTo(90, 120);
           DrawLineTo(95, 110);
         },
         {R(90, 100, 101, 121), R(90, 110, 96, 121)}},
        {"wedge: the square of the circle",
         [] { DrawWedge(500, 280, 50, 123.0, 0.5); },
         {R(450, 230, 551, 331)}},
        {"pixel", [] { DrawPixel(7, 9, 0xFF); }, {R(7, 9, 8, 10)}},
        {"pixel off the surface", [] { DrawPixel(-70, 9000, 0xFF); }, {R(-70, 9000, -69, 9001)}},
        {"flood fill: the bounds of what it painted",
         [] {
           SetPenStyle(PenNull);
           SetBrushColor(0x0000FF);
           DrawRectangle(0, 0, 600, 400);  // the whole surface red
           // Drops the marks of the setup, so that the row is judged by the fill alone.
           TakeInvalidations();
           SetPenStyle(PenSolid);
           SetPenColor(0x00FF00);
           // Code 1 is the null brush: only the outline is drawn and the inside stays red for the
           // fill to replace.
           SetBrushStyle(1);
           DrawRectangle(40, 30, 61, 51);  // a green outline round 41..59 x 31..49
           TakeInvalidations();
           SetBrushStyle(0);
           SetBrushColor(0xFF0000);
           // Fills up to the green border with blue. The next two rows build on this: one turns
           // the red outside blue, starting from 0,0, and the other then starts on a pixel that
           // already has its border colour, blue, so it paints nothing and still marks the whole
           // surface.
           FillArea(50, 40, 0x00FF00, FillBorder);
         },
         {R(41, 31, 60, 50)}},
        {"flood fill reaching the surface's edges",
         [] { FillArea(0, 0, 0x0000FF, FillSurface); },
         {R(0, 0, int32_t(tesselo::ClientRect.right), int32_t(tesselo::ClientRect.bottom))}},
        {"flood fill that paints nothing", [] { FillArea(3, 3, 0xFF0000, FillBorder); }, {All}},
        {"clear", [] { ClearSurface(); }, {All}},
        {"text", [text] { WriteText(0, 0, text, sizeof text); }, {All}},
        {"text of n", [text] { WriteTextN(0, 0, text, sizeof text, 3); }, {All}},
        {"measure marks nothing", [text] { MeasureTextHeight(text, sizeof text, 5); }, {}},
        {"setters mark nothing",
         [] {
           // The setters that matter to later rows are called a second time at the end, to leave a
           // solid pen, a solid brush and an opaque background behind.
           SetPenColor(1);
           SetPenStyle(PenDash);
           SetBrushColor(2);
           SetBrushStyle(4);
           SetBackColor(3);
           SetBackMode(BackTransparent);
           SetFontColor(4);
           SetPenStyle(PenSolid);
           SetBrushStyle(0);
           SetBackMode(BackOpaque);
         },
         {}},
        {"a wide pen's line: its reach beyond the ends",
         [] {
           // The reach of a pen 7 wide is 4 pixels. The box of this line with a thin pen, 10,30 to
           // 21,41, therefore grows to 6,26 to 25,45. The width stays set for the two rows that
           // follow.
           SetPenWidth(7);
           DrawLine(20, 40, 10, 30);
         },
         {R(6, 26, 25, 45)}},
        {"a wide pen's figure: corners ordered, grown by the reach",
         [] { DrawEllipse(60, 70, 100, 60); },
         {R(56, 56, 104, 74)}},
        {"a wide pen's wedge: the circle's square grown by the reach",
         [] {
           DrawWedge(300, 200, 20, 10.0, 90.0);
           // The thin pen must be back for the last row, whose box is expected without any growth.
           // There the edge one past INT32_MAX would not fit, so it stays at INT32_MAX.
           SetPenWidth(0);
         },
         {R(276, 176, 325, 225)}},
        {"line ends at the 32-bit limit",
         [] { DrawLine(INT32_MAX, 0, 0, INT32_MAX); },
         {R(0, 0, INT32_MAX, INT32_MAX)}},
    };
    // Marks left from the start of the program would otherwise be counted against the first row.
    TakeInvalidations();
    for (const Marks& row : rows) {
      row.draw();
      std::vector<Invalidation> got = TakeInvalidations();
      // Compares the whole list, so an extra mark, a missing one or a different order fails the
      // row.
      Check(got == row.expected, std::string(row.what) + ": marked " + Describe(got) +
                                     ", expected " + Describe(row.expected));
    }
  });
}

// Each row makes one platform call fail and looks at what is still marked. Most figures skip their
// mark, since nothing was drawn. A line is refused at two places: a failed MoveToEx stops it
// before the mark, but a failed LineTo does not.
TEST(OperationsTest, RefusedCallsSkipTheirMarksButPixelFillWedgeAndTextDoNot) {
  ExpectInBody([] {
    const char text[] = "abc";
    const struct {
      const char* call;
      std::function<void()> draw;
      std::vector<Invalidation> expected;
    } rows[] = {
        {"Rectangle", [] { DrawRectangle(1, 1, 9, 9); }, {}},
        {"Ellipse", [] { DrawEllipse(1, 1, 9, 9); }, {}},
        {"RoundRect", [] { DrawRoundRect(1, 1, 9, 9, 2, 2); }, {}},
        {"Arc", [] { DrawArc(1, 1, 9, 9, 0, 0, 9, 9); }, {}},
        {"Pie", [] { DrawPie(1, 1, 9, 9, 0, 0, 9, 9); }, {}},
        {"MoveToEx", [] { DrawLine(1, 1, 9, 9); }, {}},
        {"LineTo", [] { DrawLine(1, 1, 9, 9); }, {R(1, 1, 10, 10)}},
        {"CreateSolidBrush", [] { ClearSurface(); }, {}},
        {"SetPixel", [] { DrawPixel(4, 4, 0); }, {R(4, 4, 5, 5)}},
        {"ExtFloodFill", [] { FillArea(4, 4, 0, FillSurface); }, {All}},
        {"StrokeAndFillPath", [] { DrawWedge(50, 50, 10, 0, 90); }, {R(40, 40, 61, 61)}},
        {"TextOutA", [text] { WriteText(0, 0, text, sizeof text); }, {All}},
    };
    TakeInvalidations();
    for (const auto& row : rows) {
      // The failure waits for the next call of that name, so a row has to name a call that its own
      // drawing makes. Otherwise the failure would still be waiting when a later row runs.
      TesseloFailCall(row.call, 1);
      row.draw();
      std::vector<Invalidation> got = TakeInvalidations();
      Check(got == row.expected, std::string(row.call) + " refused: marked " + Describe(got) +
                                     ", expected " + Describe(row.expected));
    }
    TesseloFailCall("GetTextExtentPoint32A", 1);
    Check(MeasureTextHeight(text, sizeof text, 3) == 0, "a refused measure gives 0");
    // Armed again because the measurement before used up the first failure.
    TesseloFailCall("GetTextExtentPoint32A", 1);
    Check(MeasureTextWidth(text, sizeof text, 3) == 0, "a refused width gives 0");
  });
}

// The position is held twice, in CurrentX and CurrentY and in the device context. The two have to
// agree, or DrawLineTo would start somewhere other than where the library believes it is.
TEST(OperationsTest, CurrentPositionMovesOnlyOnSuccess) {
  ExpectInBody([] {
    auto platformPosition = [] {
      POINT p{};
      // Asks the platform for its own copy, which the library's variables could hide if they alone
      // were checked.
      GetCurrentPositionEx(tesselo::SurfaceDC, &p);
      return p;
    };
    MovePen(100, 100);
    Check(tesselo::CurrentX == 100 && tesselo::CurrentY == 100, "MovePen moves");
    DrawLine(1, 2, 3, 4);
    // LineTo moves the position of the device context to the end of the line, so DrawLine has to
    // set it back. Without that the next DrawLineTo would start at 3,4.
    Check(tesselo::CurrentX == 100 && platformPosition().x == 100 && platformPosition().y == 100,
          "DrawLine puts the position back");
    DrawWedge(50, 60, 20, 10.0, 45.0);
    Check(platformPosition().x == 100 && platformPosition().y == 100, "DrawWedge puts it back");
    TesseloFailCall("LineTo", 1);
    // Drops the marks of the line and the wedge above, so that an empty list speaks for the
    // refused call alone.
    TakeInvalidations();
    DrawLineTo(7, 8);
    Check(tesselo::CurrentX == 100 && tesselo::CurrentY == 100 && TakeInvalidations().empty(),
          "a refused DrawLineTo leaves the position and marks nothing");
    TesseloFailCall("MoveToEx", 1);
    MovePen(5, 6);
    Check(tesselo::CurrentX == 100 && tesselo::CurrentY == 100, "a refused MovePen stays");
    // The same call as the refused one, now let through: it starts at 100,100, since neither
    // refusal moved the position, and ends with both copies at 7,8.
    DrawLineTo(7, 8);
    Check(tesselo::CurrentX == 7 && tesselo::CurrentY == 8 && platformPosition().x == 7,
          "DrawLineTo moves both copies");
  });
}

// The colour the surface shows at a point after drawing a one-pixel line there.
uint32_t LineColourAt(int x, int y) {
  // A line leaves out its end point, so going to x + 1 paints the single pixel x. Callers use a
  // fresh place each time, because a pen that draws nothing leaves whatever was there before.
  DrawLine(x, y, x + 1, y);
  return GetPixel(tesselo::SurfaceDC, x, y);
}

// The fill colour of a rectangle drawn at a point.
uint32_t FillColourAt(int x, int y) {
  // The point read lies five pixels from the edges, so it shows the brush and not the outline. The
  // answer is clear only for a solid brush, as a hatched one may leave a gap there.
  DrawRectangle(x - 5, y - 5, x + 5, y + 5);
  return GetPixel(tesselo::SurfaceDC, x, y);
}

// Counted once the window's thread is idle: while it paints it holds a
// device context of its own, which counts as a live object.
size_t LiveObjectsWhenIdle() {
  TesseloHeadlessWaitIdle(5000);
  return TesseloLiveGdiObjects();
}

// How many pixels high a horizontal line at (x, y) is drawn, counted at x + 10.
int LineThicknessAt(int x, int y) {
  // Looks at 21 rows, which is also the largest answer possible. The middle of the line is used to
  // keep clear of its ends. Pixels that already had the pen's colour would be counted too, so the
  // surroundings must differ from it.
  DrawLine(x, y, x + 20, y);
  int rows = 0;
  for (int dy = -10; dy <= 10; ++dy)
    rows += GetPixel(tesselo::SurfaceDC, x + 10, y + dy) == tesselo::PenRecord.lopnColor;
  return rows;
}

// The record keeps the sign of a width while the line uses its size: -3 is stored as -3 and draws
// 3 rows. INT32_MIN is the exception and is stored as INT32_MAX.
TEST(OperationsTest, PenWidthSetsTheRecordAndTheLineWidth) {
  ExpectInBody([] {
    // The widest pens cover every row looked at; INT32_MIN, whose magnitude
    // does not fit, draws as INT32_MAX.
    const struct {
      int32_t width;
      int rows;
      int32_t kept;
    } widths[] = {{0, 1, 0},   {1, 1, 1},   {2, 2, 2},   {3, 3, 3},
                  {7, 7, 7},   {-3, 3, -3}, {-1, 1, -1}, {INT32_MAX, 21, INT32_MAX},
                  {INT32_MIN, 21, INT32_MAX}};
    SetPenColor(0x00FFFF);
    // A step of 25 is more than the 21 rows counted, so the lines do not disturb each other. The
    // two widest pens come last because they cover the rows of all the others.
    int y = 20;
    for (const auto& w : widths) {
      SetPenWidth(w.width);
      Check(tesselo::PenRecord.lopnWidth.x == w.kept, "the record holds the width");
      Check(LineThicknessAt(100, y) == w.rows, "width " + std::to_string(w.width) + " draws " +
                                                   std::to_string(w.rows) + " rows");
      y += 25;
    }
    SetPenColor(0xFF00FF);  // the widest pens left the surface in the last colour
    // A wide styled pen draws solid; a refused build keeps the pen in use.
    SetPenStyle(PenDash);
    SetPenWidth(3);
    Check(LineThicknessAt(200, 20) == 3, "a wide dashed pen draws solid");
    // The record already says 1 while the pen 3 wide is still selected, so record and pen differ
    // until a later setter manages to build.
    TesseloFailCall("CreatePenIndirect", 1);
    SetPenWidth(1);
    Check(tesselo::PenRecord.lopnWidth.x == 1, "the record takes the width first");
    Check(LineThicknessAt(200, 60) == 3, "the wide pen stays in use");
    // Any setter builds from the whole record, so a change of style is enough to bring in the
    // width that the refused build left behind.
    SetPenStyle(PenSolid);
    Check(LineThicknessAt(200, 100) == 1, "the next build carries the width");
  });
}

// Each pen setter writes its value to the record first and then builds a new object from the whole
// record. A refused build therefore loses nothing: the old object stays in use and the next setter
// catches up.
TEST(OperationsTest, PenAndBrushRecordsAndRefusals) {
  ExpectInBody([] {
    // The baseline already includes the library's own pen and brush, so the later comparisons show
    // whether replaced objects were deleted.
    const size_t objects = LiveObjectsWhenIdle();
    // A refused build leaves the pen in use; the record keeps the new value.
    TesseloFailCall("CreatePenIndirect", 1);
    SetPenColor(0x0000FF);
    Check(tesselo::PenRecord.lopnColor == 0x0000FF, "the record takes the colour first");
    Check(LineColourAt(10, 10) == 0xFFFFFF, "the white pen stays in use");
    SetPenStyle(PenSolid);
    Check(LineColourAt(10, 11) == 0x0000FF, "the next build carries the whole record");
    // A style with no name is stored unchanged; the platform takes it as solid.
    SetPenStyle(99);
    Check(tesselo::PenRecord.lopnStyle == 99, "the style is stored unchanged");
    // This builds a pen from the unnamed style and the new colour together, so the line below
    // shows how the platform treats style 99.
    SetPenColor(0x00FF00);
    Check(LineColourAt(10, 12) == 0x00FF00, "an unnamed style draws solid");
    SetPenStyle(PenSolid);
    Check(LineColourAt(10, 13) == 0x00FF00, "and solid again draws the same");
    // Null pen, then colour, then solid: red without another colour call.
    SetPenStyle(PenNull);
    SetPenColor(0x0000FF);
    Check(LineColourAt(10, 14) != 0x0000FF, "the null pen draws nothing");
    SetPenStyle(PenSolid);
    Check(LineColourAt(10, 15) == 0x0000FF, "solid again draws in the colour set meanwhile");

    // Brush codes.
    const struct {
      // The rows run in order, since a code changes only what it needs. Solid and null leave the
      // hatch of the row before, so code 0 after code 3 still holds HS_CROSS. Codes 8 and -1
      // change nothing and show what code 4 left.
      int32_t code;
      UINT style;
      ULONG_PTR hatch;
    } codes[] = {{3, BS_HATCHED, HS_CROSS},     {0, BS_SOLID, HS_CROSS},
                 {1, BS_NULL, HS_CROSS},        {2, BS_HATCHED, HS_BDIAGONAL},
                 {5, BS_HATCHED, HS_FDIAGONAL}, {6, BS_HATCHED, HS_HORIZONTAL},
                 {7, BS_HATCHED, HS_VERTICAL},  {4, BS_HATCHED, HS_DIAGCROSS},
                 {8, BS_HATCHED, HS_DIAGCROSS}, {-1, BS_HATCHED, HS_DIAGCROSS},
                 {0, BS_SOLID, HS_DIAGCROSS}};
    for (const auto& c : codes) {
      SetBrushStyle(c.code);
      Check(tesselo::BrushRecord.lbStyle == c.style && tesselo::BrushRecord.lbHatch == c.hatch,
            "brush code " + std::to_string(c.code));
    }
    // An ignored code builds no object: the armed failure is still there for the next build.
    SetBrushStyle(0);
    SetBrushColor(0xFF0000);
    TesseloFailCall("CreateBrushIndirect", 1);
    // Building here would use up the failure, and the green below would then take effect. The fill
    // stays blue, which shows that code 8 never reached the platform.
    SetBrushStyle(8);
    SetBrushColor(0x00FF00);
    Check(FillColourAt(200, 200) == 0xFF0000,
          "the failure armed before code 8 hits the colour change");
    // The record holds green already from the refused build. Setting the same colour again still
    // builds, so a setter must not skip a value that is equal.
    SetBrushColor(0x00FF00);
    Check(FillColourAt(220, 200) == 0x00FF00, "and the next change builds the brush");

    // Same values again still build and replace: one pen and one brush stay.
    for (int i = 0; i < 50; ++i) {
      // The remainders run through pen styles 0 to 5 and brush codes 0 to 8, the ignored code
      // included. A single object lost per round would raise the count by 50.
      SetPenColor(0x123456);
      SetPenStyle(i % 6);
      SetBrushColor(0x654321);
      SetBrushStyle(i % 9);
    }
    Check(LiveObjectsWhenIdle() == objects, "exactly one library pen and one brush alive");

    // ClearSurface leaves pen, brush and position alone.
    SetPenStyle(PenSolid);
    SetPenColor(0xFFFFFF);
    MovePen(33, 44);
    SetBackColor(0x800000);
    ClearSurface();
    Check(GetPixel(tesselo::SurfaceDC, 300, 200) == 0x800000, "cleared in the background colour");
    Check(tesselo::CurrentX == 33 && tesselo::CurrentY == 44, "position kept");
    Check(LineColourAt(20, 20) == 0xFFFFFF, "pen kept");
    Check(LiveObjectsWhenIdle() == objects, "ClearSurface deletes its own brush");
  });
}

// The count used is the smaller of n and the array's size, and a negative one counts as 0. Size 5
// with n 10 gives the same extent as the first 5 characters.
TEST(OperationsTest, TextCountsNeverPassTheArray) {
  ExpectInBody([] {
    const char text[] = "0123456789";  // size 11
    const int32_t h = MeasureTextHeight(text, sizeof text, 10);
    Check(h > 0, "the default font measures text");
    SIZE all{}, part{};
    // The expected sizes come from the platform itself, because pixel numbers written down here
    // would depend on the font.
    GetTextExtentPoint32A(tesselo::SurfaceDC, text, 10, &all);
    GetTextExtentPoint32A(tesselo::SurfaceDC, text, 5, &part);
    Check(MeasureTextWidth(text, sizeof text, 10) == all.cx && all.cx > part.cx && part.cx > 0,
          "the width is the platform's extent of the counted characters");
    Check(MeasureTextHeight(text, 5, 10) == part.cy, "size 5, n 10 measures the 5 of the array");
    Check(MeasureTextWidth(text, 5, 10) == part.cx, "so does the width");
    Check(MeasureTextHeight(text, sizeof text, -3) == 0, "a negative count gives 0");
    Check(MeasureTextWidth(text, sizeof text, -3) == 0, "a negative count gives width 0");
    Check(MeasureTextWidth(text, sizeof text, 0) == 0, "no characters, no width");
    WriteTextN(0, 0, text, 5, 1000000);
    // INT32_MIN is the count where taking one off would overflow, so it has to be dealt with
    // before any arithmetic.
    WriteTextN(0, 0, text, sizeof text, INT32_MIN);
    WriteText(0, 0, text, INT32_MIN);
    WriteText(0, 0, text, 0);
    // Has nothing to compare. It is reached only if none of the four calls above ended the
    // program.
    Check(true, "no count reads past the array");
  });
}

// The surface's top rows, where text is written.
std::vector<COLORREF> TextRows() {
  // Row by row from the top, so two results are equal only if every pixel of the 24 rows is.
  // Anything drawn lower down is not compared.
  std::vector<COLORREF> rows;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < SurfaceWidth; ++x) rows.push_back(GetPixel(tesselo::SurfaceDC, x, y));
  return rows;
}

// Clears first, so that no text of an earlier call can stay in the picture. Pictures can be
// compared only if the font and background colours were the same for both.
std::vector<COLORREF> Written(const std::function<void()>& write) {
  ClearSurface();
  write();
  return TextRows();
}

// A character array filled by snprintf holds bytes after its zero: what
// they are must not show.
TEST(OperationsTest, TextStopsAtTheFirstZeroWithinItsCount) {
  ExpectInBody([] {
    char line[40];
    // The text takes 9 characters and its zero, so 30 visible letters remain behind it. Read too
    // far, they would show up in the picture and in the width.
    std::memset(line, 'W', sizeof line);
    std::snprintf(line, sizeof line, "Score: %d", 42);
    const char exact[] = "Score: 42";
    char leadingZero[8] = {'\0', 'W', 'W', 'W', 'W', 'W', 'W', 'W'};
    // Text starts out black on a black surface, where all the pictures would look the same. The
    // colour has to be set before the first reference picture.
    SetFontColor(0xFFFFFF);
    const auto shown = Written([&] { WriteText(0, 0, exact, sizeof exact); });
    const auto empty = Written([] {});
    // The expected picture is held by reference, so both reference pictures must outlive the rows.
    struct Case {
      const char* what;
      std::function<void()> write;
      const std::vector<COLORREF>& expected;
    };
    const Case cases[] = {
        {"WriteText with sizeof", [&] { WriteText(0, 0, line, sizeof line); }, shown},
        {"WriteTextN beyond the zero", [&] { WriteTextN(0, 0, line, sizeof line, 30); }, shown},
        {"an array that starts with its zero", [&] { WriteText(0, 0, leadingZero, 8); }, empty},
    };
    for (const Case& c : cases) Check(Written(c.write) == c.expected, c.what);
    // With the zero at place 9 and a count of 5 the count ends the text first, so the shorter of
    // the two limits decides.
    const auto part = Written([&] { WriteTextN(0, 0, exact, sizeof exact, 5); });
    Check(Written([&] { WriteTextN(0, 0, line, sizeof line, 5); }) == part,
          "a count short of the zero still counts");
    // Guards the comparisons themselves: if no text were drawn at all, every picture would be
    // blank and the cases above would pass for nothing.
    Check(part != shown && shown != empty, "the cases tell the texts apart");
    // The exact text is measured with its 9 characters and the long array with a count of 39.
    // Equal widths mean that the zero ended the second measurement too.
    const int32_t width = MeasureTextWidth(exact, sizeof exact, sizeof exact - 1);
    Check(width > 0 && MeasureTextWidth(line, sizeof line, sizeof line - 1) == width,
          "the width ends at the zero");
    Check(MeasureTextWidth(leadingZero, 8, 8) == 0, "nothing before the zero, no width");
  });
}

// The caption is read up to its zero and never past size bytes; the
// heap array without a zero is exactly as long as its text, so a read past
// it is a fault the address sanitizer reports.
TEST(OperationsTest, TitleReadsAtMostSizeBytesUpToTheZero) {
  ExpectInBody([] {
    // Reads the caption back from the window, so the checks see what the platform was given and
    // not a copy kept by the library.
    auto caption = [] {
      char text[64] = {};
      GetWindowTextA(tesselo::MainWindow, text, sizeof text);
      return std::string(text);
    };
    // The size given is 11, which covers the bytes behind the first zero as well, so the size
    // alone would let them through.
    const char padded[] = "Title\0junk";
    SetTitle(padded, sizeof padded);
    Check(caption() == "Title", "the caption ends at the zero: " + caption());
    std::unique_ptr<char[]> unterminated(new char[5]);
    std::memcpy(unterminated.get(), "Hello", 5);
    SetTitle(unterminated.get(), 5);
    Check(caption() == "Hello", "an array without a zero ends with its size: " + caption());
    SetTitle(unterminated.get(), 3);
    Check(caption() == "Hel", "a shorter size cuts the caption: " + caption());
    // The caption is still "Hel" when size 0 comes, so an empty result shows that the call
    // replaced it and was not simply ignored.
    for (int32_t size : {0, -1, INT32_MIN}) {
      SetTitle("Hello", size);
      Check(caption().empty(), "size " + std::to_string(size) + " gives an empty caption");
    }
    SetTitle(nullptr, 10);
    Check(caption().empty(), "no text, no caption");
  });
}

// What tesselo.h tells a program about the surface before its first call,
// and about the edges of figures and lines.
TEST(OperationsTest, StartingStateAndEdgesAreAsTheHeaderSays) {
  ExpectInBody([] {
    char caption[64] = {};
    GetWindowTextA(tesselo::MainWindow, caption, sizeof caption);
    Check(std::string(caption) == "Ravex Application", "caption " + std::string(caption));
    Check(tesselo::ClientRect.right == SurfaceWidth && tesselo::ClientRect.bottom == SurfaceHeight,
          "the surface is SurfaceWidth x SurfaceHeight");
    HDC dc = tesselo::SurfaceDC;
    // These starting values have to be read before the first drawing call below changes them.
    Check(GetPixel(dc, 0, 0) == 0 && GetPixel(dc, SurfaceWidth - 1, SurfaceHeight - 1) == 0,
          "the surface starts black");
    // The platform gives CLR_INVALID for a point outside the bitmap, so the bitmap is not wider
    // than promised.
    Check(GetPixel(dc, SurfaceWidth, 0) == CLR_INVALID, "and ends at SurfaceWidth");
    Check(GetBkColor(dc) == 0 && GetBkMode(dc) == BackOpaque && GetTextColor(dc) == 0,
          "background black and opaque, text black");
    // Starts from 1,1 so that a call that fills in nothing cannot pass for the expected 0,0.
    POINT at{1, 1};
    GetCurrentPositionEx(dc, &at);
    Check(at.x == 0 && at.y == 0, "the current position is (0, 0)");
    // Surface and brush both start black. On a grey ground the black inside of the rectangle
    // proves that the brush painted it.
    SetBackColor(0x404040);
    ClearSurface();
    DrawRectangle(10, 10, 20, 20);
    Check(GetPixel(dc, 10, 10) == 0xFFFFFF && GetPixel(dc, 15, 15) == 0,
          "a white pen and a black brush");

    // Right and bottom edges are left out; the null pen takes one more off a
    // rectangle but not off an ellipse.
    const uint32_t gap = 0x404040, fill = 0x0000FF;
    SetBrushColor(fill);
    DrawRectangle(70, 10, 80, 20);
    Check(GetPixel(dc, 79, 19) == 0xFFFFFF && GetPixel(dc, 80, 15) == gap &&
              GetPixel(dc, 75, 20) == gap,
          "a pen rectangle 70 to 80 covers 70 to 79");
    SetPenStyle(PenNull);
    DrawRectangle(70, 30, 80, 40);
    Check(GetPixel(dc, 78, 38) == fill && GetPixel(dc, 79, 35) == gap &&
              GetPixel(dc, 75, 39) == gap,
          "a null-pen rectangle 70 to 80 fills 70 to 78");
    // Reads at the middle height, where an ellipse is widest, so both outermost columns can be
    // tested.
    DrawEllipse(100, 30, 110, 40);
    Check(GetPixel(dc, 100, 35) == fill && GetPixel(dc, 109, 35) == fill &&
              GetPixel(dc, 110, 35) == gap,
          "a null-pen ellipse 100 to 110 fills 100 to 109");
    SetPenStyle(PenSolid);
    DrawLine(70, 50, 80, 50);
    Check(GetPixel(dc, 79, 50) == 0xFFFFFF && GetPixel(dc, 80, 50) == gap,
          "a line leaves out its end point");

    // A hatched brush's gaps take the background in force at each call.
    SetBrushStyle(6);  // horizontal lines
    SetBackColor(0x00FF00);
    DrawRectangle(130, 10, 150, 30);
    SetBackColor(0xFF0000);
    DrawRectangle(160, 10, 180, 30);
    // Looks down one column between the top and bottom outline, at rows 11 to 28. The whole column
    // is searched because the row where a hatch line falls depends on the platform's pattern.
    auto hasGap = [dc](int x, uint32_t colour) {
      for (int y = 11; y < 29; ++y)
        if (GetPixel(dc, x, y) == colour) return true;
      return false;
    };
    // The first figure is looked at after the background has changed to blue and is still green,
    // so a later change does not reach back to what was drawn.
    Check(hasGap(140, 0x00FF00) && hasGap(170, 0xFF0000) && !hasGap(170, 0x00FF00),
          "each figure's gaps take the background colour of its call");
    // The background colour is still blue, but this mode leaves it unused: the gaps show the grey
    // that was on the surface before.
    SetBackMode(BackTransparent);
    DrawRectangle(190, 10, 210, 30);
    Check(!hasGap(200, 0xFF0000) && hasGap(200, gap), "a transparent background leaves the gaps");
  });
}

}  // namespace
