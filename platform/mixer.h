// Our small mixer: one voice per effect slot and one music source, mixed
// into 44100 Hz stereo float frames. It knows no audio device: in the
// window SDL's audio callback renders it, headless the runner renders
// 1/60 s of it after every step.
//
// The state here is shared with the audio callback. Calls from the game's
// thread go through sound.cpp and music.cpp, which hold the audio lock
// (BackendLockAudio) around them.
#pragma once

inline constexpr int kMixerRate = 44100;
inline constexpr int kMixerChannels = 2;             // interleaved left, right
inline constexpr int kMixerFramesPerStep = kMixerRate / 60;  // 735
inline constexpr int kMixerVoiceCount = 8;

// Writes (not adds) frames of interleaved stereo music into out.
using MixerMusicSource = void (*)(float* out, int frames);

// Starts the voice's sound from its first frame, cutting what it played.
// samples: interleaved stereo at kMixerRate, alive until the voice stops.
void MixerStartVoice(int voice, const float* samples, int frames);
void MixerStopVoice(int voice);
void MixerStopAllVoices();
bool MixerVoicePlaying(int voice);

void MixerSetMusicSource(MixerMusicSource source);
// The music source's frames alone, as they enter the mix (silence without
// a source): what a tool records to play the same music elsewhere.
void MixerRenderMusicAlone(float* out, int frames);

// Mixes the next frames: the music, then every playing voice, clipped to
// -1..1. out holds frames * kMixerChannels floats.
void MixerRender(float* out, int frames);

// Headless runs render the mixer themselves and open no audio device.
// Set before InitSound.
void SetMixerHeadless(bool headless);
bool MixerHeadless();

// Whether anything renders the mixer: an open audio device or a headless
// run. Without it every effect and all music are silent.
bool MixerRunning();
void SetMixerRunning(bool running);
