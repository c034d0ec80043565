// The one monotonic millisecond clock of the program: message times, waits, fades, effects.
//
// Real mode: milliseconds since the process started. Virtual mode (headless): time moves only
// when the program sleeps or waits (Sleep, a blocking GetMessage with nothing due, a timed wait),
// so a 5-second wait takes microseconds of real time and every run is identical.
// The game sees a uint32_t and compares times with signed differences (TimeBefore), so the
// 32-bit wrap is harmless; the layer keeps 64 bits.
#pragma once
#include <cstdint>

namespace plat {

uint32_t NowMs();    // the game's view of the clock
uint64_t NowMs64();  // the layer's view

// Sleeps ms milliseconds. Virtual mode, window thread: advances the clock by ms (delivering what
// falls due on the way). Virtual mode, any other thread: blocks until the window thread has
// advanced the clock to the deadline (or the clock is reset).
void Sleep(uint32_t ms);

// True when a comes before b on the wrapping 32-bit clock.
constexpr bool TimeBefore(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }

bool IsVirtualClock();

}  // namespace plat
