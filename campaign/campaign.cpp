#include "campaign/campaign.h"

CampaignRecord Campaign;

const char* CampaignPhaseName(CampaignPhase phase) {
    switch (phase) {
        case CampaignPhase::SetUp: return "SetUp";
        case CampaignPhase::Running: return "Running";
        case CampaignPhase::Defeat: return "Defeat";
        case CampaignPhase::Victory: return "Victory";
    }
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
