// The desktop's state channel over a socket pair and over a pipe pair, as
// the window tests use it: answers, the bad requests, the waits, pause,
// the frame, and an other end that stops reading or goes away.
#include "shell/state_channel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "shell/state_line.h"
#include "tools/sim/headless.h"

namespace {

// Drives the state channel from its other end. The fixture starts the headless game, names one end
// of a socket pair to OpenStateChannel in decimal and keeps the other for itself. A test writes
// request lines with Ask, calls ServeStateChannel with a step number and the active flag, then
// collects the replies with Answers, so it decides which step sees which request. The tests
// outside the fixture open the channel themselves, over pipes named as "read,write".
class StateChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(HeadlessStart(1));
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        // An empty frameFile becomes null, a channel without a frame file. A derived fixture that
        // wants one must set the name before this runs.
        ASSERT_TRUE(OpenStateChannel(std::to_string(ends[0]).c_str(), frameFile.empty() ? nullptr : frameFile.c_str()));
    }
    void TearDown() override {
        CloseStateChannel();
        // Both ends start at -1, so a SetUp that failed early, or a test that closed its own end,
        // leaves nothing here to close twice.
        for (int fd : ends)
            if (fd >= 0) close(fd);
        HeadlessStop();
        if (!frameFile.empty()) std::remove(frameFile.c_str());
    }
    // Adds no newline, so a test can send part of a request. A failed ASSERT leaves only this
    // helper, not the test that called it.
    void Ask(const std::string& text) { ASSERT_EQ(write(ends[1], text.data(), text.size()), ssize_t(text.size())); }
    // Every whole line answered so far, without waiting for more.
    std::vector<std::string> Answers() {
        std::vector<std::string> lines;
        char bytes[4096];
        pollfd p{ends[1], POLLIN, 0};
        // The zero timeout asks only for what has already arrived; a plain read on the drained
        // socket would block.
        while (poll(&p, 1, 0) == 1 && (p.revents & POLLIN)) {
            const ssize_t got = read(ends[1], bytes, sizeof bytes);
            if (got <= 0) break;
            pending.append(bytes, static_cast<size_t>(got));
        }
        // Cuts one line at a time off the front, without its newline. An unfinished tail stays in
        // pending for the next call: "a\nb" gives "a" and keeps "b".
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            lines.push_back(pending.substr(0, end));
        return lines;
    }
    int ends[2] = {-1, -1};
    std::string frameFile;
    std::string pending;
};

TEST_F(StateChannelTest, AnswersTheStateLineOfTheStepsRun) {
    HeadlessRun(5);
    Ask("state\n");
    ServeStateChannel(5, true);
    const std::vector<std::string> lines = Answers();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], StateLine(5, true));
    // rfind from position 0 can match only at the start, so a result of 0 means the line begins
    // with this text.
    EXPECT_EQ(lines[0].rfind("step=5 scene=", 0), 0u) << lines[0];
    // A request that arrives in pieces is answered once it is whole.
    Ask("sta");
    ServeStateChannel(5, false);
    EXPECT_TRUE(Answers().empty());
    // Completes "state" with a carriage return before the newline, then sends an empty line. The
    // single answer shows that the return is tolerated and the empty line gets no reply.
    Ask("te\r\n\n");
    ServeStateChannel(5, false);
    const std::vector<std::string> later = Answers();
    ASSERT_EQ(later.size(), 1u);
    EXPECT_NE(later[0].find(" active=0 "), std::string::npos) << later[0];
}

TEST_F(StateChannelTest, BadRequestsAreAnsweredWithAnErrorAndTheChannelGoesOn) {
    const std::string overlong(kMaxRequest + 1, 'x');
    const char* bad[] = {"bogus",   "steps",     "steps 0", "steps 1000001", "steps 5 6",
                         "steps x", "state now", "pause 1", "\x01\xff",      overlong.c_str()};
    for (const char* request : bad) {
        Ask(std::string(request) + "\n");
        ServeStateChannel(0, true);
        const std::vector<std::string> lines = Answers();
        ASSERT_EQ(lines.size(), 1u) << request;
        EXPECT_EQ(lines[0].rfind("error ", 0), 0u) << request << ": " << lines[0];
    }
    Ask(std::string(100000, 'y') + "\nstate\n");  // far longer than any request, in many reads
    // One call need not read the whole line, so the channel is served repeatedly. The long line
    // must give one error, not one for each read, and the request behind it must still be
    // answered.
    for (int i = 0; i < 64; ++i) ServeStateChannel(0, true);
    const std::vector<std::string> lines = Answers();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "error request too long");
    EXPECT_EQ(lines[1].rfind("step=0 ", 0), 0u);
    EXPECT_TRUE(StateChannelOpen());
}

TEST_F(StateChannelTest, StepsAreAnsweredOnceThatManyMoreHaveRun) {
    // Both counts run from step 10, where the requests are read: 10 + 1 = 11 and 10 + 3 = 13. The
    // second request is therefore answered first, and step 12 answers nothing.
    Ask("steps 3\nsteps 1\n");
    ServeStateChannel(10, true);
    EXPECT_TRUE(Answers().empty());
    ServeStateChannel(11, true);
    std::vector<std::string> lines = Answers();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("step=11 ", 0), 0u) << lines[0];
    ServeStateChannel(12, true);
    EXPECT_TRUE(Answers().empty());
    ServeStateChannel(13, true);
    lines = Answers();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("step=13 ", 0), 0u) << lines[0];
}

TEST_F(StateChannelTest, PauseHoldsTheStepsUntilResumed) {
    EXPECT_FALSE(StateChannelPaused());
    Ask("pause\n");
    ServeStateChannel(4, true);
    EXPECT_TRUE(StateChannelPaused());
    Ask("resume\n");
    ServeStateChannel(4, true);
    EXPECT_FALSE(StateChannelPaused());
    EXPECT_EQ(Answers().size(), 2u);
    // A channel that has gone holds nothing.
    Ask("pause\n");
    // Closes while paused: if the pause outlived the channel, no request could ever lift it.
    ServeStateChannel(4, true);
    CloseStateChannel();
    EXPECT_FALSE(StateChannelPaused());
}

TEST_F(StateChannelTest, FrameWithoutAFileIsAnError) {
    Ask("frame\n");
    ServeStateChannel(0, true);
    const std::vector<std::string> lines = Answers();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("error no frame file", 0), 0u) << lines[0];
}

class StateChannelFrameTest : public StateChannelTest {
protected:
    void SetUp() override {
        // Must come before the base SetUp, which passes the name on when it opens the channel.
        frameFile = testing::TempDir() + "state_channel_frame.bgra";
        StateChannelTest::SetUp();
    }
};

TEST_F(StateChannelFrameTest, FrameIsWrittenAsTheFramebufferHoldsIt) {
    HeadlessRun(120);  // the boot scene has drawn
    Ask("frame\n");
    ServeStateChannel(120, true);
    ASSERT_EQ(Answers().size(), 1u);
    FILE* file = std::fopen(frameFile.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // One byte more than a frame, so a file that is too long shows up as a larger count below.
    std::vector<unsigned char> bytes(size_t(kScreenWidth) * kScreenHeight * 4 + 1);
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    ASSERT_EQ(got, size_t(kScreenWidth) * kScreenHeight * 4);
    const uint32_t* frame = Framebuffer();
    for (size_t i = 0; i < got / 4; i += 997) {
        const uint32_t p = frame[i];
        // The low byte comes first: a pixel of 0x112233 is stored as 33 22 11. The fourth byte is
        // not compared.
        ASSERT_EQ(bytes[i * 4 + 0], p & 0xFF) << i;
        ASSERT_EQ(bytes[i * 4 + 1], (p >> 8) & 0xFF) << i;
        ASSERT_EQ(bytes[i * 4 + 2], (p >> 16) & 0xFF) << i;
    }
}

TEST_F(StateChannelTest, AnOtherEndThatStopsReadingNeverHoldsTheGame) {
    // Many requests, never read: the answers that do not fit are dropped
    // and the call returns at once every time.
    for (int round = 0; round < 200; ++round) {
        Ask("state\nstate\nstate\nstate\n");
        ServeStateChannel(round, true);
    }
    // Answers that found no room must not be taken for a lost connection.
    EXPECT_TRUE(StateChannelOpen());
    // The other end gone: the channel closes, the game goes on.
    close(ends[1]);
    // Keeps TearDown from closing this number again, when it might already belong to another
    // descriptor.
    ends[1] = -1;
    ServeStateChannel(0, true);
    ServeStateChannel(0, true);
    EXPECT_FALSE(StateChannelOpen());
}

TEST(StateChannelOpen, RefusesWhatNamesNoOpenDescriptor) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const std::string r = std::to_string(pipeEnds[0]), w = std::to_string(pipeEnds[1]);
    EXPECT_TRUE(OpenStateChannel((r + "," + w).c_str(), nullptr));
    CloseStateChannel();
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    // Well formed, but both numbers were closed just above, so only a check of the descriptors
    // themselves can refuse it.
    const std::string closed = r + "," + w;
    const char* bad[] = {"", "x", "3x", "-1", "3,", ",3", "99999999999", "1048577", closed.c_str()};
    for (const char* named : bad) EXPECT_FALSE(OpenStateChannel(named, nullptr)) << named;
    EXPECT_FALSE(OpenStateChannel(nullptr, nullptr));
    EXPECT_FALSE(StateChannelOpen());
}

TEST(StateChannelOpen, AnswersThroughTwoPipes) {
    ASSERT_TRUE(HeadlessStart(1));
    int requests[2], answers[2];
    ASSERT_EQ(pipe(requests), 0);
    ASSERT_EQ(pipe(answers), 0);
    // The channel reads from requests[0] and writes to answers[1]; the test keeps the opposite
    // ends.
    ASSERT_TRUE(OpenStateChannel((std::to_string(requests[0]) + "," + std::to_string(answers[1])).c_str(), nullptr));
    ASSERT_EQ(write(requests[1], "state\n", 6), 6);
    ServeStateChannel(2, true);
    char bytes[4096] = {};
    // This read blocks, so it relies on the answer having been written before ServeStateChannel
    // returned.
    const ssize_t got = read(answers[0], bytes, sizeof bytes - 1);
    ASSERT_GT(got, 0);
    EXPECT_EQ(std::string(bytes, static_cast<size_t>(got)), StateLine(2, true) + "\n");
    // The reader gone: no SIGPIPE, the channel closes.
    close(answers[0]);
    // The request itself still goes through, as requests[0] is open; it is the answer that has
    // nowhere to go.
    ASSERT_EQ(write(requests[1], "state\n", 6), 6);
    ServeStateChannel(2, true);
    EXPECT_FALSE(StateChannelOpen());
    for (int fd : {requests[0], requests[1], answers[1]}) close(fd);
    HeadlessStop();
}

}  // namespace
