// Two small full-screen menus: the pause menu of a running game and the
// options screen of the title, with its three switches.
#include "flow/scene.h"
#include "flow/screens.h"
#include "platform/buttons.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/language.h"
#include "platform/sjis.h"
#include "platform/sprite.h"
#include "platform/state_hash.h"
#include "platform/text.h"
#include "platform/text_slots.h"
#include "platform/widgets.h"

namespace {

int32_t optionsStage = 0;  // 0: texts not yet prepared; 1 shown

}  // namespace

PauseMenuChoice PauseMenuStep() {
    TextToSlot(PauseMenuFirstRowSlot + 0, "さいしょからやりなおす"_sj);
    TextToSlot(PauseMenuFirstRowSlot + 1, "タイトルにもどる"_sj);
    TextToSlot(PauseMenuFirstRowSlot + 2, "ゲームをつづける"_sj);
    TextToSlot(PauseMenuTitleSlot, "メニューッ！"_sj);
    // The king, huge and dark, four times over.
    for (int a = 0; a < 4; ++a) {
        const uint32_t grey = static_cast<uint32_t>(20 * (a + 1));
        DrawSprite(60.0f - 20 * a, -160, 16, 16, 0, HallSlot, Argb(255, grey, grey, grey), 0, 224, 32, 32,
                   kBlendNormal, 0);
    }
    DrawTextSlot(16, 16, 2, 2, 0, PauseMenuTitleSlot, 255, 255, 255, 255, 0, 0);
    const PointerStateRecord& p = GetPointerState();
    for (int i = 0; i < 3; ++i) {
        const int y = kPauseMenuFirstRowY + kPauseMenuRowPitch * i;
        FillRect(0, y, 480, kPauseMenuRowHeight, 10, 150, 150, 100, 0);
        DrawTextSlot(96, static_cast<float>(y), 2, 2, 0, PauseMenuFirstRowSlot + i, 255, 255, 255, 255, 0, 0);
        // A row reacts to the whole screen width.
        if (p.released && y < p.y && p.y < y + kPauseMenuRowHeight) return static_cast<PauseMenuChoice>(i + 1);
    }
    return PauseMenuChoice::None;
}

bool OptionsStep() {
    if (optionsStage == 0) {
        ClearTextSlots();
        constexpr int s = OptionsFirstSwitchSlot;
        TextToSlot(OptionsTitleSlot, "オプショーン！"_sj);
        TextToSlot(s + 0, "サウンド：　ＯＦＦ"_sj);
        TextToSlot(s + 1, "サウンド：　　ＯＮ"_sj);
        TextToSlot(s + 2, "ニュース：　ＯＦＦ"_sj);
        TextToSlot(s + 3, "ニュース：　　ＯＮ"_sj);
        TextToSlot(s + 4, "ログ：ごちゃごちゃ"_sj);
        TextToSlot(s + 5, "ログ：　　あっさり"_sj);
        // The language row names the language in use, in that language.
        TextToSlot(OptionsLanguageSlot, "ことば：にほんご"_sj);
        optionsStage = 1;
    }
    DrawTextSlot(16, 48, 2, 2, 0, OptionsTitleSlot, 255, 255, 255, 255, 0, 0);
    uint8_t* switches[3] = {&OptionFlags.sound, &OptionFlags.news, &OptionFlags.briefLog};
    const PointerStateRecord& p = GetPointerState();
    for (int b = 0; b < 3; ++b) {
        const int y = 96 + 48 * b;
        uint8_t& f = *switches[b];
        if (f == 1) FillRect(64, y, 256, 36, 255, 255, 10, 200, 0);
        else FillRect(64, y, 256, 36, 10, 150, 150, 100, 0);
        DrawTextSlot(72, static_cast<float>(y + 2), 2, 2, 0, OptionsFirstSwitchSlot + 2 * b + f, 255, 255, 255, 255,
                     0, 0);
        // The switch flips on every step whose press flag is set: a long
        // press flips it back and forth. What is drawn shows the old value.
        if (p.pressed && 64 < p.x && p.x < 320 && y < p.y && p.y < y + 36) f = static_cast<uint8_t>(1 - f);
    }
    // Below the three switches, the language: a click (not a press, which
    // repeats while held) switches at once, and the screen's texts are
    // prepared again in the other language on the next step.
    FillRect(64, kOptionsLanguageY, 256, 36, 10, 150, 150, 100, 0);
    DrawTextSlot(72, static_cast<float>(kOptionsLanguageY + 2), 2, 2, 0, OptionsLanguageSlot, 255, 255, 255, 255, 0, 0);
    if (p.released && 64 < p.x && p.x < 320 && kOptionsLanguageY < p.y && p.y < kOptionsLanguageY + 36) {
        SetLanguage(CurrentLanguage() == Language::Japanese ? Language::English : Language::Japanese);
        optionsStage = 0;
    }
    if (IconButton(kOptionsBackX, kOptionsBackY, IconBack)) {
        optionsStage = 0;
        return true;
    }
    return false;
}

void ResetOptionsScreen() { optionsStage = 0; }

void HashOptionsScreen(StateHash& hash) { hash.Int(optionsStage); }
