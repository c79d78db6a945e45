#pragma once

struct SDL_Surface;

// The king's crown, drawn here as a 16x16 pixel grid, at `size` pixels (a
// multiple of 16: every grid cell becomes a square of whole pixels).
// Null when the size is not such a multiple or SDL has no memory.
SDL_Surface* CreateCrownIcon(int size);

// The window's icon: the crown at 32x32.
SDL_Surface* CreateWindowIcon();
