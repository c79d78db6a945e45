#include "shell/state_channel.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/graphics.h"
#include "shell/state_line.h"

#ifdef _WIN32

bool OpenStateChannelFromEnvironment() { return false; }
bool OpenStateChannel(const char*, const char*) { return false; }
void CloseStateChannel() {}
bool StateChannelOpen() { return false; }
void ServeStateChannel(long, bool) {}
bool StateChannelPaused() { return false; }

#else

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr size_t kMaxPendingAnswers = 16 * 1024;  // bytes not yet taken by the other end
constexpr int kMaxWaiting = 16;                   // "steps N" requests waiting at once
constexpr long kMaxStepsAsked = 1000000;

struct StateChannel {
    bool open = false;
    int in = -1, out = -1;
    bool paused = false;
    std::string frameFile;
    std::string request;        // the part of a line read so far
    bool overlong = false;      // the line being read is too long: skipped to its end
    std::string answers;        // written as far as the other end takes them
    bool dropped = false;       // answers were dropped once: said once
    long waiting[kMaxWaiting];  // the step each waiting request is answered at
    int waitingCount = 0;
};

StateChannel channel;

bool ParseDescriptor(const char* text, const char** end, int* fd) {
    long value = 0;
    const char* p = text;
    if (*p < '0' || *p > '9') return false;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        if (value > 1 << 20) return false;
        ++p;
    }
    *end = p;
    *fd = static_cast<int>(value);
    return fcntl(*fd, F_GETFD) != -1;
}

void Answer(const std::string& line) {
    if (channel.answers.size() + line.size() + 1 > kMaxPendingAnswers) {
        if (!channel.dropped)
            std::fprintf(stderr, "quorvath: the state channel is not being read; its answers are dropped\n");
        channel.dropped = true;
        return;
    }
    channel.answers += line;
    channel.answers += '\n';
}

// As much as the other end takes now. A socket is sent to without waiting;
// a pipe is written only when it has room, and at most PIPE_BUF bytes at a
// time, which a pipe with room takes whole.
void Flush() {
    while (!channel.answers.empty()) {
        const size_t size = channel.answers.size() < PIPE_BUF ? channel.answers.size() : PIPE_BUF;
        ssize_t written = send(channel.out, channel.answers.data(), size, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (written < 0 && errno == ENOTSOCK) {
            pollfd p{channel.out, POLLOUT, 0};
            if (poll(&p, 1, 0) != 1 || !(p.revents & POLLOUT)) return;
            written = write(channel.out, channel.answers.data(), size);
        }
        if (written < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
            CloseStateChannel();  // the other end has gone
            return;
        }
        channel.answers.erase(0, static_cast<size_t>(written));
    }
}

bool WriteFrame() {
    FILE* file = std::fopen(channel.frameFile.c_str(), "wb");
    if (!file) return false;
    const size_t pixels = static_cast<size_t>(kScreenWidth) * kScreenHeight;
    const uint32_t* frame = Framebuffer();
    bool ok = true;
    for (size_t i = 0; i < pixels && ok; ++i) {
        const uint32_t p = frame[i];
        const unsigned char bgra[4] = {static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 8),
                                       static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 24)};
        ok = std::fwrite(bgra, 1, 4, file) == 4;
    }
    return std::fclose(file) == 0 && ok;
}

// A request's words, split at blanks: at most three are kept, the count is
// of all of them.
int SplitWords(const std::string& request, std::string words[3]) {
    int count = 0;
    size_t at = 0;
    while (true) {
        at = request.find_first_not_of(" \t", at);
        if (at == std::string::npos) return count;
        const size_t end = std::min(request.find_first_of(" \t", at), request.size());
        if (count < 3) words[count] = request.substr(at, end - at);
        ++count;
        at = end;
    }
}

// A count of steps: digits only, 1..kMaxStepsAsked; 0 for anything else.
long StepCount(const std::string& word) {
    if (word.empty() || word.size() > 7 || word.find_first_not_of("0123456789") != std::string::npos) return 0;
    const long count = std::strtol(word.c_str(), nullptr, 10);
    return count <= kMaxStepsAsked ? count : 0;
}

void Handle(const std::string& request, long steps, bool active) {
    std::string words[3];
    const int fields = SplitWords(request, words);
    const std::string& what = words[0];
    const long count = fields == 2 ? StepCount(words[1]) : 0;
    if (what == "state" && fields == 1) {
        Answer(StateLine(steps, active));
    } else if (what == "steps" && count >= 1) {
        if (channel.waitingCount == kMaxWaiting) {
            Answer("error too many requests waiting");
            return;
        }
        channel.waiting[channel.waitingCount++] = steps + count;
    } else if (what == "steps") {
        Answer("error steps wants one count from 1 to 1000000");
    } else if (what == "pause" && fields == 1) {
        channel.paused = true;
        Answer(StateLine(steps, active));
    } else if (what == "resume" && fields == 1) {
        channel.paused = false;
        Answer(StateLine(steps, active));
    } else if (what == "frame" && fields == 1) {
        if (channel.frameFile.empty()) Answer("error no frame file: QUORVATH_STATE_FRAME is not set");
        else if (!WriteFrame()) Answer(std::string("error the frame could not be written: ") + std::strerror(errno));
        else Answer(StateLine(steps, active));
    } else {
        Answer("error unknown request (state, steps N, pause, resume, frame)");
    }
}

// What has arrived, a bounded amount per call, never waiting for more.
void ReadRequests(long steps, bool active) {
    for (int reads = 0; reads < 16 && channel.open; ++reads) {
        pollfd p{channel.in, POLLIN, 0};
        if (poll(&p, 1, 0) != 1) return;
        if (!(p.revents & (POLLIN | POLLHUP))) {
            CloseStateChannel();
            return;
        }
        char bytes[256];
        const ssize_t got = read(channel.in, bytes, sizeof bytes);
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
        if (got <= 0) {
            CloseStateChannel();  // the other end has gone
            return;
        }
        for (ssize_t i = 0; i < got; ++i) {
            const char c = bytes[i];
            if (c == '\n') {
                if (channel.request.empty() && !channel.overlong) continue;
                if (channel.overlong) Answer("error request too long");
                else Handle(channel.request, steps, active);
                channel.request.clear();
                channel.overlong = false;
            } else if (channel.request.size() == kMaxRequest) {
                channel.overlong = true;
            } else if (c != '\r') {
                channel.request += c;
            }
        }
    }
}

}  // namespace

bool OpenStateChannel(const char* fds, const char* frameFile) {
    CloseStateChannel();
    const char* end = nullptr;
    int in = -1, out = -1;
    if (!fds || !ParseDescriptor(fds, &end, &in)) return false;
    out = in;
    if (*end == ',' && !ParseDescriptor(end + 1, &end, &out)) return false;
    if (*end != 0) return false;
    channel = StateChannel{};
    channel.open = true;
    channel.in = in;
    channel.out = out;
    if (frameFile) channel.frameFile = frameFile;
    // A pipe whose reader has gone must not end the game.
    signal(SIGPIPE, SIG_IGN);
    return true;
}

bool OpenStateChannelFromEnvironment() {
    const char* fds = std::getenv("QUORVATH_STATE_FD");
    if (!fds || !*fds) return false;
    if (OpenStateChannel(fds, std::getenv("QUORVATH_STATE_FRAME"))) return true;
    std::fprintf(stderr,
                 "quorvath: QUORVATH_STATE_FD=%.32s names no open file descriptor (N or R,W): no state channel\n", fds);
    return false;
}

void CloseStateChannel() {
    channel.open = false;
    channel.paused = false;
}

bool StateChannelOpen() { return channel.open; }

void ServeStateChannel(long steps, bool active) {
    if (!channel.open) return;
    ReadRequests(steps, active);
    int kept = 0;
    for (int i = 0; i < channel.waitingCount; ++i) {
        if (steps >= channel.waiting[i]) Answer(StateLine(steps, active));
        else channel.waiting[kept++] = channel.waiting[i];
    }
    channel.waitingCount = kept;
    if (channel.open) Flush();
}

bool StateChannelPaused() { return channel.open && channel.paused; }

#endif
