#include "platform/midi.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kHeaderBytes = 14;  // "MThd", its length 6, format, tracks, division
constexpr size_t kChunkHeader = 8;

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void PutBe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Chunk ids are four printable ASCII letters; anything else means the
// bytes from here on are not chunks at all.
bool ChunkId(const uint8_t* p) {
    for (int i = 0; i < 4; ++i)
        if (p[i] < 0x20 || p[i] > 0x7E) return false;
    return true;
}

// A variable-length number of at most four bytes, as the reader takes it.
bool ReadVarLen(const uint8_t* track, size_t end, size_t* at, uint32_t* value) {
    *value = 0;
    for (int i = 0; i < 4; ++i) {
        if (*at >= end) return false;
        const uint8_t c = track[(*at)++];
        *value = *value << 7 | (c & 0x7F);
        if (!(c & 0x80)) return true;
    }
    return false;
}

// The meta events whose data the reader insists on a length for.
bool MetaLengthAccepted(uint8_t type, uint32_t length) {
    switch (type) {
        case 0x2F: return length == 0;  // end of track
        case 0x51: return length == 3;  // tempo
        case 0x54: return length == 5;  // SMPTE offset
        case 0x58: return length == 4;  // time signature
        case 0x59: return length == 2;  // key signature
        default: return true;
    }
}

struct Reader {
    int runningStatus = -1;  // carried from event to event and from track to track, as FluidSynth does
};

// The bytes of the event at `at` (its delta time included) as FluidSynth's
// reader takes them, or 0 when that reader would fail on it or it runs
// past `end`. A data byte where a status should be repeats the running
// status, and is then read again as the event's first byte, whatever that
// status was (a meta event's too). Only an accepted event changes the
// running status.
size_t EventBytes(const uint8_t* track, size_t at, size_t end, Reader* reader, bool* endOfTrack) {
    const size_t start = at;
    uint32_t delta = 0;
    if (!ReadVarLen(track, end, &at, &delta) || at >= end) return 0;
    int status = track[at];
    if (status & 0x80) {
        ++at;
    } else {
        if (!(reader->runningStatus & 0x80)) return 0;
        status = reader->runningStatus;
    }
    uint32_t length = 0;
    if (status == 0xF0) {  // system exclusive: its length, then its bytes
        if (!ReadVarLen(track, end, &at, &length) || length > end - at) return 0;
        at += length;
    } else if (status == 0xFF) {  // meta: its type, its length, then its bytes
        if (at >= end) return 0;
        const uint8_t type = track[at++];
        if (!ReadVarLen(track, end, &at, &length) || length > end - at || !MetaLengthAccepted(type, length)) return 0;
        at += length;
        *endOfTrack = type == 0x2F;
    } else {
        switch (status & 0xF0) {
            case 0xC0:  // program change
            case 0xD0:  // channel pressure
                at += 1;
                break;
            case 0xF0: return 0;  // other system messages have no place in a file
            default: at += 2; break;
        }
        if (at > end) return 0;
    }
    reader->runningStatus = status;
    return at - start;
}

// The length the track keeps: up to its end-of-track event, or up to the
// first event that is broken or runs past the chunk. *events counts the
// events kept.
uint32_t KeptTrackBytes(const uint8_t* track, uint32_t length, Reader* reader, int* events) {
    size_t at = 0;
    while (at < length) {
        bool endOfTrack = false;
        const size_t bytes = EventBytes(track, at, length, reader, &endOfTrack);
        if (bytes == 0) return static_cast<uint32_t>(at);
        at += bytes;
        ++*events;
        if (endOfTrack) break;  // the reader skips whatever follows
    }
    return length;
}

}  // namespace

size_t MendMidiFile(uint8_t* file, size_t size) {
    if (!file || size < kHeaderBytes || std::memcmp(file, "MThd", 4) != 0) return 0;
    const uint32_t headerLength = Be32(file + 4);
    const int format = file[8] << 8 | file[9];
    const int declared = file[10] << 8 | file[11];
    const int division = file[12] << 8 | file[13];
    // Ticks per quarter note it must have; SMPTE frame timing the player cannot follow.
    if (headerLength < 6 || headerLength > size - kChunkHeader || format > 2 || division == 0 || (division & 0x8000))
        return 0;

    // The tracks are moved down over whatever the file had between them,
    // so the reader finds each one right where the last one ends.
    Reader reader;
    size_t in = kChunkHeader + headerLength, out = kHeaderBytes;
    int tracks = 0, events = 0;
    while (tracks < declared && tracks < kMaxMidiTracks && size - in >= kChunkHeader && ChunkId(file + in)) {
        const size_t room = size - in - kChunkHeader;
        const uint32_t length = Be32(file + in + 4) > room ? static_cast<uint32_t>(room) : Be32(file + in + 4);
        if (std::memcmp(file + in, "MTrk", 4) == 0) {
            const uint32_t kept = KeptTrackBytes(file + in + kChunkHeader, length, &reader, &events);
            std::memmove(file + out, file + in, kChunkHeader + kept);
            PutBe32(file + out + 4, kept);
            out += kChunkHeader + kept;
            ++tracks;
        }
        in += kChunkHeader + length;
    }
    if (events == 0) return 0;
    PutBe32(file + 4, 6);
    file[10] = static_cast<uint8_t>(tracks >> 8);
    file[11] = static_cast<uint8_t>(tracks);
    return out;
}

namespace {

constexpr double kDefaultTempo = 500000;  // microseconds a quarter note, until a tempo event says otherwise

// One track's place in the merged walk.
struct TrackCursor {
    size_t at = 0, end = 0;
    uint64_t nextTick = 0;  // of the event at `at`
    Reader reader;
    bool done = false;
};

// The delta time of the event at the cursor, added to its tick; done at
// the track's end or its end-of-track event.
void Advance(const uint8_t* file, TrackCursor* c) {
    uint32_t delta = 0;
    size_t at = c->at;
    if (c->at >= c->end || !ReadVarLen(file, c->end, &at, &delta)) {
        c->done = true;
        return;
    }
    c->nextTick += delta;
}

// The count of times within the last second, in a ring of the latest
// kMidiCountCap times; the most it has held.
struct SecondWindow {
    double times[kMidiCountCap] = {};
    int first = 0, count = 0, most = 0;
    void Add(double microseconds) {
        while (count > 0 && microseconds - times[first] >= 1e6) {
            first = (first + 1) % kMidiCountCap;
            --count;
        }
        if (count == kMidiCountCap) {
            first = (first + 1) % kMidiCountCap;
            --count;
        }
        times[(first + count) % kMidiCountCap] = microseconds;
        ++count;
        if (count > most) most = count;
    }
};

// Two windows of 128 KiB each: kept out of the stack of the thread that plays.
SecondWindow noteWindow, eventWindow;

}  // namespace

bool MeasureMidiPiece(const uint8_t* file, size_t size, MidiPieceMeasure* out) {
    *out = {};
    if (!file || size < kHeaderBytes || std::memcmp(file, "MThd", 4) != 0 || Be32(file + 4) != 6) return false;
    const int declared = file[10] << 8 | file[11];
    const int division = file[12] << 8 | file[13];
    if (division == 0 || (division & 0x8000) || declared > kMaxMidiTracks) return false;

    // Each track starts with the running status the one before it left, as
    // the reader goes through them one after another.
    TrackCursor tracks[kMaxMidiTracks];
    Reader reader;
    size_t in = kHeaderBytes;
    int count = 0;
    for (; count < declared && size - in >= kChunkHeader; ++count) {
        const uint32_t length = Be32(file + in + 4);
        if (std::memcmp(file + in, "MTrk", 4) != 0 || length > size - in - kChunkHeader) return false;
        TrackCursor& t = tracks[count];
        t.at = in + kChunkHeader;
        t.end = t.at + length;
        t.reader = reader;
        int events = 0;
        KeptTrackBytes(file + t.at, length, &reader, &events);
        Advance(file, &t);
        in = t.end;
    }

    noteWindow = {};
    eventWindow = {};
    double tempo = kDefaultTempo, microseconds = 0;
    uint64_t tick = 0;
    for (;;) {
        TrackCursor* next = nullptr;
        for (int i = 0; i < count; ++i)
            if (!tracks[i].done && (!next || tracks[i].nextTick < next->nextTick)) next = &tracks[i];
        if (!next) break;
        microseconds += double(next->nextTick - tick) * tempo / division;
        tick = next->nextTick;
        bool endOfTrack = false;
        const size_t bytes = EventBytes(file + next->at, 0, next->end - next->at, &next->reader, &endOfTrack);
        if (bytes == 0) {
            next->done = true;
            continue;
        }
        // The event's own bytes, after its delta time.
        size_t at = next->at;
        uint32_t delta = 0;
        ReadVarLen(file, next->end, &at, &delta);
        const int status = file[at] & 0x80 ? file[at] : next->reader.runningStatus;
        const size_t data = file[at] & 0x80 ? at + 1 : at;
        if (status == 0xFF && file[data] == 0x51) {  // a tempo change: its length (3), then the tempo
            size_t value = data + 1;
            uint32_t length = 0;
            ReadVarLen(file, next->end, &value, &length);
            tempo = double(uint32_t(file[value]) << 16 | uint32_t(file[value + 1]) << 8 | file[value + 2]);
        }
        // Every event costs the player its time, a meta event's too.
        if (!endOfTrack) {
            ++out->events;
            eventWindow.Add(microseconds);
        }
        if ((status & 0xF0) == 0x90 && file[data + 1] != 0) {
            ++out->notes;
            noteWindow.Add(microseconds);
        }
        next->at += bytes;
        if (endOfTrack) next->done = true;
        else Advance(file, next);
    }
    out->seconds = microseconds / 1e6;
    out->densestNotes = noteWindow.most;
    out->densestEvents = eventWindow.most;
    return true;
}

const char* RefuseMidiPiece(const uint8_t* file, size_t size, bool looping, char* reason, size_t room) {
    MidiPieceMeasure m;
    if (!MeasureMidiPiece(file, size, &m)) return "not a MIDI file the synthesiser can play";
    if (looping && m.seconds < kShortestLoopSeconds) {
        std::snprintf(reason, room, "it loops after %.6f s, shorter than a few steps", m.seconds);
        return reason;
    }
    // A looping piece shorter than a second is heard 1 / seconds times in one.
    const bool repeats = looping && m.seconds < 1;
    const double notes = repeats ? std::max<double>(m.densestNotes, m.notes / m.seconds) : m.densestNotes;
    const double events = repeats ? std::max<double>(m.densestEvents, m.events / m.seconds) : m.densestEvents;
    if (m.densestNotes >= kMidiCountCap || notes > kMostNotesPerSecond) {
        std::snprintf(reason, room, "it plays %s%.0f notes in one second, more than a player can hear",
                      m.densestNotes >= kMidiCountCap ? "over " : "", notes);
        return reason;
    }
    if (m.densestEvents >= kMidiCountCap || events > kMostEventsPerSecond) {
        std::snprintf(reason, room, "it sends %s%.0f events in one second, more than a player can hear",
                      m.densestEvents >= kMidiCountCap ? "over " : "", events);
        return reason;
    }
    return nullptr;
}
