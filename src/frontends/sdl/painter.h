// Drawing one frame's draw list into the letterboxed reference screen: pictures as textures cached by
// resource path, plain rectangles, and text from the text cache; colour and alpha by texture modulation. A
// picture or rectangle that covers the whole reference screen (a backdrop, the combat's world, a popup's
// dimming) goes on to the window's edges; everything else is clipped to the reference screen.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "frontends/sdl/letterbox.h"
#include "frontends/sdl/text_cache.h"
#include "platform/resources.h"
#include "platform/view.h"

namespace frontends {

// Pictures loaded with SDL2_image on first use and kept for the run.
//
// With the software renderer, scaling a picture while blending it is by far the costliest part of a frame, so
// larger pictures are scaled once (smoothly) into a copy of the size they are drawn at, and the copy is drawn
// unscaled from then on. Copies left unused for a few seconds are let go, like texts.
class PictureCache {
  public:
    PictureCache(SDL_Renderer* renderer, const platform::Resources& resources);
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The texture of the picture at a resource path; nullptr (reported once on stderr) when there is none.
    SDL_Texture* Get(const std::string& path);
    // Whether every pixel of the picture (or of a scaled copy) is opaque: it is then drawn without blending.
    bool IsOpaque(SDL_Texture* texture) const { return opaque_.contains(texture); }
    // `texture` drawn at w x h window pixels: a scaled copy when that pays (see above), else `texture`. A
    // panel (`source_slice` > 0, its corner in picture pixels) is copied in nine parts with corners of
    // `dest_slice` window pixels.
    SDL_Texture* AtSize(SDL_Texture* texture, int w, int h, float source_slice = 0, int dest_slice = 0);
    // Counts frames and lets go of scaled copies unused for a while. Call once per frame.
    void EndFrame();

    // The colours along a picture's four edges (see EdgeColours), made the first time they are asked for
    // and kept for the run: strips for the top and bottom (kEdgeCells x 1) and the sides (1 x kEdgeCells),
    // and the colours of the corners. Null when the picture cannot be read.
    struct Edges {
        SDL_Texture* top = nullptr;
        SDL_Texture* bottom = nullptr;
        SDL_Texture* left = nullptr;
        SDL_Texture* right = nullptr;
        SDL_Color top_left{}, top_right{}, bottom_left{}, bottom_right{};
    };
    static constexpr int kEdgeCells = 64;
    const Edges* EdgesOf(const std::string& path);

    std::size_t size() const { return textures_.size(); }
    std::size_t scaled_copies() const { return scaled_.size(); }
    bool prescaling() const { return prescale_; }

  private:
    struct Scaled {
        SDL_Texture* texture = nullptr;  // nullptr when no copy could be made: the original is drawn
        std::uint64_t last_used = 0;
    };
    struct ScaledKey {
        SDL_Texture* source;
        int w, h;
        int slice;  // window pixels of a panel's corners; 0 for a picture scaled whole
        friend bool operator<(const ScaledKey& a, const ScaledKey& b) {
            if (a.source != b.source) return std::less<SDL_Texture*>()(a.source, b.source);
            if (a.w != b.w) return a.w < b.w;
            return a.h != b.h ? a.h < b.h : a.slice < b.slice;
        }
    };
    SDL_Texture* MakeScaled(SDL_Texture* source, int w, int h, float source_slice, int dest_slice);

    SDL_Renderer* renderer_;
    const platform::Resources& resources_;
    bool prescale_ = false;
    std::unordered_map<std::string, SDL_Texture*> textures_;  // nullptr kept for missing pictures
    std::unordered_set<SDL_Texture*> opaque_;
    std::map<ScaledKey, Scaled> scaled_;
    std::unordered_map<std::string, std::unique_ptr<Edges>> edges_;  // nullptr kept for unreadable pictures
    std::uint64_t frame_ = 0;
};

class Painter {
  public:
    Painter(SDL_Renderer* renderer, PictureCache& pictures, TextCache& texts)
        : renderer_(renderer), pictures_(pictures), texts_(texts) {}
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Clears the window and draws the items in order.
    void Draw(const std::vector<platform::DrawItem>& items, const Letterbox& box);
    // Draws again only within `regions` (reference pixels) of a window that still shows the last frame
    // drawn: each region is cleared and the items that reach into it are drawn, clipped to it.
    //
    // `unchanged`: how many items at the start of the list are as the last frame drawn showed them
    // (ScreenChanges::first_change). With the software renderer the first items that have stood still for
    // a while (the backdrop and the squares of a combat) are drawn once into a picture of the window's size,
    // and each region starts from a copy of it instead of drawing them again. A change among them, or a
    // whole frame drawn, lets it go.
    void DrawRegions(const std::vector<platform::DrawItem>& items, const Letterbox& box,
                     const std::vector<platform::Rect>& regions, std::size_t unchanged = 0);
    // How many items the picture of the still part holds (0: none kept).
    std::size_t still_items() const { return still_ ? still_items_ : 0; }
    // Drawn frames a still part must stand before it is kept.
    static constexpr int kStillFrames = 30;
    // A strip of text across the top of the screen, over everything (notices of the desktop program).
    void DrawBanner(std::string_view text, const Letterbox& box, float alpha);
    // A test view (the screen audit): called around every label drawn, before it (`after` false) and right
    // after it, with its place in the list and the window pixels its letters may reach, so that the caller
    // can read back what the text was drawn over and what it drew. Empty (the default): no calls.
    using TextWatch = std::function<void(std::size_t item, const SDL_Rect& reach, bool after)>;
    void set_text_watch(TextWatch watch) { watch_ = std::move(watch); }
    // Ends the frame for the caches (lets go of what has not been drawn for a while).
    void EndFrame() {
        texts_.EndFrame();
        pictures_.EndFrame();
    }

  private:
    void DrawPicture(const platform::DrawItem& item, const Letterbox& box, bool beyond);
    void DrawBeyond(const platform::DrawItem& item, const Letterbox& box);
    void Modulate(SDL_Texture* picture, platform::Color color);
    bool IsOccluder(const platform::DrawItem& item);
    // Only the first `count` items are taken (all by default).
    void FindHidden(const std::vector<platform::DrawItem>& items, const Letterbox& box,
                    std::size_t count = static_cast<std::size_t>(-1));
    void KeepStillPart(const std::vector<platform::DrawItem>& items, const Letterbox& box,
                       std::size_t unchanged);
    void DropStillPart();
    void GrowOverScaledPictures(const std::vector<platform::DrawItem>& items, const Letterbox& box,
                                SDL_Rect& wanted);
    // The items from `from` up to `to` (the end by default).
    void DrawItems(const std::vector<platform::DrawItem>& items, const Letterbox& box, SDL_Rect area,
                   const SDL_Rect* within = nullptr, std::size_t from = 0,
                   std::size_t to = static_cast<std::size_t>(-1));
    // `words` is what the widget reads in the player's language.
    void DrawText(const platform::Text& text, const std::string& words, const platform::Rect& rect,
                  platform::Color color, const Letterbox& box);

    SDL_Renderer* renderer_;
    PictureCache& pictures_;
    TextCache& texts_;
    std::vector<char> hidden_;         // per item of the frame; kept between frames
    std::vector<SDL_Rect> occluders_;  // kept between frames
    TextWatch watch_;
    SDL_Texture* still_ = nullptr;  // the first still_items_ items, drawn as Draw would draw them alone
    std::size_t still_items_ = 0;
    int still_w_ = 0, still_h_ = 0;
    std::size_t still_first_ = 0;  // the fewest unchanged items over the frames watched so far
    int still_watched_ = 0;
};

}  // namespace frontends
