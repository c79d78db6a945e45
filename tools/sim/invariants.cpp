#include "tools/sim/invariants.h"

#include <cmath>
#include <cstdio>

#include "battlefield/unit.h"
#include "campaign/campaign.h"
#include "items/catalogue.h"

namespace {

// The waiting heroes, in arrival order up to the first -1, and only -1 after
// it. One exception is the game's own: an all-out charge sends every waiting
// hero out, the visitor too, and puts the visitor back at the head so that it
// still walks out of the throne room; until it has, the head is Advancing.
bool QueueHolds(char* problem, size_t size) {
    bool seen[kUnitPoolSize] = {};
    int place = 0;
    for (; place < kWaitingQueueSize && WaitingQueue[place] != -1; ++place) {
        const int32_t slot = WaitingQueue[place];
        const Unit* u = UnitAt(slot);
        if (!u || !u->inUse || u->kind != KindHero) {
            std::snprintf(problem, size, "waiting place %d holds slot %d, which is not a hero", place, slot);
            return false;
        }
        if (seen[slot]) {
            std::snprintf(problem, size, "slot %d waits twice (place %d)", slot, place);
            return false;
        }
        seen[slot] = true;
        const bool chargedVisitor = place == 0 && u->state == Advancing && Campaign.visitStage == Visit::WalkOut;
        if (u->state != Waiting && !chargedVisitor) {
            std::snprintf(problem, size, "waiting place %d holds hero %d in state %d", place, slot, u->state);
            return false;
        }
    }
    for (int rest = place; rest < kWaitingQueueSize; ++rest) {
        if (WaitingQueue[rest] != -1) {
            std::snprintf(problem, size, "waiting place %d holds %d after the first empty place %d", rest,
                          WaitingQueue[rest], place);
            return false;
        }
    }
    return true;
}

bool UnitsHold(char* problem, size_t size) {
    for (const Unit& u : UnitPool) {
        if (!u.inUse) continue;
        if (!std::isfinite(u.x) || !std::isfinite(u.y)) {
            std::snprintf(problem, size, "unit %d (kind %d) stands at (%g, %g)", u.slot, u.kind, u.x, u.y);
            return false;
        }
        if (u.kind == KindHero && u.ready && (u.hp < 0 || u.hp > u.maxHp)) {
            std::snprintf(problem, size, "hero %d has %d of %d hit points", u.slot, u.hp, u.maxHp);
            return false;
        }
    }
    return true;
}

bool GoodsHold(char* problem, size_t size) {
    if (Campaign.gold < 0) {
        std::snprintf(problem, size, "gold is %d", Campaign.gold);
        return false;
    }
    for (int id = 0; id < kItemCount; ++id) {
        if (Storehouse[id] < 0) {
            std::snprintf(problem, size, "the storehouse holds %d of item %d", Storehouse[id], id);
            return false;
        }
    }
    return true;
}

}  // namespace

bool CheckInvariants(char* problem, size_t size) {
    if (size > 0) problem[0] = 0;
    return QueueHolds(problem, size) && UnitsHold(problem, size) && GoodsHold(problem, size);
}
