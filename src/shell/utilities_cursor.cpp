// The cursor stack: dialogs and choices move the pointer onto themselves and put it back where
// the player left it when they close. Positions are game (client) coordinates; the platform maps
// them through the present scale, and a warp the desktop refuses is simply lost.
#include "platform/window.h"
#include "shell/utilities.h"

CursorPos g_CursorSaved[kCursorStackSize] = {};
int32_t g_CursorDepth = 0;

void ClearCursorStack() {
  g_CursorDepth = 0;
  for (CursorPos& p : g_CursorSaved) p = CursorPos{0, 0};
}

void MoveCursor(int x, int y, bool push) {
  if (g_OptAutoMCur == 0) return;
  const plat::GamePoint now = plat::GetCursorPos();
  // A full stack takes no more positions; the pointer still moves.
  if (push && g_CursorDepth >= 0 && g_CursorDepth < kCursorStackSize) {
    g_CursorSaved[g_CursorDepth] = CursorPos{now.x, now.y};
    ++g_CursorDepth;
  }
  plat::WarpCursor(x < 0 ? now.x : x, y < 0 ? now.y : y);
}

void PopCursor() {
  if (g_CursorDepth < 1 || g_CursorDepth > kCursorStackSize) return;
  --g_CursorDepth;
  CursorPos& p = g_CursorSaved[g_CursorDepth];
  plat::WarpCursor(p.x, p.y);
  p = CursorPos{-1, -1};
}
