// Screens that have not been built yet: each gives the result of a screen
// that is shown and never clicked. Each is replaced when its screen lands.
#include "flow/screens.h"

int32_t TitleStep() { return -1; }
void DrawTitleParade() {}
void DrawTitleBars() {}
bool OptionsStep() { return false; }
int32_t PauseMenuStep() { return 0; }
bool EndingStep() { return false; }
bool StaffPictureStep() { return false; }
