/*
 * Draws a list of sprite calls with SDL's software renderer into a surface in memory, whose pixels
 * can then be read back. The renderer must be started before textures are taken, and textures
 * taken before a frame shows any sprite. The textures are copies, so later changes to a slot show
 * only once they are taken again.
 */
#include "tools/perf/sdl_replay.h"

#include <SDL.h>

#include <cmath>

#include "platform/graphics.h"

namespace {

SDL_Surface* surface = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* textures[kTextureSlotCount] = {};

void DropTextures() {
    for (SDL_Texture*& t : textures) {
        if (t) SDL_DestroyTexture(t);
        t = nullptr;
    }
}

}  // namespace

// Rotated and darkening sprites are refused, as are empty source rectangles; SdlReplayFrame skips
// the same calls.
bool SdlCanReplay(const SpriteCall& call) {
    return call.angle == 0 && call.blend != kBlendDarken && call.srcW > 0 && call.srcH > 0;
}

bool SdlReplayStart() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kScreenWidth, kScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    renderer = SDL_CreateSoftwareRenderer(surface);
    return renderer != nullptr;
}

void SdlReplayStop() {
    // Textures go before their renderer, and the renderer before the surface it draws into. Null
    // checks let this follow a start that failed halfway.
    DropTextures();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
    renderer = nullptr;
    surface = nullptr;
}

bool SdlReplayTakeTextures() {
    DropTextures();
    for (int slot = 0; slot < kTextureSlotCount; ++slot) {
        const uint32_t* pixels = LockTexturePixels(slot);
        if (!pixels) continue;
        textures[slot] = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kTextureSize,
                                           kTextureSize);
        if (!textures[slot]) return false;
        SDL_UpdateTexture(textures[slot], nullptr, pixels, kTextureSize * 4);
        UnlockTexturePixels(slot);
    }
    return true;
}

void SdlReplayFrame(const SpriteCall* calls, int count) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < count; ++i) {
        const SpriteCall& c = calls[i];
        SDL_Texture* texture = c.slot >= 0 && c.slot < kTextureSlotCount ? textures[c.slot] : nullptr;
        if (!texture || !SdlCanReplay(c)) continue;
        SDL_SetTextureBlendMode(texture, c.blend == kBlendAdd ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, c.filter ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        // The colour is packed as ARGB: 0x80FF0000 tints red at alpha 128.
        SDL_SetTextureColorMod(texture, (c.colour >> 16) & 0xFF, (c.colour >> 8) & 0xFF, c.colour & 0xFF);
        SDL_SetTextureAlphaMod(texture, c.colour >> 24);
        // The same screen rectangle DrawSprite covers: a negative scale
        // mirrors the picture about its far edge.
        const float w = 2 * c.srcW * c.scaleX, h = 2 * c.srcH * c.scaleY;
        const SDL_Rect src{c.srcX, c.srcY, c.srcW, c.srcH};
        // With x 100, srcW 16 and scaleX -1, w is -32, so the rectangle starts at 168, is 32 wide
        // and is flipped.
        const SDL_FRect dst{2 * c.x + (w < 0 ? w : 0), 2 * c.y + (h < 0 ? h : 0), std::fabs(w), std::fabs(h)};
        const int flip = (w < 0 ? SDL_FLIP_HORIZONTAL : 0) | (h < 0 ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyExF(renderer, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
    // SDL may batch its draws, so the surface is sure to hold the whole frame only after this.
    SDL_RenderFlush(renderer);
}

const uint32_t* SdlReplayPixels() { return surface ? static_cast<const uint32_t*>(surface->pixels) : nullptr; }
