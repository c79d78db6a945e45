// The screens the scene machine runs, one call per step while their scene
// is current. Each reports a result; only the scene machine changes Scene.
#pragma once

#include <cstdint>


struct StateHash;

// Title: the icon clicked this step (IconStart, IconOptions, IconStaff) or -1.
int32_t TitleStep();
inline constexpr float kTitleButtonsX = 152;  // start, options, staff in one row
inline constexpr float kTitleButtonsY = 224;
void DrawTitleParade();
void DrawTitleBars();

// Options: true when its back button was clicked.
bool OptionsStep();
// Pause menu: the row clicked this step.
enum class PauseMenuChoice : int32_t { None = 0, StartOver = 1, BackToTitle = 2, Continue = 3 };
PauseMenuChoice PauseMenuStep();
// Pause menu rows: start over, back to the title, continue; each the whole
// screen wide.
inline constexpr int kPauseMenuFirstRowY = 64;
inline constexpr int kPauseMenuRowPitch = 64;
inline constexpr int kPauseMenuRowHeight = 36;
inline constexpr float kOptionsBackX = 416;
inline constexpr float kOptionsBackY = 224;
// The language row, below the three switches (96, 144, 192).
inline constexpr int kOptionsLanguageY = 240;

// Ending and staff picture: true on the step their fade-out completes.
bool EndingStep();
// 0 prepare, 1 fading in, 2 waiting for a click, 3 fading out.
int32_t EndingStage();
bool StaffPictureStep();

// The screens' own small state, as the program starts and for the state hash.
void ResetTitleParade();
void HashTitleParade(StateHash& hash);
void ResetOptionsScreen();
void HashOptionsScreen(StateHash& hash);
void ResetEndingAndStaffPicture();
void HashEndingAndStaffPicture(StateHash& hash);
