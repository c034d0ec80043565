// Sound and movies: the sound device and its three streaming channels, the voice player and the
// voice archives, the waveOut players, the Ogg input reader, sound control (volumes, fades,
// ducking), system-sound registration, CD audio and the movie player.
//
// Pieces:
//   ogg_stream.h      OggStream: Ogg Vorbis through a window onto a larger file
//   snd_device.h      SndDevice, the format templates
//   dir_snd.h         DirSnd: channels 0 to 2 with their stream workers
//   dir_vsnd.h        DirVSnd: the voice player;  voice_list.h  VOICE.LST and the archives
//   sound_lock.h      the lock flag of the sound buffers and the sound lock
//   wave_out.h        WaveOut: the three waveOut players
//   sound_control.h   music, effects, voice effects, voices; volumes, fades, ducking
//   sound_setup.h     the sound set-up of start-up and its notices
//   sound_rewind.h    the sound pairs of a rewind record
//   cd_audio.h        CD audio, which plays nothing
//   movie_player.h    MoviePlayer, g_Movie, g_MovieState, PeekMouseClick
//   system_sound.h    RegisterSystemSound, g_SoundEventNames: the game's freedesktop sound theme
#pragma once
