// The message window between the script and the engine: the four buffered page lines
// (g_MsgLines, scene_layers.h) and how a line is drawn, the name plate, opening and closing the
// window with its frame picture and button bar, the bar sliding in and out, and the redraws of
// the page and the screen when the window is painted.
//
// Lines are CP932: a lead byte takes the next byte with it, and one right before the NUL ends the
// walk. A line buffer holds at most 95 bytes; longer text is cut on a character boundary.
#pragma once
#include <cstdint>

class WakuBar;

extern uint8_t g_MsgWindowOpen;
// Where CmdDrawTextLine put the one buffered line; -1 while the buffers hold page lines.
extern int32_t g_FreeLineX, g_FreeLineY;
// The text speed set aside while the rest of a page is drawn at once; -1 when none.
extern int32_t g_PendingTextSpeed;
extern uint8_t g_Repainting;  // Repaint (or a choice panel being built) runs
// The alternate frame "WAKU20" (saved) and the 17 layout words it backs up (-1: none held).
constexpr int kFrameBackupWords = 17;
extern uint8_t g_MsgFrameAlt;
extern int32_t g_MsgFrameBackup[kFrameBackupWords];
// The layout the backup holds put back (when it holds one); the backup emptied.
void RestoreMessageFrameLayout();

// Auto mode over text not read before (the auto speed paces it).
bool AutoOverUnread();

// Draws text at (x, y): the engine's reveal while a page is typed at a speed, else character by
// character with tab stops, the read-state colours and a deadline per character. keep non-zero:
// the text becomes the only buffered line and (x, y) the free line position.
void DrawMessageLine(const char* text, int32_t x, int32_t y, int keep);
// Page line `line` (0..3) into its buffer (line 0 empties the others and starts the typing state)
// and drawn at (0, (g_FontSize + 2) x line), the window opened for a non-empty line.
void PutMessageLine(const char* text, int line);
// DrawMessageLine at once: the speed is 0 meanwhile, then taken again from its option line.
void DrawMessageLineCounted(const char* text, int32_t x, int32_t y, int keep);
// Copies text into a line buffer: at most 95 bytes, cut on a character boundary.
void CopyMessageLine(char* dst, const char* text);

// The name plate of speaker i: 0 clears it; the name is "//NameStr" entry i or a variant by the
// speaker's state (in a replay the state recorded at the replay position); an index outside the
// table or an absent entry draws an empty name.
void ShowSpeakerName(int32_t speaker);
// clear_lines non-zero empties the four buffers; the text planes are emptied in any case.
void ClearMessageText(int clear_lines);
void OpenMessageWindow(int unused);
void CloseMessageWindow();
void ShowWindowButtons();
void HideWindowButtons();
// The button bar of the message window, null while none exists.
WakuBar* MessageWindowBar();

void RedrawScreen();
// The buffered lines drawn again at once and the frame rendered.
void RedrawMessageText();

// The paint handler's work (window_paint.cpp) and its two questions.
int IsClientVisible();
void Repaint();
bool MessageWindowOpen();
