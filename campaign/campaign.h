// The state of one game: a set of global values shared by the kingdom
// screen, the battlefield and the shop. SetUpCampaign gives every one of
// them its starting value.
#pragma once

#include <cstdint>

#include "platform/reset_scope.h"

enum class CampaignPhase : int32_t {
    SetUp = 0,    // set up on the next kingdom step
    Running = 1,
    Defeat = 3,   // the castle has fallen
    Victory = 4,  // the demon king is beaten
};

// The audience at the throne.
enum class Visit : int32_t {
    Idle = 0,
    WalkIn = 1,
    Audience = 2,
    WalkOut = 3,
    EquipOpen = 4,
    EquipClose = 5,
    Shop = 6,
    EquipCloseThenLeave = 7,
};

// How the king sits on his throne; the status panel draws and times it.
enum KingPose : int32_t {
    KingIdle = 0,        // blinks now and then; frets while a monster is at the castle; dozes off
    KingSortie = 1,      // a hero sorties
    KingCharge = 2,      // the all-out charge
    KingAway = 3,        // nothing is drawn
    KingAlarmed = 4,
    KingDozing = 5,      // wakes when a monster comes near the castle
    KingDefeated = 6,
    KingVictorious = 7,
};

struct CampaignRecord {
    CampaignPhase phase = CampaignPhase::SetUp;
    int32_t gold = 0;
    int32_t storyStage = 0;  // 0 before the opening, 1 opening, 2 audiences open, 3/4 villages
    int32_t dayClock = 0;    // field steps since set-up
    int32_t stepsPerFrame = 0;
    int32_t waveTimer = 0;
    int32_t waveInterval = 0;
    int32_t recruitFee = 0;
    int32_t recruitFeeStep = 0;
    int32_t equipSelection = 0;   // item picked in the equip bar, as the hero card previews it; -1 none
    float viewOffsetY = 0;        // 0 normally, down to -160 while the equip bar is open
    Visit visitStage = Visit::Idle;
    int32_t visitTimer = 0;
    Visit savedVisitStage = Visit::Idle;
    KingPose kingPose = KingIdle;
    int32_t kingPoseTimer = 0;
    int32_t endStage = 0;  // victory and defeat sequences
    int32_t endTimer = 0;
    // The end banner: in a victory its rotation and zoom; in a defeat the
    // same two hold its height and its speed as it drops and bounces.
    float bannerRotation = 0;
    float bannerZoom = 0;
};

extern CampaignRecord Campaign;

struct StateHash;
void ResetCampaign(ResetScope scope);
void HashCampaign(StateHash& hash);

// Every value of the kingdom screen and the road, module by module: the
// campaign, the unit pool, the front lines and the champion, the places, the
// wave and stock schedules, the road's line, the storehouse and the shelf,
// the status panel, the news, the shop and the equip bar. For a new game
// (the set-up starts from it) or as the program starts (tests start there).
void ResetGame(ResetScope scope);
// The same modules fed into a state hash.
void HashGame(StateHash& hash);

// ResetGame, then every starting value of a new game; run by the kingdom
// screen whenever the phase is SetUp.
void SetUpCampaign();

// One field step, and what it reports applied to the game: a monster in the
// king's castle loses it, the demon king's fall wins it (and stops the
// road), and the village guards' fall moves the story on, with the news.
void RunFieldStep();

// The opening, at the start of every running kingdom step: the demon king's
// army is announced and the first heroes arrive after field step 60;
// audiences open after field step 80.
void RunOpening();

const char* CampaignPhaseName(CampaignPhase phase);
const char* VisitStageName(Visit stage);
