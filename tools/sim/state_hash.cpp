#include "tools/sim/state_hash.h"

#include "battlefield/field.h"
#include "battlefield/locations.h"
#include "battlefield/road_log.h"
#include "battlefield/unit.h"
#include "battlefield/waves.h"
#include "campaign/campaign.h"
#include "campaign/news.h"
#include "platform/buttons.h"
#include "flow/scene.h"
#include "flow/screens.h"
#include "items/catalogue.h"
#include "campaign/equip_bar.h"
#include "campaign/shop.h"
#include "campaign/status_panel.h"
#include "items/stock.h"
#include "platform/input.h"
#include "platform/message_log.h"
#include "platform/random.h"
#include "platform/state_hash.h"
#include "platform/text.h"
#include "platform/widgets.h"

namespace {

void HashCampaign(StateHash& h, const CampaignRecord& c) {
    h.Ints({static_cast<int32_t>(c.phase), c.gold, c.storyStage, c.dayClock,
                      c.stepsPerFrame, c.waveTimer, c.waveInterval, c.recruitFee,
                      c.recruitFeeStep, Units.heroSerial, c.equipSelection});
    h.Float(c.viewOffsetY);
    h.Ints({static_cast<int32_t>(c.VisitStage), c.visitTimer, static_cast<int32_t>(c.savedVisitStage), c.kingPose,
                      c.kingPoseTimer, c.EndStage, c.endTimer});
    h.Float(c.endHeight);
    h.Float(c.endSpeed);
}

void HashLocation(StateHash& h, const Location& l) {
    h.Int(l.x);
    h.Bytes(l.name, sizeof l.name);
    h.Int(l.state);
    h.Int(l.income);
    h.Int(l.icon);
}

void HashInts(StateHash& h, const int32_t* values, int count) {
    for (int i = 0; i < count; ++i) h.Int(values[i]);
}

void HashBattlefield(StateHash& h) {
    for (const Unit& u : UnitPool) HashUnit(h, u);
    HashInts(h, WaitingQueue, kWaitingQueueSize);
    h.Bytes(NameUsed, sizeof NameUsed);
    h.Int(Units.PersonalityCursor);
    h.Float(StatusPanel.cameraX);
    for (const Location& l : Locations) HashLocation(h, l);
    h.Int(Waves.WaveRow);
    h.Int(Waves.WaveCount);
    h.Float(Field.FrontHeroX);
    h.Int(Field.FrontHeroSlot);
    h.Float(Field.FrontMonsterX);
    h.Int(Field.FrontMonsterSlot);
    h.Float(Field.PrevFrontMonsterX);
    h.Int(0);  // the walking-hero count of old, always 0; this list is rebuilt by module next
    HashUnit(h, Champion);
    h.Bytes(RoadLine, sizeof RoadLine);
}

void HashItemsAndScreens(StateHash& h) {
    HashInts(h, Storehouse, kItemCount);
    HashInts(h, ShopShelf, kShopShelfSize);
    h.Int(Stock.stockIndex);
    h.Int(Stock.stockPlaced);
    h.Int(Shop.stage);
    h.Int(Shop.selectedSlot);
    h.Ints({EquipBar.step, EquipBar.selected, EquipBar.shownCount, EquipBar.alpha});
    h.Float(EquipBar.scroll);
    h.Float(EquipBar.scrollSpeed);
    h.Float(EquipBar.previousPointerX);
    h.Float(StatusPanel.cloudX);
    h.Int(StatusPanel.dayPhase);
    h.Int(StatusPanel.paydayTimer);
    HashNews(h);
    HashTitleParade(h);
    HashOptionsScreen(h);
    HashEndingAndStaffPicture(h);
}

void HashFlowAndPlatform(StateHash& h) {
    h.Int(FrameCounter);
    h.Int(static_cast<int32_t>(Scene));
    h.Int(SceneStage);
    h.Int(SceneTimer);
    HashSceneMachine(h);
    h.Int(OptionFlags.sound);
    h.Int(OptionFlags.news);
    h.Int(OptionFlags.briefLog);
    h.Float(ClickRipple.x);
    h.Float(ClickRipple.y);
    h.Float(ClickRipple.time);
    HashInts(h, ButtonList.entries, kButtonListSize);
    h.Int(ButtonList.count);
    h.Int(RandomSeedState());
    for (const auto& slot : TextSlots) HashInts(h, slot, kTextSlotWords);
    for (const MessageLogLine& l : MessageLog) {
        h.Float(l.timer);
        h.Float(l.scroll);
        h.Ints({l.currentSlot, l.previousSlot, l.r, l.g, l.b});
    }
    HashFadeCounter(h);
    HashPointerInput(h);
}

}  // namespace

uint64_t GameStateHash() {
    StateHash h;
    HashCampaign(h, Campaign);
    HashBattlefield(h);
    HashItemsAndScreens(h);
    HashFlowAndPlatform(h);
    return h.value;
}
