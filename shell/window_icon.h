#pragma once

struct SDL_Surface;

// The window's icon: the king's crown, drawn here as a small pixel grid.
SDL_Surface* CreateWindowIcon();
