// The graphics device: a 960x640 ARGB framebuffer in memory, the frame
// bracket around every step, and the 17 texture slots every picture is cut
// from. Each slot is a 256x256 picture of ARGB words; the word 0 is fully
// transparent. Slots 11 to 15 start blank and receive the hero pictures.
#pragma once

#include <cstdint>

#include "platform/frame_rect.h"

inline constexpr int kTextureSlotCount = 17;
inline constexpr int kTextureSize = 256;

// The texture slots by what they hold; the files they are read from are in
// the table of LoadAllTextures (graphics.cpp), in the same order.
enum TextureSlot : int {
    SystemSlot = 0,             // texture/system.bmp: widgets, digits, frames, banners, coins
    ButtonSlot = 1,             // texture/button.bmp: the icon buttons
    BackdropSlot = 2,           // texture/bg.bmp: castle backdrop, clouds, places, the ending's landscape
    HallSlot = 3,               // texture/bg2.bmp: road strip, throne hall, the king, the merchant
    FirstGlyphSlot = 4,         // texture/uuefont00.bmp: glyphs 0..255
    SecondGlyphSlot = 5,        // texture/uuefont01.bmp: glyphs 256..511
    UnitSheetSlot = 6,          // texture/unit00.bmp: hero parts and item icons
    LogoSlot = 7,               // texture/logo.bmp
    MonsterSlot = 8,            // texture/enemy.bmp
    EffectSlot = 9,             // texture/effect.bmp: sparks, bolts, shots, the click ripple, fireworks
    LatinGlyphSlot = 10,        // texture/latin.bmp: the half-width Latin glyphs, read when English is first used
    FirstHeroPictureSlot = 11,  // 11 to 15 start blank and receive the heroes' own pictures
    LastHeroPictureSlot = 15,
    StaffSlot = 16,  // texture/staff.bmp
};

// Outline words painted by OutlineTexture / OutlineRect.
inline constexpr uint32_t kOutlineDark = 0xAA0F0505;
inline constexpr uint32_t kOutlineLight = 0x660F0505;

// A file larger than this on either side is refused before it is decoded.
inline constexpr int kMaxBitmapSide = 4096;

// Creates the framebuffer and the blank slots 11 to 15. Called once by the shell.
bool InitGraphics();

// Releases the slot, loads the bitmap into it and records the path. On
// failure the slot stays empty and a message names the file, the folder it
// was looked for in and why (missing, unreadable, not a bitmap): on
// standard error, and in a message box when there is a window.
void LoadTexture(const char* path, int slot);
// Every file slot; one message names all the pictures that failed.
void LoadAllTextures();

// Gives a slot a blank (fully transparent) picture that came from no file,
// as the hero slots 11 to 15 have. Tools and tests paint into it.
void MakeBlankTexture(int slot);

// The slot's 256x256 ARGB words, pixel (x, y) at y * 256 + x; nullptr for an
// empty slot or a slot number outside 0..16. Whoever locks a slot may
// change its pixels: the frame then takes every picture cut from it as
// changed (see platform/redraw.h).
uint32_t* LockTexturePixels(int slot);
void UnlockTexturePixels(int slot);

// The same pixels for reading only, as the rasteriser reads them.
const uint32_t* TexturePixels(int slot);
// Grows whenever the slot's pixels may have changed (locked, loaded,
// blanked, released); equal versions mean equal pixels.
uint32_t TextureVersion(int slot);

// Paints a one-pixel outline around every opaque figure of the slot:
// transparent pixels touching a figure at a side become kOutlineDark, at a
// corner only kOutlineLight.
void OutlineTexture(int slot);

// The same rule restricted to a rectangle of the slot (rows top to bottom,
// left to right inside the rectangle; neighbours anywhere in the 256x256).
void OutlineRect(int slot, int x, int y, int width, int height);

// Frame bracket: BeginFrame clears the framebuffer to opaque black;
// EndFrame shows the finished frame in the window, if there is one. With
// partial redraw on (platform/redraw.h) the frame's calls are kept instead
// and EndFrame clears and draws again only where they changed, then shows
// only that: the framebuffer holds the same pixels either way, but until
// EndFrame it still holds the last frame.
bool BeginFrame();
void EndFrame();

// Shows the last finished frame again, whole: for a window that was
// uncovered or resized while no step runs to show a new one.
void ShowLastFrame();

// There is no device to lose here; the shell calls ResetDevice when the
// window's drawing surface was lost. Reloads every file slot and recreates
// the blank slots 11 to 15 (the shell makes the system fonts again itself).
void NoteSurfaceLost();  // the shell was told the drawing surface is gone
bool DeviceNeedsReset();
void ResetDevice();
void ReleaseGraphics();

// A headless run that needs no pictures (a long soak) may leave the
// framebuffer alone: every drawing call then returns at once. Nothing the
// game decides depends on what was drawn, so the game plays the same.
// Painting is on unless a run turns it off; InitGraphics turns it on.
void SetFramePainting(bool on);
bool FramePainting();

// The finished (or current) frame, kScreenWidth * kScreenHeight ARGB words.
uint32_t* Framebuffer();

// Whether the slot holds a picture, and the file it came from ("" if none).
bool TextureLoaded(int slot);
const char* TextureFileName(int slot);
