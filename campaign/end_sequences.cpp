/*
 * Plays the closing scene of a lost or won game, one frame per call. While the phase is Defeat or
 * Victory, KingdomStep calls the matching function, which redraws the kingdom and then advances by
 * Campaign.endStage: stage 0 sets the starting values, stage 1 moves the banner while the road
 * runs on, and stage 2 waits for a click. The defeat adds a fade as stage 3. Both end in Finish,
 * which clears the shared fields so that the next ending starts at stage 0.
 */
#include "campaign/end_sequences.h"

#include <algorithm>

#include "battlefield/draw_units.h"
#include "campaign/campaign.h"
#include "campaign/status_panel.h"
#include "platform/frame_counter.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/message_log.h"
#include "platform/sjis.h"
#include "platform/sprite.h"
#include "platform/widgets.h"

namespace {

CampaignRecord& c = Campaign;

// What both sequences draw first, every frame.
void DrawTheKingdom(KingPose pose) {
    // Set before StatusPanelStep, which draws and times the king by this value.
    c.kingPose = pose;
    NewDayStep();
    StatusPanelStep();
    DrawUnits(StatusPanel.cameraX, c.viewOffsetY);
    LogDraw(4, 140 + c.viewOffsetY, 1);
    LogDraw(4, 300 + c.viewOffsetY, 0);
}

void DrawDefeatBanner(float y, uint32_t colour) {
    DrawSprite(112, y, 2, 2, 0, SystemSlot, colour, 128, 96, 128, 64, kBlendNormal, 0);
}

void DrawVictoryBanner(float zoom, float rotation) {
    DrawSprite(0, 32, zoom, zoom, rotation, SystemSlot, 0xFFFFFFFF, 0, 96, 128, 64, kBlendNormal, 0);
}

// Back to SetUp, so the next kingdom step starts a fresh game.
void Finish() {
    c.bannerZoom = 0;
    c.bannerRotation = 0;
    c.endTimer = 0;
    c.endStage = 0;
    c.visitStage = Visit::Idle;
    c.visitTimer = 0;
    c.phase = CampaignPhase::SetUp;
}

}  // namespace

bool DefeatSequenceStep() {
    DrawTheKingdom(KingDefeated);
    float& height = c.bannerRotation;
    float& speed = c.bannerZoom;
    if (c.endStage == 0) {
        c.endTimer = 0;
        speed = 0;
        height = 240;
        c.endStage = 1;
    }
    switch (c.endStage) {
        case 1:  // the banner drops and bounces while the road moves on
            c.viewOffsetY = std::max(c.viewOffsetY - 20, 0.0f);
            RunFieldStep();
            // The first fall takes 49 frames: speed reaches -9.8, height drops from 4.8 to below 0
            // and is set to 0, and the rebound starts at 5.88. Each bounce keeps 60% of the speed,
            // and the first rebound below 0.1 ends the motion.
            speed -= 0.2f;
            height += speed;
            if (height <= 0) {
                height = 0;
                speed = -0.6f * speed;
                if (speed < 0.1f) {  // at rest
                    LogPush("　"_sj, 1);
                    LogPush("　"_sj, 1);
                    LogPush("とうとうわがくにはモンスターによって"_sj, 0);
                    LogPush("しんりゃくされてしまいました！！"_sj, 0);
                    c.endStage = 2;
                }
            }
            DrawDefeatBanner(64 - height, 0xFFFFFFFF);
            break;
        case 2:
            c.endTimer += 1;
            // endTimer is still 0 when this stage begins, so a release first counts on its 31st
            // frame.
            if (c.endTimer > kEndClickGuard && GetPointerState().released) {
                c.endStage = 3;
                c.endTimer = 255;
            }
            DrawDefeatBanner(64, 0xFFFFFFFF);
            break;
        case 3: {
            // The timer now serves as the banner's colour and alpha: 255 becomes 203, then 161,
            // and so on down to 0.
            c.endTimer = std::max(0, static_cast<int32_t>(0.8f * c.endTimer) - 1);
            if (Fade(10, 10, 10, 10, false)) {
                Finish();
                return true;
            }
            const uint32_t t = static_cast<uint32_t>(c.endTimer);
            DrawDefeatBanner(64, Argb(t, t, t, t));  // fades with the screen
            break;
        }
        default: c.endStage = 0; break;
    }
    return false;
}

bool VictorySequenceStep() {
    DrawTheKingdom(KingVictorious);
    float& rotation = c.bannerRotation;
    float& zoom = c.bannerZoom;
    if (c.endStage == 0) {
        c.endTimer = 0;
        zoom = 12;
        rotation = 28;
        c.endStage = 1;
    }
    switch (c.endStage) {
        case 1:  // the banner spins in while the road takes one step a frame
            c.viewOffsetY = std::max(c.viewOffsetY - 20, 0.0f);
            RunFieldStep();
            // From 12, the zoom passes 2 on the 89th frame, when the rotation has shrunk from 28
            // to about 0.3.
            zoom *= 0.98f;
            rotation *= 0.95f;
            if (zoom <= 2) {
                LogPush("　"_sj, 1);
                LogPush("おうさまのかつやくによりへいわはまもられた！"_sj, 0);
                LogPush("　"_sj, 0);
                zoom = 2;
                c.endStage = 2;
            }
            DrawVictoryBanner(zoom, rotation);
            break;
        case 2:
            // The banner trembles for 30 frames, two counts up and two down, so full groups of
            // four cancel out.
            if (c.endTimer < kEndClickGuard) rotation += (FrameCounter / 2) % 2 == 0 ? 0.03f : -0.03f;
            c.endTimer += 1;
            if (c.endTimer > kEndClickGuard && GetPointerState().released) {
                zoom = 0;
                rotation = 0;
                Finish();
                return true;
            }
            DrawVictoryBanner(2, rotation);
            break;
        default: c.endStage = 0; break;
    }
    return false;
}
