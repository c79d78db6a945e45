// The places on the road: the king's castle, the demon king's castle and
// the villages between them.
#pragma once

#include <cstdint>

inline constexpr int kLocationCount = 8;

enum LocationState : int32_t {
    Occupied = 0,   // held by the demon king's army
    Cleared = 1,    // its guard was beaten (also spare records)
    Liberated = 2,  // held by the king
};

struct Location {
    int32_t x;  // left edge on the road; -1 marks a spare record
    char name[32];
    int32_t state;  // LocationState
    int32_t income;
    int32_t icon;   // left of its 32x32 picture in texture slot 2, row at 64
};

extern Location Locations[kLocationCount];

void ResetLocations();
struct StateHash;
void HashLocations(StateHash& hash);
void PlaceInitialGuards();
int32_t LocationAt(int32_t slot, int32_t facingRight);
void PlaceGuard(int32_t index);

struct Unit;
// Run by the field step: a walking monster takes the place it stands in and
// returns true while it stands in the king's castle (which loses the game);
// an advancing hero frees the place it stands in.
bool MonsterEntersPlace(const Unit& monster);
void HeroEntersPlace(const Unit& hero);
// A village guard has fallen: the place whose index it carries becomes Cleared.
void GuardBeaten(const Unit& guard);
