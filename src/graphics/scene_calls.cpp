/*
 * Copies a scene call into a SceneCall and passes it to the hook at once. Without a hook it
 * returns before any string is built; without a record the default one stays.
 */
#include "graphics/scene_calls.h"

SceneCallHook g_SceneCallHook = nullptr;

void ReportSceneCall(const char* method, const char* n0, const char* n1, const char* n2,
                     const TransitionRecord* record, int32_t a0, int32_t a1, int32_t a2,
                     int32_t a3) {
  if (g_SceneCallHook == nullptr) return;
  SceneCall call;
  call.method = method;
  const char* names[3] = {n0, n1, n2};
  for (int i = 0; i < 3; ++i) call.names[i] = names[i] != nullptr ? names[i] : "";
  if (record != nullptr) call.record = *record;
  call.args[0] = a0;
  call.args[1] = a1;
  call.args[2] = a2;
  call.args[3] = a3;
  g_SceneCallHook(call);
}
