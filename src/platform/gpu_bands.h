// Bands of one large draw shared between the window thread and one worker thread of the software
// device (gpu_bands.cpp). Each band is carried out whole by one of the two, and which one does not
// change a pixel: a band writes only its own rows and reads nothing another band writes.
//
// The calling thread never waits for a band nobody has started: it takes every band still free
// and then waits only for the one the worker may be drawing at that moment. A worker that is late
// (asleep, or descheduled on a busy machine) simply finds nothing left to take. Between draws the
// worker sleeps.
#pragma once

namespace plat::bands {

// The most bands one Run may have.
constexpr int kMaxBands = 64;

// Runs fn(ctx, k) for every k in [0, count), count at most kMaxBands, and returns when all are
// done. The worker is started at the first call; where it cannot be, everything runs here. One
// caller at a time: the window thread.
void Run(int count, void (*fn)(void*, int), void* ctx);

template <typename F>
void Run(int count, F& f) {
  Run(count, [](void* c, int k) { (*static_cast<F*>(c))(k); }, &f);
}

// Test hooks. SetWorker(false) runs every band on the calling thread; HoldWorker(true) keeps the
// worker from taking any band (as a descheduled one would) until HoldWorker(false). Both return
// the setting before.
bool SetWorker(bool on);
bool HoldWorker(bool held);

// Bands the worker has carried out since the start (for tests and benchmarks).
long WorkerBands();

}  // namespace plat::bands
