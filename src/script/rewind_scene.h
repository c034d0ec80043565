// The rewind command (rewind_scene.cpp): back to the page before the one shown, its scene and
// sounds restored from the rewind ring, and the interpreter replaying the recorded path from
// there. It refuses while another command runs.
#pragma once

void RewindScene();
