// Drawing the road: every unit at its place, a hero from its own picture
// (painted again first whenever its gear has changed), with hit-point bars
// over the units that were just hit.
#pragma once

// cameraX: the road's scroll position; viewOffsetY: how far the whole road
// view is shifted up (0 normally, down to -160 while the equip bar is open).
void DrawUnits(float cameraX, float viewOffsetY);
