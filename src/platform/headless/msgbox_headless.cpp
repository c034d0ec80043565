/*
 * Answers message boxes without showing them: a call takes the oldest queued answer, or else the
 * first entry for its type, and records texts, type and answer for MessageBoxes to return. One
 * mutex guards both lists, which last until ResetMessageBoxes.
 */
#include "platform/headless/msgbox_headless.h"

#include <deque>
#include <mutex>

#include "platform/msgbox.h"
#include "platform/codepage.h"

namespace plat::headless {
namespace {
std::mutex g_mutex;
std::vector<MessageBoxRecord> g_boxes;
std::deque<int> g_answers;
}  // namespace

void QueueMessageBoxAnswer(int result) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_answers.push_back(result);
}

std::vector<MessageBoxRecord> MessageBoxes() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_boxes;
}

void ResetMessageBoxes() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_boxes.clear();
  g_answers.clear();
}

int HeadlessMessageBox(const char* text_cp932, const char* caption_cp932, uint32_t type) {
  MessageBoxRecord r;
  // A null text or caption is recorded as empty, since std::string cannot take null.
  r.text_raw = text_cp932 ? text_cp932 : "";
  r.caption_raw = caption_cp932 ? caption_cp932 : "";
  r.text_utf8 = Cp932ToUtf8(r.text_raw);
  r.caption_utf8 = Cp932ToUtf8(r.caption_raw);
  r.type = type;
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!g_answers.empty()) {
    r.answer = g_answers.front();
    g_answers.pop_front();
  } else {
    int n = 0;
    r.answer = MessageBoxButtons(type, &n)[0];
  }
  g_boxes.push_back(r);
  return r.answer;
}

}  // namespace plat::headless
