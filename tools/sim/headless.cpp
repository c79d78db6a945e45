/*
 * Runs the game without an audio device, one step at a time, with pointer input from a script or
 * from direct calls and the sound rendered into memory. HeadlessStart clears what the last run
 * left and hands the game a function that reads the scripted mouse; each HeadlessStep then applies
 * the input due, runs the game step and renders its sound. Scripted and direct input both pass
 * through Apply, so a recording holds the two together, and ScriptText writes it in the form
 * ParseScript reads. The state is kept in file-level variables, so only one run can exist at a
 * time.
 */
#include "tools/sim/headless.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/mixer.h"
#include "platform/music.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "shell/state_line.h"
#include "shell/step.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace {

struct ScriptedMouse {
    bool left = false;
    bool right = false;
    int x = 0;  // window pixels
    int y = 0;
};

ScriptedMouse mouse;
// The input still to come: pending[taken..] sorted by step, events of one
// step in the order they were queued. What the steps have taken is
// dropped from the front only now and then, in one go, so a long script
// costs time in proportion to its length.
std::vector<ScriptEvent> pending;
size_t taken = 0;
// Steps completed so far. HeadlessStep raises it last, so while input is being applied the step
// about to run is stepsRun + 1.
int stepsRun = 0;
bool recordingInput = false;
std::vector<ScriptEvent> recordedInput;

bool renderingAudio = true;
bool capturingAudio = false;
std::vector<int16_t> audioCapture;
float stepAudio[kMixerFramesPerStep * kMixerChannels];

// Ten minutes of step time (about 100 MB); a longer run keeps its start.
constexpr size_t kMaxCaptureSamples = size_t(kMaxCaptureSteps) * kMixerFramesPerStep * kMixerChannels;

// Expects v within -1 to 1, since a product outside int16_t has no defined conversion. The
// fraction is cut off: 0.5 gives 16383, and -1 gives -32767.
int16_t ToPcm16(float v) { return static_cast<int16_t>(v * 32767.0f); }

// What the audio callback does in the window, once per step instead.
void RenderStepAudio() {
    if (!renderingAudio) return;
    MixerRender(stepAudio, kMixerFramesPerStep);
    if (!capturingAudio) return;
    // Tested before a step is added, so the capture ends on a whole step. Clearing the flag keeps
    // the message from being printed again at each later step.
    if (audioCapture.size() >= kMaxCaptureSamples) {
        std::fprintf(stderr, "quorvath-sim: the audio capture ends after %d steps\n", kMaxCaptureSteps);
        capturingAudio = false;
        return;
    }
    for (float v : stepAudio) audioCapture.push_back(ToPcm16(v));
}

// Low byte first, whatever the machine's own order; bits above the lowest 16 are dropped.
void PutLe16(std::vector<unsigned char>& out, uint32_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void PutLe32(std::vector<unsigned char>& out, uint32_t v) {
    PutLe16(out, v & 0xFFFF);
    PutLe16(out, v >> 16);
}

MouseSample ReadScriptedMouse() {
    MouseSample s;
    s.ok = true;
    s.left = mouse.left;
    s.right = mouse.right;
    s.cursorX = mouse.x;
    s.cursorY = mouse.y;
    return s;
}

// Recorded under the step about to run, not under e.step, which is 0 for direct calls and may lie
// in the past for queued events. Input given before the first step is recorded as step 1, and a
// replay applies it ahead of that same step.
void Apply(const ScriptEvent& e) {
    if (recordingInput) recordedInput.push_back({stepsRun + 1, e.action, e.x, e.y});
    // Scripts count in units of two window pixels, so x 240 becomes 480 here.
    mouse.x = e.x * 2;
    mouse.y = e.y * 2;
    switch (e.action) {
        case ScriptAction::Down:
            mouse.left = true;
            LeftButtonMessage = true;  // as the window's button-down message would
            break;
        case ScriptAction::Up:
            mouse.left = false;
            // A press and release within one step leave mouse.left false, so this flag is then the
            // only trace of the press.
            LeftButtonMessage = true;
            break;
        case ScriptAction::Move: break;
        case ScriptAction::RightDown: mouse.right = true; break;
        case ScriptAction::RightUp: mouse.right = false; break;
    }
}

// A click comes back as Down with *click set; the caller must add the release. For an unknown word
// *action is left unset.
bool ParseAction(const std::string& word, ScriptAction* action, bool* click) {
    *click = false;
    if (word == "down") *action = ScriptAction::Down;
    else if (word == "up") *action = ScriptAction::Up;
    else if (word == "move") *action = ScriptAction::Move;
    else if (word == "rdown") *action = ScriptAction::RightDown;
    else if (word == "rup") *action = ScriptAction::RightUp;
    else if (word == "click") { *action = ScriptAction::Down; *click = true; }
    else return false;
    return true;
}

}  // namespace

// Appends to *events, and lines read before a bad one stay there when it returns false. The result
// need not be in step order: "10 click 5 5" followed by "10 move 6 6" gives steps 10, 11, 10,
// which HeadlessQueue sorts.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>* events, std::string* error) {
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;  // blank or comment
        long step = 0, x = 0, y = 0;
        std::string actionWord, extra;
        char* end = nullptr;
        step = std::strtol(first.c_str(), &end, 10);
        ScriptAction action;
        bool click = false;
        // The order of the tests matters: ParseAction needs the word already read, and a fifth
        // word or trailing letters, as in "5x" for Y, end up in extra and reject the line.
        const bool ok = end && *end == 0 && (words >> actionWord >> x >> y) && !(words >> extra) &&
                        ParseAction(actionWord, &action, &click);
        if (!ok || step < 1 || step > 100000000 || x < 0 || x > 480 || y < 0 || y > 320) {
            if (error) *error = "line " + std::to_string(lineNumber) + ": expected STEP ACTION X Y";
            return false;
        }
        events->push_back({static_cast<int>(step), action, static_cast<int>(x), static_cast<int>(y)});
        // The release comes one step later, so the game runs one step with the button held.
        if (click) events->push_back({static_cast<int>(step) + 1, ScriptAction::Up, static_cast<int>(x),
                                      static_cast<int>(y)});
    }
    return true;
}

// Queued events and the recording, rendering and capture switches are reset here, so callers must
// set them after this call, not before.
bool HeadlessStart(uint32_t seed) {
    mouse = ScriptedMouse{};
    pending.clear();
    taken = 0;
    stepsRun = 0;
    recordingInput = false;
    recordedInput.clear();
    LeftButtonMessage = false;
    audioCapture.clear();
    capturingAudio = false;  // each run starts its capture afresh when it asks
    renderingAudio = true;
    SeedRandom(seed);
    SetMixerHeadless(true);  // no audio device: the steps render the mixer
    return StartGameServices(ReadScriptedMouse);
}

// The recorded input, captured sound and step count are left as they are and can be read until the
// next HeadlessStart.
void HeadlessStop() { StopGameServices(); }

void HeadlessQueue(const ScriptEvent& event) { HeadlessQueue(std::vector<ScriptEvent>{event}); }

void HeadlessQueue(const std::vector<ScriptEvent>& events) {
    // The new events sorted among themselves, then merged after what is
    // queued already: at the same step the earlier queued come first.
    if (events.empty()) return;  // nothing to merge, and no first new event to look at
    const auto byStep = [](const ScriptEvent& a, const ScriptEvent& b) { return a.step < b.step; };
    // Kept as an index because the insert may move the vector's storage and invalidate iterators.
    const size_t before = pending.size();
    pending.insert(pending.end(), events.begin(), events.end());
    const auto first = pending.begin() + static_cast<long>(taken), middle = pending.begin() + static_cast<long>(before);
    std::stable_sort(middle, pending.end(), byStep);
    // The merge is skipped when the new events already follow the old. With 5 and 9 waiting, new
    // events 9 and 12 need none, while 7 and 12 merge to 5, 7, 9, 12. Testing first != middle
    // comes first because without waiting events there is no earlier one to compare with.
    if (first != middle && byStep(*middle, *(middle - 1))) std::inplace_merge(first, middle, pending.end(), byStep);
}

void HeadlessStep() {
    // Events for steps already past are not lost: the <= below applies them before this step.
    const int next = stepsRun + 1;
    while (taken < pending.size() && pending[taken].step <= next) Apply(pending[taken++]);
    // The front is erased only once at least 4096 events, and at least half of the vector, are
    // used up, so an erase never moves more events than it drops.
    if (taken == pending.size()) {
        pending.clear();
        taken = 0;
    } else if (taken >= 4096 && taken * 2 >= pending.size()) {
        pending.erase(pending.begin(), pending.begin() + static_cast<long>(taken));
        taken = 0;
    }
    RunGameStep();
    RenderStepAudio();
    stepsRun = next;
}

void HeadlessRun(int steps) {
    for (int i = 0; i < steps; ++i) HeadlessStep();
}

int HeadlessStepCount() { return stepsRun; }

MouseSample HeadlessMouseSample() { return ReadScriptedMouse(); }

// These calls act at once, ahead of the next step; events queued for that step are applied after
// them and can override the position or buttons.
void HeadlessMouseMove(int x, int y) { Apply({0, ScriptAction::Move, x, y}); }
void HeadlessMouseDown(int x, int y) { Apply({0, ScriptAction::Down, x, y}); }
void HeadlessMouseUp(int x, int y) { Apply({0, ScriptAction::Up, x, y}); }
void HeadlessRightButton(bool down) {
    // Halving undoes the doubling in Apply exactly, so the pointer stays where it is.
    Apply({0, down ? ScriptAction::RightDown : ScriptAction::RightUp, mouse.x / 2, mouse.y / 2});
}

// Switching off keeps what has been recorded, and switching on again adds to it.
void HeadlessRecordInput(bool on) { recordingInput = on; }

const std::vector<ScriptEvent>& HeadlessRecordedInput() { return recordedInput; }

std::string ScriptText(const std::vector<ScriptEvent>& events) {
    std::ostringstream text;
    for (const ScriptEvent& e : events) {
        const char* action = "move";
        switch (e.action) {
            case ScriptAction::Down: action = "down"; break;
            case ScriptAction::Up: action = "up"; break;
            case ScriptAction::Move: action = "move"; break;
            case ScriptAction::RightDown: action = "rdown"; break;
            case ScriptAction::RightUp: action = "rup"; break;
        }
        text << e.step << ' ' << action << ' ' << e.x << ' ' << e.y << '\n';
    }
    return text.str();
}

// While this is off nothing reaches the capture either, even if capturing is on.
void HeadlessRenderAudio(bool on) { renderingAudio = on; }

void HeadlessCaptureAudio(bool on) { capturingAudio = on; }

// The reference stays good, but the vector grows with each captured step, so fetch data() and
// size() again after stepping.
const std::vector<int16_t>& HeadlessAudio() { return audioCapture; }

// Any existing content is lost as soon as the file opens, even if writing then fails. After a
// failed write the partial file is removed, but a device, pipe or symbolic link at the path is
// left alone.
bool WriteWholeFile(const std::string& path, std::initializer_list<FilePiece> pieces, std::string* error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    struct stat written {};
    const bool regular = fstat(fileno(file), &written) == 0 && S_ISREG(written.st_mode);
    // After the first failure the remaining pieces are skipped. An empty piece counts as written
    // without touching its pointer, which may be null for an empty vector.
    bool ok = true;
    for (const FilePiece& piece : pieces)
        ok = ok && (piece.size == 0 || std::fwrite(piece.bytes, 1, piece.size, file) == piece.size);
    // Saved now because fclose may overwrite errno; the first failure is the one reported.
    int why = ok ? 0 : errno;
    // Buffered bytes meet a full disk only when they are flushed, here.
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        why = errno;
    }
    if (ok) return true;
    if (error) *error = std::strerror(why != 0 ? why : EIO);
    // Only the file just written, not whatever a link at the path points to.
    struct stat at {};
    if (regular && lstat(path.c_str(), &at) == 0 && S_ISREG(at.st_mode) && at.st_dev == written.st_dev &&
        at.st_ino == written.st_ino)
        std::remove(path.c_str());
    return false;
}

bool WriteAudioWav(const std::string& path, std::string* error) {
    const uint32_t dataBytes = static_cast<uint32_t>(audioCapture.size() * sizeof(int16_t));
    std::vector<unsigned char> head;
    head.insert(head.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 bytes of the 44-byte header: 1000 samples make 2000 data
    // bytes, a size of 2036 and a file of 2044 bytes.
    PutLe32(head, 36 + dataBytes);
    head.insert(head.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe32(head, 16);
    PutLe16(head, 1);  // PCM
    PutLe16(head, kMixerChannels);
    PutLe32(head, kMixerRate);
    PutLe32(head, kMixerRate * kMixerChannels * 2);
    PutLe16(head, kMixerChannels * 2);
    PutLe16(head, 16);
    head.insert(head.end(), {'d', 'a', 't', 'a'});
    PutLe32(head, dataBytes);
    // The samples are little-endian on every machine we build for.
    return WriteWholeFile(path, {{head.data(), head.size()}, {audioCapture.data(), dataBytes}}, error);
}

bool WriteFramePng(const std::string& path, std::string* error) {
    const uint32_t* fb = Framebuffer();
    std::vector<unsigned char> rgb(static_cast<size_t>(kScreenWidth) * kScreenHeight * 3);
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
        // A pixel holds red, green and blue from bit 16 down, and its top byte is dropped:
        // 0x00FF8040 becomes 255, 128, 64.
        rgb[i * 3 + 0] = static_cast<unsigned char>(fb[i] >> 16);
        rgb[i * 3 + 1] = static_cast<unsigned char>(fb[i] >> 8);
        rgb[i * 3 + 2] = static_cast<unsigned char>(fb[i]);
    }
    // Encoded in memory, so that the file is written (and checked) by us.
    std::vector<unsigned char> png;
    // Captures nothing, so that it converts to the plain function pointer stb takes; the output
    // vector arrives through the context argument instead. Adding at the end keeps the pieces in
    // order however many calls there are.
    const auto append = [](void* to, void* data, int size) {
        auto* bytes = static_cast<unsigned char*>(data);
        static_cast<std::vector<unsigned char>*>(to)->insert(static_cast<std::vector<unsigned char>*>(to)->end(), bytes,
                                                             bytes + size);
    };
    if (stbi_write_png_to_func(append, &png, kScreenWidth, kScreenHeight, 3, rgb.data(), kScreenWidth * 3) == 0) {
        if (error) *error = "the PNG could not be encoded";
        return false;
    }
    return WriteWholeFile(path, {{png.data(), png.size()}}, error);
}

// Called after a step, this reports the number of the step just finished.
std::string StateLine() { return StateLine(stepsRun, true); }
