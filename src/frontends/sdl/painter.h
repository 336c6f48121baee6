// Drawing one frame's draw list into the letterboxed reference screen: pictures as textures cached by
// resource path, plain rectangles, and text from the text cache; colour and alpha by texture modulation.
#pragma once

#include <SDL.h>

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
class PictureCache {
  public:
    PictureCache(SDL_Renderer* renderer, const platform::Resources& resources)
        : renderer_(renderer), resources_(resources) {}
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The texture of the picture at a resource path; nullptr (reported once on stderr) when there is none.
    SDL_Texture* Get(const std::string& path);
    std::size_t size() const { return textures_.size(); }

  private:
    SDL_Renderer* renderer_;
    const platform::Resources& resources_;
    std::unordered_map<std::string, SDL_Texture*> textures_;  // nullptr kept for missing pictures
};

class Painter {
  public:
    Painter(SDL_Renderer* renderer, PictureCache& pictures, TextCache& texts)
        : renderer_(renderer), pictures_(pictures), texts_(texts) {}

    // Clears the window to black and draws the items in order, clipped to the reference screen.
    void Draw(const std::vector<platform::DrawItem>& items, const Letterbox& box);
    // A strip of text across the top of the screen, over everything (notices of the desktop program).
    void DrawBanner(std::string_view text, const Letterbox& box, float alpha);

  private:
    void DrawPicture(const platform::DrawItem& item, const Letterbox& box);
    void DrawText(const platform::Text& text, const platform::Rect& rect, platform::Color color,
                  const Letterbox& box);

    SDL_Renderer* renderer_;
    PictureCache& pictures_;
    TextCache& texts_;
};

}  // namespace frontends
