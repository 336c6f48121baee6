// Needs SDL2 (renderer) and SDL2_image (loading pictures).
#include "frontends/sdl/painter.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace frontends {
namespace {

Uint8 Channel(float value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

SDL_FRect ToSdl(const Letterbox::WindowRect& r) {
    return SDL_FRect{r.x, r.y, r.w, r.h};
}

}  // namespace

PictureCache::~PictureCache() {
    for (auto& [path, texture] : textures_)
        if (texture) SDL_DestroyTexture(texture);
}

SDL_Texture* PictureCache::Get(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    SDL_Texture* texture = nullptr;
    auto file = resources_.Locate(path, platform::ResourceKind::Picture);
    if (!file) {
        std::cerr << "gridfighter: picture '" << path << "' is not in the assets folder; it is not drawn\n";
    } else {
        texture = IMG_LoadTexture(renderer_, file->c_str());
        if (!texture)
            std::cerr << "gridfighter: cannot load the picture " << file->string() << ": " << IMG_GetError()
                      << "\n";
        else
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    textures_.emplace(path, texture);
    return texture;
}

void Painter::Draw(const std::vector<platform::DrawItem>& items, const Letterbox& box) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect clip{static_cast<int>(std::lround(box.left)), static_cast<int>(std::lround(box.top)),
                  static_cast<int>(std::lround(box.width)), static_cast<int>(std::lround(box.height))};
    SDL_RenderSetClipRect(renderer_, &clip);
    for (const auto& item : items) {
        if (item.color.a <= 0.0f) continue;  // fading effects go below zero and stay invisible
        if (item.kind == platform::DrawItem::Picture)
            DrawPicture(item, box);
        else if (item.text)
            DrawText(*item.text, item.rect, item.color, box);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Painter::DrawPicture(const platform::DrawItem& item, const Letterbox& box) {
    SDL_FRect dest = ToSdl(box.ToWindow(item.rect));
    if (dest.w <= 0 || dest.h <= 0) return;
    if (!item.picture || item.picture->empty()) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, Channel(item.color.r), Channel(item.color.g), Channel(item.color.b),
                               Channel(item.color.a));
        SDL_RenderFillRectF(renderer_, &dest);
        return;
    }
    SDL_Texture* texture = pictures_.Get(*item.picture);
    if (!texture) return;
    SDL_SetTextureColorMod(texture, Channel(item.color.r), Channel(item.color.g), Channel(item.color.b));
    SDL_SetTextureAlphaMod(texture, Channel(item.color.a));
    SDL_RenderCopyF(renderer_, texture, nullptr, &dest);
}

void Painter::DrawText(const platform::Text& text, const platform::Rect& rect, platform::Color color,
                       const Letterbox& box) {
    Letterbox::WindowRect area = box.ToWindow(rect);
    // The size scales with the node, like the other widgets; the text is rendered at the window's resolution.
    float node_scale = rect.h > 0 && text.size.y > 0 ? rect.h / text.size.y : 1.0f;
    int pixel_size =
        static_cast<int>(std::lround(static_cast<float>(text.font_size) * node_scale * box.scale));
    if (pixel_size < 1) return;
    int wrap = static_cast<int>(std::floor(area.w));
    const TextCache::Entry* entry = texts_.Get(text.text, pixel_size, text.bold, wrap, text.align);
    if (!entry || !entry->texture) return;
    float w = static_cast<float>(entry->width), h = static_cast<float>(entry->height);
    float x = text.align == platform::TextAlign::Left    ? area.x
              : text.align == platform::TextAlign::Right ? area.x + area.w - w
                                                         : area.x + (area.w - w) / 2;
    float y = area.y + (area.h - h) / 2;
    // Whole pixels keep the glyphs sharp.
    SDL_FRect dest{std::round(x), std::round(y), w, h};
    SDL_SetTextureColorMod(entry->texture, Channel(color.r), Channel(color.g), Channel(color.b));
    SDL_SetTextureAlphaMod(entry->texture, Channel(color.a));
    SDL_RenderCopyF(renderer_, entry->texture, nullptr, &dest);
}

void Painter::DrawBanner(std::string_view text, const Letterbox& box, float alpha) {
    if (text.empty() || alpha <= 0) return;
    int pixel_size = std::max(1, static_cast<int>(std::lround(16 * box.scale)));
    int wrap = static_cast<int>(box.width - 24 * box.scale);
    const TextCache::Entry* entry = texts_.Get(text, pixel_size, false, wrap, platform::TextAlign::Center);
    if (!entry || !entry->texture) return;
    float pad = 8 * box.scale;
    float h = static_cast<float>(entry->height) + 2 * pad;
    SDL_FRect strip{box.left, box.top, box.width, h};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 20, 20, 20, Channel(0.85f * alpha));
    SDL_RenderFillRectF(renderer_, &strip);
    SDL_FRect dest{std::round(box.left + (box.width - static_cast<float>(entry->width)) / 2),
                   std::round(box.top + pad), static_cast<float>(entry->width),
                   static_cast<float>(entry->height)};
    SDL_SetTextureColorMod(entry->texture, 255, 236, 160);
    SDL_SetTextureAlphaMod(entry->texture, Channel(alpha));
    SDL_RenderCopyF(renderer_, entry->texture, nullptr, &dest);
}

}  // namespace frontends
