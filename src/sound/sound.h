// Sound and movies: the sound device and its three streaming channels, the voice player and the
// voice archives, the waveOut players, the Ogg input reader, sound control (volumes, fades,
// ducking), system-sound registration, CD audio and the movie player.
#pragma once
