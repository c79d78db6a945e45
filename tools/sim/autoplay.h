// A test player for whole games. It looks at what the screen shows (the
// scene, the campaign, the heroes, the storehouse, the merchant's shelf and
// the screens' layout) and acts only through the pointer, as a person at the
// mouse would: it starts a game from the title, clicks news away, equips each
// visiting hero with the best gear the storehouse holds, sends heroes out or
// orders a charge, calls the merchant to buy gear and recruit when gold
// allows, and holds fast-forward when nothing needs doing. It never writes
// game state, so a recording of its pointer input replays the same game.
#pragma once

enum class Outcome { Running, Victory, Defeat };

struct AutoplayOptions {
    // A king who never sends anyone out nor calls the merchant: he only
    // clicks the news away and holds fast-forward. For the defeat test.
    bool passiveKing = false;
};

void AutoplayStart(const AutoplayOptions& options = {});

// Decides this step's pointer input and applies it; run it before every
// HeadlessStep.
void AutoplayStep();

// Running while a game is under way (or none has been played); after a game
// ends, its outcome until the next game starts.
Outcome AutoplayOutcome();
const char* OutcomeName(Outcome outcome);
int AutoplayVictories();
int AutoplayDefeats();

// What the player set out to do at its last decision ("start a game", ...).
const char* AutoplayLastDecision();
