// The news banner: it slides in, waits for either half of a click, and
// fades; clicks while it slides are not taken.
#include <gtest/gtest.h>

#include <cstdio>

#include "campaign/news.h"
#include "flow/scene.h"
#include "platform/input.h"
#include "platform/sjis.h"

namespace {

bool buttonDown = false;

MouseSample Mouse() {
    MouseSample s;
    s.ok = true;
    s.left = buttonDown;
    return s;
}

class NewsBannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRun();
        InitInput(Mouse);
        buttonDown = false;
        OptionFlags.news = 1;
        ClearNews();
        std::snprintf(newsText, sizeof newsText, "%s", "　　むらのモンスターをたおした！　　"_sj);
    }
    // One frame as the shell runs it, with the button as given.
    static void Frame(bool down) {
        if (down != buttonDown) LeftButtonMessage = true;
        buttonDown = down;
        UpdateInput();
        NewsBannerStep();
        LeftButtonMessage = false;
    }
    // Frames until the banner has gone, at most limit.
    static int FramesUntilGone(int limit) {
        for (int n = 1; n <= limit; ++n) {
            Frame(false);
            if (!NewsBannerShown()) return n;
        }
        return -1;
    }
};

TEST_F(NewsBannerTest, NothingIsShownWithTheNewsOptionOff) {
    OptionFlags.news = 0;
    ShowNews();
    EXPECT_FALSE(NewsBannerShown());
}

TEST_F(NewsBannerTest, ClicksWhileItSlidesInAreIgnored) {
    ShowNews();
    // 22 frames to pass the left edge; every edge seen in the first 21 is
    // ignored. (An edge is seen up to two frames after its button message,
    // so the clicking stops at frame 18.)
    int edges = 0;
    for (int n = 1; n <= 21; ++n) {
        Frame(n <= 18 && n % 2 == 1);
        edges += GetPointerState().pressed || GetPointerState().released;
    }
    EXPECT_GE(edges, 5);
    EXPECT_TRUE(NewsBannerShown());
    for (int n = 0; n < 100; ++n) Frame(false);
    EXPECT_TRUE(NewsBannerShown());
}

TEST_F(NewsBannerTest, EitherHalfOfAClickDismissesItOnceItHasArrived) {
    struct Case {
        const char* what;
        int quietFrames;  // frames without input before the click's frames
        bool pressFrame;  // the deciding frame: a press (else a release)
    };
    // Edges are seen against the button messages of two frames before: a
    // press on frame 20 and its release on frame 21 show as a release on
    // frame 22, the first frame with the text past the left edge.
    const Case cases[] = {{"a release on frame 22", 19, false}, {"a press on frame 31", 30, true}};
    for (const Case& c : cases) {
        ShowNews();
        for (int n = 0; n < c.quietFrames; ++n) Frame(false);
        Frame(true);
        if (!c.pressFrame) {
            Frame(false);
            EXPECT_TRUE(NewsBannerShown()) << c.what;
            Frame(false);
        }
        const PointerStateRecord& p = GetPointerState();
        ASSERT_EQ(c.pressFrame, p.pressed == 1) << c.what;
        ASSERT_EQ(!c.pressFrame, p.released == 1) << c.what;
        // Fading: alpha 235, 215, ... 15, then gone on the 13th frame.
        EXPECT_EQ(13, FramesUntilGone(20)) << c.what;
        Frame(false);
        Frame(false);
    }
}

TEST_F(NewsBannerTest, NewNewsRestartsTheSlide) {
    ShowNews();
    for (int n = 0; n < 30; ++n) Frame(false);
    ShowNews();
    for (int n = 1; n <= 21; ++n) Frame(n % 2 == 1);
    EXPECT_TRUE(NewsBannerShown());
    ClearNews();
    for (char c : newsText) ASSERT_EQ(0, c);
}

}  // namespace
