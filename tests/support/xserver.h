// A private Xvfb for tests of the sdl backend on a real X server: it picks a free display itself
// (-displayfd) and DISPLAY points at it while it runs. Start is false when Xvfb is not installed.
#pragma once
#include <sys/types.h>

namespace testsupport {

class XServer {
 public:
  bool Start();
  void Stop();

 private:
  pid_t pid_ = -1;
};

}  // namespace testsupport
