#include <cstdio>

#include "battlefield/field.h"
#include "battlefield/locations.h"
#include "battlefield/unit.h"
#include "battlefield/waves.h"
#include "campaign/campaign.h"
#include "campaign/news.h"
#include "campaign/status_panel.h"
#include "items/catalogue.h"
#include "items/stock.h"
#include "platform/message_log.h"
#include "platform/sjis.h"
#include "platform/text.h"

namespace {

void ClearNameUsed() {
    for (uint8_t& used : NameUsed) used = 0;
}

}  // namespace

void SetUpCampaign() {
    CampaignRecord& c = Campaign;
    c.endSpeed = 0;
    c.endHeight = 0;
    c.endTimer = 0;
    c.EndStage = 0;
    c.visitTimer = 0;
    c.VisitStage = Visit::Idle;

    c.viewOffsetY = 0;
    Field.FrontHeroX = -32;
    Field.FrontMonsterX = 512;
    Field.demonKingBeaten = false;
    Waves.WaveRow = 0;
    Waves.WaveCount = 0;
    c.storyStage = 0;
    c.stepsPerFrame = 1;
    c.equipSelection = -1;
    stockIndex = 0;
    stockPlaced = 0;
    Units.heroSerial = 0;
    c.recruitFee = 30;
    c.recruitFeeStep = 30;
    c.waveInterval = 0;  // so the wave schedule runs on the first running frame
    c.waveTimer = 0;
    c.dayClock = 0;
    dayPhase = 0;
    Field.FrontHeroSlot = -1;
    Field.FrontMonsterSlot = -1;
    Units.PersonalityCursor = 0;
    c.kingPose = 0;
    c.kingPoseTimer = 0;

    for (int slot = 0; slot < 14; ++slot) ShopShelf[slot] = -1;  // the recruit slot is left alone
    ClearNameUsed();
    ClearTextSlots();
    QueueClear();
    ClearUnits();
    c.phase = CampaignPhase::Running;
    LogPush("　"_sj, 0);
    ResetLocations();

    for (int32_t& count : Storehouse) count = 0;
    c.gold = 700;
    Storehouse[MakeItemId(Weapon, 1)] = 1;  // ショートソード
    Storehouse[MakeItemId(Weapon, 2)] = 1;  // オノ
    Storehouse[MakeItemId(Armour, 0)] = 2;  // ローブ
    RunStockSchedule();

    ClearNameUsed();
    c.storyStage = 0;
    PlaceInitialGuards();
}

void RunOpening() {
    if (Campaign.storyStage == 0 && Campaign.dayClock > 60) {
        ClearNews();
        std::snprintf(newsText, sizeof newsText, "%s", "　　　まおうぐんがせめてきた！　　　"_sj);
        ShowNews();
        Campaign.storyStage = 1;
        // The first of them is the named hero.
        SpawnUnit(-64, 0, KindHero, 0, 0, 0, 1.0f);
        SpawnUnit(-64, 0, KindHero, 0, 0, 0, 0);
        SpawnUnit(-64, 0, KindHero, 0, 0, 0, 0);
    }
    if (Campaign.storyStage == 1 && Campaign.dayClock > 80) Campaign.storyStage = 2;
}
