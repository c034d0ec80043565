/*
 * Keeps the recorded shell opens and a settable local time behind one mutex; the readers return
 * copies made under the lock, so a later record, clear or time change does not touch what a caller
 * already holds.
 */
#include "platform/headless/system_headless.h"

#include <mutex>

namespace plat::headless {
namespace {
std::mutex g_mutex;
std::vector<ShellOpenCall> g_calls;
LocalTime g_time = kDefaultLocalTime;
}  // namespace

std::vector<ShellOpenCall> ShellOpenCalls() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_calls;
}

void ClearShellOpenCalls() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_calls.clear();
}

void RecordShellOpen(const std::string& raw, const std::string& utf8) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_calls.push_back({raw, utf8});
}

void SetLocalTime(const LocalTime& t) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_time = t;
}

LocalTime HeadlessLocalTime() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_time;
}

}  // namespace plat::headless
