// The window system and drawing interface of the platform layer.
//
// Hosts without the native platform build the library against this header:
// the same names, types, constants and calling conventions that the library
// uses, implemented by the window system (platform/window) with an X11 or a
// headless back end, and by the software rasterizer (platform/gdi).
// Only the subset the library and its tools call is here.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define WINAPI
#define CALLBACK
#define APIENTRY
#ifndef __cdecl
#define __cdecl
#endif

// A plain int, so a BOOL can hold values besides 0 and 1; test it against zero, since a comparison
// with TRUE misses other true values.
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
// DWORD, LONG and ULONG are exactly 32 bits, as on the native platform. A plain long has 64 bits
// on most 64-bit Unix hosts and would change the layout of the structures below, such as the 40
// bytes of BITMAPINFOHEADER.
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int32_t LONG;
typedef int INT;
typedef uint32_t ULONG;
typedef float FLOAT;
typedef uintptr_t UINT_PTR;
typedef uintptr_t ULONG_PTR;
typedef intptr_t LONG_PTR;
// Message parameters are as wide as a pointer because messages pass pointers in them; keeping one
// in a UINT or DWORD cuts it short on a 64-bit host.
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;
typedef char CHAR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef void* HANDLE;
typedef uint64_t ULONGLONG;
// Sixteen bits even where the compiler's wchar_t has 32, so an L"..." literal does not convert to
// LPCWSTR. A character above U+FFFF takes two units.
typedef uint16_t WCHAR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;

#ifdef __cplusplus
// The structures and handle types live in a namespace of the library's own
// and are used by their plain names: the names of the C++ templates the
// layers instantiate over them (a std::deque<MSG>, say) then never meet
// those of a program's own types that happen to bear the platform's names.
namespace tesselo::platform::api {
#endif

// Gives each handle type a structure of its own to point to, so that passing an HPEN where an
// HBRUSH is wanted fails to compile. TESSELO_HANDLE(HWND) declares struct HWND__ and makes HWND a
// pointer to it. The last semicolon is left to the place of use.
#define TESSELO_HANDLE(name) \
  struct name##__ {          \
    int unused;              \
  };                         \
  typedef struct name##__* name
TESSELO_HANDLE(HWND);
TESSELO_HANDLE(HDC);
TESSELO_HANDLE(HPEN);
TESSELO_HANDLE(HBRUSH);
TESSELO_HANDLE(HBITMAP);
TESSELO_HANDLE(HFONT);
TESSELO_HANDLE(HICON);
TESSELO_HANDLE(HINSTANCE);
TESSELO_HANDLE(HMENU);
#undef TESSELO_HANDLE
// The same type as HICON, so the compiler cannot tell the two apart and functions cannot be
// overloaded on them.
typedef HICON HCURSOR;
// Any handle converts to this without a cast, so the compiler does not check what SelectObject or
// DeleteObject is given. In C++ the way back, as from SelectObject to HBITMAP, needs a cast.
typedef void* HGDIOBJ;

#define FALSE 0
#define TRUE 1

// Right and bottom lie just outside the area: {10, 20, 110, 70} is 100 wide and 50 high, and a
// zeroed rectangle is empty.
typedef struct tagRECT {
  LONG left, top, right, bottom;
} RECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagPOINT {
  LONG x, y;
} POINT, *LPPOINT;

typedef struct tagSIZE {
  LONG cx, cy;
} SIZE, *LPSIZE;

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG, *LPMSG;

// A plain function pointer: a capturing lambda or a non-static member function does not fit, so a
// procedure has to find its window's state from the HWND.
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);

typedef struct tagWNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
} WNDCLASSA;

// BeginPaint fills this in and EndPaint takes the same structure back; hdc is for drawing between
// those two calls only.
typedef struct tagPAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
} PAINTSTRUCT, *LPPAINTSTRUCT;

// By the interface's convention only lopnWidth.x is the pen's width; y is ignored.
typedef struct tagLOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
} LOGPEN;

typedef struct tagBITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // negative for rows from the top
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER;

// Blue comes first in memory, so on a little-endian host an entry read as a 32-bit number is
// 0x00RRGGBB, with red and blue the other way round from a COLORREF.
typedef struct tagRGBQUAD {
  BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
} RGBQUAD;

// bmiColors stands for a table of any length. sizeof covers one entry (44 bytes), so a longer
// palette needs memory allocated beyond it.
typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
} BITMAPINFO;

// Goes to AlphaBlend by value. AC_SRC_OVER is for BlendOp and AC_SRC_ALPHA for AlphaFormat; with
// the latter the source's colours must already be multiplied by their alpha, so half-opaque red is
// 0x80800000, not 0x80FF0000.
typedef struct _BLENDFUNCTION {
  BYTE BlendOp;
  BYTE BlendFlags;
  BYTE SourceConstantAlpha;
  BYTE AlphaFormat;
} BLENDFUNCTION;

// Counts the terminating zero, so a face name has at most 31 characters.
#define LF_FACESIZE 32
typedef struct tagLOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA;

typedef struct tagLOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
} LOGBRUSH;

#ifdef __cplusplus
}  // namespace tesselo::platform::api
using namespace tesselo::platform::api;
#endif

// Class styles, window styles.
#define CS_PARENTDC 0x0080
#define CS_GLOBALCLASS 0x4000
#define WS_OVERLAPPED 0x00000000L
#define WS_VISIBLE 0x10000000L
// Two bits, so test for a caption with (style & WS_CAPTION) == WS_CAPTION; a nonzero result alone
// may come from just one of them.
#define WS_CAPTION 0x00C00000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
// The smallest int. Compare a coordinate or size with it before any arithmetic, as subtracting
// from it overflows.
#define CW_USEDEFAULT ((int)0x80000000)

// Messages.
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_SETTEXT 0x000C
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_NCDESTROY 0x0082
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_UNICHAR 0x0109
// As the wParam of WM_UNICHAR this is no character but a question whether the window takes that
// message; a window that does answers TRUE.
#define UNICODE_NOCHAR 0xFFFF
#define WM_SYSCOMMAND 0x0112
// Mouse positions travel in lParam, x in the low word and y in the high one, both signed:
// 0xFFFE0005 is x 5, y -2. Read as unsigned, a position left of or above the client area becomes a
// huge one.
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
// The buttons before this one are three apart (0x0201, 0x0204, 0x0207), but the next step, 0x020A,
// is WM_MOUSEWHEEL. Code that works out a button from the message number must treat the X buttons
// apart.
#define WM_XBUTTONDOWN 0x020B
#define WM_XBUTTONUP 0x020C
#define WM_XBUTTONDBLCLK 0x020D
#define WM_MOUSEWHEEL 0x020A
#define WM_MOUSELEAVE 0x02A3
#define WM_APP 0x8000
// The low four bits of WM_SYSCOMMAND's wParam are reserved for the system, so mask it with 0xFFF0
// before comparing it with these.
#define SC_CLOSE 0xF060
#define SC_MINIMIZE 0xF020
#define SC_RESTORE 0xF120

// The key and button flags of mouse messages' wParam, and one wheel notch.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010
// The turn is the signed high word of WM_MOUSEWHEEL's wParam: 0xFF880000 gives -120, one notch
// back.
#define WHEEL_DELTA 120

// Asking for WM_MOUSELEAVE (TrackMouseEvent).
#define TME_LEAVE 0x00000002
#define TME_CANCEL 0x80000000
// Set cbSize to the structure's size before the call. A request for WM_MOUSELEAVE is used up once
// that message comes, so ask again when the mouse returns.
typedef struct tagTRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
} TRACKMOUSEEVENT, *LPTRACKMOUSEEVENT;

// Code pages of MultiByteToWideChar and WideCharToMultiByte: CP_ACP is this
// layer's, 1251.
#define CP_ACP 0
#define WC_NO_BEST_FIT_CHARS 0x00000400

// Virtual-key codes; letters and digits are their capital ASCII codes.
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
// Function keys are numbered in a row, so F2 to F9, which have no names here, are VK_F1 + 1 to
// VK_F1 + 8.
#define VK_F1 0x70
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
// Codes for one side are values apart from VK_SHIFT, VK_CONTROL and VK_MENU (Alt), so a comparison
// with the general code does not match them.
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5

// Message boxes, resources.
// Waits: MsgWaitForMultipleObjects and PeekMessageA.
#define INFINITE 0xFFFFFFFF
// A wait on several handles returns WAIT_OBJECT_0 plus the index of the signalled one; from
// MsgWaitForMultipleObjects, WAIT_OBJECT_0 + count means that input has come.
#define WAIT_OBJECT_0 0x00000000L
#define WAIT_TIMEOUT 0x00000102L
#define WAIT_FAILED ((DWORD)0xFFFFFFFF)
#define QS_KEY 0x0001
#define QS_POSTMESSAGE 0x0008
#define QS_PAINT 0x0020
#define QS_SENDMESSAGE 0x0040
#define QS_ALLINPUT 0x04FF
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

#define MB_OK 0x00000000L
#define MB_ICONERROR 0x00000010L
#define IDOK 1
// Packs a 16-bit number into a pointer: IDC_ARROW is the address 0x7F00. Such a name must be
// recognised by its value and never read as a string.
#define MAKEINTRESOURCEA(i) ((LPSTR)(ULONG_PTR)((WORD)(i)))
#define IDI_INFORMATION MAKEINTRESOURCEA(32516)
#define IDC_ARROW MAKEINTRESOURCEA(32512)

// Drawing.
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
// ALTERNATE fills where a ray outwards crosses an odd number of edges, WINDING where the
// crossings, counted by direction, do not cancel out. An area circled twice the same way is a hole
// in the first and filled in the second.
#define ALTERNATE 1
#define WINDING 2
// Less one, each mode is a four-bit truth table over pen 1100 and destination 1010: R2_MASKPEN is
// 9 - 1 = 1000, their AND, and R2_XORPEN is 7 - 1 = 0110.
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16
#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01
#define BI_RGB 0
#define DIB_RGB_COLORS 0
#define FW_NORMAL 400
#define DEFAULT_CHARSET 1
#define SYSTEM_FONT 13
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5
#define TRANSPARENT 1
#define OPAQUE 2
// Decides what ExtFloodFill's colour means: with FLOODFILLBORDER the fill spreads until it meets
// that colour, with FLOODFILLSURFACE only as long as it finds it.
#define FLOODFILLBORDER 0
#define FLOODFILLSURFACE 1

// Bounds accumulation (SetBoundsRect, GetBoundsRect).
#define DCB_RESET 0x0001
#define DCB_ACCUMULATE 0x0002
#define DCB_SET (DCB_RESET | DCB_ACCUMULATE)
#define DCB_ENABLE 0x0004
#define DCB_DISABLE 0x0008
// Its top byte is set, which RGB never does, so it cannot be mistaken for a colour; white is
// 0x00FFFFFF.
#define CLR_INVALID 0xFFFFFFFF
#define WHITE_BRUSH 0
#define NULL_BRUSH 5
#define BLACK_PEN 7
#define NULL_PEN 8
// Red is in the low byte: RGB(255, 128, 0) is 0x000080FF. The casts keep only the low eight bits
// of each part, so 256 becomes 0.
#define RGB(r, g, b) \
  ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))

// USER32.
ATOM WINAPI RegisterClassA(const WNDCLASSA* wc);
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR caption, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param);
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI IsWindow(HWND window);
BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
HDC WINAPI GetDC(HWND window);
int WINAPI ReleaseDC(HWND window, HDC dc);
// Returns 0 for WM_QUIT and -1 on an error, so a loop should run while the result is above 0.
BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove);
DWORD WINAPI MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll,
                                       DWORD milliseconds, DWORD wakeMask);
BOOL WINAPI TranslateMessage(const MSG* msg);
LRESULT WINAPI DispatchMessageA(const MSG* msg);
// Returns without waiting for the message to be handled, so whatever a parameter points to must
// outlive the call; SendMessageA returns only after the window procedure has.
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void WINAPI PostQuitMessage(int exitCode);
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL WINAPI GetUpdateRect(HWND window, LPRECT rect, BOOL erase);
// Also marks the update area as painted; a WM_PAINT handler that neither calls this nor passes the
// message on keeps being asked to paint.
HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint);
BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint);
int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text);
int WINAPI GetWindowTextA(HWND window, LPSTR text, int size);
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT track);

// GDI32.
HDC WINAPI CreateCompatibleDC(HDC dc);
BOOL WINAPI DeleteDC(HDC dc);
HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
// Returns the object it replaces. Select that one back before deleting the new object or the DC.
HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
BOOL WINAPI DeleteObject(HGDIOBJ object);
HGDIOBJ WINAPI GetStockObject(int index);
HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                HANDLE section, DWORD offset);
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font);
HPEN WINAPI CreatePenIndirect(const LOGPEN* pen);
HPEN WINAPI CreatePen(int style, int width, COLORREF color);
HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush);
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
COLORREF WINAPI SetBkColor(HDC dc, COLORREF color);
COLORREF WINAPI GetBkColor(HDC dc);
int WINAPI SetBkMode(HDC dc, int mode);
int WINAPI GetBkMode(HDC dc);
COLORREF WINAPI SetTextColor(HDC dc, COLORREF color);
COLORREF WINAPI GetTextColor(HDC dc);
BOOL WINAPI MoveToEx(HDC dc, int x, int y, LPPOINT previous);
BOOL WINAPI GetCurrentPositionEx(HDC dc, LPPOINT point);
BOOL WINAPI LineTo(HDC dc, int x, int y);
BOOL WINAPI Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL WINAPI Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL WINAPI RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL WINAPI Arc(HDC dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
BOOL WINAPI Pie(HDC dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
BOOL WINAPI Chord(HDC dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
BOOL WINAPI Polygon(HDC dc, const POINT* points, int count);
// Takes the points of all polygons in one array, split by counts: {3, 4} uses points 0 to 2, then
// 3 to 6.
BOOL WINAPI PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons);
BOOL WINAPI Polyline(HDC dc, const POINT* points, int count);
BOOL WINAPI PolylineTo(HDC dc, const POINT* points, DWORD count);
// Needs a start point and three more for each curve, so 4, 7, 10 and so on; PolyBezierTo starts at
// the current position and takes multiples of three.
BOOL WINAPI PolyBezier(HDC dc, const POINT* points, DWORD count);
BOOL WINAPI PolyBezierTo(HDC dc, const POINT* points, DWORD count);
int WINAPI SetPolyFillMode(HDC dc, int mode);
int WINAPI GetPolyFillMode(HDC dc);
int WINAPI SetROP2(HDC dc, int mode);
int WINAPI GetROP2(HDC dc);
COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF WINAPI GetPixel(HDC dc, int x, int y);
BOOL WINAPI ExtFloodFill(HDC dc, int x, int y, COLORREF color, UINT mode);
BOOL WINAPI BeginPath(HDC dc);
BOOL WINAPI EndPath(HDC dc);
BOOL WINAPI AngleArc(HDC dc, int x, int y, DWORD radius, FLOAT start, FLOAT sweep);
BOOL WINAPI StrokeAndFillPath(HDC dc);
BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size);
BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy,
                   DWORD rop);
BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy,
                       int sw, int sh, DWORD rop);
int WINAPI SetStretchBltMode(HDC dc, int mode);
int WINAPI GetStretchBltMode(HDC dc);
BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// MSIMG32.
BOOL WINAPI TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx,
                           int sy, int sw, int sh, UINT key);
BOOL WINAPI AlphaBlend(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy,
                       int sw, int sh, BLENDFUNCTION blend);
// Call it before touching the pixels of a CreateDIBSection bitmap directly, so that drawing still
// pending is in them.
BOOL WINAPI GdiFlush(void);
UINT WINAPI SetBoundsRect(HDC dc, const RECT* rect, UINT flags);
UINT WINAPI GetBoundsRect(HDC dc, LPRECT rect, UINT flags);

// KERNEL32.
void WINAPI Sleep(DWORD milliseconds);
// Wraps to 0 after 2^32 milliseconds, about 49.7 days. Subtract two readings as DWORDs rather than
// compare them: 5 - 0xFFFFFFFB is 10, right across the wrap.
DWORD WINAPI GetTickCount(void);
ULONGLONG WINAPI GetTickCount64(void);
int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int size, LPWSTR out,
                               int outSize);
int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int size, LPSTR out,
                               int outSize, LPCSTR defaultChar, BOOL* usedDefault);
DWORD WINAPI GetCurrentThreadId(void);
// A memory barrier on every thread of the process, as if each ran one at this
// moment: what a thread stored before it is seen by the caller afterwards.
void WINAPI FlushProcessWriteBuffers(void);
// The calling process's number; a child of fork has its own.
DWORD WINAPI GetCurrentProcessId(void);
HANDLE WINAPI CreateEventA(LPVOID attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL WINAPI SetEvent(HANDLE event);
BOOL WINAPI ResetEvent(HANDLE event);
BOOL WINAPI CloseHandle(HANDLE object);
// A thread from CreateThread runs `start` and nothing around it (no
// routine of TesseloSetThreadAround); its handle is signalled once it has
// ended. WaitForSingleObject waits for an event or a thread: it takes an
// auto-reset event's signal, and leaves a manual-reset event's.
typedef DWORD(WINAPI* LPTHREAD_START_ROUTINE)(LPVOID parameter);
HANDLE WINAPI CreateThread(LPVOID attributes, size_t stackSize, LPTHREAD_START_ROUTINE start,
                           LPVOID parameter, DWORD flags, DWORD* threadId);
DWORD WINAPI WaitForSingleObject(HANDLE object, DWORD milliseconds);

// The program's entry point, called by the layer's run-time start-up. It
// goes by a name under the project's prefix, so that it is never taken for
// a function of a program's own that happens to bear the plain name.
#define WinMain TesseloWinMain
// The macro renames the program's own definition too, provided its file includes this header;
// without it, the start-up's call finds no function to link to.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

#ifdef __cplusplus
}
#endif
