# The platform layer's sources, one list a part, each file named once. The
# builds take the parts of their host: a Linux build (CMakeLists.txt here)
# and a browser build (web/CMakeLists.txt). A new file joins a build only
# when it is listed here; the layout test fails for a source that no list
# names, or that two lists name.
#
# Paths are relative to this folder.

# Beneath everything: the code page, quoting, injected failures, whether the
# program asked to run headless.
set(TESSELO_PLATFORM_COMMON_SOURCES
  common/codepage.cpp common/faults.cpp common/headless_asked.cpp common/quoted.cpp)
# The key map of the back ends whose keyboards have an XKB keymap (X11,
# Wayland): keysyms and key positions to key codes.
set(TESSELO_PLATFORM_KEY_MAP_SOURCES common/key_map.cpp common/keysyms.cpp)
# The watchdog of waits on a display server (X11, Wayland).
set(TESSELO_PLATFORM_DISPLAY_WAIT_SOURCES common/display_wait.cpp)

# The run-time subset: clock and generator, the command line and the code
# pages, and threads on POSIX threads (a browser's cooperative threads are
# the web back end's).
set(TESSELO_PLATFORM_CRT_SOURCES
  crt/arguments.cpp crt/clock.cpp crt/code_pages.cpp crt/process_id.cpp crt/rand.cpp)
set(TESSELO_PLATFORM_CRT_THREADS_SOURCES crt/kernel_wait.cpp crt/threads.cpp)

# The window system (with the kernel's objects: events and threads with a
# handle), and how its threads sleep on a host with poll().
set(TESSELO_PLATFORM_WINDOW_SOURCES
  window/classes.cpp window/defproc.cpp window/display_failure.cpp window/events.cpp
  window/handles.cpp window/input_rule.cpp window/kernel_objects.cpp window/keyboard.cpp
  window/marks.cpp window/message_box.cpp window/paint.cpp window/pointer.cpp window/queue.cpp
  window/region.cpp window/text.cpp window/view.cpp window/view_calls.cpp window/window.cpp)
set(TESSELO_PLATFORM_WINDOW_POLL_SOURCES window/wait_poll.cpp)

# The rasterizer; its default font loaded from a file, or compiled in as a
# table (the browser build, which renders the table at build time).
set(TESSELO_PLATFORM_GDI_SOURCES
  gdi/arc.cpp gdi/blit.cpp gdi/brush.cpp gdi/color.cpp gdi/conic.cpp gdi/dc.cpp gdi/driver.cpp
  gdi/ellipse.cpp gdi/fill.cpp gdi/floodfill.cpp gdi/gdi_api.cpp gdi/lines.cpp gdi/objects.cpp
  gdi/path.cpp gdi/path_recorder.cpp gdi/pen.cpp gdi/poly.cpp gdi/polygon.cpp gdi/raster_driver.cpp
  gdi/rect.cpp gdi/spans.cpp gdi/text.cpp gdi/trace.cpp gdi/wide.cpp)
set(TESSELO_PLATFORM_GDI_FONT_FILE_SOURCES gdi/font.cpp)
set(TESSELO_PLATFORM_GDI_FONT_TABLE_SOURCES gdi/font_table.cpp)

# The back ends, what those with a display connection per window thread
# share, and each host's table of them: which one a window goes to.
set(TESSELO_PLATFORM_HEADLESS_SOURCES headless/headless_backend.cpp)
set(TESSELO_PLATFORM_DISPLAY_SOURCES display/connection.cpp display/handover.cpp)
set(TESSELO_PLATFORM_X11_SOURCES
  x11/connect.cpp x11/dialog.cpp x11/errors.cpp x11/image.cpp x11/keymap.cpp
  x11/pixel_format.cpp x11/properties.cpp x11/screen.cpp x11/x11_backend.cpp)
set(TESSELO_PLATFORM_WAYLAND_SOURCES
  wayland/buffers.cpp wayland/keymap.cpp wayland/scale.cpp wayland/wayland_backend.cpp)
# In the place of the Wayland back end in a build without it.
set(TESSELO_PLATFORM_WAYLAND_ABSENT_SOURCES wayland/absent.cpp)
set(TESSELO_PLATFORM_WEB_SOURCES web/keymap.cpp web/threads.cpp web/web_backend.cpp web/web_sound.cpp)
set(TESSELO_PLATFORM_LINUX_BACKENDS_SOURCES backends/linux.cpp)
set(TESSELO_PLATFORM_BROWSER_BACKENDS_SOURCES backends/browser.cpp)

# The wave output and how a device's back end is chosen; the back ends of a
# Linux host (a browser's is the web back end's).
set(TESSELO_PLATFORM_SOUND_SOURCES sound/backend_select.cpp sound/wave_out.cpp)
set(TESSELO_PLATFORM_SOUND_DEVICES_SOURCES
  sound/alsa.cpp sound/capture.cpp sound/pulse.cpp sound/silent.cpp)

# The run-time start-up: main() calls the program's WinMain.
set(TESSELO_PLATFORM_ENTRY_SOURCES entry/main.cpp)
set(TESSELO_PLATFORM_WEB_ENTRY_SOURCES web/main.cpp)

# What tests, tools and the recorder drive the layer with; never installed.
set(TESSELO_PLATFORM_TESTING_SOURCES
  testing/faults.cpp testing/gdi_objects.cpp testing/headless_input.cpp
  testing/invalidate_observer.cpp testing/store_paths.cpp testing/trace_switch.cpp)

# Every list above, for the layout test.
set(TESSELO_PLATFORM_SOURCE_LISTS
  COMMON DISPLAY_WAIT KEY_MAP CRT CRT_THREADS WINDOW WINDOW_POLL GDI GDI_FONT_FILE GDI_FONT_TABLE
  HEADLESS DISPLAY X11 WAYLAND WAYLAND_ABSENT WEB LINUX_BACKENDS BROWSER_BACKENDS SOUND
  SOUND_DEVICES ENTRY WEB_ENTRY TESTING)

# tesselo_platform_sources(OUT DIR PART...): the parts' files under DIR.
function(tesselo_platform_sources out dir)
  set(files "")
  foreach(part IN LISTS ARGN)
    foreach(file IN LISTS TESSELO_PLATFORM_${part}_SOURCES)
      list(APPEND files ${dir}/${file})
    endforeach()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
