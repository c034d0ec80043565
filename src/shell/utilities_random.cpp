// The game's random numbers: 50 slots over its own copy of the classic C runtime generator.
#include "platform/clock.h"
#include "shell/utilities.h"

int32_t g_RandomSlots[kRandomSlotCount] = {};

namespace {
uint32_t g_CrtRandState = 1;
}

void CrtSeed(uint32_t seed) { g_CrtRandState = seed; }

int CrtRand() {
  g_CrtRandState = g_CrtRandState * 214013u + 2531011u;
  return static_cast<int>((g_CrtRandState >> 16) & 0x7FFF);
}

namespace {

void FillSlots(uint32_t seed) {
  CrtSeed(seed);
  // Every slot takes a chance number of fresh values (each test draws anew); when the first
  // draw is 0 the slot keeps what it held.
  for (int32_t& slot : g_RandomSlots) {
    int stored = 0;
    while (stored < CrtRand() % kRandomSlotCount) {
      slot = CrtRand();
      ++stored;
    }
  }
}

}  // namespace

void SeedRandom(uint32_t seed) {
  ZeroMem(g_RandomSlots, sizeof g_RandomSlots);
  FillSlots(seed);
}

int Random(int n) {
  if (n == 0) {
    FillSlots(plat::NowMs() & 0xFFFF);
    return 0;
  }
  const int i = CrtRand() % kRandomSlotCount;
  const int result = g_RandomSlots[i] % n;
  // Stir: 10 to 59 steps, with a new bound drawn for every test.
  for (int k = 0; k < CrtRand() % kRandomSlotCount + 10; ++k) {
  }
  g_RandomSlots[i] = CrtRand();
  return result;
}
