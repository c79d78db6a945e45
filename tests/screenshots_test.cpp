// Screenshots of a whole game as the autoplayer plays it: the opening news,
// an audience, the shop, the equip bar, a fight on the road, the victory
// banner, the ending, and in a lost game the defeat banner. Each is checked
// for what matters on that screen, against the pictures the sheets hold now
// rather than stored frames, so new art does not break them. The frames go
// to screens/ in the build folder for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "battlefield/field.h"
#include "battlefield/unit.h"
#include "campaign/audience.h"
#include "campaign/campaign.h"
#include "campaign/equip_bar.h"
#include "campaign/news.h"
#include "campaign/shop.h"
#include "campaign/status_panel.h"
#include "flow/scene.h"
#include "flow/screens.h"
#include "items/catalogue.h"
#include "platform/buttons.h"
#include "platform/graphics.h"
#include "platform/sjis.h"
#include "tests/game_driver.h"
#include "tests/text_slot_check.h"

namespace {

constexpr int kSystemSheet = 0;
constexpr int kButtonSheet = 1;

uint32_t ScreenPixel(int px, int py) { return Framebuffer()[py * kScreenWidth + px] & 0xFFFFFFu; }

// A texel as DrawSprite leaves it on the screen when opaque: each channel
// multiplied by a grey tint the way the rasteriser does.
uint32_t Tinted(uint32_t texel, uint32_t shade) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) out |= ((((texel >> shift) & 0xFF) * shade + 255) >> 8) << shift;
    return out;
}

struct Match {
    int opaque = 0;
    int matched = 0;
    double Fraction() const { return opaque ? static_cast<double>(matched) / opaque : 0; }
};

// How much of a picture cut from a sheet stands on the screen where
// DrawSprite put it at (x, y), scale `scale`, grey tint `shade`, turned by
// `angle` about its centre: the screen pixel under the centre of each opaque
// texel against the texel. Turned, only texels inside a patch of their own
// colour count, since their edges fall between pixels.
Match PictureOnScreen(int sheet, int u0, int v0, int w, int h, float x, float y, float scale, uint32_t shade = 255,
                      float angle = 0) {
    const uint32_t* tex = LockTexturePixels(sheet);
    Match m;
    if (!tex) return m;
    const auto texel = [&](int u, int v) { return tex[(v0 + v) * kTextureSize + u0 + u]; };
    const double cx = 2 * x + w * scale, cy = 2 * y + h * scale;
    const double c = std::cos(-angle), s = std::sin(-angle);
    for (int v = 0; v < h; ++v) {
        for (int u = 0; u < w; ++u) {
            const uint32_t t = texel(u, v);
            if (t >> 24 != 0xFF) continue;
            if (angle != 0) {
                bool patch = u > 0 && v > 0 && u + 1 < w && v + 1 < h;
                for (int dv = -1; patch && dv <= 1; ++dv)
                    for (int du = -1; patch && du <= 1; ++du) patch = texel(u + du, v + dv) == t;
                if (!patch) continue;
            }
            const double dx = (u + 0.5) * 2 * scale - w * scale, dy = (v + 0.5) * 2 * scale - h * scale;
            const int px = static_cast<int>(std::floor(cx + c * dx - s * dy));
            const int py = static_cast<int>(std::floor(cy + s * dx + c * dy));
            if (px < 0 || py < 0 || px >= kScreenWidth || py >= kScreenHeight) continue;
            ++m.opaque;
            m.matched += ScreenPixel(px, py) == Tinted(t, shade);
        }
    }
    return m;
}

// A 64x64 icon button of the button sheet with its top-left corner at (x, y).
Match IconOnScreen(int32_t id, float x, float y) {
    return PictureOnScreen(kButtonSheet, 64 * (id % 4), 64 * (id / 4), 64, 64, x, y, 1);
}

// Counts the screen pixels of a logical rectangle that pass a test.
int CountPixels(int x, int y, int w, int h, const std::function<bool(uint32_t)>& test) {
    int n = 0;
    for (int py = 2 * y; py < 2 * (y + h); ++py)
        for (int px = 2 * x; px < 2 * (x + w); ++px) n += test(ScreenPixel(px, py));
    return n;
}
bool White(uint32_t p) { return p == 0xFFFFFFu; }
bool NoBrighterThan(uint32_t p, uint32_t level) {
    return (p >> 16 & 0xFF) <= level && (p >> 8 & 0xFF) <= level && (p & 0xFF) <= level;
}

bool NoRipple() { return ClickRipple.time <= 0; }

// Plays on with the frames unpainted until the moment comes, then paints
// the next step with the player's hand still, like a person stopping to
// look, and keeps the picture.
bool Capture(const char* name, const std::function<bool()>& moment, int maxSteps) {
    if (!GameDriver::AutoplayUntil(moment, maxSteps)) return false;
    SetFramePainting(true);
    HeadlessStep();
    SetFramePainting(false);
    const std::filesystem::path folder = std::filesystem::path(QUORVATH_BUILD_DIR) / "screens";
    std::filesystem::create_directories(folder);
    WriteFramePng((folder / (std::string(name) + ".png")).string());
    return moment();
}

// A hit-point bar as DrawUnits draws it over a unit in the fight: a dark
// box, and in it a bar as long as the share of hit points left, red to yellow.
void ExpectHitPointBar(const Unit& u) {
    const float left = u.x - StatusPanel.cameraX - u.cellW * u.scaleX * 0.5f;
    const float top = 112 - u.y + Campaign.viewOffsetY - u.cellH * u.scaleY;
    const float ratio = static_cast<float>(u.hp) / static_cast<float>(u.maxHp);
    const int barX = static_cast<int>(left + 1), barY = static_cast<int>(top - 7);
    const int width = static_cast<int>(ratio * 32);
    const uint32_t fill = 0xFF0000u | static_cast<uint32_t>(static_cast<uint8_t>(255 * ratio)) << 8 | 10u;
    ASSERT_GT(width, 0);
    int filled = 0;
    for (int px = 2 * barX; px < 2 * (barX + width); ++px) filled += ScreenPixel(px, 2 * barY + 1) == fill;
    EXPECT_GE(filled, 2 * width - 2) << "kind " << u.kind << " at " << u.x;
    const int boxRight = static_cast<int>(left) + 33;
    EXPECT_EQ(ScreenPixel(2 * boxRight, 2 * static_cast<int>(top - 8) + 1), 0x0A0A0Au) << "kind " << u.kind;
}

bool Fighting() {
    const Unit* hero = UnitAt(Field.frontHeroSlot);
    const Unit* monster = UnitAt(Field.frontMonsterSlot);
    if (!hero || !monster || hero->kind != KindHero || monster->side != SideMonsters) return false;
    if (Campaign.visitStage == Visit::Shop || Campaign.visitStage == Visit::EquipOpen || Campaign.viewOffsetY != 0)
        return false;
    int effects = 0;
    for (const Unit& u : UnitPool) effects += u.inUse && u.kind >= HitSpark;
    return !NewsBannerShown() && NoRipple() && effects == 0 && hero->state == Advancing && hero->hpBarTimer > 0 &&
           monster->hp > 0 && monster->hpBarTimer > 0 && monster->hp < monster->maxHp;
}

TEST(Screens, OfAGameTheAutoplayerWins) {
    GameDriver game(1);
    ASSERT_TRUE(game.Started());
    SetFramePainting(false);
    AutoplayStart();

    // The opening news: a dark band across the dimmed screen holds the white
    // line; the prompt below it waits for a click. Under the dimming and the
    // band even white comes out no brighter than 47, so beside the line
    // nothing in the band is brighter.
    ASSERT_TRUE(Capture("news", [] { return NewsBannerWaitingForClick(); }, 400));
    int lineLeft = kScreenWidth, lineRight = -1;
    for (int py = 128; py < 192; ++py) {
        for (int px = 0; px < kScreenWidth; ++px) {
            if (!White(ScreenPixel(px, py))) continue;
            lineLeft = std::min(lineLeft, px);
            lineRight = std::max(lineRight, px);
        }
    }
    EXPECT_GT(lineRight - lineLeft, 400);  // a line of text, in white
    const int edge = 4;  // the letters' own dark edge
    const int besideLeft = std::max(0, lineLeft - edge) / 2, besideRight = (lineRight + edge) / 2 + 1;
    const auto dark = [](uint32_t p) { return NoBrighterThan(p, 47); };
    EXPECT_EQ(CountPixels(0, 64, besideLeft, 32, dark), besideLeft * 2 * 64);
    EXPECT_EQ(CountPixels(besideRight, 64, 480 - besideRight, 32, dark), (480 - besideRight) * 2 * 64);
    EXPECT_GT(PictureOnScreen(kSystemSheet, 16 * ((FrameCounter / 10) % 2 + 5), 0, 16, 16, 208, 128, 4).Fraction(),
              0.99);

    // The first audience: the named hero's three commands and his card.
    ASSERT_TRUE(Capture(
        "audience", [] { return Campaign.visitStage == Visit::Audience && NoRipple(); }, 400));
    for (int32_t icon : {IconEquip, IconSortie, IconCharge}) {
        int shown = 0;
        while (ButtonList.entries[shown] != icon) ++shown;
        const ButtonRowCell cell = ButtonRowPlace(shown, 2);
        EXPECT_GT(IconOnScreen(icon, kAudienceRowX + kButtonRowPitch * cell.column,
                               kAudienceRowY + kButtonRowPitch * cell.row).Fraction(), 0.99) << icon;
    }
    // The card names the hero and his temperament in white.
    char name[64];
    std::snprintf(name, sizeof name, "%s：ＬＶ%d"_sj, GameDriver::Visitor().name, GameDriver::Visitor().level);
    EXPECT_TRUE(SlotShows(11, name));
    EXPECT_GT(CountPixels(8, 168, 172, 16, White), 40);
    EXPECT_GT(CountPixels(8, 184, 172, 16, White), 40);

    // The merchant's shop: fifteen buttons, and the way back.
    ASSERT_TRUE(Capture(
        "shop", [] { return Campaign.visitStage == Visit::Shop && Shop.stage == 1 && NoRipple(); }, 400));
    for (int slot = 0; slot < kShopShelfSize; ++slot) {
        const int32_t ch = ShopShelf[slot];
        const bool affordable = ch == RecruitSlot ? Campaign.gold >= Campaign.recruitFee
                                                  : ch >= 0 && Campaign.gold >= ItemDefinition(ch).price;
        const int frameX = ch < 0 ? 128 : slot == Shop.selectedSlot ? 96 : 64;
        const float x = kShelfLeft + kShelfButtonSize * static_cast<float>(slot % kShelfColumns);
        const float y = kShelfTop + kShelfButtonSize * static_cast<float>(slot / kShelfColumns);
        // The item's icon covers much of its button.
        EXPECT_GT(PictureOnScreen(kSystemSheet, frameX, 32, 32, 32, x, y, 2, affordable ? 255 : 128).Fraction(), 0.25)
            << "shelf button " << slot;
    }
    EXPECT_GT(IconOnScreen(IconBack, kShopBackX, kShopBackY).Fraction(), 0.99);

    // The equip bar, risen all the way: one frame for every kind of item
    // held, nothing after the last, and the bar's four commands.
    ASSERT_TRUE(Capture(
        "equip_bar",
        [] { return Campaign.visitStage == Visit::EquipOpen && Campaign.viewOffsetY <= -160 && NoRipple(); }, 2000));
    const int shown = EquipBar.shownCount;
    ASSERT_GT(shown, 0);
    for (int k = 0; k < shown && k < 7; ++k)
        EXPECT_GT(PictureOnScreen(kSystemSheet, 0, 32, 32, 64, EquipBar.scroll + 64.0f * k, 160, 2).Fraction(), 0.5) << k;
    if (shown < 7) {
        EXPECT_LT(PictureOnScreen(kSystemSheet, 0, 32, 32, 64, 64.0f * shown, 160, 2).Fraction(), 0.1);
    }
    for (int n = 0; n < 4; ++n) {
        const ButtonRowCell cell = ButtonRowPlace(n, 2);
        EXPECT_GT(IconOnScreen(ButtonList.entries[n], kEquipRowX + kButtonRowPitch * cell.column,
                               Campaign.viewOffsetY + kEquipRowY + kButtonRowPitch * cell.row).Fraction(), 0.99) << n;
    }

    // A fight on the road: both front units show how many hit points they have left.
    ASSERT_TRUE(Capture("fight", Fighting, 20000));
    ExpectHitPointBar(UnitPool[Field.frontMonsterSlot]);
    ExpectHitPointBar(UnitPool[Field.frontHeroSlot]);

    // The demon king beaten: the victory banner, turned as it came to rest.
    ASSERT_TRUE(Capture(
        "victory",
        [] { return Campaign.phase == CampaignPhase::Victory && Campaign.endStage == 2 && Campaign.endTimer > 30; },
        40000));
    EXPECT_GT(PictureOnScreen(kSystemSheet, 0, 96, 128, 64, 0, 32, 2, 255, Campaign.bannerRotation).Fraction(), 0.95);

    // The ending: the nine lines about the champion, in white.
    ASSERT_TRUE(Capture("ending", [] { return Scene == SceneId::Ending && EndingStage() == 2; }, 400));
    const int lines[9][3] = {{160, 16, 1}, {112, 48, 2}, {96, 128, 1}, {64, 176, 1}, {336, 176, 1},
                             {304, 224, 1}, {80, 264, 1}, {88, 280, 1}, {88, 296, 1}};
    for (const auto& l : lines)
        EXPECT_GT(CountPixels(l[0], l[1], 480 - l[0], 16 * l[2], White), 40) << "the line at y " << l[1];
}

TEST(Screens, TheDefeatBanner) {
    GameDriver game(4);
    ASSERT_TRUE(game.Started());
    SetFramePainting(false);
    AutoplayStart({.passiveKing = true});
    ASSERT_TRUE(Capture(
        "defeat", [] { return Campaign.phase == CampaignPhase::Defeat && Campaign.endStage == 2 && NoRipple(); },
        5000));
    EXPECT_GT(PictureOnScreen(kSystemSheet, 128, 96, 128, 64, 112, 64, 2).Fraction(), 0.99);
}

}  // namespace
