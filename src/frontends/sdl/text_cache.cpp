/*
 * Turns text into textures with SDL2_ttf and keeps them in an ordered map owned by the cache.
 * OpenFonts has to open the regular face before Get returns anything but null. Get reduces a
 * request to a key, calls Render on a miss and stamps the entry with the current frame. EndFrame
 * advances that frame count and sweeps out stale entries, so a pointer from Get should not be held
 * across it.
 */
#include "frontends/sdl/text_cache.h"

#include <algorithm>
#include <string>

namespace frontends {
namespace {

// Entries unused for this many frames (about four seconds) are let go; the sweep runs every 64 frames.
constexpr std::uint64_t kIdleFrames = 240;
constexpr std::uint64_t kSweepEvery = 64;

}  // namespace

// Has to run while the renderer and SDL2_ttf are still up, as the textures and fonts belong to
// them.
TextCache::~TextCache() {
    for (auto& [key, entry] : entries_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    if (bold_) TTF_CloseFont(bold_);
    if (regular_) TTF_CloseFont(regular_);
}

std::string TextCache::OpenFonts(const FontFiles& files) {
    // The size is provisional: Render sets the real one before each text.
    regular_ = TTF_OpenFont(files.regular.c_str(), 24);
    if (!regular_) return "cannot open the font " + files.regular + ": " + TTF_GetError();
    // Two syllables serve as a sample for the whole script.
    if (!TTF_GlyphIsProvided32(regular_, 0xAC00) || !TTF_GlyphIsProvided32(regular_, 0xD55C))
        return "the font " + files.regular +
               " has no Hangul (install the Debian package fonts-nanum, or set GRIDFIGHTER_FONT to a Korean "
               "font)";
    if (!files.bold.empty()) bold_ = TTF_OpenFont(files.bold.c_str(), 24);  // without it: emboldened regular
    return "";
}

const TextCache::Entry* TextCache::Get(std::string_view text, int pixel_size, bool bold, int wrap_width,
                                       platform::TextAlign align, SDL_Color color) {
    if (text.empty() || !regular_) return nullptr;
    // Alpha is left out, so a fading text keeps one entry. Red 255, green 128, blue 0 pack to
    // 0xFF8000.
    Uint32 rgb = (Uint32{color.r} << 16) | (Uint32{color.g} << 8) | Uint32{color.b};
    // Out-of-range requests share an entry with the nearest valid one: size 0 becomes 1, wrap -5
    // becomes 0. The view borrows the caller's text, so a stored key needs its own copy.
    KeyView view{std::clamp(pixel_size, 1, 1000),
                 std::max(wrap_width, 0),
                 bold ? 1 : 0,
                 static_cast<int>(align),
                 rgb,
                 text};
    auto it = entries_.find(view);
    if (it == entries_.end()) {
        Entry entry = Render(view);
        // A failed render is stored too, with a null texture, and is not tried again until it has
        // been swept out.
        it = entries_.emplace(Key{view.size, view.wrap, view.bold, view.align, rgb, std::string(text)}, entry)
                 .first;
    }
    it->second.last_used = frame_;
    return &it->second;
}

TextCache::Entry TextCache::Render(const KeyView& key) {
    Entry entry;
    TTF_Font* font = key.bold && bold_ ? bold_ : regular_;
    bool embolden = key.bold && !bold_;
    // Size, style and alignment live in the shared font, so each render sets all three again.
    TTF_SetFontSize(font, key.size);
    TTF_SetFontStyle(font, embolden ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    TTF_SetFontWrappedAlign(
        font, key.align == static_cast<int>(platform::TextAlign::Left)    ? TTF_WRAPPED_ALIGN_LEFT
              : key.align == static_cast<int>(platform::TextAlign::Right) ? TTF_WRAPPED_ALIGN_RIGHT
                                                                          : TTF_WRAPPED_ALIGN_CENTER);
    std::string text(key.text);  // SDL2_ttf wants a terminated string
    SDL_Color color{static_cast<Uint8>(key.rgb >> 16), static_cast<Uint8>(key.rgb >> 8),
                    static_cast<Uint8>(key.rgb), 255};
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), color, static_cast<Uint32>(key.wrap));
    // regular_font() hands out this same font, so the bold style is not left on it.
    if (embolden) TTF_SetFontStyle(font, TTF_STYLE_NORMAL);
    if (!surface) return entry;
    entry.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    entry.width = surface->w;
    entry.height = surface->h;
    SDL_FreeSurface(surface);
    if (entry.texture) {
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        ++textures_made_;
    }
    return entry;
}

void TextCache::EndFrame() {
    ++frame_;
    if (frame_ % kSweepEvery != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Written as a sum because frame_ - kIdleFrames would wrap round in the first sweeps. Last
        // used at frame 10, an entry goes at 256; last used at 16, it stays until 320.
        if (it->second.last_used + kIdleFrames < frame_) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace frontends
