// Our small mixer: one voice per effect slot and one music source, mixed
// into 44100 Hz stereo float frames. It knows no audio device: in the
// window SDL's audio callback renders it, headless the runner renders
// 1/60 s of it after every step.
//
// The state here is shared with the audio callback. Calls from the game's
// thread go through sound.cpp, and the music backend's setting of the
// source, which hold the audio lock (BackendLockAudio) around them; the
// music source itself only copies what the synthesiser's own thread has
// rendered, so the callback never waits on FluidSynth.
#pragma once

inline constexpr int kMixerRate = 44100;
inline constexpr int kMixerChannels = 2;             // interleaved left, right
inline constexpr int kMixerFramesPerStep = kMixerRate / 60;  // 735
inline constexpr int kMixerVoiceCount = 8;

// Gain staging. Every effect is made to peak near full scale on its own,
// and in a battle several blows land over the music at once, so each voice
// is played turned down, and the music (rendered at the synthesiser's own
// level) sits under them; together they leave headroom in the common case.
inline constexpr float kMixerEffectGain = 0.35f;
inline constexpr float kMixerMusicGain = 1.2f;

// A soft limiter on the summed bus takes the rare pile-up: below the
// threshold the sum passes untouched; above it, the bus's peak is bent
// smoothly toward the ceiling, which no sample reaches. The peak it follows
// rises at once, is held for a moment and then falls slowly, so the gain
// moves with the pile-up and not with each cycle of the wave.
inline constexpr float kMixerLimiterThreshold = 0.5f;   // -6 dBFS
inline constexpr float kMixerLimiterCeiling = 0.84f;    // -1.5 dBFS

// Writes (not adds) frames of interleaved stereo music into out.
using MixerMusicSource = void (*)(float* out, int frames);

// Starts the voice's sound from its first frame, cutting what it played.
// samples: interleaved stereo at kMixerRate, alive until the voice stops.
void MixerStartVoice(int voice, const float* samples, int frames);
void MixerStopVoice(int voice);
void MixerStopAllVoices();
bool MixerVoicePlaying(int voice);

void MixerSetMusicSource(MixerMusicSource source);
// The music source's frames alone, as they enter the mix before its gain
// (silence without a source): what a tool records to play the same music
// through another source.
void MixerRenderMusicAlone(float* out, int frames);

// Mixes the next frames: the music and every playing voice at their gains,
// through the limiter. out holds frames * kMixerChannels floats. The result
// depends only on what was rendered before, not on how the frames are cut
// into calls, so the window's callback and the headless steps sound alike.
void MixerRender(float* out, int frames);

// Headless runs render the mixer themselves and open no audio device.
// Set before InitSound.
void SetMixerHeadless(bool headless);
bool MixerHeadless();

// Whether anything renders the mixer: an open audio device or a headless
// run. Without it every effect and all music are silent. Stopping it also
// lets the limiter go, so the next start sounds as the first did.
bool MixerRunning();
void SetMixerRunning(bool running);
