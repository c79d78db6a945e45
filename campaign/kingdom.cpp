// The kingdom screen: the game itself. It sets up a new game when asked
// to, drives the road a number of field steps per frame, runs the audience
// at the throne and the shop, the end sequences and the news banner, and
// tells the scene machine when the game is over or the menu was asked for.
#include "campaign/kingdom.h"

#include <algorithm>

#include "battlefield/draw_units.h"
#include "battlefield/unit.h"
#include "battlefield/waves.h"
#include "campaign/audience.h"
#include "campaign/campaign.h"
#include "campaign/end_sequences.h"
#include "campaign/news.h"
#include "campaign/status_panel.h"
#include "platform/message_log.h"

namespace {

CampaignRecord& c = Campaign;

void RunningBody() {
    RunOpening();
    if (c.visitStage != Visit::Shop) {
        LogDraw(4, 140 + c.viewOffsetY, 1);
        LogDraw(4, 300 + c.viewOffsetY, 0);
        NewDayStep();
        StatusPanelStep();
        DayClockDisplay(4 - 1.15f * c.viewOffsetY, 4);
        if (!NewsBannerShown()) {
            c.waveTimer += c.stepsPerFrame;
            if (c.waveTimer >= c.waveInterval) {
                c.waveTimer = 0;
                c.waveInterval = WaveStep();
            }
        }
    }
    if (c.storyStage >= 2 && AudienceStep() == AudienceResult::ShopOpenedSkipRoad) return;

    // The road stands still while the shop or the equip bar is open and
    // while the view is still sliding back.
    if (c.visitStage == Visit::Shop || c.visitStage == Visit::EquipOpen) return;
    if (static_cast<int>(c.viewOffsetY) != 0) return;
    for (int i = 0; i < c.stepsPerFrame; ++i) {
        if (!NewsBannerShown()) RunFieldStep();
    }
    DrawUnits(StatusPanel.cameraX, c.viewOffsetY);
    if (!NewsBannerShown()) c.dayClock += c.stepsPerFrame;
}

}  // namespace

KingdomResult KingdomStep() {
    StatusPanel.cameraX = std::clamp(StatusPanel.cameraX, 0.0f, 480.0f);
    switch (c.phase) {
        case CampaignPhase::SetUp:
            SetUpCampaign();
            RunningBody();
            break;
        case CampaignPhase::Running: RunningBody(); break;
        case CampaignPhase::Defeat:
            if (DefeatSequenceStep()) return KingdomResult::DefeatEnded;
            break;
        case CampaignPhase::Victory:
            if (VictorySequenceStep()) return KingdomResult::VictoryEnded;
            break;
    }

    NewsBannerStep();
    if (c.visitStage != Visit::Shop && c.storyStage >= 2) {
        GoldDisplay(50 - 1.15f * c.viewOffsetY, 4);
        HeroCountDisplay(400 + 0.8f * c.viewOffsetY, 4 - 0.4f * c.viewOffsetY);
    }
    // Read after everything else, so the frame is complete when the menu opens.
    if (!NewsBannerShown() && MenuButton()) return KingdomResult::MenuClicked;
    return KingdomResult::Stay;
}
