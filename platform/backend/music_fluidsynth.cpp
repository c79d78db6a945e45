#include "platform/backend/music_synth.h"

#include <dlfcn.h>
#include <fluidsynth.h>
#include <glib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/backend/audio.h"
#include "platform/mixer.h"
#include "platform/state_hash.h"

namespace {

// Debian's timgm6mb-soundfont, or whatever General MIDI soundfont the
// system names its default.
constexpr int kMaxSoundfonts = 4;
constexpr const char* kSoundfonts[kMaxSoundfonts] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
};

// A test may name the soundfonts to look for instead.
const char* chosenSoundfonts[kMaxSoundfonts] = {};

// FluidSynth's own gain (0.2) leaves music far below the effects.
constexpr double kMusicGain = 0.6;

// The synthesiser renders blocks of 256 frames (5.8 ms) and keeps six of
// them ready for the device, whose callback takes 512 frames at a time:
// enough that a thread woken late on a busy machine does not leave a gap.
constexpr int kBlockFrames = 256;
constexpr uint32_t kRingBlocks = 8;
constexpr uint32_t kAheadBlocks = 6;

// One block takes FluidSynth well under a millisecond of CPU time (the
// first of a piece also reads the file). A render that has used two
// seconds of its thread's CPU time is not going to end. CPU time, not the
// clock on the wall: a loaded or stopped machine does not make a render
// look stuck.
constexpr int64_t kRunawayNanoseconds = 2'000'000'000;
// Each runaway leaves a synthesiser behind for good; after this many,
// music stays off.
constexpr int kMaxRunaways = 4;
constexpr int kMaxRememberedRunaways = 16;

struct Block {
    uint32_t generation = 0;  // of the piece it belongs to
    int frames = 0;
    float samples[kBlockFrames * kMixerChannels];
};

// What the game's thread asks of the synthesiser's thread, taken up before
// its next block. A start or a stop replaces whatever change was waiting.
struct Requests {
    enum Change { None, Start, Stop } change = None;
    uint32_t generation = 0;  // the piece a start or stop begins
    uint64_t fingerprint = 0;  // of the piece started
    size_t bytes = 0;
    bool rewind = false;
    bool quit = false;
    uint32_t serial = 0;  // counts every request
};

// A count one thread hands to another, which sleeps until it is there:
// the wait is the condition variable's, in the kernel, with no spinning
// before it (a step that waits for its frames burns no CPU while it does).
class Handoff {
public:
    void release() {
        {
            std::lock_guard<std::mutex> hold(lock);
            ++count;
        }
        changed.notify_one();
    }
    void acquire() {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [this] { return count > 0; });
        --count;
    }
    // False when nothing came within `wait`.
    bool try_acquire_for(std::chrono::milliseconds wait) {
        std::unique_lock<std::mutex> hold(lock);
        if (!changed.wait_for(hold, wait, [this] { return count > 0; })) return false;
        --count;
        return true;
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    long count = 0;
};

// One synthesiser and the thread that renders it.
struct Synth {
    // The synthesiser thread's own.
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    // Frames rendered since the synthesiser was made or last cleared: it
    // renders in blocks of its own and keeps for the next call what a call
    // did not take.
    long framesWritten = 0;
    uint32_t appliedGeneration = 0;
    uint32_t appliedSerial = 0;
    uint8_t piece[kBackendMusicMaxBytes];

    // Set once before the thread starts: the soundfonts to try, in turn
    // until one loads, and whether to say on standard error how that went.
    std::vector<std::string> soundfonts;
    bool sayHowLoadingWent = false;
    // What the process had mapped just before this thread started: the
    // thread's own stack and allocation arena are not yet counted in it.
    uint64_t inUseBefore = 0;
    bool pull = false;  // headless: render exactly the frames asked for, when asked
    std::thread thread;

    // Requests: the lock is held only to leave or take them.
    std::mutex lock;
    Requests requests;
    uint8_t requestedPiece[kBackendMusicMaxBytes];
    Handoff wake;

    // The game's thread's own.
    uint32_t generation = 0;  // of the piece asked for last
    uint32_t serial = 0;
    bool playing = false;

    // The blocks, written by the synthesiser's thread and read by the mixer.
    Block blocks[kRingBlocks];
    std::atomic<uint32_t> written{0};
    std::atomic<uint32_t> taken{0};
    int takenFrames = 0;  // of the block being read; the mixer's own
    std::atomic<uint32_t> currentGeneration{0};
    std::atomic<int> pullFrames{0};
    Handoff delivered;

    // Published by the synthesiser's thread.
    Handoff loadDone;
    std::atomic<bool> loaded{false};
    std::atomic<bool> finished{false};
    std::atomic<clockid_t> cpuClock{};
    std::atomic<bool> cpuClockKnown{false};  // without it a render is never taken for a runaway
    std::atomic<bool> rendering{false};
    std::atomic<int64_t> renderStarted{0};  // its CPU time when the render began
    std::atomic<uint64_t> ticks{0};         // current tick << 32 | total ticks
    std::atomic<uint32_t> publishedSerial{0};
    std::atomic<uint64_t> renderingFingerprint{0};
    std::atomic<bool> abandoned{false};
};

std::atomic<Synth*> current{nullptr};
// Whether the music was opened: a synthesiser is loading or loaded.
bool opened = false;
// How the load begun when the music was opened went; written by the
// synthesiser's thread once it has ended.
std::atomic<BackendMusicLoad> openLoad{BackendMusicLoad::Loaded};
// The soundfont the last synthesiser loaded, for one made after a runaway;
// written by the synthesiser's thread.
std::mutex inUseLock;
std::string soundfontInUse;
// While held (a test's), a synthesiser's thread waits before it loads.
std::mutex holdLock;
std::condition_variable holdChanged;
bool loadingHeld = false;
int runaways = 0;  // in the whole process
uint64_t runawayPieces[kMaxRememberedRunaways] = {};  // since the synthesiser was opened
// Runaway synthesisers are never touched again but stay reachable.
Synth* abandonedSynths[kMaxRunaways] = {};

// Music that cannot play is simply not heard: FluidSynth's complaints
// about a broken piece or a soundfont are not shown, nor its chatter, nor
// the GLib warnings of the library it reads a damaged soundfont with.
void LogNothing(int, const char*, void*) {}
void GlibLogNothing(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

void QuietLog() {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, LogNothing, nullptr);
    g_log_set_default_handler(GlibLogNothing, nullptr);
}

uint64_t Fingerprint(const uint8_t* bytes, size_t size) {
    StateHash h;
    h.Bytes(bytes, size);
    return h.value;
}

bool RanAway(uint64_t fingerprint) {
    return std::find(std::begin(runawayPieces), std::end(runawayPieces), fingerprint) != std::end(runawayPieces);
}

int64_t CpuNanoseconds(clockid_t clock) {
    timespec t{};
    if (clock_gettime(clock, &t) != 0) return 0;
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// What the process has mapped now, in bytes; 0 where that cannot be read.
uint64_t AddressSpaceInUse() {
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    unsigned long long pages = 0;
    const bool read = std::fscanf(statm, "%llu", &pages) == 1;
    std::fclose(statm);
    return read ? pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// Whether the soundfont can be loaded within the address space the process
// is allowed (ulimit -v). FluidSynth does not survive running out of it
// while it loads: it crashes. Besides the samples (the file's size, and
// as much again while they are read) the synthesiser's thread needs its
// stack and an allocation arena of its own, which takes 64 MB of address
// space by itself: the margin is for those. Asked on that thread, which
// has them mapped already, so what is in use is what was mapped before
// the thread started (`inUseBefore`) and what has been mapped since the
// thread's first look (`inUseAtFirstLook`, a soundfont that failed to
// load may leave some behind); with `why` set when it does not fit.
bool SoundfontFits(const char* path, uint64_t inUseBefore, uint64_t inUseAtFirstLook, std::string* why) {
    constexpr uint64_t kMargin = 128ull << 20;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
    struct stat file {};
    if (stat(path, &file) != 0) return true;  // the load itself then fails and says so
    const uint64_t now = AddressSpaceInUse();
    const uint64_t inUse = inUseBefore + (now > inUseAtFirstLook ? now - inUseAtFirstLook : 0);
    const uint64_t needed = inUse + 2 * static_cast<uint64_t>(file.st_size) + kMargin;
    if (needed <= limit.rlim_cur) return true;
    char text[200];
    std::snprintf(text, sizeof text, "it needs about %llu MB of address space, and the process may have only %llu MB",
                  static_cast<unsigned long long>(needed >> 20), static_cast<unsigned long long>(limit.rlim_cur >> 20));
    *why = text;
    return false;
}

// --- the synthesiser's thread ---

// A runaway render is stopped where it stands: the signal finds its thread
// inside FluidSynth and keeps it asleep there for good, holding no lock of
// ours. A thread that has just come out of its render is left to go on.
int ParkSignal() { return SIGRTMIN + 4; }

void ParkRunaway(int, siginfo_t* info, void*) {
    const auto* s = static_cast<const Synth*>(info->si_value.sival_ptr);
    if (!s || !s->rendering.load()) return;
    for (;;) pause();
}

// Signals meant for the process go to the game's thread; faults are still
// reported where they happen.
void KeepProcessSignalsAway() {
    sigset_t set;
    sigfillset(&set);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, ParkSignal()}) sigdelset(&set, sig);
    pthread_sigmask(SIG_SETMASK, &set, nullptr);
}

// Debian's FluidSynth loads a soundfont's samples with OpenMP, on as many
// threads as the machine has cores, which then spin waiting for more work:
// more CPU than the rest of start-up together, for a soundfont of a few
// megabytes. One thread loads it as fast. OpenMP is FluidSynth's own
// dependency, not ours, so its setting is looked up where it is loaded;
// it holds for the thread that sets it, the one that loads.
void LoadOnOneThread() {
    using SetThreads = void (*)(int);
    if (auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) set(1);
}

// The line said when no soundfont loads.
void SayNoMusic(const std::string& lookedFor, const std::string& refused) {
    if (refused.empty())
        std::fprintf(stderr,
                     "quorvath: there is no General MIDI soundfont (looked for %s): the game plays without music\n",
                     lookedFor.c_str());
    else std::fprintf(stderr, "quorvath: %s: the game plays without music\n", refused.c_str());
}

// Makes the synthesiser and loads into it the first of its soundfonts that
// is one, fits in the address space the process may take and loads: a
// damaged one is passed over for the next. Says what was passed over, or
// that the game plays without music.
bool Load(Synth* s) {
    s->settings = new_fluid_settings();
    if (!s->settings) return false;
    fluid_settings_setnum(s->settings, "synth.sample-rate", kMixerRate);
    fluid_settings_setnum(s->settings, "synth.gain", kMusicGain);
    fluid_settings_setstr(s->settings, "player.timing-source", "sample");
    // Nothing is played from outside: no MIDI input, no audio driver of its own.
    s->synth = new_fluid_synth(s->settings);
    if (!s->synth) return false;
    LoadOnOneThread();
    const uint64_t inUseAtFirstLook = AddressSpaceInUse();
    std::string lookedFor, refused;
    for (const std::string& soundfont : s->soundfonts) {
        const char* path = soundfont.c_str();
        lookedFor += (lookedFor.empty() ? "" : ", ") + soundfont;
        if (!fluid_is_soundfont(path)) continue;
        std::string why;
        if (!SoundfontFits(path, s->inUseBefore, inUseAtFirstLook, &why)) {
            refused +=
                std::string(refused.empty() ? "" : "; ") + "the soundfont " + path + " cannot be loaded (" + why + ")";
            continue;
        }
        if (fluid_synth_sfload(s->synth, path, 1) != FLUID_FAILED) {
            if (s->sayHowLoadingWent && !refused.empty())
                std::fprintf(stderr, "quorvath: %s: the music is played with %s\n", refused.c_str(), path);
            std::lock_guard<std::mutex> hold(inUseLock);
            soundfontInUse = soundfont;
            return true;
        }
        refused += std::string(refused.empty() ? "" : "; ") + "the soundfont " + path + " cannot be loaded";
    }
    if (s->sayHowLoadingWent) SayNoMusic(lookedFor, refused);
    return false;
}

// FluidSynth renders here only, on this thread, with the time it takes
// watched from the game's thread.
void Render(Synth* s, float* out, int frames) {
    s->renderStarted.store(CpuNanoseconds(CLOCK_THREAD_CPUTIME_ID));
    s->rendering.store(true);
    fluid_synth_write_float(s->synth, frames, out, 0, kMixerChannels, out, 1, kMixerChannels);
    s->rendering.store(false);
}

// Ends the piece so that nothing of it is heard again, now or at the start
// of the next one. Every voice is cut and the reverb and chorus emptied
// (FluidSynth 2.3 empties them only when its rate is set again); it does
// both as it next renders, and a cut voice still takes a few milliseconds
// to die away inside it. So the frames it rendered ahead of the last call,
// and then a short stretch, are rendered here and thrown away: the next
// piece's first block is rendered from a synthesiser that holds nothing.
void DeletePlayer(Synth* s) {
    if (!s->player) return;
    fluid_player_stop(s->player);
    delete_fluid_player(s->player);
    s->player = nullptr;
    fluid_synth_all_sounds_off(s->synth, -1);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    fluid_synth_set_sample_rate(s->synth, float(kMixerRate));
#pragma GCC diagnostic pop
    constexpr int kDieAwayFrames = 1024;  // 23 ms
    constexpr int kScratchFrames = 64;
    const int block = fluid_synth_get_internal_bufsize(s->synth);
    int frames = static_cast<int>((block - s->framesWritten % block) % block) + kDieAwayFrames;
    float scratch[kScratchFrames * kMixerChannels];
    while (frames > 0) {
        const int n = std::min(frames, kScratchFrames);
        Render(s, scratch, n);
        frames -= n;
    }
    s->framesWritten = 0;
}

void PublishTicks(Synth* s) {
    const uint32_t now = s->player ? static_cast<uint32_t>(fluid_player_get_current_tick(s->player)) : 0;
    const uint32_t total = s->player ? static_cast<uint32_t>(fluid_player_get_total_ticks(s->player)) : 0;
    s->ticks.store(uint64_t(now) << 32 | total, std::memory_order_relaxed);
    s->publishedSerial.store(s->appliedSerial, std::memory_order_release);
}

// Takes up what the game asked for; false when it asked the thread to end.
bool TakeRequests(Synth* s) {
    Requests r;
    {
        std::lock_guard<std::mutex> hold(s->lock);
        r = s->requests;
        if (r.change == Requests::Start) std::memcpy(s->piece, s->requestedPiece, r.bytes);
        s->requests.change = Requests::None;
        s->requests.rewind = false;
    }
    if (r.quit) return false;
    if (r.change != Requests::None) {
        DeletePlayer(s);
        s->appliedGeneration = r.generation;
        s->renderingFingerprint.store(r.change == Requests::Start ? r.fingerprint : 0);
    }
    if (r.change == Requests::Start) {
        s->player = new_fluid_player(s->synth);
        const bool ok = s->player && fluid_player_add_mem(s->player, s->piece, r.bytes) == FLUID_OK &&
                        fluid_player_play(s->player) == FLUID_OK;
        if (!ok) DeletePlayer(s);
    }
    if (r.rewind && s->player) {
        // Accepted while the player still plays, which on the first pass it
        // does for two seconds after the end: the piece starts again at once.
        fluid_player_seek(s->player, 0);
        // A rewound player of FluidSynth 2.3 remembers when its piece first
        // ended and so declares itself finished the moment a later pass
        // ends, before this rewind comes. Started again, it goes on from the
        // tick just set, at the same moment.
        if (fluid_player_get_status(s->player) == FLUID_PLAYER_DONE) fluid_player_play(s->player);
    }
    s->appliedSerial = r.serial;
    // With nothing left to render, the position is already what it will be.
    if (!s->player) PublishTicks(s);
    return true;
}

void RenderBlock(Synth* s, Block* b, int frames) {
    b->generation = s->appliedGeneration;
    b->frames = frames;
    // Without a piece nothing is rendered: a stopped piece is silent.
    if (!s->player) {
        std::memset(b->samples, 0, sizeof(float) * static_cast<size_t>(frames) * kMixerChannels);
        return;
    }
    // The player's sample-based clock moves on only as frames are rendered here.
    Render(s, b->samples, frames);
    s->framesWritten += frames;
    PublishTicks(s);
}

// Renders while there is something to render and room for it: in the
// window a few blocks ahead of the device, headless the frames asked for.
void RenderWhatIsWanted(Synth* s) {
    for (;;) {
        const uint32_t written = s->written.load(std::memory_order_relaxed);
        const uint32_t ahead = written - s->taken.load(std::memory_order_acquire);
        int frames = kBlockFrames;
        if (s->pull) {
            frames = std::min(kBlockFrames, s->pullFrames.load());
            if (frames <= 0 || ahead >= kRingBlocks) return;
        } else if (ahead >= kAheadBlocks || !s->player) {
            return;
        }
        RenderBlock(s, &s->blocks[written % kRingBlocks], frames);
        if (s->abandoned.load()) return;
        s->written.store(written + 1, std::memory_order_release);
        // Delivered, the thread goes back to its requests at once: what the
        // game asks for before its next pull is taken up before that pull
        // is rendered, however the two threads are scheduled.
        if (s->pull && s->pullFrames.fetch_sub(frames) == frames) {
            s->delivered.release();
            return;
        }
    }
}

void RunSynth(Synth* s) {
    KeepProcessSignalsAway();
    clockid_t clock{};
    if (pthread_getcpuclockid(pthread_self(), &clock) == 0) {
        s->cpuClock.store(clock);
        s->cpuClockKnown.store(true);
    }
    {
        std::unique_lock<std::mutex> hold(holdLock);
        holdChanged.wait(hold, [] { return !loadingHeld; });
    }
    s->loaded.store(Load(s));
    if (s->sayHowLoadingWent) openLoad.store(s->loaded.load() ? BackendMusicLoad::Loaded : BackendMusicLoad::Failed);
    s->loadDone.release();
    while (s->loaded.load()) {
        s->wake.acquire();
        if (!TakeRequests(s)) break;
        RenderWhatIsWanted(s);
        if (s->abandoned.load()) break;
    }
    if (!s->abandoned.load()) {
        if (s->synth) DeletePlayer(s);
        if (s->synth) delete_fluid_synth(s->synth);
        if (s->settings) delete_fluid_settings(s->settings);
    }
    s->finished.store(true);
}

// --- the game's thread ---

bool RunningAway(const Synth* s) {
    if (!s->rendering.load() || !s->cpuClockKnown.load()) return false;
    return CpuNanoseconds(s->cpuClock.load()) - s->renderStarted.load() > kRunawayNanoseconds;
}

// The runaway's piece is remembered so it is never started again; the
// synthesiser and its thread are left where they stand.
void Abandon(Synth* s) {
    s->abandoned.store(true);
    sigval value{};
    value.sival_ptr = s;
    pthread_sigqueue(s->thread.native_handle(), ParkSignal(), value);
    s->thread.detach();
    runawayPieces[runaways % kMaxRememberedRunaways] = s->renderingFingerprint.load();
    abandonedSynths[runaways % kMaxRunaways] = s;
    ++runaways;
    Synth* expected = s;
    current.compare_exchange_strong(expected, nullptr);
}

// Starts a synthesiser with its thread, which loads the first of
// `soundfonts` that loads; with `wait`, until it has (false when none
// can), else requests wait for the load.
bool StartSynth(bool wait, std::vector<std::string> soundfonts, bool sayHowLoadingWent) {
    static bool parkingSet = false;
    if (!parkingSet) {
        struct sigaction park {};
        park.sa_sigaction = ParkRunaway;
        park.sa_flags = SA_SIGINFO;
        sigemptyset(&park.sa_mask);
        sigaction(ParkSignal(), &park, nullptr);
        parkingSet = true;
    }
    auto* s = new Synth;
    s->soundfonts = std::move(soundfonts);
    s->sayHowLoadingWent = sayHowLoadingWent;
    s->pull = MixerHeadless();
    s->inUseBefore = AddressSpaceInUse();
    try {
        s->thread = std::thread(RunSynth, s);
    } catch (const std::system_error&) {  // no room for another thread
        delete s;
        return false;
    }
    if (wait) {
        s->loadDone.acquire();
        if (!s->loaded.load()) {
            s->thread.join();
            delete s;
            return false;
        }
    }
    current.store(s);
    return true;
}

void StopSynth(Synth* s) {
    {
        std::lock_guard<std::mutex> hold(s->lock);
        s->requests.quit = true;
    }
    s->wake.release();
    // Waits only for a render that is still within its bounds.
    while (!s->finished.load()) {
        if (RunningAway(s)) {
            Abandon(s);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    s->thread.join();
    delete s;
}

template <typename F>
void Request(Synth* s, F change) {
    {
        std::lock_guard<std::mutex> hold(s->lock);
        change(s->requests);
        s->requests.serial = ++s->serial;
    }
    s->wake.release();
}

// Headless: asks for the next frames and waits until they are there, or
// until the render has run away (false).
bool Pull(Synth* s, int frames) {
    if (s->finished.load()) return false;  // a thread that has ended renders nothing more
    s->pullFrames.store(std::min<int>(frames, kRingBlocks * kBlockFrames));
    s->wake.release();
    while (!s->delivered.try_acquire_for(std::chrono::milliseconds(5))) {
        if (s->finished.load()) return false;
        if (RunningAway(s)) {
            Abandon(s);
            return false;
        }
    }
    return true;
}

// The mixer's music source, in the audio callback or the headless step:
// copies the blocks of the piece that plays, skipping those of pieces
// since stopped; what is not there yet is silence.
void RenderMusic(float* out, int frames) {
    Synth* s = current.load();
    int done = 0;
    while (s && done < frames) {
        const uint32_t taken = s->taken.load(std::memory_order_relaxed);
        if (taken == s->written.load(std::memory_order_acquire)) {
            if (!s->pull || !Pull(s, frames - done)) break;
            continue;
        }
        const Block& b = s->blocks[taken % kRingBlocks];
        const int n = std::min(frames - done, b.frames - s->takenFrames);
        if (b.generation == s->currentGeneration.load()) {
            std::memcpy(out + done * kMixerChannels, b.samples + s->takenFrames * kMixerChannels,
                        sizeof(float) * static_cast<size_t>(n) * kMixerChannels);
            done += n;
            s->takenFrames += n;
        }
        if (b.generation != s->currentGeneration.load() || s->takenFrames == b.frames) {
            s->takenFrames = 0;
            s->taken.store(taken + 1, std::memory_order_release);
        }
    }
    std::memset(out + done * kMixerChannels, 0, sizeof(float) * static_cast<size_t>(frames - done) * kMixerChannels);
    if (s && !s->pull) s->wake.release();
}

}  // namespace

void BackendSetSoundfont(const char* path) {
    const char* one[] = {path};
    BackendSetSoundfonts(one, 1);
}

void BackendSetSoundfonts(const char* const* paths, int count) {
    std::fill(std::begin(chosenSoundfonts), std::end(chosenSoundfonts), nullptr);
    for (int i = 0; i < count && i < kMaxSoundfonts; ++i) chosenSoundfonts[i] = paths[i];
}

bool BackendMusicOpen() {
    BackendMusicClose();
    QuietLog();
    std::fill(std::begin(runawayPieces), std::end(runawayPieces), 0);
    const char* const* candidates = chosenSoundfonts[0] ? chosenSoundfonts : kSoundfonts;
    std::vector<std::string> soundfonts;
    std::string lookedFor;
    bool any = false;
    for (int i = 0; i < kMaxSoundfonts && candidates[i]; ++i) {
        soundfonts.emplace_back(candidates[i]);
        lookedFor += (lookedFor.empty() ? "" : ", ") + soundfonts.back();
        any = any || fluid_is_soundfont(candidates[i]);
    }
    if (!any) {
        SayNoMusic(lookedFor, "");
        return false;
    }
    // The window does not wait for the soundfont: its first frames are
    // shown while the synthesiser's thread loads it, and a piece asked for
    // meanwhile starts from its beginning once it has. Headless, the music
    // must be the same at every step of every run, so the load is waited
    // for.
    const bool wait = MixerHeadless();
    openLoad.store(BackendMusicLoad::Loading);
    if (!StartSynth(wait, std::move(soundfonts), true)) {
        openLoad.store(BackendMusicLoad::Failed);
        return false;
    }
    opened = true;
    BackendLockAudio();
    MixerSetMusicSource(RenderMusic);
    BackendUnlockAudio();
    return true;
}

void BackendMusicClose() {
    BackendLockAudio();
    MixerSetMusicSource(nullptr);
    Synth* s = current.exchange(nullptr);
    BackendUnlockAudio();
    if (s) StopSynth(s);
    opened = false;  // nothing starts a synthesiser again until the next open
    std::lock_guard<std::mutex> hold(inUseLock);
    soundfontInUse.clear();
}

BackendMusicLoad BackendMusicLoadState() { return openLoad.load(); }

void BackendHoldSoundfontLoading(bool hold) {
    {
        std::lock_guard<std::mutex> lock(holdLock);
        loadingHeld = hold;
    }
    holdChanged.notify_all();
}

bool BackendMusicStart(const char*, const uint8_t* midi, size_t bytes) {
    if (!midi || bytes == 0 || bytes > kBackendMusicMaxBytes || !opened) return false;
    const uint64_t fingerprint = Fingerprint(midi, bytes);
    if (RanAway(fingerprint)) return false;
    // After a runaway a fresh synthesiser loads the same soundfont while the
    // game goes on.
    if (!current.load()) {
        std::string soundfont;
        {
            std::lock_guard<std::mutex> hold(inUseLock);
            soundfont = soundfontInUse;
        }
        if (runaways >= kMaxRunaways || soundfont.empty() || !StartSynth(false, {soundfont}, false)) return false;
    }
    Synth* s = current.load();
    s->currentGeneration.store(++s->generation);
    s->playing = true;
    Request(s, [&](Requests& r) {
        r.change = Requests::Start;
        r.generation = s->generation;
        r.fingerprint = fingerprint;
        r.bytes = bytes;
        std::memcpy(s->requestedPiece, midi, bytes);
    });
    return true;
}

void BackendMusicStop() {
    Synth* s = current.load();
    if (!s || !s->playing) return;
    s->currentGeneration.store(++s->generation);
    s->playing = false;
    Request(s, [&](Requests& r) {
        r.change = Requests::Stop;
        r.generation = s->generation;
    });
}

bool BackendMusicPosition(int* currentTick, int* totalTicks) {
    Synth* s = current.load();
    if (!s || !s->playing) return false;
    *currentTick = 0;
    *totalTicks = 0;
    if (s->publishedSerial.load(std::memory_order_acquire) != s->serial) return true;
    const uint64_t ticks = s->ticks.load(std::memory_order_relaxed);
    *currentTick = static_cast<int>(ticks >> 32);
    *totalTicks = static_cast<int>(ticks & 0xFFFFFFFFu);
    return true;
}

void BackendMusicRewind() {
    Synth* s = current.load();
    if (s && s->playing) Request(s, [](Requests& r) { r.rewind = true; });
}

void BackendMusicWatch() {
    Synth* s = current.load();
    if (s && RunningAway(s)) Abandon(s);
}

int BackendMusicRunaways() { return runaways; }
