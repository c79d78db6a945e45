/*
 * Owns the single campaign record, which the audience code also changes through a reference. Each
 * field step's report is turned into progress here: defeat, the next story stage with its news, or
 * victory. The rest resets that record, feeds it to a state hash and names its enum values.
 */
#include "campaign/campaign.h"

#include <cstdio>

#include "battlefield/field.h"
#include "campaign/news.h"
#include "platform/sjis.h"
#include "platform/state_hash.h"

CampaignRecord Campaign;

namespace {

void ShowVillageNews() {
    ClearNews();
    std::snprintf(newsText, sizeof newsText, "%s", "　　むらのモンスターをたおした！　　"_sj);
    ShowNews();
}

}  // namespace

void RunFieldStep() {
    const FieldReport report = FieldStep();
    CampaignRecord& c = Campaign;
    // Victory is tested last, so a step that reports both ends in Victory.
    if (report.castleEntered) c.phase = CampaignPhase::Defeat;
    // The story moves on when a village guard is seen beaten, west first.
    if (c.storyStage == 2 && report.westGuardDown) {
        c.storyStage = 3;
        ShowVillageNews();
        if (report.eastGuardDownAfterWest) {
            c.storyStage = 4;
            ShowVillageNews();
        }
    } else if (c.storyStage == 3 && report.eastGuardDown) {
        c.storyStage = 4;
        ShowVillageNews();
    }
    if (report.demonKingBeaten) {
        c.stepsPerFrame = 0;
        c.phase = CampaignPhase::Victory;
    }
}

// The scope is ignored: gold, story and visit state all return to their defaults.
void ResetCampaign(ResetScope) { Campaign = CampaignRecord{}; }

void HashCampaign(StateHash& h) {
    // A field added to the record stays out of the hash until it is listed here.
    const CampaignRecord& c = Campaign;
    h.Ints({static_cast<int32_t>(c.phase), c.gold, c.storyStage, c.dayClock, c.stepsPerFrame, c.waveTimer,
            c.waveInterval, c.recruitFee, c.recruitFeeStep, c.equipSelection});
    h.Float(c.viewOffsetY);
    h.Ints({static_cast<int32_t>(c.visitStage), c.visitTimer, static_cast<int32_t>(c.savedVisitStage), c.kingPose,
            c.kingPoseTimer, c.endStage, c.endTimer});
    h.Floats({c.bannerRotation, c.bannerZoom});
}

const char* CampaignPhaseName(CampaignPhase phase) {
    switch (phase) {
        case CampaignPhase::SetUp: return "SetUp";
        case CampaignPhase::Running: return "Running";
        case CampaignPhase::Defeat: return "Defeat";
        case CampaignPhase::Victory: return "Victory";
    }
    // Reached only by a value outside the named phases.
    return "SetUp";
}

const char* VisitStageName(Visit stage) {
    switch (stage) {
        case Visit::Idle: return "Idle";
        case Visit::WalkIn: return "WalkIn";
        case Visit::Audience: return "Audience";
        case Visit::WalkOut: return "WalkOut";
        case Visit::EquipOpen: return "EquipOpen";
        case Visit::EquipClose: return "EquipClose";
        case Visit::Shop: return "Shop";
        case Visit::EquipCloseThenLeave: return "EquipCloseThenLeave";
    }
    return "Idle";
}
