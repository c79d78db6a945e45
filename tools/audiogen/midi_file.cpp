// Writing a compiled tune as a standard MIDI file, format 1.
#include <algorithm>
#include <cmath>

#include "tools/audiogen/tune.h"

namespace audiogen {

namespace {

struct Event {
    int tick = 0;
    int order = 0;  // at one tick: set-up first, then note-offs, then note-ons, end last
    std::vector<uint8_t> bytes;  // status byte first
};

constexpr int kOrderSetUp = 0;
constexpr int kOrderNoteOff = 1;
constexpr int kOrderNoteOn = 2;
constexpr int kOrderEnd = 3;

void PutVarLen(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t bytes[5];
    int n = 0;
    do {
        bytes[n++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value > 0);
    while (n > 1) out.push_back(uint8_t(bytes[--n] | 0x80));
    out.push_back(bytes[0]);
}

void PutBig(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; i--) out.push_back(uint8_t(value >> (8 * i)));
}

Event Meta(int tick, uint8_t type, const std::vector<uint8_t>& data, int order = kOrderSetUp) {
    Event e;
    e.tick = tick;
    e.order = order;
    e.bytes = {0xFF, type};
    PutVarLen(e.bytes, uint32_t(data.size()));
    e.bytes.insert(e.bytes.end(), data.begin(), data.end());
    return e;
}

Event Text(int tick, uint8_t type, const std::string& text) {
    return Meta(tick, type, std::vector<uint8_t>(text.begin(), text.end()));
}

Event Channel(int tick, int order, uint8_t status, int channel, uint8_t a, int b = -1) {
    Event e;
    e.tick = tick;
    e.order = order;
    e.bytes = {uint8_t(status | channel), a};
    if (b >= 0) e.bytes.push_back(uint8_t(b));
    return e;
}

// One MTrk chunk. Channel messages use running status (a status byte is
// left out when it repeats); meta events cancel it, as the format demands.
void PutTrack(std::vector<uint8_t>& out, std::vector<Event> events, int endTick) {
    events.push_back(Meta(endTick, 0x2F, {}, kOrderEnd));
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<uint8_t> body;
    int last = 0;
    uint8_t running = 0;
    for (const Event& e : events) {
        PutVarLen(body, uint32_t(e.tick - last));
        last = e.tick;
        uint8_t status = e.bytes[0];
        bool channelMessage = status < 0xF0;
        size_t from = channelMessage && status == running ? 1 : 0;
        body.insert(body.end(), e.bytes.begin() + from, e.bytes.end());
        running = channelMessage ? status : 0;
    }
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    PutBig(out, uint32_t(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
}

std::vector<Event> TempoTrack(const Tune& tune) {
    std::vector<Event> events;
    events.push_back(Text(0, 0x03, tune.title));
    int log2Unit = 0;
    while ((1 << log2Unit) < tune.beatUnit) log2Unit++;
    // 24 MIDI clocks a metronome click, 8 thirty-seconds a quarter note.
    events.push_back(Meta(0, 0x58, {uint8_t(tune.beatsPerBar), uint8_t(log2Unit), 24, 8}));
    events.push_back(Meta(0, 0x59, {uint8_t(int8_t(tune.keySharps)), uint8_t(tune.minor ? 1 : 0)}));
    for (const TempoChange& t : tune.tempos) {
        uint32_t micros = uint32_t(std::lround(60000000.0 / t.bpm));
        events.push_back(Meta(t.tick, 0x51, {uint8_t(micros >> 16), uint8_t(micros >> 8), uint8_t(micros)}));
    }
    // Marks for players that loop by markers; the game itself loops at the
    // end of the file, which is the same place.
    if (tune.loop) {
        events.push_back(Text(0, 0x06, "loopStart"));
        events.push_back(Text(tune.endTick, 0x06, "loopEnd"));
    }
    return events;
}

std::vector<Event> InstrumentTrack(const TuneTrack& track) {
    std::vector<Event> events;
    int ch = track.channel;
    events.push_back(Text(0, 0x03, track.name));
    events.push_back(Channel(0, kOrderSetUp, 0xB0, ch, 7, track.volume));
    events.push_back(Channel(0, kOrderSetUp, 0xB0, ch, 10, track.pan));
    events.push_back(Channel(0, kOrderSetUp, 0xB0, ch, 91, track.reverb));
    if (ch != kDrumChannel) events.push_back(Channel(0, kOrderSetUp, 0xC0, ch, uint8_t(track.program)));
    for (const TuneNote& n : track.notes) {
        events.push_back(Channel(n.tick, kOrderNoteOn, 0x90, ch, uint8_t(n.key), n.velocity));
        // A note-on of velocity 0 is a note-off that keeps the running status.
        events.push_back(Channel(n.tick + n.length, kOrderNoteOff, 0x90, ch, uint8_t(n.key), 0));
    }
    return events;
}

}  // namespace

std::vector<uint8_t> WriteMidiFile(const Tune& tune) {
    std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
    PutBig(out, 6, 4);
    PutBig(out, 1, 2);  // format 1: tracks played together
    PutBig(out, uint32_t(tune.tracks.size() + 1), 2);
    PutBig(out, kTicksPerQuarter, 2);
    PutTrack(out, TempoTrack(tune), tune.endTick);
    for (const TuneTrack& track : tune.tracks) PutTrack(out, InstrumentTrack(track), tune.endTick);
    return out;
}

}  // namespace audiogen
