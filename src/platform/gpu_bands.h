// Bands of one large draw shared between the window thread and the worker threads of the software
// device (gpu_bands.cpp): up to three, never more than the processors less one, none on a machine
// of one processor. Each band is carried out whole by one thread, and which one does not change a
// pixel: a band writes only its own rows and reads nothing another band writes.
//
// The calling thread never waits for a band nobody has started: it takes every band still free
// and then waits only for the ones workers may be drawing at that moment. A worker that is late
// (asleep, or descheduled on a busy machine) simply finds nothing left to take. Between draws the
// workers sleep.
#pragma once

namespace plat::bands {

// The most bands one Run may have.
constexpr int kMaxBands = 64;

// Runs fn(ctx, k) for every k in [0, count), count at most kMaxBands, and returns when all are
// done. The workers are started at the first call; where none can be, everything runs here. One
// caller at a time: the window thread.
void Run(int count, void (*fn)(void*, int), void* ctx);

template <typename F>
void Run(int count, F& f) {
  Run(count, [](void* c, int k) { (*static_cast<F*>(c))(k); }, &f);
}

// Test hooks. SetWorker(false) runs every band on the calling thread; HoldWorkers(n) keeps the
// first n workers from taking any band (as descheduled ones would): a held worker that has seen a
// draw posted tries it only when let go. Both return the setting before.
bool SetWorker(bool on);
int HoldWorkers(int n);

// The workers started (0 before the first Run), and the bands they have carried out since the
// start (for tests and benchmarks).
int Workers();
long WorkerBands();

}  // namespace plat::bands
