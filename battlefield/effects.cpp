/*
 * Gives the road's short-lived units their looks, motion and end. FieldStep calls EffectStep for
 * each such unit in use; the first call sets it up from a table row and goes straight on to that
 * step's behaviour. Sparks and splashes belong to no side and only fade, while bolts and shots
 * carry a side, so UpdateFronts can make them a front unit and ResolveContact then reads their
 * effAttack. Whatever burns out frees its own slot.
 */
#include "battlefield/effects.h"

#include <cstdio>

#include "battlefield/unit.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "platform/sjis.h"
#include "platform/sprite.h"

namespace {

constexpr float kRadiansPerDegree = 0.017453289f;
constexpr int32_t kFlightSteps = 60;  // a bolt or shot flies this long before it fades

struct EffectSetUp {
    int32_t kind;
    float scale;
    int32_t cellX, cellY, size;
    UnitSide side;
    uint8_t animated;
};

// Sparks start small and grow; bolts and shots start at nothing and grow to
// full size in five steps.
constexpr EffectSetUp kEffectSetUps[] = {
    {HitSpark, 0.5f, 0, 64, 32, SideNone, 0},
    {ImpactSpark, 1.0f, 64, 64, 32, SideNone, 0},
    {FireBolt, 0.0f, 0, 96, 16, SideHeroes, 1},
    {WaterSplash, 2.0f, 0, 112, 16, SideNone, 1},
    {MagicShot, 0.0f, 128, 64, 16, SideMonsters, 1},
};

float RandomAngle() { return static_cast<float>(Rand() % 360) * kRadiansPerDegree; }

void SetColour(Unit& u, int32_t red, int32_t green, int32_t blue) {
    u.red = red;
    u.green = green;
    u.blue = blue;
}

void Grow(Unit& u, float by, float limit) {
    u.scaleX += by;
    if (u.scaleX > limit) u.scaleX = limit;
    u.scaleY = u.scaleX;
}

void SetUp(Unit& u) {
    for (const EffectSetUp& row : kEffectSetUps) {
        if (row.kind != u.kind) continue;
        u.scaleX = u.scaleY = row.scale;
        u.cellX = row.cellX;
        u.cellY = row.cellY;
        u.cellW = u.cellH = row.size;
        u.side = row.side;
        u.animated = row.animated;
    }
    u.texture = EffectSlot;
    u.blend = kBlendAdd;
    u.ready = 1;
    switch (u.kind) {
        case HitSpark:
        case ImpactSpark:
            u.timer = 255;
            u.rotation = RandomAngle();
            break;
        case FireBolt: u.effAttack = static_cast<int32_t>(ShotPower(u) + 1); break;
        case WaterSplash:
            u.timer = 255;
            // Healing happens here, in set-up, so a splash heals once; its later steps only fade
            // the picture.
            HealSplash(u.slot);
            break;
        case MagicShot:
            u.effAttack = static_cast<int32_t>(ShotPower(u) + 1);
            // HeroBeaten prints this name when the shot knocks a hero out.
            std::snprintf(u.name, sizeof u.name, "%s", "アモノーン"_sj);
            break;
        default: break;
    }
}

// A spark grows and rises while it darkens; false once it has gone out.
bool Sparkle(Unit& u, int32_t darken, float grow) {
    // Set-up leaves 255 in the timer, so a hit spark losing 30 a step reaches 15 on its eighth
    // step and is freed on its ninth.
    u.timer -= darken;
    u.scaleX = u.scaleY = u.scaleX + grow;
    // Height is worked out anew from originY, not added up: at scale 0.7 the spark sits 11.2 above
    // its origin.
    u.y = u.originY - u.scaleX * 16;
    if (u.timer < 0) {
        u.timer = 0;
        FreeUnit(u.slot);
        return false;
    }
    return true;
}

// A bolt or shot: full strength for its flight, then it slows and fades.
void Fly(Unit& u, float direction, int32_t red, int32_t green, int32_t blue) {
    Grow(u, 0.2f, 1.0f);
    u.timer += 1;
    if (u.timer <= kFlightSteps) {
        SetColour(u, red, green, blue);
        u.x += 3 * direction;
    } else {
        u.red -= 30;
        u.x += direction;
        // Red doubles as the fade counter: a fire bolt's falls from 255 to 15 in eight steps, and
        // the bolt is freed.
        if (u.red < 30) FreeUnit(u.slot);
    }
}

}  // namespace

void EffectStep(Unit& u) {
    if (!u.ready) SetUp(u);
    switch (u.kind) {
        case HitSpark:
            if (Sparkle(u, 30, 0.2f)) SetColour(u, u.timer, u.timer, u.timer);
            break;
        case ImpactSpark:
            u.x += 1;
            if (Sparkle(u, 20, 0.1f)) SetColour(u, u.timer, u.timer / 2, 0);
            break;
        case FireBolt: Fly(u, 1, 255, 10, 10); break;
        case WaterSplash:
            u.timer -= 5;
            if (u.timer >= 0) {
                SetColour(u, u.timer, u.timer, u.timer);
            } else {
                u.timer = 0;
                FreeUnit(u.slot);
            }
            break;
        case MagicShot: Fly(u, -1, 10, 255, 10); break;
        default: break;
    }
}

void HealSplash(int32_t slot) {
    const Unit* splash = UnitAt(slot);
    if (!splash) return;
    const float c = splash->x;
    for (Unit& u : UnitPool) {
        if (!u.inUse || !u.ready || u.state != Advancing) continue;
        // Both ends are exclusive and the reach is longer ahead: a splash at 100 heals between 76
        // and 132.
        if (!(c - 24 < u.x && u.x < c + 32)) continue;
        // Each unit heals by its own magic, in whole numbers: effMagic 10 gives 10 / 4 + 4 = 6.
        u.hp += u.effMagic / 4 + 4;
        if (u.hp > u.maxHp) u.hp = u.maxHp;
        u.hpBarTimer = 60;
    }
}
