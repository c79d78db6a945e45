#include "battlefield/locations.h"

#include <cstdio>

#include "battlefield/road_log.h"
#include "battlefield/unit.h"
#include "platform/sjis.h"
#include "platform/state_hash.h"

Location Locations[kLocationCount];

namespace {

struct LocationRow {
    int32_t x;
    const char* name;
    int32_t state;
    int32_t income;
    int32_t icon;
};

// Every game starts from this road. The spare records lie off the road
// (x -1); the last one lies on the king's castle, which always answers first.
constexpr LocationRow LocationTemplate[kLocationCount] = {
    {0, "おうさまのしろ"_sj, Liberated, 30, 0},  // the king's castle
    {416, "まおうじょう"_sj, Occupied, 10, 32},  // the demon king's castle
    {180, "にしのむら"_sj, Occupied, 40, 64},    // west village
    {260, "ひがしのむら"_sj, Occupied, 50, 96},  // east village
    {-1, "だみー"_sj, Cleared, 0, 0},
    {-1, "だみー"_sj, Cleared, 0, 0},
    {-1, "だみー"_sj, Cleared, 0, 0},
    {0, "", Occupied, 0, 0},
};

constexpr int32_t kKingsCastle = 0;
constexpr int32_t kDemonCastle = 1;

// Which monster guards a place: the demon king at his castle, a gatekeeper
// at each village; 0 for a place that gets no guard.
int32_t GuardKind(int32_t index) {
    switch (index) {
        case 1: return kDemonKingKind;
        case 2: return kGuardWestKind;
        case 3: return kGuardEastKind;
        default: return 0;
    }
}

bool ValidIndex(int32_t index) { return index >= 0 && index < kLocationCount; }

}  // namespace

void ResetLocations() {
    for (int i = 0; i < kLocationCount; ++i) {
        const LocationRow& row = LocationTemplate[i];
        Location& place = Locations[i];
        place = Location{};
        place.x = row.x;
        std::snprintf(place.name, sizeof place.name, "%s", row.name);
        place.state = row.state;
        place.income = row.income;
        place.icon = row.icon;
    }
}

void PlaceInitialGuards() {
    for (int32_t i = 0; i < kLocationCount; ++i) {
        if (Locations[i].state == Occupied) PlaceGuard(i);
    }
}

int32_t LocationAt(int32_t slot, int32_t facingRight) {
    const Unit* u = UnitAt(slot);
    if (!u) return -1;
    // Heroes are counted in a place by a point behind them, monsters by a
    // point ahead of them.
    const float probe = facingRight ? u->x - 16 : u->x + 48;
    for (int32_t i = 0; i < kLocationCount; ++i) {
        const Location& place = Locations[i];
        if (place.x < 0) continue;
        if (place.x + 16 < probe && probe < place.x + 48) return i;
    }
    return -1;
}

void PlaceGuard(int32_t index) {
    if (!ValidIndex(index) || Locations[index].x < 0) return;
    const int32_t kind = GuardKind(index);
    if (kind == 0) return;
    SpawnUnit(static_cast<float>(Locations[index].x) + 24, 0, kind, static_cast<float>(index), 0, 0);
}

bool MonsterEntersPlace(const Unit& monster) {
    const int32_t loc = LocationAt(monster.slot, 0);
    if (loc < 0) return false;
    Location& place = Locations[loc];
    if (place.state > Occupied) {
        place.state = Occupied;
        FormatRoadLine("%sがしんりゃくされた！"_sj, place.name);
        PushRoadLine(false);
        PlaceGuard(loc);
    }
    // Every step a monster stands in the king's castle the kingdom is lost.
    return loc == kKingsCastle;
}

void HeroEntersPlace(const Unit& hero) {
    const int32_t loc = LocationAt(hero.slot, 1);
    if (loc < 0 || loc == kDemonCastle) return;
    Location& place = Locations[loc];
    if (place.state != Liberated) {
        place.state = Liberated;
        FormatRoadLine("%sがかいほうされた！"_sj, place.name);
        PushRoadLine(true);
    }
}

void GuardBeaten(const Unit& guard) {
    const int32_t index = IndexFromParam(GuardedPlace(guard), kLocationCount);
    if (index >= 0) Locations[index].state = Cleared;
}

void HashLocations(StateHash& hash) {
    for (const Location& l : Locations) {
        hash.Int(l.x);
        hash.Bytes(l.name, sizeof l.name);
        hash.Ints({l.state, l.income, l.icon});
    }
}
