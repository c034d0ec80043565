// The sound part of a rewind record: what a page's snapshot keeps of the music, the looping voice
// effect and the sound effect, so that rewinding to the page plays what the page had.
#pragma once

struct RewindSnapshot;

// Fills the three sound pairs of a new record. Music: (0, 0) while it fades out or waits to stop,
// the queued track and its parameter while a fade-out waits to start it, else the wanted track
// and parameter; the voice effect the same with its own fade and queue, else the looping voice
// effect; the sound effect its number and loops. Installed as g_RewindLinks.capture_sounds.
void CaptureSoundPairs(RewindSnapshot* rec);
