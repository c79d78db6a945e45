// The tune compiler: header lines, then tracks; a track's music is cut into
// tokens first and then played through once, on a tick grid, with the bar
// lines checked as they pass.
#include "tools/audiogen/tune.h"

#include "tools/audiogen/source_text.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace audiogen {

namespace {

// ---------------------------------------------------------------------------
// Messages

// "1/8", "3/16", "1 1/2" of a whole note: how far a bar is off.
std::string WholeNoteFraction(int ticks) {
    // Expects a positive count: 0 would give an empty text, and CloseBar negates a shortfall
    // before it calls. Five quarters come out as one whole and a quarter, so the text is "1 1/4".
    int whole = ticks / kTicksPerWhole;
    int part = ticks % kTicksPerWhole;
    std::string text;
    if (whole > 0) text = std::to_string(whole);
    if (part > 0) {
        int g = std::gcd(part, kTicksPerWhole);
        if (!text.empty()) text += " ";
        text += std::to_string(part / g) + "/" + std::to_string(kTicksPerWhole / g);
    }
    return text;
}

// ---------------------------------------------------------------------------
// Keys

// Semitones above C of the note letters a..g.
constexpr int kLetterSemitone[7] = {9, 11, 0, 2, 4, 5, 7};

// How many sharps (positive) or flats (negative) a major key has, by its
// tonic's semitone above C; minor keys use their relative major.
int KeySharps(int tonicSemitone, int accidental, bool minor) {
    // A minor key shares the signature of the major key three semitones up: A minor is 9, and (9 +
    // 3) % 12 = 0 is C major.
    int major = minor ? (tonicSemitone + 3) % 12 : tonicSemitone;
    // The circle of fifths: each sharp is seven semitones up.
    int sharps = (major * 7) % 12;  // 0..11 sharps; more than 6 is better as flats
    // Eb major has tonic 3: 3 * 7 % 12 = 9 sharps, which becomes 9 - 12 = -3, three flats.
    if (sharps > 6) sharps -= 12;
    // F# and Gb major are the same keys on a keyboard; the name decides.
    if (sharps == 6 && accidental < 0) sharps = -6;
    // Db and C# major share tonic 1 and both arrive here as 7 - 12 = -5; only the accidental in
    // the name tells five flats from seven sharps. A# minor, whose relative major is C#, takes the
    // same turn.
    if (sharps == -5 && accidental > 0) sharps = 7;   // C# major (= Db)
    // Tonic 11 gives 11 * 7 % 12 = 5 sharps; a name written with a flat turns that into seven
    // flats, for Cb major and for Ab minor.
    if (sharps == 5 && accidental < 0) sharps = -7;   // Cb major (= B)
    return sharps;
}

// The key signature's accidental on a letter: +1, -1 or 0.
int KeyAccidental(int keySharps, char letter) {
    const char* sharpOrder = "fcgdaeb";
    const char* flatOrder = "beadgcf";
    // At most one of the two loops runs, as the other's bound is zero or negative. Eb major has
    // -3, so the second loop tries b, e and a. KeySharps stays within -7..7, which keeps the index
    // inside the seven letters.
    for (int i = 0; i < keySharps; i++) {
        if (sharpOrder[i] == letter) return 1;
    }
    for (int i = 0; i < -keySharps; i++) {
        if (flatOrder[i] == letter) return -1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Music tokens

enum class TokenKind {
    Note,         // key: semitone above C (melodic) or the MIDI key (drums)
    Rest,
    Octave,       // value: octave
    OctaveUp,
    OctaveDown,
    DefaultLength,
    Velocity,     // value: 1..127
    Gate,         // value: 1..8 eighths of each note sound
    // Chords and groups carry their length on the closing token, so Chord gathers its keys before
    // it sounds them and TupletOpen has to look ahead.
    ChordOpen,
    ChordClose,
    TupletOpen,
    TupletClose,
    Tie,          // '&': the next note of the same pitch continues this one
    Extend,       // '^': the last note or rest lasts longer
    BarLine,
    RepeatStart,  // '|:'
    RepeatEnd,    // ':|' or ':|xN', value: times played
};

// What the lexer hands to the player. A missing length stays -1 here, because the default length
// is known only while playing, where 'l' commands and repeats change it.
struct Token {
    TokenKind kind = TokenKind::Note;
    int line = 0;
    int key = 0;
    bool drum = false;
    int value = 0;
    int length = -1;  // ticks, -1 = none written
};

struct MusicLine {
    int line = 0;
    std::string text;
};

struct TrackSource {
    int line = 0;
    std::string name;
    bool drums = false;
    // Has no initializer of its own: ReadLines fills it with -1 for each new track, and LexNote
    // depends on that to tell an undefined letter.
    int drumKeys[128];  // by letter: the MIDI key, -1 = not a drum of this track
    int channel = -1;   // -1 = the next free one
    int program = -1;
    int volume = 100;
    int pan = 64;
    int reverb = 40;
    std::vector<MusicLine> music;
};

// What the lexing functions share. Tokens are appended line after line to one list per track, so a
// chord, a group or a bar may run over several source lines.
struct Lexer {
    const std::string& file;
    const TrackSource& track;
    int keySharps;
    std::vector<Token>* tokens;
    std::string* error;
};

bool LexFail(Lexer& lx, int line, const std::string& message) {
    *lx.error = Where(lx.file, line) + message;
    return false;
}

// A length: N (1/N of a whole note) and dots, each adding half of the last.
// Returns false on a bad length; *ticks = -1 when none is written.
bool LexLength(Lexer& lx, const std::string& s, size_t* i, int line, int* ticks) {
    *ticks = -1;
    size_t start = *i;
    while (*i < s.size() && std::isdigit((unsigned char)s[*i])) (*i)++;
    if (*i == start) {
        if (*i < s.size() && s[*i] == '.') return LexFail(lx, line, "a dot needs a length before it");
        return true;
    }
    int n = 0;
    bool known = ParseInt(s.substr(start, *i - start), 1, 64, &n) &&
                 (n == 1 || n == 2 || n == 3 || n == 4 || n == 6 || n == 8 || n == 12 ||
                  n == 16 || n == 24 || n == 32 || n == 48 || n == 64);
    if (!known) {
        return LexFail(lx, line, "length " + s.substr(start, *i - start) +
                                     " is not one of 1 2 3 4 6 8 12 16 24 32 48 64");
    }
    // part is the last piece added and is halved for each dot: a quarter with two dots is 1/4 +
    // 1/8 + 1/16 of a whole note. An odd part cannot be halved in whole ticks, so it fails instead
    // of being rounded.
    int part = kTicksPerWhole / n;
    int total = part;
    while (*i < s.size() && s[*i] == '.') {
        if (part % 2 != 0) return LexFail(lx, line, "too many dots for the tick grid");
        part /= 2;
        total += part;
        (*i)++;
    }
    *ticks = total;
    return true;
}

bool LexNumber(Lexer& lx, const std::string& s, size_t* i, int line, char command, int low,
               int high, int* value) {
    size_t start = *i;
    while (*i < s.size() && std::isdigit((unsigned char)s[*i])) (*i)++;
    // A command without digits passes an empty word, which ParseInt refuses, so a bare v ends in
    // the same message as v200.
    if (!ParseInt(s.substr(start, *i - start), low, high, value)) {
        return LexFail(lx, line, std::string(1, command) + " needs a number from " +
                                     std::to_string(low) + " to " + std::to_string(high));
    }
    return true;
}

bool LexNote(Lexer& lx, const std::string& s, size_t* i, int line, Token* t) {
    char letter = (char)std::tolower((unsigned char)s[*i]);
    (*i)++;
    if (lx.track.drums) {
        // A drum letter names its MIDI key outright, so the key signature and the signs do not
        // apply and only a length can follow it.
        int key = lx.track.drumKeys[(unsigned char)letter];
        if (key < 0) {
            return LexFail(lx, line, std::string("'") + letter + "' is not a drum of track " +
                                         lx.track.name + " (define it: drum " + letter + " NAME)");
        }
        t->key = key;
        t->drum = true;
        return LexLength(lx, s, i, line, &t->length);
    }
    // The key signature gives the starting accidental, and a written sign replaces it instead of
    // adding to it: in G major f is F#, f= is F and f+ is still F#. A sign holds for its own note
    // only, not for the rest of the bar.
    int accidental = KeyAccidental(lx.keySharps, letter);
    if (*i < s.size() && (s[*i] == '+' || s[*i] == '#')) {
        accidental = 1;
        (*i)++;
    } else if (*i < s.size() && s[*i] == '-') {
        accidental = -1;
        (*i)++;
    } else if (*i < s.size() && s[*i] == '=') {
        accidental = 0;
        (*i)++;
    }
    // LexLine lets only a to g through on a melodic track, which this index depends on. The sum
    // may leave 0..11, as c- gives -1 and b+ gives 12; KeyOf adds the octave afterwards, so o4 c-
    // becomes 60 - 1 = 59.
    t->key = kLetterSemitone[letter - 'a'] + accidental;
    return LexLength(lx, s, i, line, &t->length);
}

// The one-character commands of the music, and what follows each.
enum class Argument { None, Length, RequiredLength, Number };

struct Command {
    char letter;
    TokenKind kind;
    Argument argument;
    int low, high;  // of a number
};

// LexLine looks here before it tries notes, so a letter added to this table is lost as a drum
// letter and belongs in the list of refused letters in TrackLine too.
const Command kCommands[] = {
    {'r', TokenKind::Rest, Argument::Length, 0, 0},
    {'o', TokenKind::Octave, Argument::Number, 0, 9},
    {'>', TokenKind::OctaveUp, Argument::None, 0, 0},
    {'<', TokenKind::OctaveDown, Argument::None, 0, 0},
    {'l', TokenKind::DefaultLength, Argument::RequiredLength, 0, 0},
    {'v', TokenKind::Velocity, Argument::Number, 1, 127},
    {'q', TokenKind::Gate, Argument::Number, 1, 8},
    {'[', TokenKind::ChordOpen, Argument::None, 0, 0},
    {']', TokenKind::ChordClose, Argument::Length, 0, 0},
    {'{', TokenKind::TupletOpen, Argument::None, 0, 0},
    {'}', TokenKind::TupletClose, Argument::Length, 0, 0},
    {'&', TokenKind::Tie, Argument::None, 0, 0},
    {'^', TokenKind::Extend, Argument::RequiredLength, 0, 0},
};

bool LexCommand(Lexer& lx, const Command& c, const std::string& s, size_t* i, int line, Token* t) {
    t->kind = c.kind;
    (*i)++;
    switch (c.argument) {
    case Argument::None: return true;
    case Argument::Length: return LexLength(lx, s, i, line, &t->length);
    case Argument::RequiredLength:
        if (!LexLength(lx, s, i, line, &t->length)) return false;
        // LexLength counts a missing length as a success, so 'l' and '^' test for it here;
        // otherwise -1 would reach the player as a number of ticks.
        if (t->length < 0) return LexFail(lx, line, std::string(1, c.letter) + " needs a length");
        return true;
    case Argument::Number: return LexNumber(lx, s, i, line, c.letter, c.low, c.high, &t->value);
    }
    return true;
}

bool LexLine(Lexer& lx, const MusicLine& ml) {
    const std::string& s = ml.text;
    size_t i = 0;
    while (i < s.size()) {
        char c = (char)std::tolower((unsigned char)s[i]);
        if (std::isspace((unsigned char)c)) {
            i++;
            continue;
        }
        Token t;
        t.line = ml.line;
        bool ok = true;
        const Command* command = nullptr;
        for (const Command& k : kCommands) {
            if (k.letter == c) command = &k;
        }
        // The repeat start is tested before the bar line: the other way round, '|:' would be read
        // as a bar line and leave a ':' behind.
        if (c == '|' && i + 1 < s.size() && s[i + 1] == ':') {
            t.kind = TokenKind::RepeatStart;
            i += 2;
        } else if (c == '|') {
            t.kind = TokenKind::BarLine;
            i++;
        } else if (c == ':' && i + 1 < s.size() && s[i + 1] == '|') {
            t.kind = TokenKind::RepeatEnd;
            // Without a count the section is played twice in all; ':|x4' means four times in all,
            // not four more.
            t.value = 2;
            i += 2;
            if (i < s.size() && s[i] == 'x') {
                i++;
                ok = LexNumber(lx, s, &i, ml.line, 'x', 2, 99, &t.value);
            }
        } else if (command != nullptr) {
            ok = LexCommand(lx, *command, s, &i, ml.line, &t);
        } else if ((c >= 'a' && c <= 'g') || (lx.track.drums && std::isalpha((unsigned char)c))) {
            t.kind = TokenKind::Note;
            ok = LexNote(lx, s, &i, ml.line, &t);
        } else {
            return LexFail(lx, ml.line, std::string("unexpected '") + s[i] + "' in the music");
        }
        if (!ok) return false;
        lx.tokens->push_back(t);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Playing the tokens through

// A note while the track is being played: it may still grow through ties.
struct OpenNote {
    int tick = 0;
    int full = 0;     // from its start to the end of its last tied part
    int lastPart = 0; // the last tied part, which the gate shortens
    // Taken over from the newest tied part, as a 'q' may stand between the parts.
    int gate = 8;
    int key = 0;
    int velocity = 0;
};

// The playing position and all that the music can change on its way. Times are ticks from the
// start of the track. now only moves forward, even when a repeat jumps back in the tokens, so
// notes are added in order of time.
struct Player {
    const std::string& file;
    const Tune& tune;
    const TrackSource& track;
    const std::vector<Token>& tokens;
    std::string* error;

    std::vector<OpenNote> notes = {};
    int now = 0;
    int barStart = 0;
    // Counts bars as they are played, with repeats written out, so the number in a message can be
    // higher than the bars counted on the page.
    int barNumber = 1;
    int octave = 4;
    int length = kTicksPerQuarter;
    int velocity = 100;
    int gate = 8;

    // The last thing played, for '^' and '&'.
    std::vector<int> lastNotes = {};  // indices into notes; empty after a rest
    bool lastWasRest = false;
    bool tieWanted = false;
    int tieLine = 0;

    int tupletStep = 0;  // inside { }: the length of every element

    bool inRepeat = false;
    // Tells the first arrival at ':|', which sets the count, from the later ones.
    bool repeating = false;
    int repeatsLeft = 0;
    int repeatLine = 0;
    size_t repeatToken = 0;
    int savedOctave = 4, savedLength = kTicksPerQuarter, savedVelocity = 100, savedGate = 8;
};

bool PlayFail(Player& p, int line, const std::string& message) {
    *p.error = Where(p.file, line) + message;
    return false;
}

std::string TimeSignature(const Tune& tune) {
    return std::to_string(tune.beatsPerBar) + "/" + std::to_string(tune.beatUnit);
}

// Compares the time since the last bar line with the time signature and starts the next bar. Each
// bar has to be full, the first included, so a pickup needs rests before it. Three quarters in 4/4
// give off = -1/4 of a whole note and the message "is 1/4 short of 4/4".
bool CloseBar(Player& p, int line) {
    int held = p.now - p.barStart;
    // Such a line adds nothing to barNumber. This also lets a track open with '|' or '|:' at tick
    // 0.
    if (held == 0) return true;  // a bar line right after another one
    if (held != p.tune.barTicks) {
        int off = held - p.tune.barTicks;
        std::string how = off < 0 ? WholeNoteFraction(-off) + " short of "
                                  : WholeNoteFraction(off) + " too long for ";
        return PlayFail(p, line, "bar " + std::to_string(p.barNumber) + " of track " +
                                     p.track.name + " is " + how + TimeSignature(p.tune));
    }
    p.barStart = p.now;
    p.barNumber++;
    return true;
}

// Settles the length of a note, a rest or a chord, whose token here is the ']'. Inside a group the
// step wins; outside it the written length comes before the default.
bool NoteLength(Player& p, const Token& t, int* ticks) {
    if (p.tupletStep > 0) {
        if (t.length >= 0) return PlayFail(p, t.line, "notes inside { } take the group's length");
        *ticks = p.tupletStep;
    } else {
        *ticks = t.length >= 0 ? t.length : p.length;
    }
    return true;
}

// Octave 4 starts at (4 + 1) * 12 = 60, middle C, and octave 9 reaches only up to g, 120 + 7 =
// 127. '<' and '>' have no limit of their own; going too far shows here, once a note is played.
bool KeyOf(Player& p, const Token& t, int octave, int* key) {
    *key = t.drum ? t.key : (octave + 1) * 12 + t.key;
    if (*key < 0 || *key > 127) return PlayFail(p, t.line, "the note is outside the MIDI range");
    return true;
}

// Plays one note or chord of the given keys for ticks, or continues the
// notes a '&' left open.
bool Sound(Player& p, const std::vector<int>& keys, int ticks, int line) {
    std::vector<int> played;
    if (p.tieWanted) {
        // A copy to cross off from: each key takes out one open note, so the tied chord needs the
        // same pitches in any order, none missing and none extra. Pitches are compared as MIDI
        // keys, so c+ ties on to d-.
        std::vector<int> open = p.lastNotes;
        for (int key : keys) {
            auto it = std::find_if(open.begin(), open.end(),
                                   [&](int n) { return p.notes[n].key == key; });
            if (it == open.end()) {
                return PlayFail(p, line, "the tie on line " + std::to_string(p.tieLine) +
                                             " needs a note of the same pitch after it");
            }
            OpenNote& n = p.notes[*it];
            // No new note starts here. The open one grows and keeps its start and velocity, so a
            // 'v' between tied parts does not change it.
            n.full += ticks;
            n.lastPart = ticks;
            n.gate = p.gate;
            played.push_back(*it);
            open.erase(it);
        }
        if (!open.empty()) {
            return PlayFail(p, line, "the tie on line " + std::to_string(p.tieLine) +
                                         " joins notes that do not all go on");
        }
        p.tieWanted = false;
    } else {
        for (int key : keys) {
            OpenNote n;
            n.tick = p.now;
            n.full = ticks;
            n.lastPart = ticks;
            n.gate = p.gate;
            n.key = key;
            n.velocity = p.velocity;
            p.notes.push_back(n);
            // Kept as an index and not a pointer, since a later push_back may move the notes.
            played.push_back(int(p.notes.size()) - 1);
        }
    }
    // Moved once for all the keys, so the notes of a chord start together and take up the time of
    // one.
    p.now += ticks;
    p.lastNotes = played;
    p.lastWasRest = false;
    return true;
}

bool Rest(Player& p, int ticks, int line) {
    if (p.tieWanted) return PlayFail(p, line, "a tie must be followed by a note, not a rest");
    p.now += ticks;
    // Emptied so that '&' after a rest fails, while lastWasRest still lets '^' lengthen the rest.
    p.lastNotes.clear();
    p.lastWasRest = true;
    return true;
}

// [ ... ]: the notes between the brackets sound together. Octave changes
// inside the brackets last only to the closing bracket.
bool Chord(Player& p, size_t* i) {
    int line = p.tokens[*i].line;
    int octave = p.octave;
    std::vector<int> keys;
    // On success *i rests on the ']', and the i++ of the loop in PlayTokens then steps past it.
    for ((*i)++; *i < p.tokens.size(); (*i)++) {
        const Token& t = p.tokens[*i];
        if (t.kind == TokenKind::ChordClose) {
            if (keys.empty()) return PlayFail(p, t.line, "an empty chord");
            int ticks = 0;
            if (!NoteLength(p, t, &ticks)) return false;
            return Sound(p, keys, ticks, t.line);
        }
        if (t.kind == TokenKind::Note) {
            if (t.length >= 0) return PlayFail(p, t.line, "notes in a chord take the chord's length: [ceg]4");
            int key = 0;
            if (!KeyOf(p, t, octave, &key)) return false;
            keys.push_back(key);
        } else if (t.kind == TokenKind::OctaveUp) {
            octave++;
        } else if (t.kind == TokenKind::OctaveDown) {
            octave--;
        } else if (t.kind == TokenKind::Octave) {
            octave = t.value;
        } else {
            return PlayFail(p, t.line, "a chord holds only notes and octave changes");
        }
    }
    return PlayFail(p, line, "the chord is not closed with ]");
}

// Looks ahead without playing anything: it counts the elements up to the '}' and divides the
// group's length among them, and PlayTokens then plays each at that step. {cde}4 has three
// elements, so each lasts 1/12 of a whole note.
bool TupletOpen(Player& p, size_t i) {
    const Token& open = p.tokens[i];
    if (p.tupletStep > 0) return PlayFail(p, open.line, "groups { } do not nest");
    int elements = 0;
    bool inChord = false;
    for (size_t j = i + 1; j < p.tokens.size(); j++) {
        const Token& t = p.tokens[j];
        if (t.kind == TokenKind::TupletClose) {
            // Without a length on the '}' the group lasts the default length in force at the '{';
            // an 'l' inside the group comes too late to change it.
            int total = t.length >= 0 ? t.length : p.length;
            if (elements == 0) return PlayFail(p, open.line, "an empty group { }");
            // Rounding the step would make the group miss its length and the bar check fail later
            // with a less helpful message, so the group itself is named here.
            if (total % elements != 0) {
                return PlayFail(p, open.line, "the group's length does not divide into " +
                                                  std::to_string(elements) + " equal notes");
            }
            p.tupletStep = total / elements;
            return true;
        }
        // A chord counts once, at its ']', and the notes between its brackets do not count:
        // {c[eg]c} has three elements.
        if (t.kind == TokenKind::ChordOpen) inChord = true;
        if (t.kind == TokenKind::ChordClose) {
            inChord = false;
            elements++;
        }
        if (!inChord && (t.kind == TokenKind::Note || t.kind == TokenKind::Rest)) elements++;
        // Ends the search at the bar's end, so a forgotten '}' is not matched with one from a
        // later bar.
        if (t.kind == TokenKind::BarLine || t.kind == TokenKind::RepeatStart ||
            t.kind == TokenKind::RepeatEnd) {
            break;
        }
    }
    return PlayFail(p, open.line, "the group { is not closed with } in its bar");
}

bool RepeatStart(Player& p, size_t i) {
    const Token& t = p.tokens[i];
    if (p.inRepeat) return PlayFail(p, t.line, "repeats do not nest");
    p.inRepeat = true;
    p.repeating = false;
    p.repeatLine = t.line;
    // Points past the '|:' itself, so that jumping back does not run RepeatStart again, which
    // would fail because inRepeat is still set.
    p.repeatToken = i + 1;
    p.savedOctave = p.octave;
    p.savedLength = p.length;
    p.savedVelocity = p.velocity;
    p.savedGate = p.gate;
    return true;
}

// ':|' sends the player back to the '|:' with the octave, length, velocity
// and gate it had there, so every pass plays the same.
bool RepeatEnd(Player& p, size_t* i) {
    const Token& t = p.tokens[*i];
    if (!p.inRepeat) return PlayFail(p, t.line, ":| without |: before it");
    // The count is set on the first arrival only; setting it each time would never let the section
    // end. ':|x3' sets 2, two jumps back bring it to 0, and the third arrival goes on to what
    // follows.
    if (!p.repeating) {
        p.repeating = true;
        p.repeatsLeft = t.value - 1;
    }
    if (p.repeatsLeft == 0) {
        p.inRepeat = false;
        return true;
    }
    p.repeatsLeft--;
    // lastNotes and tieWanted are left alone, so a '&' just before the ':|' ties on to the first
    // note of the next pass, and after the last pass to the note that follows.
    p.octave = p.savedOctave;
    p.length = p.savedLength;
    p.velocity = p.savedVelocity;
    p.gate = p.savedGate;
    *i = p.repeatToken - 1;  // the loop's i++ lands on the first token inside
    return true;
}

bool PlayTokens(Player& p) {
    for (size_t i = 0; i < p.tokens.size(); i++) {
        const Token& t = p.tokens[i];
        int ticks = 0;
        int key = 0;
        switch (t.kind) {
        case TokenKind::Note:
            if (!NoteLength(p, t, &ticks) || !KeyOf(p, t, p.octave, &key)) return false;
            if (!Sound(p, {key}, ticks, t.line)) return false;
            break;
        case TokenKind::Rest:
            if (!NoteLength(p, t, &ticks) || !Rest(p, ticks, t.line)) return false;
            break;
        case TokenKind::Octave: p.octave = t.value; break;
        case TokenKind::OctaveUp: p.octave++; break;
        case TokenKind::OctaveDown: p.octave--; break;
        case TokenKind::DefaultLength: p.length = t.length; break;
        case TokenKind::Velocity: p.velocity = t.value; break;
        case TokenKind::Gate: p.gate = t.value; break;
        case TokenKind::ChordOpen:
            if (!Chord(p, &i)) return false;
            break;
        case TokenKind::ChordClose: return PlayFail(p, t.line, "] without [ before it");
        case TokenKind::TupletOpen:
            if (!TupletOpen(p, i)) return false;
            break;
        case TokenKind::TupletClose:
            if (p.tupletStep == 0) return PlayFail(p, t.line, "} without { before it");
            p.tupletStep = 0;
            break;
        case TokenKind::Tie:
            // Bar lines leave lastNotes and tieWanted as they are, so a note can be tied across
            // one: c4& | c4.
            if (p.lastNotes.empty()) return PlayFail(p, t.line, "& must follow a note");
            p.tieWanted = true;
            p.tieLine = t.line;
            break;
        case TokenKind::Extend:
            if (p.lastNotes.empty() && !p.lastWasRest) return PlayFail(p, t.line, "^ must follow a note or a rest");
            // '^' lengthens the last part itself, while '&' adds a new part, and the gate works on
            // the last part. With q4, c4^4 sounds for 1/4 of a whole note and c4&c4 for 3/8. After
            // a rest the list is empty and only the time moves on.
            for (int n : p.lastNotes) {
                p.notes[n].full += t.length;
                p.notes[n].lastPart += t.length;
            }
            p.now += t.length;
            break;
        case TokenKind::BarLine:
            if (!CloseBar(p, t.line)) return false;
            break;
        case TokenKind::RepeatStart:
            // The bar is closed first, here and at the ':|', so repeats begin and end on bar lines
            // and each pass adds whole bars.
            if (!CloseBar(p, t.line) || !RepeatStart(p, i)) return false;
            break;
        case TokenKind::RepeatEnd:
            if (!CloseBar(p, t.line) || !RepeatEnd(p, &i)) return false;
            break;
        }
    }
    int lastLine = p.tokens.empty() ? p.track.line : p.tokens.back().line;
    // An open chord or group needs no test here, as Chord and TupletOpen have already failed when
    // the closing token is missing.
    if (p.tieWanted) return PlayFail(p, p.tieLine, "the tie at the end of track " + p.track.name + " goes nowhere");
    if (p.inRepeat) return PlayFail(p, p.repeatLine, "|: is never closed with :|");
    // Makes the track a whole number of bars long, which the comparison of track lengths in
    // CompileTrack counts on.
    if (p.now != p.barStart) {
        return PlayFail(p, lastLine, "the last bar of track " + p.track.name +
                                         " is not closed with a bar line");
    }
    return true;
}

// ---------------------------------------------------------------------------
// Header and track lines

struct TempoLine {
    // Tempos are kept by bar, with their line for messages, until the tracks are compiled; only
    // then is it known which bars exist.
    int line = 0;
    int bar = 1;
    double bpm = 120;
};

// Gathers what ReadLines finds, together with the tune that grows out of it. haveTime and haveKey
// record that those lines were really there, so that a default in the tune does not pass for one.
struct Score {
    Tune tune;
    std::vector<TempoLine> tempos;
    bool haveTime = false, haveKey = false;
    std::vector<TrackSource> tracks;
};

// Takes one header line. rest is the text after the first word with its inner blanks kept, which
// only the title uses. A second title, time or key line replaces the first, while tempo lines add
// up.
bool HeaderLine(const std::string& file, int line, const std::vector<std::string>& w,
                const std::string& rest, Score* score, std::string* error) {
    Tune& tune = score->tune;
    const std::string& word = w[0];
    auto fail = [&](const std::string& message) {
        *error = Where(file, line) + message;
        return false;
    };
    // ReadLines sends header words here wherever they stand, so this also stops a key or time line
    // in the middle of a track.
    if (!score->tracks.empty()) return fail(word + " belongs before the first track");
    if (word == "title") {
        tune.title = rest;
        return true;
    }
    if (word == "loop") {
        if (w.size() != 1) return fail("loop takes nothing after it");
        tune.loop = true;
        return true;
    }
    if (word == "tempo") {
        TempoLine t;
        t.line = line;
        bool ok = (w.size() == 2 || (w.size() == 4 && w[2] == "at")) && ParseReal(w[1], 20, 400, &t.bpm);
        if (ok && w.size() == 4) ok = ParseInt(w[3], 1, 9999, &t.bar);
        if (!ok) return fail("write: tempo BPM  or  tempo BPM at BAR (BPM from 20 to 400)");
        score->tempos.push_back(t);
        return true;
    }
    if (word == "time") {
        size_t slash = w.size() == 2 ? w[1].find('/') : std::string::npos;
        int n = 0, d = 0;
        // With the wrong number of words slash is npos, and the test ends before w[1] is read. d &
        // (d - 1) is 0 only for powers of two: 8 & 7 = 0 passes, 6 & 5 = 4 does not.
        if (slash == std::string::npos || !ParseInt(w[1].substr(0, slash), 1, 32, &n) ||
            !ParseInt(w[1].substr(slash + 1), 1, 16, &d) || (d & (d - 1)) != 0) {
            return fail("write: time N/D, such as time 4/4 or time 6/8");
        }
        tune.beatsPerBar = n;
        tune.beatUnit = d;
        // Multiplied before dividing, so that no fraction is dropped early. 6/8 gives six eighths,
        // 3/4 of a whole note.
        tune.barTicks = n * kTicksPerWhole / d;
        score->haveTime = true;
        return true;
    }
    if (word == "key") {
        std::string tonic = w.size() == 3 ? w[1] : "";
        // Unless there are exactly three words, tonic is empty and letter is 0, which fails the
        // first test of ok below, so w[2] is not read.
        char letter = tonic.empty() ? 0 : (char)std::tolower((unsigned char)tonic[0]);
        int accidental = 0;
        if (tonic.size() == 2 && (tonic[1] == '#' || tonic[1] == '+')) accidental = 1;
        if (tonic.size() == 2 && (tonic[1] == 'b' || tonic[1] == '-')) accidental = -1;
        bool ok = letter >= 'a' && letter <= 'g' && (tonic.size() == 1 || accidental != 0) &&
                  (w[2] == "major" || w[2] == "minor");
        if (!ok) return fail("write: key TONIC major|minor, such as key Bb major or key F# minor");
        tune.minor = w[2] == "minor";
        // The + 12 keeps Cb from going negative: 0 - 1 + 12 = 11, the same key as B.
        int semitone = (kLetterSemitone[letter - 'a'] + accidental + 12) % 12;
        tune.keySharps = KeySharps(semitone, accidental, tune.minor);
        score->haveKey = true;
        return true;
    }
    return fail("unknown line '" + word + "'");
}

// Reads "NAME" or "NUMBER" of an instrument or drum.
bool InstrumentNumber(const std::string& word, bool drum, int* value) {
    // A number within range is used directly; anything else, a number out of range included, is
    // looked up as a name, and a negative answer means there is none.
    if (ParseInt(word, drum ? 0 : 1, drum ? 127 : 128, value)) {
        if (!drum) (*value)--;  // programs are numbered 1..128 as on a synthesizer's panel
        return true;
    }
    *value = drum ? GmDrumByName(word) : GmProgramByName(word);
    return *value >= 0;
}

bool TrackLine(const std::string& file, int line, const std::vector<std::string>& w,
               TrackSource* track, std::string* error) {
    const std::string& word = w[0];
    auto fail = [&](const std::string& message) {
        *error = Where(file, line) + message;
        return false;
    };
    int value = 0;
    if (word == "program") {
        if (track->drums) return fail("a drum track takes no program");
        if (w.size() != 2 || !InstrumentNumber(w[1], false, &value)) {
            return fail("unknown instrument '" + (w.size() > 1 ? w[1] : "") +
                        "' (a General MIDI name such as trumpet, or 1..128)");
        }
        track->program = value;
        return true;
    }
    if (word == "drums") {
        if (track->program >= 0) return fail("a drum track takes no program");
        track->drums = true;
        return true;
    }
    if (word == "drum") {
        if (!track->drums) return fail("drum letters belong to a drum track (write drums first)");
        // LexLine would read r, o, l, v and q as commands before it tried a drum, and an x right
        // after ':|' would be taken for the repeat count.
        bool letterOk = w.size() == 3 && w[1].size() == 1 && std::isalpha((unsigned char)w[1][0]) &&
                        std::string("rolvqx").find((char)std::tolower((unsigned char)w[1][0])) == std::string::npos;
        if (!letterOk) return fail("write: drum LETTER NAME (any letter but r o l v q x)");
        if (!InstrumentNumber(w[2], true, &value)) {
            return fail("unknown drum '" + w[2] + "' (a General MIDI percussion name such as acoustic-snare)");
        }
        track->drumKeys[(unsigned char)std::tolower((unsigned char)w[1][0])] = value;
        return true;
    }
    int* field = word == "volume" ? &track->volume
               : word == "pan"    ? &track->pan
               : word == "reverb" ? &track->reverb
               : word == "channel" ? &track->channel : nullptr;
    if (field != nullptr) {
        // Channels are written 1 to 16 and kept as 0 to 15, which leaves -1 free to mean that none
        // was chosen.
        int low = word == "channel" ? 1 : 0;
        int high = word == "channel" ? 16 : 127;
        if (w.size() != 2 || !ParseInt(w[1], low, high, &value)) {
            return fail(word + " needs a number from " + std::to_string(low) + " to " +
                        std::to_string(high));
        }
        *field = word == "channel" ? value - 1 : value;
        return true;
    }
    return fail("unknown track line '" + word + "'");
}

bool IsHeaderWord(const std::string& w) {
    return w == "title" || w == "tempo" || w == "time" || w == "key" || w == "loop";
}

bool IsTrackWord(const std::string& w) {
    return w == "program" || w == "drums" || w == "drum" || w == "volume" || w == "pan" ||
           w == "reverb" || w == "channel";
}

// Sorts the lines by their first word. Inside a track a first word that is neither a header word
// nor a track word makes the line music, so a misspelt setting goes on to LexLine as notes.
bool ReadLines(const std::string& text, const std::string& file, Score* score, std::string* error) {
    for (const SourceLine& sl : ReadSourceLines(text)) {
        const std::vector<std::string>& w = sl.words;
        int line = sl.number;
        if (w[0] == "track") {
            if (w.size() != 2) {
                *error = Where(file, line) + "write: track NAME";
                return false;
            }
            for (const TrackSource& other : score->tracks) {
                if (other.name == w[1]) {
                    *error = Where(file, line) + "a second track named " + w[1];
                    return false;
                }
            }
            TrackSource t;
            t.line = line;
            t.name = w[1];
            std::fill(std::begin(t.drumKeys), std::end(t.drumKeys), -1);
            score->tracks.push_back(t);
        } else if (IsHeaderWord(w[0])) {
            // Cut from the text and not joined from the words, so blanks inside a title survive.
            // If nothing follows the word, both searches give npos: the first erase leaves rest
            // empty, and npos + 1 is 0 for the second.
            std::string rest = sl.text.substr(sl.text.find(w[0]) + w[0].size());
            rest.erase(0, rest.find_first_not_of(" \t"));
            rest.erase(rest.find_last_not_of(" \t") + 1);
            if (!HeaderLine(file, line, w, rest, score, error)) return false;
        } else if (score->tracks.empty()) {
            *error = Where(file, line) + "unknown line '" + w[0] + "' (music belongs in a track)";
            return false;
        } else if (IsTrackWord(w[0])) {
            TrackSource& t = score->tracks.back();
            // Settings hold for the whole track and not from their place onwards, so they are
            // refused once music has begun.
            if (!t.music.empty()) {
                *error = Where(file, line) + w[0] + " belongs before the track's music";
                return false;
            }
            if (!TrackLine(file, line, w, &t, error)) return false;
        } else {
            score->tracks.back().music.push_back({line, sl.text});
        }
    }
    return true;
}

// Channels in the order of the tracks, skipping the drum channel and any
// channel a track asked for by number.
bool AssignChannels(const std::string& file, Score* score, std::string* error) {
    // Channels asked for by number are marked in a first pass and the others filled in afterwards,
    // so an early track does not take a number that a later one asks for.
    bool taken[16] = {};
    for (TrackSource& t : score->tracks) {
        if (t.drums) t.channel = kDrumChannel;
        if (t.channel < 0) continue;
        // Drum tracks are left out of the check because they all share the one drum channel.
        if (taken[t.channel] && !t.drums) {
            *error = Where(file, t.line) + "track " + t.name + " shares channel " +
                     std::to_string(t.channel + 1) + " with another track";
            return false;
        }
        taken[t.channel] = true;
    }
    for (TrackSource& t : score->tracks) {
        if (t.channel >= 0) continue;
        int c = 0;
        while (c < 16 && (taken[c] || c == kDrumChannel)) c++;
        if (c == 16) {
            *error = Where(file, t.line) + "more tracks than MIDI channels";
            return false;
        }
        t.channel = c;
        taken[c] = true;
    }
    return true;
}

// Lexes all lines of a track into one list, plays the list and turns the result into finished
// notes. The tune's time signature and key must be set before this, and the track is added to the
// tune only when nothing failed.
bool CompileTrack(const std::string& file, const TrackSource& src, Tune* tune, std::string* error) {
    if (!src.drums && src.program < 0) {
        *error = Where(file, src.line) + "track " + src.name + " needs a program (or drums)";
        return false;
    }
    std::vector<Token> tokens;
    Lexer lx{file, src, tune->keySharps, &tokens, error};
    for (const MusicLine& ml : src.music) {
        if (!LexLine(lx, ml)) return false;
    }
    Player p{file, *tune, src, tokens, error};
    if (!PlayTokens(p)) return false;

    TuneTrack track;
    track.name = src.name;
    track.line = src.line;
    track.channel = src.channel;
    track.program = src.drums ? 0 : src.program;
    track.volume = src.volume;
    track.pan = src.pan;
    track.reverb = src.reverb;
    for (const OpenNote& n : p.notes) {
        // With q4, a quarter tied to an eighth has full = 3/8 and lastPart = 1/8, loses half of
        // the eighth and ends up 5/16 of a whole note long. The max keeps a very short note at one
        // tick or more.
        TuneNote out;
        out.tick = n.tick;
        // The gate shortens only the last tied part, so a tie stays legato.
        out.length = std::max(1, n.full - n.lastPart * (8 - n.gate) / 8);
        out.key = n.key;
        out.velocity = n.velocity;
        track.notes.push_back(out);
    }
    // Stable, so notes that start on the same tick keep the order in which they were written.
    std::stable_sort(track.notes.begin(), track.notes.end(),
                     [](const TuneNote& a, const TuneNote& b) { return a.tick < b.tick; });
    // The first track sets the length of the tune and the others have to match it. Both bar counts
    // in the message divide exactly, since PlayTokens lets a track end only on a bar line.
    if (tune->tracks.empty()) {
        tune->endTick = p.now;
    } else if (p.now != tune->endTick) {
        *error = Where(file, src.line) + "track " + src.name + " lasts " +
                 std::to_string(p.now / tune->barTicks) + " bars, track " +
                 tune->tracks[0].name + " " + std::to_string(tune->endTick / tune->barTicks);
        return false;
    }
    tune->tracks.push_back(track);
    return true;
}

bool BuildTempoMap(const std::string& file, Score* score, std::string* error) {
    Tune& tune = score->tune;
    // Lets tempo lines stand in any order in the header. The sort is stable, so of two lines for
    // one bar the later one comes second and is the one named in the message.
    std::stable_sort(score->tempos.begin(), score->tempos.end(),
                     [](const TempoLine& a, const TempoLine& b) { return a.bar < b.bar; });
    // TuneSeconds counts from the first entry, so time before it would be lost without a tempo at
    // tick 0.
    if (score->tempos.empty() || score->tempos[0].bar != 1) {
        *error = Where(file, 1) + "the tune needs a tempo for bar 1 (tempo BPM)";
        return false;
    }
    for (size_t i = 0; i < score->tempos.size(); i++) {
        const TempoLine& t = score->tempos[i];
        // Bars count from 1, with repeats played out. In 3/4, bar 5 starts after four bars, at
        // three whole notes.
        int tick = (t.bar - 1) * tune.barTicks;
        if (i > 0 && t.bar == score->tempos[i - 1].bar) {
            *error = Where(file, t.line) + "a second tempo for bar " + std::to_string(t.bar);
            return false;
        }
        if (tick >= tune.endTick) {
            *error = Where(file, t.line) + "the tune has no bar " + std::to_string(t.bar);
            return false;
        }
        tune.tempos.push_back({tick, t.bpm});
    }
    return true;
}

}  // namespace

// Stops at the first failure with its message in error and leaves tune as it was, since the result
// is copied only at the end. The order matters: tracks need their channels and the header, and the
// tempo map needs the endTick that the first track sets.
bool CompileTune(const std::string& text, const std::string& fileName, Tune* tune,
                 std::string* error) {
    Score score;
    if (!ReadLines(text, fileName, &score, error)) return false;
    if (!score.haveTime || !score.haveKey) {
        *error = Where(fileName, 1) + "the tune needs a time signature and a key (time 4/4, key C major)";
        return false;
    }
    if (score.tracks.empty()) {
        *error = Where(fileName, 1) + "the tune has no tracks";
        return false;
    }
    if (!AssignChannels(fileName, &score, error)) return false;
    for (const TrackSource& src : score.tracks) {
        if (!CompileTrack(fileName, src, &score.tune, error)) return false;
    }
    // Tracks without music pass CompileTrack with a length of 0 if they all agree. They are caught
    // before BuildTempoMap, which would report that the tune has no bar 1.
    if (score.tune.endTick == 0) {
        *error = Where(fileName, score.tracks[0].line) + "the tune has no music";
        return false;
    }
    if (!BuildTempoMap(fileName, &score, error)) return false;
    *tune = score.tune;
    return true;
}

// Times one pass, whether or not the tune loops. Each tempo holds until the next or until endTick,
// and bpm counts quarters whatever the beat unit. Eight bars of 4/4 at 120, with 60 from bar 5,
// last 16 * 0.5 + 16 * 1 = 24 seconds.
double TuneSeconds(const Tune& tune) {
    double seconds = 0;
    for (size_t i = 0; i < tune.tempos.size(); i++) {
        int until = i + 1 < tune.tempos.size() ? tune.tempos[i + 1].tick : tune.endTick;
        seconds += double(until - tune.tempos[i].tick) / kTicksPerQuarter * 60.0 / tune.tempos[i].bpm;
    }
    return seconds;
}

}  // namespace audiogen
