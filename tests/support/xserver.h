// Tests of the sdl backend on a real X server: a private Xvfb that picks a free display itself
// (-displayfd), DISPLAY pointing at it while it runs (Start is false when Xvfb is not installed);
// and the window queue read for a stretch of real time.
#pragma once
#include <sys/types.h>

#include <vector>

#include "platform/queue.h"

namespace testsupport {

class XServer {
 public:
  bool Start();
  void Stop();

 private:
  pid_t pid_ = -1;
};

// Every message the window queue gets during about ms of real time, in order.
std::vector<plat::Message> DrainQueueFor(int ms);

}  // namespace testsupport
