# The library's sources, one list a part, each file named once; the build
# (CMakeLists.txt here) takes the parts of its host. A new file joins a
# build only when it is listed here; the layout test fails for a source that
# no list names, or that two lists name.
#
# Paths are relative to this folder.

# The host, the drawing state, the figures, lines and text, the input and
# the frames, and the sound's calls.
set(TESSELO_GRAPHICS_LIBRARY_SOURCES
  draw_state.cpp draw_target.cpp figures.cpp frames.cpp host.cpp images.cpp input.cpp
  invalidate.cpp lines.cpp mouse.cpp shapes.cpp sound.cpp sound_output.cpp text.cpp
  typed_text.cpp view.cpp)
# The view: the native platform's scaling of its own (Windows), or the
# platform layer's.
set(TESSELO_GRAPHICS_VIEW_NATIVE_SOURCES view_native.cpp)
set(TESSELO_GRAPHICS_VIEW_LAYER_SOURCES view_layer.cpp)
# PNG files through each platform's codec: the native platform's, the
# browser's, else libpng (by the project's PNG module, tools/image).
set(TESSELO_GRAPHICS_IMAGE_FILE_WINDOWS_SOURCES image_file_windows.cpp)
set(TESSELO_GRAPHICS_IMAGE_FILE_WEB_SOURCES image_file_web.cpp)
set(TESSELO_GRAPHICS_IMAGE_FILE_PNG_SOURCES image_file_png.cpp)
# The mixer, a layer of its own inside the library: plain C++ that the
# sound calls feed and the sound device drains.
set(TESSELO_GRAPHICS_MIXER_SOURCES
  mixer/mixer.cpp mixer/resample.cpp mixer/sound_file.cpp mixer/voice.cpp mixer/wav_file.cpp)

# Every list above, for the layout test.
set(TESSELO_GRAPHICS_SOURCE_LISTS LIBRARY VIEW_NATIVE VIEW_LAYER IMAGE_FILE_WINDOWS IMAGE_FILE_WEB
  IMAGE_FILE_PNG MIXER)
