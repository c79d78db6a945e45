/* The Ogg Vorbis decoder of the rendered music (music_rendered.cpp):
   stb_vorbis as Debian's libstb-dev ships it, compiled here because the
   browser build cannot link the system's library. */
#include <stb/stb_vorbis.h>
