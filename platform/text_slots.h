// Who writes which of the 22 text slots. Screens that are never shown
// together share slots: during a game the kingdom screen keeps its lines in
// 0 to 14 and the pause menu shown over it writes only 15 to 18, so the game
// resumes with its messages intact; the title, the options screen and the
// ending, shown only outside a game, use the low slots again.
#pragma once

enum TextSlotPlan : int {
    // The kingdom screen
    CastleLogSlot = 0,  // message line 0: the newest message, the one before in 2
    CastleLogPreviousSlot = 2,
    RoadLogSlot = 4,  // message line 1: the newest message, the one before in 6
    RoadLogPreviousSlot = 6,
    NewsSlot = 8,           // the news banner's line
    HeroCardNameSlot = 11,  // the hero card: name and level
    HeroCardTemperamentSlot = 12,
    EquipItemLineSlot = 13,  // the equip bar: the selected item's numbers
    EquipItemDescriptionSlot = 14,
    // The pause menu, over a game that goes on afterwards
    PauseMenuFirstRowSlot = 15,  // 15, 16, 17: start over, back to the title, continue
    PauseMenuTitleSlot = 18,
    // Outside a game
    TitleSubtitleSlot = 0,
    OptionsFirstSwitchSlot = 0,  // 0 to 5: each switch off, then on
    OptionsTitleSlot = 6,
    OptionsLanguageSlot = 7,  // the language row
    EndingFirstLineSlot = 0,  // 0 to 8: the ending's nine lines
    // Never written by the game (the tests compare texts through it).
    SpareTextSlot = 21,
};
