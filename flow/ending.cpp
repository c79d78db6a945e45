// After a victory: the champion under fireworks, with a marching band over
// a scrolling landscape, his gear and his numbers before and after it. And
// the staff picture of the title.
#include <cstdio>

#include "battlefield/field.h"
#include "battlefield/hero_figure.h"
#include "battlefield/unit.h"
#include "flow/scene.h"
#include "flow/screens.h"
#include "items/catalogue.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/language.h"
#include "platform/random.h"
#include "platform/sjis.h"
#include "platform/sprite.h"
#include "platform/state_hash.h"
#include "platform/text.h"
#include "platform/text_slots.h"
#include "platform/widgets.h"

namespace {

// 12 players at a spacing of 48 take up 576, the distance DrawEnding moves a player back by when
// he passes 512. Change one of these numbers and a gap or an overlap appears in the band.
constexpr int kBandSize = 12;
constexpr int kRocketCount = 20;

struct Rocket {
    // x and height give the centre of the sprite; height is counted upward from screen y 240.
    float x, height, climb;
    // Used by the burst only. They are set when the rocket bursts, not when it launches, so a
    // rising rocket may still hold values from its last flight.
    float scale, growth, rotation;
    int32_t stage;  // 0 rising, 1 burst
    int32_t red, green, blue;
    bool active;
};

struct EndingRecord {
    int32_t stage = 0;  // 0 prepare, 1 fading in, 2 waiting for a click, 3 fading out
    float scroll = 0;
    float bandX[kBandSize] = {};
    // The fireworks start all inactive and keep their state from one ending
    // to the next.
    Rocket rockets[kRocketCount] = {};
};

struct StaffPictureRecord {
    int32_t stage = 0;  // 0 fading in, 1 waiting, 2 fading out
    int32_t alpha = 0;
};

EndingRecord ending;
StaffPictureRecord staff;

struct EndingLine {
    float x, y, scale;
};
// Entry k places text slot EndingFirstLineSlot + k, so the order must match the one in which
// PrepareEnding fills the slots: heading, name, helmet, weapon, armour, shield, then three lines
// of numbers.
constexpr EndingLine kLines[9] = {{160, 16, 1}, {112, 48, 2}, {96, 128, 1}, {64, 176, 1}, {336, 176, 1},
                                  {304, 224, 1}, {80, 264, 1}, {88, 280, 1}, {88, 296, 1}};

// The name of a worn item, or "なし" for an empty slot.
const char* WornName(int32_t category, int32_t index) {
    // Checked before an id is built, so neither -1 nor an index beyond the category reaches
    // MakeItemId.
    if (index < 0 || index >= kItemsPerCategory) return "なし"_sj;
    return ItemName(MakeItemId(category, index));
}

// Runs once per ending, from stage 0. The texts are made here and stay as they are, while the
// figure is drawn from Champion on every step.
void PrepareEnding() {
    for (int i = 0; i < kBandSize; ++i) ending.bandX[i] = 48.0f * i;
    ClearTextSlots();
    Unit& c = Champion;
    char line[256];
    constexpr int s = EndingFirstLineSlot;
    TextToSlot(s + 0, "まおうをたおしたのは・・・"_sj);
    FormatText(line, sizeof line, "ゆうしゃ%s！！"_sj, c.name);
    TextToSlot(s + 1, line);
    TextToSlot(s + 2, WornName(Helmet, c.helmet));
    TextToSlot(s + 3, WornName(Weapon, c.weapon));
    TextToSlot(s + 4, WornName(Armour, c.armour));
    TextToSlot(s + 5, WornName(Shield, c.shield));
    FormatText(line, sizeof line, "レベル：%d　／　せいかく：%s→%s"_sj, c.level, PersonalityName(c.personality),
               PersonalityName(EffectivePersonality(c.personality, c.helmet)));
    TextToSlot(s + 6, line);
    FormatText(line, sizeof line, "こうげき：%d→%d　／　ぼうぎょ：%d→%d"_sj, c.attack, c.effAttack, c.defence,
               c.effDefence);
    TextToSlot(s + 7, line);
    // Changes the champion himself, not just the text, and must come before the line is formatted:
    // a speed of -3 is shown as 0.
    if (c.effSpeed < 0) c.effSpeed = 0;
    FormatText(line, sizeof line, "すばやさ：%d→%d　／　まりょく：%d→%d"_sj, c.speed, c.effSpeed, c.magic, c.effMagic);
    TextToSlot(s + 8, line);
    ending.scroll = 0;
    ending.stage = 1;
}

// Moves and draws all rockets by one step. The random generator's state is part of the run's hash,
// so adding, dropping or reordering a Rand call here changes every later draw.
void FireworksStep() {
    for (int n = 0; n < kRocketCount; ++n) {
        Rocket& r = ending.rockets[n];
        if (!r.active) {
            // Each idle slot has a 1 in 30 chance per step, so the launches spread out by
            // themselves.
            if (Rand() % 30 != 0) continue;
            r.active = true;
            r.stage = 0;
            // From -64 to 447: some start left of the screen, since every rocket drifts right by
            // half a pixel per step.
            r.x = static_cast<float>(Rand() % 512 - 64);
            r.height = static_cast<float>(Rand() % 64);
            r.climb = 4;
            // 127 to 254 per channel, so no rocket starts dark. The brightest channel also decides
            // how long the ring takes to fade.
            r.red = Rand() % 128 + 127;
            r.green = Rand() % 128 + 127;
            r.blue = Rand() % 128 + 127;
            continue;  // not drawn in the frame it launches
        }
        const uint32_t colour = Argb(255, static_cast<uint32_t>(r.red), static_cast<uint32_t>(r.green),
                                     static_cast<uint32_t>(r.blue));
        if (r.stage == 0) {
            r.x += 0.5f;
            r.climb -= 0.06f;
            // Climb falls from 4 by 0.06 a step, so the burst comes after about 50 steps and some
            // 123 pixels higher. Zeroing climb keeps the height still on this step, which shows
            // the rising sprite one last time; the ring begins on the next.
            if (r.climb < 1) {  // it bursts
                r.climb = 0;
                r.scale = 0;
                r.stage = 1;
                r.rotation = static_cast<float>(Rand() % 360);
                r.growth = 0.3f;
            }
            r.height += r.climb;
            DrawSprite(r.x - 8, 240 - r.height - 8, 1, 1, 0, EffectSlot, colour, 16 * ((FrameCounter / 5) % 2), 0,
                       16, 16, kBlendAdd, 0);
            continue;
        }
        r.x += 0.5f;
        r.scale += r.growth;
        r.growth -= 0.007f;
        // Growth drops below 0.1 on about the 29th step after the burst. It is then put back to
        // 0.1, so the test holds again on each following step and the ring keeps widening slowly
        // while losing 20 per channel.
        if (r.growth < 0.1f) {  // the ring slows and dims until it is black
            r.red = r.red > 20 ? r.red - 20 : 0;
            r.green = r.green > 20 ? r.green - 20 : 0;
            r.blue = r.blue > 20 ? r.blue - 20 : 0;
            r.growth = 0.1f;
            // A channel of 127 needs 7 dimming steps and one of 254 needs 13. With additive
            // blending black adds nothing, so the ring vanishes without a jump and the slot is
            // free for a new launch.
            if (r.red + r.green + r.blue == 0) {
                r.active = false;
                continue;
            }
        }
        // White for one step in 40, shifted by slot number so that the rings don't flash together.
        // Once growth is held at exactly 0.1 the first test fails, so a fading ring does not
        // flash.
        const bool flash = r.growth > 0.1f && (n + FrameCounter) % 40 == 0;
        const uint32_t burst = flash ? 0xFFFFFFFFu
                                     : Argb(255, static_cast<uint32_t>(r.red), static_cast<uint32_t>(r.green),
                                            static_cast<uint32_t>(r.blue));
        // Half of the 32-pixel cell times the scale is taken off, which keeps the ring centred as
        // it grows.
        DrawSprite(r.x - 16 * r.scale, 240 - r.height - 16 * r.scale, r.scale, r.scale, r.rotation, EffectSlot,
                   burst, 32, 0, 32, 32, kBlendAdd, 0);
    }
}

// Advances the scene as well as drawing it, so it must run once per step.
void DrawEnding() {
    ending.scroll += 2;
    // Scroll stays between -510 and 0. The picture is 512 wide at scale 4, so the copies at scroll
    // and scroll + 512 cover the screen at both ends of that range.
    if (ending.scroll > 0) ending.scroll -= 512;
    FireworksStep();
    DrawSprite(ending.scroll, 0, 4, 4, 0, BackdropSlot, 0xFFFFFFFF, 0, 160, 128, 64, kBlendNormal, 0);
    DrawSprite(ending.scroll + 512, 0, 4, 4, 0, BackdropSlot, 0xFFFFFFFF, 0, 160, 128, 64, kBlendNormal, 0);
    for (int i = 0; i < kBandSize; ++i) {
        ending.bandX[i] += 2;
        if (ending.bandX[i] > 512) ending.bandX[i] -= 576;
        // The marching step changes every 15 frames, and 5 * i puts neighbours out of step with
        // each other. The players come in groups of four, one sheet row per member, with the
        // middle group taken from another column.
        const int d = (FrameCounter + 5 * i) / 15;
        DrawSprite(ending.bandX[i], 128, 4, 4, 0, BackdropSlot, 0xFFFFFFFF, 128 + 32 * ((i / 4) % 2) + 16 * (d % 2),
                   16 * (10 + i % 4), 16, 16, kBlendNormal, 0);
    }
    DrawHeroFigure(Champion, 304, 128, 4, true, false);
    for (int k = 0; k < 9; ++k)
        DrawTextSlot(kLines[k].x, kLines[k].y, kLines[k].scale, kLines[k].scale, 0, EndingFirstLineSlot + k, 255, 255,
                     255, 255, 0, 0);
}

}  // namespace

// Stage 0 prepares, draws and begins the fade-in within one step, because the switch already sees
// stage 1. True comes back once, with the stage at 0 again, so the next call would prepare a new
// ending.
bool EndingStep() {
    if (ending.stage == 0) PrepareEnding();
    DrawEnding();
    switch (ending.stage) {
        case 1:
            if (Fade(10, 10, 10, 10, true)) ending.stage = 2;
            break;
        case 2:  // clicks during the fade-in are ignored
            if (GetPointerState().pressed) ending.stage = 3;
            break;
        case 3:
            if (Fade(10, 10, 10, 10, false)) {
                ending.stage = 0;
                return true;
            }
            break;
        default: ending.stage = 0; break;
    }
    return false;
}

int32_t EndingStage() { return ending.stage; }

// Alpha moves by 10, and both fades take 26 steps: 250 is still below the limit and 260 is cut to
// 255; on the way out 5 becomes -5 and ends the picture. The stage is left at 0, ready for the
// next showing.
bool StaffPictureStep() {
    switch (staff.stage) {
        case 0:
            staff.alpha += 10;
            if (staff.alpha > 254) {
                staff.alpha = 255;
                staff.stage = 1;
            }
            break;
        case 1:
            if (GetPointerState().released) staff.stage = 2;
            break;
        case 2:
            staff.alpha -= 10;
            if (staff.alpha <= 0) {
                staff.alpha = 0;
                staff.stage = 0;
                return true;  // nothing is drawn in that frame
            }
            break;
        default: staff.stage = 0; break;
    }
    DrawSprite(112, 48, 1, 1, 0, StaffSlot, Argb(static_cast<uint32_t>(staff.alpha), 255, 255, 255), 0, 0, 256, 256,
               kBlendNormal, 0);
    return false;
}

// Unlike a new ending, this also puts out the fireworks still in flight.
void ResetEndingAndStaffPicture() {
    ending = EndingRecord{};
    staff = StaffPictureRecord{};
}

void HashEndingAndStaffPicture(StateHash& hash) {
    hash.Int(ending.stage);
    hash.Float(ending.scroll);
    for (float x : ending.bandX) hash.Float(x);
    // Inactive rockets are hashed too. Their zero initialisers give slots that have never launched
    // a defined value.
    for (const Rocket& r : ending.rockets) {
        hash.Floats({r.x, r.height, r.climb, r.scale, r.growth, r.rotation});
        hash.Ints({r.stage, r.red, r.green, r.blue, r.active});
    }
    hash.Int(staff.stage);
    hash.Int(staff.alpha);
}
