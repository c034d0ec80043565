// Headless side of the system message box: every box is recorded; answers come from a scripted
// queue, one per box, and without one the first button of the box answers. An answer that is not
// one of the box's buttons is still returned as it is (tests of the callers' handling).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat::headless {

struct MessageBoxRecord {
  std::string text_raw;      // CP932 as passed
  std::string caption_raw;
  std::string text_utf8;     // converted
  std::string caption_utf8;
  uint32_t type = 0;
  int answer = 0;            // what the box returned
};

void QueueMessageBoxAnswer(int result);
std::vector<MessageBoxRecord> MessageBoxes();
// Recorded boxes and queued answers cleared.
void ResetMessageBoxes();

// The layer's headless MessageBox.
int HeadlessMessageBox(const char* text_cp932, const char* caption_cp932, uint32_t type);

}  // namespace plat::headless
