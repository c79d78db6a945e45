// The title: the logo and its subtitle over a row of heroes marching across
// the screen, and three buttons: start a game, options, the staff picture.
#include "battlefield/hero_figure.h"
#include "flow/scene.h"
#include "flow/screens.h"
#include "platform/buttons.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "platform/sjis.h"
#include "platform/sprite.h"
#include "platform/state_hash.h"
#include "platform/text.h"
#include "platform/text_slots.h"
#include "platform/widgets.h"

namespace {

constexpr int kWalkers = 8;

struct Walker {
    float x;
    float speed;
    int32_t parts[5];  // weapon, body, armour, helmet, shield: 0..15 each
};

// The parade lives for the whole run: it is set up the first time it is
// drawn and never reset, so it keeps walking between the title, the
// options and the staff picture.
struct TitleParadeRecord {
    Walker walkers[kWalkers] = {};
    bool ready = false;
};

TitleParadeRecord parade;

void Dress(Walker& w) {
    w.speed = static_cast<float>(Rand() % 5 + 10) * 0.1f;  // 1.0 to 1.4 pixels per frame
    for (int32_t& part : w.parts) part = Rand() % 16;
}

void DrawLogo() {
    DrawSprite(0, 32, 2, 2, 0, LogoSlot, 0xFFFFFFFF, 0, 128, 256, 64, kBlendNormal, 0);
}

void DrawTitleBackdrop() {
    FillRect(0, 0, 480, 320, 10, 10, 10, 255, 0);
    DrawTitleParade();
    DrawTitleBars();
    DrawLogo();
}

}  // namespace

void DrawTitleParade() {
    if (!parade.ready) {
        parade.ready = true;
        for (Walker& w : parade.walkers) {
            w.x = static_cast<float>(Rand() % 480);
            Dress(w);
        }
    }
    for (int i = 0; i < kWalkers; ++i) {
        Walker& w = parade.walkers[i];
        w.x += w.speed;
        if (w.x > 480) {  // off the right edge: back in from the left, in a new outfit
            w.x = -64;
            Dress(w);
        }
        // Each walker changes step every 10 frames, out of phase with its
        // neighbours, and stands one pixel lower than the one before.
        const int32_t frame = ((i + FrameCounter) % 20) / 10;
        DrawHeroFigureAtFrame(w.parts, w.x, static_cast<float>(160 + i), 2, false, frame);
    }
}

void DrawTitleBars() {
    for (int a = 0; a < 15; ++a) {
        const uint32_t top = static_cast<uint32_t>(255 - 15 * a);
        const uint32_t bottom = static_cast<uint32_t>(15 + 15 * a);
        DrawSprite(32.0f * a, 0, 1, 1, 0, SystemSlot, Argb(255, top, top, top), 160, 0, 32, 32, kBlendNormal, 0);
        DrawSprite(32.0f * a, 288, 1, 1, 0, SystemSlot, Argb(255, bottom, bottom, bottom), 160, 0, 32, 32,
                   kBlendNormal, 0);
    }
}

int32_t TitleStep() {
    DrawTitleBackdrop();
    if (SceneStage == 0) {
        // Fading in: no buttons yet, so nothing can be clicked.
        if (Fade(10, 10, 10, 20, true)) {
            SceneStage = 1;
            SceneTimer = 0;
            ClearButtons();
            AddButton(IconStart);
            AddButton(IconOptions);
            AddButton(IconStaff);
        }
        return -1;
    }
    TextToSlot(TitleSubtitleSlot, "ーＴｏｒｂａｎー"_sj);
    // English stands centred where the Japanese line stands (214 wide).
    DrawTextSlot(CentredTextX(TitleSubtitleSlot, 152, 214, 2, 152), 160, 2, 2, 0, TitleSubtitleSlot, 255, 0, 0, 255, 0,
                 0);
    return ButtonRow(kTitleButtonsX, kTitleButtonsY, 0);
}

void ResetTitleParade() { parade = TitleParadeRecord{}; }

void HashTitleParade(StateHash& hash) {
    hash.Int(parade.ready);
    for (const Walker& w : parade.walkers) {
        hash.Float(w.x);
        hash.Float(w.speed);
        for (int32_t part : w.parts) hash.Int(part);
    }
}
