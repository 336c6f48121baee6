// Text as textures: each distinct text, pixel size, face, wrap width, alignment and colour is rendered once
// with SDL2_ttf and reused across frames; alpha comes from texture modulation when it is drawn. (The colour
// is rendered in rather than modulated: modulating colour is the slowest way to blend with the software
// renderer.) Entries left unused for a few seconds are let go, so texts that change (a clock, a counter) do
// not pile up.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "frontends/sdl/font_finder.h"
#include "platform/widgets.h"

namespace frontends {

class TextCache {
  public:
    struct Entry {
        SDL_Texture* texture = nullptr;  // nullptr when the text could not be rendered
        int width = 0;
        int height = 0;
        std::uint64_t last_used = 0;
    };

    explicit TextCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Opens the fonts; returns what is wrong when a file cannot be opened or holds no Hangul.
    std::string OpenFonts(const FontFiles& files);

    // The texture of `text`, made on first use. Lines break at '\n' and, when wrap_width > 0, at the last
    // word boundary that fits in wrap_width pixels; `align` places the lines within the block.
    const Entry* Get(std::string_view text, int pixel_size, bool bold, int wrap_width,
                     platform::TextAlign align, SDL_Color color = {255, 255, 255, 255});

    // Counts frames and lets go of entries unused for a while. Call once per frame.
    void EndFrame();

    std::size_t size() const { return entries_.size(); }
    std::size_t textures_made() const { return textures_made_; }
    TTF_Font* regular_font() const { return regular_; }

  private:
    struct Key {
        int size;
        int wrap;
        int bold;
        int align;
        Uint32 rgb;
        std::string text;
    };
    struct KeyView {
        int size;
        int wrap;
        int bold;
        int align;
        Uint32 rgb;
        std::string_view text;
    };
    // Ordered by the numbers first, then the text; compares keys with views so that a lookup allocates
    // nothing.
    struct Less {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            if (a.size != b.size) return a.size < b.size;
            if (a.wrap != b.wrap) return a.wrap < b.wrap;
            if (a.bold != b.bold) return a.bold < b.bold;
            if (a.align != b.align) return a.align < b.align;
            if (a.rgb != b.rgb) return a.rgb < b.rgb;
            return std::string_view(a.text) < std::string_view(b.text);
        }
    };

    Entry Render(const KeyView& key);

    SDL_Renderer* renderer_;
    TTF_Font* regular_ = nullptr;
    TTF_Font* bold_ = nullptr;  // nullptr: the regular face is emboldened
    std::map<Key, Entry, Less> entries_;
    std::uint64_t frame_ = 0;
    std::size_t textures_made_ = 0;
};

}  // namespace frontends
