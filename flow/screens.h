// The screens the scene machine runs, one call per step while their scene
// is current. Each reports a result; only the scene machine changes Scene.
#pragma once

#include <cstdint>

// Title: the icon clicked this step (IconStart, IconOptions, IconStaff) or -1.
int32_t TitleStep();
void DrawTitleParade();
void DrawTitleBars();

// Options: true when its back button was clicked.
bool OptionsStep();
// Pause menu: 0 nothing, 1 start over, 2 back to the title, 3 continue.
int32_t PauseMenuStep();

// Ending and staff picture: true on the step their fade-out completes.
bool EndingStep();
bool StaffPictureStep();
