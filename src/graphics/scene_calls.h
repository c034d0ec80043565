// A test hook on the engine's scene methods: when set, each scene method, transition, shake,
// slide, move and picture load of a scene layer reports its call (name, the picture paths, the
// record and its other numbers) before it runs. Nothing installs it in the game.
#pragma once
#include <cstdint>
#include <string>

#include "script/transition_record.h"

struct SceneCall {
  std::string method;
  std::string names[3];  // picture paths (or names) in argument order; "" for none
  TransitionRecord record{};
  int32_t args[4] = {};  // the other numbers in argument order
};
using SceneCallHook = void (*)(const SceneCall& call);
extern SceneCallHook g_SceneCallHook;

// Reports one call when the hook is set; null names count as none.
void ReportSceneCall(const char* method, const char* n0 = nullptr, const char* n1 = nullptr,
                     const char* n2 = nullptr, const TransitionRecord* record = nullptr,
                     int32_t a0 = 0, int32_t a1 = 0, int32_t a2 = 0, int32_t a3 = 0);
