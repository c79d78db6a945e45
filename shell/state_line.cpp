#include "shell/state_line.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "battlefield/locations.h"
#include "battlefield/unit.h"
#include "campaign/campaign.h"
#include "campaign/news.h"
#include "flow/scene.h"
#include "items/catalogue.h"
#include "platform/buttons.h"
#include "platform/input.h"
#include "platform/state_hash.h"
#include "shell/step.h"

namespace {

// What stands on the road: units in use of each sort, the best hero's level.
void AppendBattlefield(std::ostringstream& line) {
    int heroes = 0, monsters = 0, effects = 0, maxLevel = 0;
    for (const Unit& u : UnitPool) {
        if (!u.inUse) continue;
        if (u.kind == KindHero) {
            ++heroes;
            maxLevel = std::max(maxLevel, static_cast<int>(u.level));
        } else if (FindMonster(u.kind)) {
            ++monsters;
        } else if (u.kind >= HitSpark && u.kind <= MagicShot) {
            ++effects;
        }
    }
    // The king's castle, the demon king's castle and the two villages.
    std::string places;
    for (int i = 0; i < 4; ++i) {
        const int32_t state = Locations[i].state;
        places += state == Liberated ? 'L' : state == Cleared ? 'C' : 'O';
    }
    line << " heroes=" << heroes << " monsters=" << monsters << " effects=" << effects << " maxlevel=" << maxLevel
         << " places=" << places;
}

// The campaign: phase, story, the day, gold, the throne and the storehouse.
void AppendCampaign(std::ostringstream& line) {
    const int waiting = WaitingHeroCount();
    int store = 0;
    for (int32_t count : Storehouse) store += count;
    line << " phase=" << CampaignPhaseName(Campaign.phase) << " story=" << Campaign.storyStage
         << " day=" << Campaign.dayClock / 1440 << " dayclock=" << Campaign.dayClock << " gold=" << Campaign.gold
         << " waiting=" << waiting << " visit=" << VisitStageName(Campaign.visitStage) << " store=" << store
         << " recruitfee=" << Campaign.recruitFee;
}

// The services that go silent rather than fail: effect slots holding a
// sound, whether music and the system fonts are ready, and texture slots
// holding a picture.
void AppendServices(std::ostringstream& line) {
    const ServiceCounts s = CountServices();
    line << " sounds=" << s.sounds << " music=" << s.music << " fonts=" << s.fonts << " textures=" << s.textures;
}

// What a test of the window waits on: whether steps run, the stage of the
// scene (the title's buttons are in at 1), the news banner's state and
// position (at rest: 1 and 0), the last click's ripple, whether the left
// button counts as held, the hero before the king (his slot, -1 for none)
// and how many heroes have been in a fight (landed a blow, taken one or
// risen a level).
void AppendWindowWaits(std::ostringstream& line, bool active) {
    int fought = 0;
    for (const Unit& u : UnitPool)
        if (u.inUse && u.kind == KindHero && (u.exp > 0 || u.hp < u.maxHp || u.level > 1)) ++fought;
    line << " active=" << active << " scenestage=" << SceneStage << " news=" << NewsBanner.state
         << " newspos=" << NewsBanner.position << " ripple=" << ClickRipple.x << ',' << ClickRipple.y
         << " held=" << static_cast<int>(GetPointerState().held) << " visitor=" << WaitingQueue[0]
         << " fought=" << fought;
}

}  // namespace

std::string StateLine(long steps, bool active) {
    std::ostringstream line;
    line << "step=" << steps << " scene=" << SceneName(Scene);
    AppendBattlefield(line);
    AppendCampaign(line);
    AppendServices(line);
    StateHash hash;
    HashRun(hash);
    char hex[24];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash.value));
    line << " hash=" << hex;
    AppendWindowWaits(line, active);
    return line.str();
}
