/*
 * Keeps the per-message visit counters and bounds every access by id, reporting a refused id on
 * stderr.
 */
#include "script/vars.h"

#include <cstdio>
#include <cstring>

uint32_t g_VisitCounters[kVisitCounterCount] = {};
int32_t g_LastRandom4 = 0;

uint32_t VisitCount(uint32_t id) {
  // The unsigned test also refuses a negative id converted on the way in: -1 arrives as
  // 4294967295.
  if (id >= static_cast<uint32_t>(kVisitCounterCount)) {
    std::fprintf(stderr, "scenario: visit count of message %u ignored\n", id);
    return 0;
  }
  return g_VisitCounters[id];
}

void CountVisit(uint32_t id) {
  if (id >= static_cast<uint32_t>(kVisitCounterCount)) {
    std::fprintf(stderr, "scenario: visit of message %u not counted\n", id);
    return;
  }
  ++g_VisitCounters[id];
}

void ClearVisitCounters() { std::memset(g_VisitCounters, 0, sizeof g_VisitCounters); }
