// A full redraw of a backlog page with its frame (backlog_scene.h) beside a plain frame of the
// same screen.
#include "../backlog_scene.h"
#include "runner.h"

namespace {

void BacklogPageRedraw(benchmark::State& state) {
  benchscene::BacklogScreen screen;
  for (auto _ : state) {
    screen.RedrawPage();
    benchmark::DoNotOptimize(g_Device->BackBufferBits());
    benchmark::ClobberMemory();
  }
}

void BacklogPlainFrame(benchmark::State& state) {
  benchscene::BacklogScreen screen;
  for (auto _ : state) {
    screen.engine->RenderFrame();
    benchmark::DoNotOptimize(g_Device->BackBufferBits());
    benchmark::ClobberMemory();
  }
}

}  // namespace

void RegisterBacklogFigures() {
  side::Register("backlog_page_redraw", BacklogPageRedraw);
  side::Register("backlog_plain_frame", BacklogPlainFrame);
  side::AddFigure({"backlog page redraw with its frame (8 entries, names, voice marks, 32 lines)",
                   "backlog_page_redraw", "backlog_plain_frame", "a plain frame of the backlog screen",
                   side::Shown::kTime, 0, "ratio at most 4"});
}
