/*
 * Walks the unit pool in slot order, turning road positions into screen positions and drawing a
 * unit's bar right after its picture. Units are only read here: their bar timers and scale come
 * from the field step. A hero's picture is brought up to date just before its sprite is drawn from
 * it.
 */
#include "battlefield/draw_units.h"

#include "battlefield/hero_figure.h"
#include "battlefield/unit.h"
#include "platform/frame_counter.h"
#include "platform/sprite.h"
#include "platform/widgets.h"

namespace {

constexpr float kGroundLine = 112;  // the road's surface on the screen

uint8_t Channel(int32_t value) { return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

// Width and middle colour value follow one clamped ratio: 15 of 20 hit points fill 24 of the 32
// pixels with a value of 191. A maximum of 0 gives an empty bar.
void DrawHitPointBar(const Unit& u, float left, float top) {
    const float ratio = u.maxHp > 0 ? static_cast<float>(u.hp) / static_cast<float>(u.maxHp) : 0.0f;
    const float shown = ratio < 0 ? 0 : ratio > 1 ? 1 : ratio;
    FillRect(static_cast<int>(left), static_cast<int>(top - 8), 34, 5, 10, 10, 10, 255, 0);
    FillRect(static_cast<int>(left + 1), static_cast<int>(top - 7), static_cast<int>(shown * 32), 3, 255,
             static_cast<uint8_t>(255 * shown), 10, 255, 0);
}

}  // namespace

void DrawUnits(float cameraX, float viewOffsetY) {
    for (int32_t slot = 0; slot < kUnitPoolSize; ++slot) {
        const Unit& u = UnitPool[slot];
        if (!u.inUse || !u.visible || !u.ready) continue;

        // Neighbouring slots step out of phase, so a crowd does not march in lockstep.
        const int32_t phase = u.animated ? (slot * slot + FrameCounter + 1) % 20 : 0;
        const int32_t frame = phase / 10;
        const float left = u.x - cameraX - u.cellW * u.scaleX * 0.5f;
        const float top = kGroundLine - u.y + viewOffsetY - u.cellH * u.scaleY;
        const uint32_t colour = Argb(Channel(u.alpha), Channel(u.red), Channel(u.green), Channel(u.blue));

        if (u.kind == KindHero) {
            // The hero's own picture, painted from its equipment.
            const int texture = HeroPictureTexture(u.serial);
            if (texture >= 0) {
                UpdateHeroPicture(u);
                // The source must match the cell PaintHeroPicture fills: serial 37 reads x 64 or
                // 96, by frame, at y 32.
                DrawSprite(left - 16, top - 32, u.scaleX, u.scaleY, u.rotation, texture, colour,
                           (frame + (u.serial % 4) * 2) * 32, ((u.serial % 32) / 4) * 32, 32, 32, u.blend,
                           u.filter);
            }
        } else {
            DrawSprite(left, top - 4, u.scaleX, u.scaleY, u.rotation, u.texture, colour, u.cellX + frame * u.cellW,
                       u.cellY, u.cellW, u.cellH, u.blend, u.filter);
        }

        // A running timer is not enough: the bar goes at once when a hero turns back or falls, or
        // a monster reaches 0.
        const bool heroBar = u.kind == KindHero && u.state == Advancing && u.hpBarTimer > 0;
        const bool monsterBar = u.side == SideMonsters && u.hp > 0 && u.hpBarTimer > 0;
        if (heroBar || monsterBar) DrawHitPointBar(u, left, top);
    }
}
