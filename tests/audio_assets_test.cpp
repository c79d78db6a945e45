// The game's made sound files, as the build leaves them in sound/: read back
// with readers of their own here (not the generator's code), checked against
// what the game and the player need, and the tunes played through
// FluidSynth as the game plays them.
#include <gtest/gtest.h>

#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/midi.h"
#include "platform/mixer.h"
#include "platform/music.h"
#include "platform/sound.h"
#include "tools/sim/headless.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t Little(const std::vector<uint8_t>& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; i--) v = v << 8 | b[at + i];
    return v;
}

uint32_t Big(const std::vector<uint8_t>& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; i++) v = v << 8 | b[at + i];
    return v;
}

// ---------------------------------------------------------------------------
// WAV

struct Wav {
    int format = 0, channels = 0, rate = 0, bits = 0, blockAlign = 0, byteRate = 0;
    int fmtSize = 0;
    std::vector<int16_t> samples;
};

// Walks the chunks of a RIFF/WAVE file; false with the reason on anything
// malformed.
bool ReadWav(const std::vector<uint8_t>& b, Wav* wav, std::string* why) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        *why = "not RIFF/WAVE";
        return false;
    }
    if (Little(b, 4, 4) != b.size() - 8) {
        *why = "the RIFF size does not match the file";
        return false;
    }
    bool haveFmt = false, haveData = false;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        uint32_t size = Little(b, at + 4, 4);
        if (size > b.size() - at - 8) {
            *why = "a chunk runs past the end";
            return false;
        }
        const uint8_t* id = b.data() + at;
        size_t body = at + 8;
        if (std::memcmp(id, "fmt ", 4) == 0 && size >= 16) {
            wav->fmtSize = int(size);
            wav->format = int(Little(b, body, 2));
            wav->channels = int(Little(b, body + 2, 2));
            wav->rate = int(Little(b, body + 4, 4));
            wav->byteRate = int(Little(b, body + 8, 4));
            wav->blockAlign = int(Little(b, body + 12, 2));
            wav->bits = int(Little(b, body + 14, 2));
            haveFmt = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            for (size_t i = 0; i + 1 < size; i += 2) wav->samples.push_back(int16_t(Little(b, body + i, 2)));
            haveData = true;
        }
        at = body + size + (size & 1);
    }
    if (!haveFmt || !haveData) *why = "no fmt or no data chunk";
    return haveFmt && haveData;
}

struct EffectFile {
    const char* path;
    double maxSeconds;
};

const EffectFile kEffects[] = {
    {"sound/ok.wav", 0.2},   {"sound/hit1.wav", 0.3}, {"sound/hit2.wav", 0.3},
    {"sound/hit3.wav", 0.3}, {"sound/hit4.wav", 0.3}, {"sound/hit5.wav", 0.3},
    {"sound/hit6.wav", 0.3}, {"sound/hit7.wav", 0.3},
};


int Peak(const std::vector<int16_t>& s, size_t from, size_t to) {
    int peak = 0;
    for (size_t i = from; i < to && i < s.size(); i++) peak = std::max(peak, std::abs(int(s[i])));
    return peak;
}

// The largest normalised cross-correlation of two sounds, shifted against
// each other by up to maxLag samples: 1 for the same waveform.
double WaveformLikeness(const std::vector<int16_t>& x, const std::vector<int16_t>& y, int maxLag) {
    double ex = 0, ey = 0;
    for (int16_t v : x) ex += double(v) * v;
    for (int16_t v : y) ey += double(v) * v;
    if (ex == 0 || ey == 0) return 1;
    double best = 0;
    for (int lag = -maxLag; lag <= maxLag; lag++) {
        double sum = 0;
        for (size_t i = 0; i < x.size(); i++) {
            long j = long(i) + lag;
            if (j >= 0 && j < long(y.size())) sum += double(x[i]) * y[size_t(j)];
        }
        best = std::max(best, std::fabs(sum) / std::sqrt(ex * ey));
    }
    return best;
}

// The loudness (dB) of a sound in octave bands from 62.5 Hz up, in frames
// of 20 ms: what an ear tells apart, whatever the noise's grain.
constexpr int kOctaves = 8;

std::vector<std::array<double, kOctaves>> OctaveFrames(const Wav& wav, size_t frames) {
    size_t frameSamples = size_t(wav.rate / 50);
    std::vector<std::array<double, kOctaves>> out(frames);
    for (size_t f = 0; f < frames; f++) {
        // A plain DFT of the frame is fast enough for sounds this short.
        std::array<double, kOctaves> bands{};
        for (size_t bin = 1; bin < frameSamples / 2; bin++) {
            double hz = double(bin) * wav.rate / double(frameSamples);
            int octave = int(std::floor(std::log2(hz / 62.5)));
            if (octave < 0 || octave >= kOctaves) continue;
            double re = 0, im = 0;
            for (size_t i = 0; i < frameSamples; i++) {
                size_t at = f * frameSamples + i;
                double v = at < wav.samples.size() ? wav.samples[at] : 0;
                double angle = 2 * 3.14159265358979 * double(bin * i) / double(frameSamples);
                re += v * std::cos(angle);
                im -= v * std::sin(angle);
            }
            bands[size_t(octave)] += re * re + im * im;
        }
        for (int b = 0; b < kOctaves; b++) out[f][size_t(b)] = 10 * std::log10(bands[size_t(b)] + 1e6);
    }
    return out;
}

// The mean difference in dB between two sounds' octave frames.
double OctaveDistance(const Wav& a, const Wav& b) {
    size_t frames = (std::max(a.samples.size(), b.samples.size()) + size_t(a.rate / 50) - 1) / size_t(a.rate / 50);
    std::vector<std::array<double, kOctaves>> fa = OctaveFrames(a, frames), fb = OctaveFrames(b, frames);
    double sum = 0;
    for (size_t f = 0; f < frames; f++) {
        for (size_t o = 0; o < kOctaves; o++) sum += std::fabs(fa[f][o] - fb[f][o]);
    }
    return sum / double(frames * kOctaves);
}

// ---------------------------------------------------------------------------
// MIDI: a small reader of standard MIDI files

struct MidiNote {
    int tick = 0, end = 0, channel = 0, key = 0;
};

struct MidiTrack {
    std::vector<MidiNote> notes;
    std::vector<int> channels;             // of its channel messages
    std::map<int, int> programs;           // channel -> program
    std::vector<std::pair<int, uint32_t>> tempos;  // tick, microseconds a quarter
    int timeNumerator = 0, timeDenominatorLog2 = 0;
    int keySharps = 99, keyMinor = 0;
    int endTick = -1;
};

struct Midi {
    int format = -1, division = 0;
    std::vector<MidiTrack> tracks;
};

bool ReadVarLen(const std::vector<uint8_t>& b, size_t* at, size_t end, uint32_t* value) {
    *value = 0;
    for (int i = 0; i < 4; i++) {
        if (*at >= end) return false;
        uint8_t c = b[(*at)++];
        *value = *value << 7 | (c & 0x7F);
        if (c < 0x80) return true;
    }
    return false;
}

bool ReadTrack(const std::vector<uint8_t>& b, size_t at, size_t end, MidiTrack* t, std::string* why) {
    uint32_t tick = 0;
    uint8_t running = 0;
    std::map<std::pair<int, int>, std::vector<int>> open;  // (channel, key) -> start ticks
    while (at < end) {
        uint32_t delta = 0;
        if (!ReadVarLen(b, &at, end, &delta) || at >= end) {
            *why = "a broken delta time";
            return false;
        }
        tick += delta;
        if (t->endTick >= 0) {
            *why = "events after the end of track";
            return false;
        }
        uint8_t status = b[at];
        if (status == 0xFF) {
            if (at + 2 > end) break;
            uint8_t type = b[at + 1];
            at += 2;
            uint32_t length = 0;
            if (!ReadVarLen(b, &at, end, &length) || length > end - at) {
                *why = "a broken meta event";
                return false;
            }
            if (type == 0x2F) t->endTick = int(tick);
            if (type == 0x51 && length == 3) t->tempos.push_back({int(tick), Big(b, at, 3)});
            if (type == 0x58 && length == 4) {
                t->timeNumerator = b[at];
                t->timeDenominatorLog2 = b[at + 1];
            }
            if (type == 0x59 && length == 2) {
                t->keySharps = int8_t(b[at]);
                t->keyMinor = b[at + 1];
            }
            at += length;
            running = 0;  // meta events cancel running status
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            at++;
            uint32_t length = 0;
            if (!ReadVarLen(b, &at, end, &length) || length > end - at) {
                *why = "a broken sysex";
                return false;
            }
            at += length;
            running = 0;
            continue;
        }
        if (status >= 0xF0) {
            *why = "a system message in a file";
            return false;
        }
        if (status & 0x80) {
            running = status;
            at++;
        } else if (running == 0) {
            *why = "a data byte without a status";
            return false;
        }
        int kind = running & 0xF0;
        int channel = running & 0x0F;
        int count = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
        if (at + count > end || b[at] >= 0x80 || (count == 2 && b[at + 1] >= 0x80)) {
            *why = "a broken channel message";
            return false;
        }
        int d1 = b[at], d2 = count == 2 ? b[at + 1] : 0;
        at += count;
        t->channels.push_back(channel);
        if (kind == 0xC0) t->programs[channel] = d1;
        if (kind == 0x90 && d2 > 0) {
            open[{channel, d1}].push_back(int(tick));
        } else if (kind == 0x80 || kind == 0x90) {
            std::vector<int>& starts = open[{channel, d1}];
            if (starts.empty()) {
                *why = "a note-off without its note";
                return false;
            }
            t->notes.push_back({starts.front(), int(tick), channel, d1});
            starts.erase(starts.begin());
        }
    }
    if (t->endTick < 0) {
        *why = "no end of track";
        return false;
    }
    for (const auto& [key, starts] : open) {
        if (!starts.empty()) {
            *why = "a note still sounds at the end of track: key " + std::to_string(key.second);
            return false;
        }
    }
    std::sort(t->notes.begin(), t->notes.end(),
              [](const MidiNote& a, const MidiNote& b) { return a.tick < b.tick; });
    return true;
}

bool ReadMidi(const std::vector<uint8_t>& b, Midi* midi, std::string* why) {
    if (b.size() < 14 || std::memcmp(b.data(), "MThd", 4) != 0 || Big(b, 4, 4) < 6) {
        *why = "no MThd header";
        return false;
    }
    midi->format = int(Big(b, 8, 2));
    int count = int(Big(b, 10, 2));
    midi->division = int(Big(b, 12, 2));
    if (midi->division & 0x8000) {
        *why = "SMPTE time";
        return false;
    }
    size_t at = 8 + Big(b, 4, 4);
    while (at + 8 <= b.size()) {
        uint32_t size = Big(b, at + 4, 4);
        if (size > b.size() - at - 8) {
            *why = "a chunk runs past the end";
            return false;
        }
        if (std::memcmp(b.data() + at, "MTrk", 4) == 0) {
            MidiTrack t;
            if (!ReadTrack(b, at + 8, at + 8 + size, &t, why)) return false;
            midi->tracks.push_back(t);
        }
        at += 8 + size;
    }
    if (at != b.size()) {
        *why = "bytes after the last chunk";
        return false;
    }
    if (int(midi->tracks.size()) != count) {
        *why = "the header's track count is wrong";
        return false;
    }
    return true;
}

// Seconds from tick 0 to tick, by the tempo map (120 bpm until the first
// tempo event).
double SecondsAt(const Midi& midi, int tick) {
    std::vector<std::pair<int, uint32_t>> tempos;
    for (const MidiTrack& t : midi.tracks) tempos.insert(tempos.end(), t.tempos.begin(), t.tempos.end());
    std::sort(tempos.begin(), tempos.end());
    double seconds = 0;
    int last = 0;
    uint32_t micros = 500000;
    for (const auto& [at, value] : tempos) {
        if (at >= tick) break;
        seconds += double(at - last) / midi.division * micros / 1e6;
        last = at;
        micros = value;
    }
    return seconds + double(tick - last) / midi.division * micros / 1e6;
}

struct TuneFile {
    const char* path;
    bool loops;
    double minSeconds, maxSeconds;
};

const TuneFile kTunes[] = {
    {"sound/main.mid", true, 60, 120},
    {"sound/shop.mid", true, 20, 120},
    {"sound/clr.mid", false, 20, 40},
};

// A made file, read by one of the readers above; a missing or unreadable
// file fails the test that asked for it.
template <typename File>
File Load(const char* path, bool (*read)(const std::vector<uint8_t>&, File*, std::string*)) {
    File file;
    std::string why;
    std::vector<uint8_t> bytes = ReadBytes(path);
    EXPECT_FALSE(bytes.empty()) << path << " is missing";
    EXPECT_TRUE(read(bytes, &file, &why)) << path << ": " << why;
    return file;
}

Wav LoadWav(const char* path) { return Load(path, ReadWav); }
Midi LoadMidi(const char* path) { return Load(path, ReadMidi); }

int EndTick(const Midi& midi) {
    int end = 0;
    for (const MidiTrack& t : midi.tracks) end = std::max(end, t.endTick);
    return end;
}

// ---------------------------------------------------------------------------
// FluidSynth, rendering a file the way the game's player does: 1/60 s of audio a step

constexpr int kRate = 44100;
constexpr int kStepFrames = kRate / 60;

const char* SoundFont() {
    for (const char* path : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2"}) {
        if (std::ifstream(path).good()) return path;
    }
    return nullptr;
}

struct Render {
    std::vector<float> mono;  // left and right averaged
    double endSeconds = -1;   // when the player's tick first reached the total
    std::vector<double> seams;  // with looping: when it was rewound
};

// Plays the file for at most maxSeconds. With loop set, rewinds to tick 0
// when the tick reaches the total, checked once a step, as the game does.
bool RenderTune(const char* path, double maxSeconds, bool loop, Render* out) {
    const char* font = SoundFont();
    if (font == nullptr) return false;
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; level++) fluid_set_log_function(level, nullptr, nullptr);
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", kRate);
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_settings_setnum(settings, "synth.gain", 0.5);
    fluid_synth_t* synth = new_fluid_synth(settings);
    bool ok = fluid_synth_sfload(synth, font, 1) != FLUID_FAILED;
    fluid_player_t* player = new_fluid_player(synth);
    ok = ok && fluid_player_add(player, path) == FLUID_OK && fluid_player_play(player) == FLUID_OK;
    float left[kStepFrames], right[kStepFrames];
    int steps = int(maxSeconds * 60);
    for (int step = 0; ok && step < steps; step++) {
        fluid_synth_write_float(synth, kStepFrames, left, 0, 1, right, 0, 1);
        for (int i = 0; i < kStepFrames; i++) out->mono.push_back(0.5f * (left[i] + right[i]));
        int total = fluid_player_get_total_ticks(player);
        int now = fluid_player_get_current_tick(player);
        double seconds = double(step + 1) / 60;
        if (total > 0 && now >= total) {
            if (out->endSeconds < 0) out->endSeconds = seconds;
            if (!loop) continue;
            out->seams.push_back(seconds);
            fluid_player_seek(player, 0);
        }
    }
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return ok;
}

double Rms(const std::vector<float>& s, double from, double to) {
    size_t a = size_t(std::max(0.0, from) * kRate), b = std::min(s.size(), size_t(to * kRate));
    double sum = 0;
    for (size_t i = a; i < b; i++) sum += double(s[i]) * s[i];
    return b > a ? std::sqrt(sum / double(b - a)) : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Effects

TEST(AudioEffects, EveryEffectIsShortMonoPcm16) {
    for (const EffectFile& e : kEffects) {
        Wav wav = LoadWav(e.path);
        EXPECT_EQ(wav.fmtSize, 16) << e.path;
        EXPECT_EQ(wav.format, 1) << e.path;
        EXPECT_EQ(wav.channels, 1) << e.path;
        EXPECT_EQ(wav.bits, 16) << e.path;
        EXPECT_TRUE(wav.rate == 22050 || wav.rate == 44100) << e.path << ": " << wav.rate;
        EXPECT_EQ(wav.blockAlign, 2) << e.path;
        EXPECT_EQ(wav.byteRate, wav.rate * 2) << e.path;
        ASSERT_GT(wav.rate, 0);
        double seconds = double(wav.samples.size()) / wav.rate;
        EXPECT_GT(seconds, 0.05) << e.path;
        EXPECT_LT(seconds, e.maxSeconds) << e.path;
    }
}

TEST(AudioEffects, EveryEffectStartsAtOnceAndNeverClips) {
    for (const EffectFile& e : kEffects) {
        Wav wav = LoadWav(e.path);
        ASSERT_GT(wav.rate, 0) << e.path;
        const std::vector<int16_t>& s = wav.samples;
        int peak = Peak(s, 0, s.size());
        // Loud enough to hear, and clear of full scale, where it would clip.
        EXPECT_GT(peak, 32767 / 4) << e.path;
        EXPECT_LT(peak, 32767 * 98 / 100) << e.path;
        // Heard within the first two milliseconds: no silence in front.
        size_t ms = size_t(wav.rate / 1000);
        EXPECT_GT(Peak(s, 0, 2 * ms), peak / 4) << e.path;
        // Fading to nothing at the end, so it stops without a click.
        EXPECT_LT(Peak(s, s.size() - 2 * ms, s.size()), peak / 20) << e.path;
        // Centred on zero: an offset would waste headroom and thump.
        double sum = 0;
        for (int16_t v : s) sum += v;
        EXPECT_LT(std::fabs(sum / double(s.size())), 0.02 * 32767) << e.path;
    }
}

TEST(AudioEffects, TheSevenHitsDiffer) {
    // Two hits count as the same blow when their waveforms match (one,
    // shifted by up to 10 ms, lies close to the other), or when their sound
    // does: the same loudness in the same octaves at the same moments, which
    // noise of another seed would have.
    std::vector<Wav> hits;
    for (int i = 1; i <= 7; i++) hits.push_back(LoadWav(kEffects[i].path));
    for (size_t a = 0; a < hits.size(); a++) {
        for (size_t b = a + 1; b < hits.size(); b++) {
            ASSERT_EQ(hits[a].rate, hits[b].rate);
            EXPECT_LT(WaveformLikeness(hits[a].samples, hits[b].samples, hits[a].rate / 100), 0.8)
                << "hit" << a + 1 << " and hit" << b + 1 << " have the same waveform";
            EXPECT_GT(OctaveDistance(hits[a], hits[b]), 6.0)
                << "hit" << a + 1 << " and hit" << b + 1 << " sound alike";
        }
    }
}

// ---------------------------------------------------------------------------
// Music

TEST(AudioMusic, EveryTuneIsAFormat1FileOfTwoToFiveInstruments) {
    for (const TuneFile& f : kTunes) {
        Midi midi = LoadMidi(f.path);
        ASSERT_GE(midi.tracks.size(), 3u) << f.path;
        EXPECT_EQ(midi.format, 1) << f.path;
        EXPECT_GT(midi.division, 0) << f.path;
        // The tempo track holds the tempo, time and key, and no notes.
        const MidiTrack& first = midi.tracks[0];
        EXPECT_FALSE(first.tempos.empty()) << f.path;
        EXPECT_EQ(first.tempos.front().first, 0) << f.path;
        EXPECT_GT(first.timeNumerator, 0) << f.path;
        EXPECT_NE(first.keySharps, 99) << f.path << " has no key signature";
        EXPECT_TRUE(first.notes.empty()) << f.path;
        // Then one instrument a track, each on a channel of its own, with a
        // program unless it is the drums of channel 10.
        int instruments = 0;
        bool drums = false;
        std::vector<int> channelsUsed;
        for (size_t i = 1; i < midi.tracks.size(); i++) {
            const MidiTrack& t = midi.tracks[i];
            ASSERT_FALSE(t.notes.empty()) << f.path << " track " << i << " is empty";
            int channel = t.notes.front().channel;
            for (int c : t.channels) EXPECT_EQ(c, channel) << f.path << " track " << i;
            EXPECT_EQ(std::count(channelsUsed.begin(), channelsUsed.end(), channel), 0) << f.path;
            channelsUsed.push_back(channel);
            if (channel == 9) {
                drums = true;
            } else {
                EXPECT_EQ(t.programs.count(channel), 1u) << f.path << " track " << i << " has no program";
            }
            instruments++;
        }
        EXPECT_GE(instruments, 2) << f.path;
        EXPECT_LE(instruments, 5) << f.path;
        EXPECT_TRUE(drums) << f.path << " has no drum part";
    }
}

TEST(AudioMusic, EveryTuneLastsItsTimeAndReleasesEveryNoteByItsEnd) {
    for (const TuneFile& f : kTunes) {
        Midi midi = LoadMidi(f.path);
        ASSERT_FALSE(midi.tracks.empty()) << f.path;
        int end = EndTick(midi);
        double seconds = SecondsAt(midi, end);
        EXPECT_GE(seconds, f.minSeconds) << f.path;
        EXPECT_LE(seconds, f.maxSeconds) << f.path;
        for (const MidiTrack& t : midi.tracks) {
            // Every track ends together, and nothing sounds past its end
            // (the reader has already refused a note left open).
            EXPECT_EQ(t.endTick, end) << f.path;
            for (const MidiNote& n : t.notes) EXPECT_LE(n.end, t.endTick) << f.path;
        }
    }
}

// Our own tunes are far from what the player refuses as too short to loop
// or too dense to hear: a tenth of the notes and events a second at most.
TEST(AudioMusic, EveryTuneIsPlayedAsItIsAsked) {
    for (const TuneFile& f : kTunes) {
        std::vector<uint8_t> bytes = ReadBytes(f.path);
        ASSERT_FALSE(bytes.empty()) << f.path;
        const size_t size = MendMidiFile(bytes.data(), bytes.size());
        char reason[160];
        const char* refused = RefuseMidiPiece(bytes.data(), size, f.loops, reason, sizeof reason);
        EXPECT_EQ(refused, nullptr) << f.path << ": " << refused;
        MidiPieceMeasure m;
        ASSERT_TRUE(MeasureMidiPiece(bytes.data(), size, &m)) << f.path;
        EXPECT_LT(m.densestNotes, kMostNotesPerSecond / 10) << f.path;
        EXPECT_LT(m.densestEvents, kMostEventsPerSecond / 10) << f.path;
        EXPECT_GE(m.seconds, f.minSeconds) << f.path;
    }
}

TEST(AudioMusic, LoopingTunesEndOnABarLineAndStartAtOnce) {
    for (const TuneFile& f : kTunes) {
        if (!f.loops) continue;
        Midi midi = LoadMidi(f.path);
        ASSERT_FALSE(midi.tracks.empty()) << f.path;
        const MidiTrack& first = midi.tracks[0];
        ASSERT_EQ(first.tempos.size(), 1u) << f.path << ": one tempo, so every bar has the same length";
        int barTicks = first.timeNumerator * 4 * midi.division >> first.timeDenominatorLog2;
        ASSERT_GT(barTicks, 0) << f.path;
        int end = EndTick(midi);
        EXPECT_EQ(end % barTicks, 0) << f.path << " ends " << end % barTicks << " ticks into a bar";
        // The rewind lands on music, not on a rest.
        int firstNote = end;
        for (const MidiTrack& t : midi.tracks) {
            if (!t.notes.empty()) firstNote = std::min(firstNote, t.notes.front().tick);
        }
        EXPECT_EQ(firstNote, 0) << f.path;
    }
}

TEST(AudioMusic, TheFanfareEndsOnTheTonic) {
    Midi midi = LoadMidi("sound/clr.mid");
    ASSERT_FALSE(midi.tracks.empty());
    int sharps = midi.tracks[0].keySharps;
    ASSERT_NE(sharps, 99);
    int tonic = ((sharps * 7) % 12 + 12 + (midi.tracks[0].keyMinor ? 9 : 0)) % 12;
    // The chord that sounds last: every pitched note still sounding just
    // before the last one is released.
    int lastRelease = 0;
    for (const MidiTrack& t : midi.tracks) {
        for (const MidiNote& n : t.notes) {
            if (n.channel != 9) lastRelease = std::max(lastRelease, n.end);
        }
    }
    std::vector<int> chord;
    for (const MidiTrack& t : midi.tracks) {
        for (const MidiNote& n : t.notes) {
            if (n.channel != 9 && n.tick < lastRelease && n.end >= lastRelease) chord.push_back(n.key);
        }
    }
    ASSERT_FALSE(chord.empty());
    EXPECT_EQ(*std::min_element(chord.begin(), chord.end()) % 12, tonic) << "the bass is not on the tonic";
    int third = (tonic + (midi.tracks[0].keyMinor ? 3 : 4)) % 12, fifth = (tonic + 7) % 12;
    for (int key : chord) {
        EXPECT_TRUE(key % 12 == tonic || key % 12 == third || key % 12 == fifth)
            << "key " << key << " is not of the tonic chord";
    }
}

TEST(AudioMusic, FluidSynthPlaysEveryTuneAudiblyForItsLength) {
    if (SoundFont() == nullptr) GTEST_SKIP() << "no General MIDI soundfont in /usr/share/sounds/sf2";
    for (const TuneFile& f : kTunes) {
        Midi midi = LoadMidi(f.path);
        double seconds = SecondsAt(midi, EndTick(midi));
        Render r;
        ASSERT_TRUE(RenderTune(f.path, seconds + 2, false, &r)) << f.path;
        // The player reaches the end of the file when the tempo map says.
        EXPECT_NEAR(r.endSeconds, seconds, 0.1) << f.path;
        EXPECT_GT(Rms(r.mono, 0, seconds), 0.02) << f.path << " is too quiet";
        // No dead stretch anywhere in the music: every second is heard.
        for (double t = 0; t + 1 <= seconds; t += 1) {
            EXPECT_GT(Rms(r.mono, t, t + 1), 0.005) << f.path << " is nearly silent at " << t << " s";
        }
    }
}

TEST(AudioMusic, LoopingTunesRewindWithoutAGap) {
    if (SoundFont() == nullptr) GTEST_SKIP() << "no General MIDI soundfont in /usr/share/sounds/sf2";
    for (const TuneFile& f : kTunes) {
        if (!f.loops) continue;
        Midi midi = LoadMidi(f.path);
        double seconds = SecondsAt(midi, EndTick(midi));
        Render r;
        ASSERT_TRUE(RenderTune(f.path, seconds + 3, true, &r)) << f.path;
        ASSERT_EQ(r.seams.size(), 1u) << f.path;
        double seam = r.seams[0];
        EXPECT_NEAR(seam, seconds, 1.0 / 60 + 0.01) << f.path;
        // Around the rewind the music goes on: no 50 ms without sound, and
        // the second time round as loud as the first.
        for (double t = seam - 0.25; t < seam + 0.5; t += 0.05) {
            EXPECT_GT(Rms(r.mono, t, t + 0.05), 0.003) << f.path << " falls silent " << t - seam << " s from the seam";
        }
        EXPECT_NEAR(Rms(r.mono, seam, seam + 2), Rms(r.mono, 0, 2), 0.5 * Rms(r.mono, 0, 2)) << f.path;
    }
}

// ---------------------------------------------------------------------------
// In the game: the real sound and music services, headless, heard through
// their mixer

namespace {

double StereoRms(const std::vector<float>& s, double from, double to) {
    size_t a = size_t(std::max(0.0, from) * kRate) * 2, b = std::min(s.size(), size_t(to * kRate) * 2);
    double sum = 0;
    for (size_t i = a; i < b; i++) sum += double(s[i]) * s[i];
    return b > a ? std::sqrt(sum / double(b - a)) : 0;
}

// What a step does for sound, without the drawing: the loop check, then
// 1/60 s of the mixer.
void RenderSteps(int steps, std::vector<float>* out) {
    float frames[kMixerFramesPerStep * kMixerChannels];
    for (int i = 0; i < steps; i++) {
        TickSoundCooldowns();
        TickMusicLoop();
        MixerRender(frames, kMixerFramesPerStep);
        out->insert(out->end(), std::begin(frames), std::end(frames));
    }
}

}  // namespace

TEST(AudioInGame, EveryEffectLoadsAndIsHeard) {
    ASSERT_TRUE(HeadlessStart(1));
    HeadlessStep();  // the first step switches the sound option on
    for (int slot = 0; slot < kSoundSlotCount; slot++) {
        // Each file on its own again, so a refused one is named.
        EXPECT_TRUE(LoadSound(kEffects[slot].path, slot)) << kEffects[slot].path;
        PlaySound(slot);
        std::vector<float> heard;
        RenderSteps(20, &heard);  // a third of a second: the effect plays out
        EXPECT_GT(StereoRms(heard, 0, 0.3), 0.01) << kEffects[slot].path << " is not heard";
    }
    HeadlessStop();
}

TEST(AudioInGame, LoopingTunesGoRoundWithoutAGap) {
    for (const TuneFile& f : kTunes) {
        if (!f.loops) continue;
        Midi midi = LoadMidi(f.path);
        double seconds = SecondsAt(midi, EndTick(midi));
        ASSERT_TRUE(HeadlessStart(1));
        PlayMusic(f.path, true);
        std::vector<float> heard;
        RenderSteps(int(seconds * 60) + 90, &heard);
        // The first time round is heard, and around its end the music goes
        // straight on: no 50 ms without sound.
        EXPECT_GT(StereoRms(heard, 0, seconds), 0.02) << f.path;
        for (double t = seconds - 0.25; t < seconds + 0.5; t += 0.05) {
            EXPECT_GT(StereoRms(heard, t, t + 0.05), 0.003) << f.path << " falls silent " << t - seconds << " s from its end";
        }
        // The second time round begins as the first did.
        EXPECT_NEAR(StereoRms(heard, seconds, seconds + 1), StereoRms(heard, 0, 1), 0.5 * StereoRms(heard, 0, 1)) << f.path;
        StopMusic();
        HeadlessStop();
    }
}
