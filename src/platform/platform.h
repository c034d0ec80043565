// The platform layer: our own small stand-ins for the operating-system and device services the
// game relies on. The only code that knows SDL2, FreeType, fontconfig, iconv, FFmpeg, POSIX files
// and threads. Two backends behind each interface: sdl (a real window, sound and fonts) and headless
// (no display, a virtual clock, scripted input, captured frames and sound) for the tests.
//
// Pieces (one header each):
//   backend.h     which backend runs, its start and end, the hooks a backend installs
//   message.h     window messages: ids and parameter layouts
//   clock.h       the one millisecond clock, real or virtual; Sleep
//   queue.h       the window queue, the wait timer mechanism, paint, thread queues, waits on events
//   sync.h        events, threads with bounded joins, the lock flag
//   input.h       virtual keys, async key state, cursor position, input-method strings
//   window.h      the one game window, full screen, display modes, screen saver, cursor
//   menu.h        the menu bar model, the menu loop, accelerators
//   msgbox.h      the system message box;  msgbox_layout.h  the box the layer draws itself
//   pixel_text.h  CP932 text and rectangles drawn into ARGB pixels (menu strip, message box)
//   system.h      application-data folder, single instance, opening URLs, debug output, free space
//   files.h       game paths resolved case-insensitively, files, atomic replacement
//   codepage.h    CP932 boundaries and conversions
//   fonts.h       the Japanese faces and glyph rendering
//   gpu.h         the software graphics device: textures, draws, Present, capture
//   audio.h       the sound device and its mixer of secondary buffers
//   wav.h         RIFF WAVE files;  adpcm.h  MS-ADPCM decoding
//   movie_reader.h  movie files through FFmpeg: the accepted containers, decoding, scaling
//   movie.h       movie playback: the decoder thread, the clock, frames shown, the sound
//   headless/     the headless backend and its test controls (headless.h, msgbox_headless.h, ...)
//   sdl/          the sdl backend
#pragma once
