// One game's state, module by module: its reset, its hash, and the set-up
// that starts a new game from it.
#include <cstdio>

#include "battlefield/field.h"
#include "battlefield/locations.h"
#include "battlefield/road_log.h"
#include "battlefield/unit.h"
#include "battlefield/waves.h"
#include "campaign/campaign.h"
#include "campaign/equip_bar.h"
#include "campaign/news.h"
#include "campaign/shop.h"
#include "campaign/status_panel.h"
#include "items/catalogue.h"
#include "items/stock.h"
#include "platform/message_log.h"
#include "platform/sjis.h"
#include "platform/state_hash.h"
#include "platform/text.h"

namespace {

// Every module that keeps a part of one game: how it starts again, and how
// its values enter a state hash.
struct GameModule {
    void (*reset)(ResetScope scope);
    void (*hash)(StateHash& hash);
};

constexpr GameModule kGameModules[] = {
    {ResetCampaign, HashCampaign},
    {ResetUnits, HashUnits},
    {ResetField, HashField},
    {[](ResetScope scope) {
         // The program starts with no places; a game, with the road's own.
         if (scope == ResetScope::NewGame) ResetLocations();
         else for (Location& place : Locations) place = Location{};
     },
     HashLocations},
    {ResetWaves, HashWaves},
    {ResetRoadLog, HashRoadLog},
    {ResetHoldings, HashHoldings},
    {ResetStock, HashStock},
    {ResetStatusPanel, HashStatusPanel},
    {ResetNews, HashNews},
    {ResetShop, HashShop},
    {ResetEquipBar, HashEquipBar},
};

}  // namespace

void ResetGame(ResetScope scope) {
    for (const GameModule& m : kGameModules) m.reset(scope);
}

void HashGame(StateHash& hash) {
    for (const GameModule& m : kGameModules) m.hash(hash);
}

void SetUpCampaign() {
    ResetGame(ResetScope::NewGame);
    CampaignRecord& c = Campaign;
    c.stepsPerFrame = 1;
    c.recruitFee = 30;
    c.recruitFeeStep = 30;
    c.equipSelection = -1;
    for (int slot = 0; slot < 14; ++slot) ShopShelf[slot] = -1;  // the stock schedule fills the recruit slot
    ClearTextSlots();
    c.phase = CampaignPhase::Running;
    LogPush("　"_sj, 0);

    c.gold = 700;
    Storehouse[MakeItemId(Weapon, 1)] = 1;  // ショートソード
    Storehouse[MakeItemId(Weapon, 2)] = 1;  // オノ
    Storehouse[MakeItemId(Armour, 0)] = 2;  // ローブ
    RunStockSchedule();
    PlaceInitialGuards();
}

void RunOpening() {
    if (Campaign.storyStage == 0 && Campaign.dayClock > 60) {
        ClearNews();
        std::snprintf(newsText, sizeof newsText, "%s", "　　　まおうぐんがせめてきた！　　　"_sj);
        ShowNews();
        Campaign.storyStage = 1;
        // The first of them is the named hero.
        SpawnUnit(-64, 0, KindHero, 0, 0, 1.0f);
        SpawnUnit(-64, 0, KindHero, 0, 0, 0);
        SpawnUnit(-64, 0, KindHero, 0, 0, 0);
    }
    if (Campaign.storyStage == 1 && Campaign.dayClock > 80) Campaign.storyStage = 2;
}
