// Needs SDL2 (renderer) and SDL2_image (loading pictures).
#include "frontends/sdl/painter.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "frontends/sdl/edge_colours.h"

namespace frontends {
namespace {

// Values outside 0 to 1 are clamped before the cast, which would otherwise wrap or be undefined.
// Halves round up, so 0.5 gives 127.5 and then 128, and an alpha just under 1 still counts as 255.
Uint8 Channel(float value) {
    return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

SDL_FRect ToSdl(const Letterbox::WindowRect& r) {
    return SDL_FRect{r.x, r.y, r.w, r.h};
}

// Copies a panel picture in nine parts: corners of `source_slice` picture pixels become corners of
// `dest_slice` window pixels, the edges stretch along their length and the middle both ways. Corners that
// would not fit shrink to half the destination's size.
void CopyNineSlice(SDL_Renderer* renderer, SDL_Texture* texture, float source_slice, const SDL_FRect& dest,
                   float dest_slice) {
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // The corner sizes in the picture and on the window are limited separately, each by half of
    // the shorter side it has to fit.
    float sc = std::min({source_slice, tw / 2.0f, th / 2.0f});
    float dc = std::min({dest_slice, dest.w / 2.0f, dest.h / 2.0f});
    // Source rectangles take whole pixels, so the picture's corner is rounded, while the
    // destination keeps its fractions.
    int s0 = static_cast<int>(std::lround(sc));
    const int sx[4] = {0, s0, tw - s0, tw};
    const int sy[4] = {0, s0, th - s0, th};
    const float dx[4] = {dest.x, dest.x + dc, dest.x + dest.w - dc, dest.x + dest.w};
    const float dy[4] = {dest.y, dest.y + dc, dest.y + dest.h - dc, dest.y + dest.h};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // A 64 x 64 picture with corners of 12, drawn 200 x 40 with corners of 24, gets
            // destination corners of 20. The columns then start at 0, 20 and 180, and the middle
            // row runs from 20 to 20, so it has no height.
            SDL_Rect from{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            SDL_FRect to{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            // Parts can be empty when the corners meet, and the source middle can even be negative
            // when half of an odd size is rounded up.
            if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) continue;
            SDL_RenderCopyF(renderer, texture, &from, &to);
        }
}

}  // namespace

// Pictures drawn smaller than this (bars, small marks) are scaled while drawing: their copies would change
// with every bar length. Copies unused for about four seconds are let go; the sweep runs every 64 frames.
constexpr int kPrescaleMinimum = 24;
// Counted in EndFrame calls, so it lasts four seconds only at about 60 frames a second.
constexpr std::uint64_t kIdleFrames = 240;
constexpr std::uint64_t kSweepEvery = 64;

namespace {
// Expects ARGB8888, where alpha is the top byte. Rows are reached through the pitch because SDL
// may pad them. One pixel short of full alpha is enough to make the whole picture count as
// translucent.
bool IsFullyOpaque(SDL_Surface* argb) {
    for (int y = 0; y < argb->h; ++y) {
        auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            if ((row[x] >> 24) != 0xFF) return false;
    }
    return true;
}
}  // namespace

// The cache destroys its textures itself, so it has to go before the renderer does.
PictureCache::PictureCache(SDL_Renderer* renderer, const platform::Resources& resources)
    : renderer_(renderer), resources_(resources) {
    SDL_RendererInfo info{};
    // Copies at the drawn size are made only for SDL's software renderer, and only if it can draw
    // into textures. This flag also decides how DrawPicture places pictures, how far regions grow
    // and whether a still part is kept.
    prescale_ = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name &&
                std::string_view(info.name) == "software" && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
}

// No texture is in two of these maps: AtSize stores only copies it made, or null, and never the
// source it was given. Each is therefore destroyed once.
PictureCache::~PictureCache() {
    for (auto& [path, edges] : edges_)
        if (edges)
            for (SDL_Texture* strip : {edges->top, edges->bottom, edges->left, edges->right})
                if (strip) SDL_DestroyTexture(strip);
    for (auto& [key, copy] : scaled_)
        if (copy.texture) SDL_DestroyTexture(copy.texture);
    for (auto& [path, texture] : textures_)
        if (texture) SDL_DestroyTexture(texture);
}

// Loads a picture on first use and keeps it until the cache is destroyed. The cache owns the
// texture, and callers must expect null for a picture that could not be loaded.
SDL_Texture* PictureCache::Get(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    SDL_Texture* texture = nullptr;
    auto file = resources_.Locate(path, platform::ResourceKind::Picture);
    if (!file) {
        std::cerr << "gridfighter: picture '" << path << "' is not in the assets folder; it is not drawn\n";
    } else {
        SDL_Surface* loaded = IMG_Load(file->c_str());
        // Converted to one known format so that IsFullyOpaque can read the alpha bytes.
        SDL_Surface* surface =
            loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        if (loaded) SDL_FreeSurface(loaded);
        if (surface) texture = SDL_CreateTextureFromSurface(renderer_, surface);
        if (!texture) {
            std::cerr << "gridfighter: cannot load the picture " << file->string() << ": "
                      << (surface ? SDL_GetError() : IMG_GetError()) << "\n";
        } else {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            // Has to be settled here, while the surface still exists, because the texture's pixels
            // can't be read back later.
            if (IsFullyOpaque(surface)) opaque_.insert(texture);
        }
        if (surface) SDL_FreeSurface(surface);
    }
    // A failure is stored as null too, so a missing picture is looked up and reported once rather
    // than on every frame.
    textures_.emplace(path, texture);
    return texture;
}

// Returns a texture to draw at w x h: a cached copy of just that size, or the source itself when
// copies are off, the size is small, or no copy is needed or possible. A caller with a slice must
// compare the result with the source, since the source still needs its nine parts drawn.
SDL_Texture* PictureCache::AtSize(SDL_Texture* texture, int w, int h, float source_slice, int dest_slice) {
    if (!prescale_ || w < kPrescaleMinimum || h < kPrescaleMinimum) return texture;
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // At its own size a picture needs a copy only if its corners change: corners of 12 drawn as 12
    // use the source, while corners of 12 drawn as 18 need a copy.
    if (tw == w && th == h && (source_slice <= 0 || source_slice == static_cast<float>(dest_slice)))
        return texture;
    // Without a slice the corner size means nothing, so it is zeroed to let equal sizes share one
    // copy.
    if (source_slice <= 0) dest_slice = 0;
    ScaledKey key{texture, w, h, dest_slice};
    auto it = scaled_.find(key);
    if (it == scaled_.end()) {
        // A failed copy is stored as null and not tried again while it stays in use. The source is
        // then scaled at drawing time.
        it = scaled_.emplace(key, Scaled{MakeScaled(texture, w, h, source_slice, dest_slice), 0}).first;
        // The copy takes over the source's opacity, so Modulate can draw it without blending as
        // well.
        if (it->second.texture && IsOpaque(texture)) opaque_.insert(it->second.texture);
    }
    it->second.last_used = frame_;
    return it->second.texture ? it->second.texture : texture;
}

// Draws the source once into a new texture of the wanted size. It can run in the middle of a
// frame, so the render target and the source's drawing state are put back before it returns. The
// draw colour is not, which is why fills set their own colour after any lookup.
SDL_Texture* PictureCache::MakeScaled(SDL_Texture* source, int w, int h, float source_slice, int dest_slice) {
    SDL_Texture* copy =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!copy) return nullptr;
    // The target may be the layer that KeepStillPart is filling rather than the window, so it is
    // remembered instead of assuming the window.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, copy) != 0) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    // A new target texture has undefined contents. Clearing it to transparent also covers parts
    // that the nine-part copy skips.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    // The copy takes the picture's own colours and alpha; tint and fading are applied when it is drawn.
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_ScaleMode scale = SDL_ScaleModeLinear;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(source, &mode);
    SDL_GetTextureScaleMode(source, &scale);
    SDL_GetTextureColorMod(source, &r, &g, &b);
    SDL_GetTextureAlphaMod(source, &a);
    // Blending onto the cleared copy would multiply the colours by alpha here and again when the
    // copy is drawn. White at alpha 128 would be stored as about 128 and then add only about 64
    // instead of 128.
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(source, SDL_ScaleModeLinear);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    if (source_slice > 0)
        CopyNineSlice(renderer_, source, source_slice,
                      SDL_FRect{0, 0, static_cast<float>(w), static_cast<float>(h)},
                      static_cast<float>(dest_slice));
    else
        SDL_RenderCopy(renderer_, source, nullptr, nullptr);
    // The source may be drawn directly later, at sizes that get no copy, so its earlier state
    // comes back.
    SDL_SetTextureBlendMode(source, mode);
    SDL_SetTextureScaleMode(source, scale);
    SDL_SetTextureColorMod(source, r, g, b);
    SDL_SetTextureAlphaMod(source, a);
    SDL_SetRenderTarget(renderer_, previous);
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    return copy;
}

// Gives the edge strips and corner colours for the bands around a backdrop, made once for each
// path. Null, which is cached as well, means the picture could not be read. The pointer stays
// valid as the map grows, because the map holds the object through a unique_ptr.
const PictureCache::Edges* PictureCache::EdgesOf(const std::string& path) {
    if (auto it = edges_.find(path); it != edges_.end()) return it->second.get();
    std::unique_ptr<Edges> made;
    // Read once more from its file: the texture keeps no pixels the program can read.
    auto file = resources_.Locate(path, platform::ResourceKind::Picture);
    SDL_Surface* loaded = file ? IMG_Load(file->c_str()) : nullptr;
    SDL_Surface* surface = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (surface) {
        made = std::make_unique<Edges>();
        // Makes a texture one pixel thick, with one pixel for each colour, which linear scaling
        // then spreads over the band. The colours are also handed back, and are filled even if the
        // texture can't be made, so the corners don't depend on it.
        auto strip = [&](Edge edge, int w, int h, std::vector<Uint32>& colours) {
            colours = EdgeColours(*surface, edge, kEdgeCells);
            SDL_Texture* t =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
            if (!t) return t;
            // The pitch is one row in bytes: the whole strip for top and bottom, but a single
            // pixel for left and right, where the colours run downwards.
            SDL_UpdateTexture(t, nullptr, colours.data(), w * static_cast<int>(sizeof(Uint32)));
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            if (std::all_of(colours.begin(), colours.end(), [](Uint32 c) { return (c >> 24) == 0xFF; }))
                opaque_.insert(t);
            return t;
        };
        // Splits ARGB into its bytes: 0xFF102030 becomes red 0x10, green 0x20, blue 0x30 and alpha
        // 0xFF.
        auto colour = [](Uint32 c) {
            return SDL_Color{static_cast<Uint8>(c >> 16), static_cast<Uint8>(c >> 8), static_cast<Uint8>(c),
                             static_cast<Uint8>(c >> 24)};
        };
        std::vector<Uint32> top, bottom, side;
        made->top = strip(Edge::Top, kEdgeCells, 1, top);
        made->bottom = strip(Edge::Bottom, kEdgeCells, 1, bottom);
        made->left = strip(Edge::Left, 1, kEdgeCells, side);
        made->right = strip(Edge::Right, 1, kEdgeCells, side);
        // Top and bottom run from left to right, so their first and last colours belong to the
        // corners. The side colours aren't needed afterwards, which is why both sides share one
        // vector.
        made->top_left = colour(top.front());
        made->top_right = colour(top.back());
        made->bottom_left = colour(bottom.front());
        made->bottom_right = colour(bottom.back());
        SDL_FreeSurface(surface);
    }
    return edges_.emplace(path, std::move(made)).first->second.get();
}

// Advances the clock that AtSize stamps on copies, so it should run once a frame. Without it no
// copy would ever grow old or be freed.
void PictureCache::EndFrame() {
    ++frame_;
    if (frame_ % kSweepEvery != 0) return;
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        // A copy last used in frame 10 is out of date from frame 251 and goes at the next sweep,
        // frame 256.
        if (it->second.last_used + kIdleFrames < frame_) {
            // The pointer must leave the opaque set along with the texture. A later texture could
            // get the same address and would then be drawn without blending though it is
            // translucent.
            opaque_.erase(it->second.texture);
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {

// What the window shows where nothing is drawn: the game's dark backdrop colour.
constexpr SDL_Color kClear{0x15, 0x17, 0x1d, 255};

// Rounds to the nearest pixel, unlike Covering, which rounds outwards.
SDL_Rect ScreenClip(const Letterbox& box) {
    return {static_cast<int>(std::lround(box.left)), static_cast<int>(std::lround(box.top)),
            static_cast<int>(std::lround(box.width)), static_cast<int>(std::lround(box.height))};
}

// The whole window pixels a reference rectangle touches.
SDL_Rect Covering(const Letterbox& box, const platform::Rect& reference) {
    Letterbox::WindowRect r = box.ToWindow(reference);
    // Rounding outwards keeps partly covered pixels: from 10.4 to 15.6 becomes 10 to 16, six
    // pixels wide.
    int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
    int x1 = static_cast<int>(std::ceil(r.x + r.w)), y1 = static_cast<int>(std::ceil(r.y + r.h));
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

Painter::~Painter() {
    DropStillPart();
}

// Repaints the whole window from the list. Calling it also restarts the watch for a still part, so
// only an unbroken run of DrawRegions calls builds one.
void Painter::Draw(const std::vector<platform::DrawItem>& items, const Letterbox& box) {
    // Any item may have changed since the last frame drawn in regions.
    DropStillPart();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, kClear.r, kClear.g, kClear.b, 255);
    SDL_RenderClear(renderer_);
    // DrawItems reads the hidden marks by item index, so they must be made for this same list
    // first.
    FindHidden(items, box);
    SDL_Rect window{0, 0, box.window_width, box.window_height};
    DrawItems(items, box, window);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

// Repaints only the given reference rectangles. `unchanged` is how many items at the front of the
// list are the same as in the last frame. Too high a number would leave outdated items showing
// from the still picture.
void Painter::DrawRegions(const std::vector<platform::DrawItem>& items, const Letterbox& box,
                          const std::vector<platform::Rect>& regions, std::size_t unchanged) {
    SDL_Rect window{0, 0, box.window_width, box.window_height};
    KeepStillPart(items, box, unchanged);
    // Must follow KeepStillPart, which may have left marks made for the front of the list only.
    // Both the growing of regions and the drawing below need marks for the full list.
    FindHidden(items, box);
    for (const platform::Rect& region : regions) {
        SDL_Rect wanted = Covering(box, region), clip;
        GrowOverScaledPictures(items, box, wanted);
        // A region wholly outside the window is skipped.
        if (!SDL_IntersectRect(&wanted, &window, &clip)) continue;
        SDL_RenderSetClipRect(renderer_, &clip);
        if (still_) {
            // The still picture is as large as the window, so the same rectangle serves as source
            // and destination and nothing is scaled. Drawing then goes on from the first item it
            // doesn't hold.
            SDL_RenderCopy(renderer_, still_, &clip, &clip);
            DrawItems(items, box, clip, &clip, still_items_);
            continue;
        }
        // A filled rectangle stands in for SDL_RenderClear, which would wipe the whole window and
        // not just this region.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, kClear.r, kClear.g, kClear.b, 255);
        SDL_RenderFillRect(renderer_, &clip);
        DrawItems(items, box, clip, &clip);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

// Keeps the unchanging front of the list as one window-sized picture, so that DrawRegions can copy
// it instead of drawing those items again. A change among them or a new window size drops it, and
// the watch starts over.
void Painter::KeepStillPart(const std::vector<platform::DrawItem>& items, const Letterbox& box,
                            std::size_t unchanged) {
    if (still_ && (unchanged < still_items_ || still_w_ != box.window_width || still_h_ != box.window_height))
        DropStillPart();
    if (still_) return;
    // Which items: those before the earliest change of the last kStillFrames frames, so that a combatant
    // that only moves now and then is not taken in and thrown out again.
    if (still_watched_ == 0 || unchanged < still_first_) still_first_ = unchanged;
    // The smallest count seen wins: frames reporting 40, 12 and 40 unchanged items leave 12.
    ++still_watched_;
    if (still_first_ == 0) still_watched_ = 0;  // a screen that changes from its first item: watch again
    if (still_watched_ < kStillFrames) return;
    // Reset before the attempt, so that if the layer can't be made, another full watch passes
    // before the next try.
    still_watched_ = 0;
    // The picture is drawn as a render target, which the prescaling software renderer offers.
    if (!pictures_.prescaling()) return;
    SDL_Texture* layer = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                           box.window_width, box.window_height);
    if (!layer) return;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (SDL_SetRenderTarget(renderer_, layer) != 0) {
        SDL_DestroyTexture(layer);
        return;
    }
    TextWatch watch = std::move(watch_);  // the audit watches the window, not this picture
    // Moving from an object does not promise to leave it empty, so it is cleared explicitly.
    watch_ = nullptr;
    // As Draw draws the list when it ends after these items.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, kClear.r, kClear.g, kClear.b, 255);
    SDL_RenderClear(renderer_);
    // Counts only the items going into the layer. A later item that hides one of them now may move
    // away, and what lies beneath must then be in the picture.
    FindHidden(items, box, still_first_);
    SDL_Rect window{0, 0, box.window_width, box.window_height};
    DrawItems(items, box, window, nullptr, 0, still_first_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    watch_ = std::move(watch);
    SDL_SetRenderTarget(renderer_, previous);
    // The layer replaces what the window showed there, so it is copied without blending.
    SDL_SetTextureBlendMode(layer, SDL_BLENDMODE_NONE);
    still_ = layer;
    // Remembered so that the next call can tell whether the layer still fits the list and the
    // window.
    still_items_ = still_first_;
    still_w_ = box.window_width;
    still_h_ = box.window_height;
}

// With no picture kept, this just restarts the watch. The item count returns to zero so that it
// never outlives the layer it describes.
void Painter::DropStillPart() {
    if (still_) SDL_DestroyTexture(still_);
    still_ = nullptr;
    still_items_ = 0;
    still_watched_ = 0;
}

// Widens `wanted` in place and relies on the marks from FindHidden. It may reach past the window,
// and the caller cuts it back.
void Painter::GrowOverScaledPictures(const std::vector<platform::DrawItem>& items, const Letterbox& box,
                                     SDL_Rect& wanted) {
    // A picture scaled as it is drawn (one too small for a copy of its own size, like a gauge's bar) samples
    // its texture a little differently when a clip cuts it, which would leave a seam where a region ends:
    // the region grows to take such pictures whole. Growing may reach further ones; a few passes settle it.
    for (int pass = 0; pass < 3; ++pass) {
        bool grew = false;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto& item = items[i];
            if (item.kind != platform::DrawItem::Picture || !item.picture || item.picture->empty()) continue;
            if (item.color.a <= 0.0f || (i < hidden_.size() && hidden_[i])) continue;
            SDL_Rect reach = Covering(box, item.rect);
            // These get a copy of their exact size and are drawn unscaled, so a clip leaves no
            // seam. Without prescaling no picture is exempt, and a visible backdrop picture widens
            // the region to its full rectangle.
            if (pictures_.prescaling() && reach.w >= kPrescaleMinimum && reach.h >= kPrescaleMinimum)
                continue;
            if (!SDL_HasIntersection(&reach, &wanted)) continue;
            SDL_Rect both;
            SDL_UnionRect(&wanted, &reach, &both);
            if (SDL_RectEquals(&both, &wanted)) continue;
            // A region from 100 to 140 touching a bar from 130 to 200 grows to 200, and may then
            // touch another bar at 190 that was passed earlier in the list. The next pass finds
            // that one.
            wanted = both;
            grew = true;
        }
        if (!grew) break;
    }
}

// Draws items `from` up to but not including `to`, in list order so that later ones lie on top.
// `within`, when given, skips items that don't reach it. The clip is left as the last item needed
// it, so callers reset it.
void Painter::DrawItems(const std::vector<platform::DrawItem>& items, const Letterbox& box, SDL_Rect area,
                        const SDL_Rect* within, std::size_t from, std::size_t to) {
    // Backdrops are drawn over all of `area`; everything else within the reference screen's part of it.
    SDL_Rect screen = ScreenClip(box), inner;
    bool has_inner = SDL_IntersectRect(&area, &screen, &inner);
    // Remembers which clip is set, so SDL is only told when it changes. None matches neither
    // wanted value, which forces the first item to set it.
    enum class Clip { None, Area, Screen } clip = Clip::None;
    for (std::size_t i = from; i < std::min(to, items.size()); ++i) {
        const auto& item = items[i];
        if (item.color.a <= 0.0f || hidden_[i]) continue;  // fading effects go below zero and stay invisible
        if (within) {
            SDL_Rect reach = Covering(box, platform::PaintExtent(item));
            if (!SDL_HasIntersection(&reach, within)) continue;
        }
        bool beyond = item.kind == platform::DrawItem::Picture && Letterbox::CoversScreen(item.rect);
        // An area lying wholly on the bars has no part of the reference screen, so only backdrops
        // can show there.
        if (!beyond && !has_inner) continue;
        Clip wanted = beyond ? Clip::Area : Clip::Screen;
        if (clip != wanted) {
            SDL_RenderSetClipRect(renderer_, beyond ? &area : &inner);
            clip = wanted;
        }
        if (item.kind == platform::DrawItem::Picture)
            DrawPicture(item, box, beyond);
        else if (item.text) {
            SDL_Rect reach{};
            // The watcher is called before and after each text, with the pixels it may change
            // already cut to the clip in force.
            if (watch_) {
                reach = Covering(box, platform::PaintExtent(item));
                SDL_IntersectRect(&reach, &inner, &reach);
                watch_(i, reach, false);
            }
            DrawText(*item.text, *item.label, item.rect, item.color, box);
            if (watch_) watch_(i, reach, true);
        }
    }
}

// Whether an item covers what lies under its rectangle completely. The alpha test uses the rounded
// channel, the same value that is drawn. A plain fill qualifies by alpha alone, while a picture
// must also be opaque in every pixel, which may load it here.
bool Painter::IsOccluder(const platform::DrawItem& item) {
    if (item.kind != platform::DrawItem::Picture || Channel(item.color.a) != 255) return false;
    if (!item.picture || item.picture->empty()) return true;
    SDL_Texture* texture = pictures_.Get(*item.picture);
    return texture && pictures_.IsOpaque(texture);
}

// Marks the pictures that need no drawing. Items from `count` on are treated as absent: they hide
// nothing and stay unmarked.
void Painter::FindHidden(const std::vector<platform::DrawItem>& items, const Letterbox& box,
                         std::size_t count) {
    // From the top down: a picture lying wholly under an opaque picture drawn after it (a screen's backdrop
    // over the combat grid) is not drawn. Texts are always drawn: their glyphs may reach out of their rect.
    hidden_.assign(items.size(), 0);
    occluders_.clear();
    // The decrement sits in the test because the index is unsigned and could not go below zero to
    // end the loop.
    for (std::size_t i = std::min(count, items.size()); i-- > 0;) {
        const auto& item = items[i];
        if (item.color.a <= 0.0f) continue;
        Letterbox::WindowRect r = box.ToWindow(item.rect);
        if (item.kind == platform::DrawItem::Picture) {
            // One occluder must cover the picture alone. Two that cover it only together don't
            // count, which costs a needless draw but never hides something visible.
            for (const SDL_Rect& o : occluders_) {
                if (r.x >= static_cast<float>(o.x) && r.y >= static_cast<float>(o.y) &&
                    r.x + r.w <= static_cast<float>(o.x + o.w) &&
                    r.y + r.h <= static_cast<float>(o.y + o.h)) {
                    hidden_[i] = 1;
                    break;
                }
            }
        }
        // A hidden picture need not be added, as the one covering it already hides anything it
        // could.
        if (hidden_[i] || !IsOccluder(item)) continue;
        // The whole pixels it surely covers.
        int x0 = static_cast<int>(std::ceil(r.x)), y0 = static_cast<int>(std::ceil(r.y));
        // Rounds inwards, the opposite of Covering: from 10.4 to 20.7 becomes 11 to 20. Counting
        // the partly covered edge pixels could hide something that shows through them.
        int x1 = static_cast<int>(std::floor(r.x + r.w)), y1 = static_cast<int>(std::floor(r.y + r.h));
        if (x1 > x0 && y1 > y0) occluders_.push_back(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
    }
}

// Takes one of three ways: a plain fill for an item without a picture, a copy at whole pixels when
// prescaling, or else a scaled copy at fractional positions.
void Painter::DrawPicture(const platform::DrawItem& item, const Letterbox& box, bool beyond) {
    SDL_FRect dest = ToSdl(box.ToWindow(item.rect));
    if (dest.w <= 0 || dest.h <= 0) return;
    if (!item.picture || item.picture->empty()) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, Channel(item.color.r), Channel(item.color.g), Channel(item.color.b),
                               Channel(item.color.a));
        if (beyond) {
            // A plain backdrop or a dimming: the whole window, in one piece.
            float x0 = std::min(dest.x, 0.0f), y0 = std::min(dest.y, 0.0f);
            // One rectangle matters for a translucent dimming, since overlapping pieces would be
            // darker where they meet.
            dest = {x0, y0, std::max(dest.x + dest.w, static_cast<float>(box.window_width)) - x0,
                    std::max(dest.y + dest.h, static_cast<float>(box.window_height)) - y0};
        }
        SDL_RenderFillRectF(renderer_, &dest);
        return;
    }
    SDL_Texture* texture = pictures_.Get(*item.picture);
    if (!texture) return;
    // Comes before the picture, which then covers the pixel that the bands reach underneath it.
    if (beyond) DrawBeyond(item, box);
    if (pictures_.prescaling()) {
        // Whole pixels, so that the scaled copy is drawn at exactly its own size.
        int x0 = static_cast<int>(std::lround(dest.x)), y0 = static_cast<int>(std::lround(dest.y));
        // The two edges are rounded rather than the width, so neighbours still meet: one from 10.4
        // to 15.6 fills 10 to 16, and the next begins at 16.
        SDL_Rect snapped{x0, y0, static_cast<int>(std::lround(dest.x + dest.w)) - x0,
                         static_cast<int>(std::lround(dest.y + dest.h)) - y0};
        if (snapped.w <= 0 || snapped.h <= 0) return;
        int dest_slice = static_cast<int>(std::lround(item.slice * box.scale));
        SDL_Texture* copy = pictures_.AtSize(texture, snapped.w, snapped.h, item.slice, dest_slice);
        Modulate(copy, item.color);
        // Getting the source back means no copy with finished corners exists, so the nine parts
        // are drawn now.
        if (copy == texture && item.slice > 0)
            CopyNineSlice(renderer_, texture, item.slice,
                          SDL_FRect{static_cast<float>(snapped.x), static_cast<float>(snapped.y),
                                    static_cast<float>(snapped.w), static_cast<float>(snapped.h)},
                          static_cast<float>(dest_slice));
        else
            SDL_RenderCopy(renderer_, copy, nullptr, &snapped);
        return;
    }
    Modulate(texture, item.color);
    if (item.slice > 0)
        CopyNineSlice(renderer_, texture, item.slice, dest, item.slice * box.scale);
    else
        SDL_RenderCopyF(renderer_, texture, nullptr, &dest);
}

void Painter::DrawBeyond(const platform::DrawItem& item, const Letterbox& box) {
    // The window around a backdrop picture, drawn before the picture: each side in the colours along the
    // picture's edge there, the corners in the colour of the nearest end of an edge. The bands reach one
    // pixel under the picture, so that no seam shows where it lies between whole pixels.
    Letterbox::WindowRect r = box.ToWindow(item.rect);
    const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    const int x1 = static_cast<int>(std::lround(r.x + r.w)), y1 = static_cast<int>(std::lround(r.y + r.h));
    const int w = box.window_width, h = box.window_height;
    // A picture that reaches all four window edges needs no bands, and its edge colours are never
    // worked out.
    if (x0 <= 0 && y0 <= 0 && x1 >= w && y1 >= h) return;
    const PictureCache::Edges* edges = pictures_.EdgesOf(*item.picture);
    if (!edges) return;
    // A strip may be null if its texture could not be made, and that band is then left out. Long
    // bands get cached copies from AtSize, as pictures do.
    auto stretch = [&](SDL_Texture* strip, SDL_Rect to) {
        if (!strip || to.w <= 0 || to.h <= 0) return;
        SDL_Texture* copy = pictures_.AtSize(strip, to.w, to.h);
        Modulate(copy, item.color);
        SDL_RenderCopy(renderer_, copy, nullptr, &to);
    };
    auto fill = [&](SDL_Color c, SDL_Rect to) {
        if (to.w <= 0 || to.h <= 0) return;
        // The corner's alpha is combined with the item's, so an opaque corner of an item at alpha
        // 0.5 gets 128 and fades along with the picture.
        Uint8 a = Channel(item.color.a * static_cast<float>(c.a) / 255.0f);
        SDL_SetRenderDrawBlendMode(renderer_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, Channel(item.color.r * static_cast<float>(c.r) / 255.0f),
                               Channel(item.color.g * static_cast<float>(c.g) / 255.0f),
                               Channel(item.color.b * static_cast<float>(c.b) / 255.0f), a);
        SDL_RenderFillRect(renderer_, &to);
    };
    const int under = 1;
    // In a 1200 x 540 window the picture spans 120 to 1080. The left band covers 0 to 121 and the
    // right one 1079 to 1200, each 121 wide with its hidden pixel.
    if (x0 > 0) stretch(edges->left, {0, y0, x0 + under, y1 - y0});
    if (x1 < w) stretch(edges->right, {x1 - under, y0, w - x1 + under, y1 - y0});
    if (y0 > 0) {
        stretch(edges->top, {x0, 0, x1 - x0, y0 + under});
        // Without side bands x0 is zero or less, and fill drops the empty corner.
        fill(edges->top_left, {0, 0, x0, y0 + under});
        fill(edges->top_right, {x1, 0, w - x1, y0 + under});
    }
    if (y1 < h) {
        stretch(edges->bottom, {x0, y1 - under, x1 - x0, h - y1 + under});
        fill(edges->bottom_left, {0, y1 - under, x0, h - y1 + under});
        fill(edges->bottom_right, {x1, y1 - under, w - x1, h - y1 + under});
    }
}

// Tint, alpha and blend mode stay on the texture, which other items share. It must therefore be
// called before each copy, or the last item's tint would carry over.
void Painter::Modulate(SDL_Texture* texture, platform::Color color) {
    Uint8 alpha = Channel(color.a);
    SDL_SetTextureColorMod(texture, Channel(color.r), Channel(color.g), Channel(color.b));
    SDL_SetTextureAlphaMod(texture, alpha);
    // An opaque picture drawn at full alpha covers what lies beneath: copying is much cheaper than blending.
    SDL_SetTextureBlendMode(
        texture, alpha == 255 && pictures_.IsOpaque(texture) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void Painter::DrawText(const platform::Text& text, const std::string& words, const platform::Rect& rect,
                       platform::Color color, const Letterbox& box) {
    Letterbox::WindowRect area = box.ToWindow(rect);
    // The size scales with the node, like the other widgets; the text is rendered at the window's resolution.
    float node_scale = rect.h > 0 && text.size.y > 0 ? rect.h / text.size.y : 1.0f;
    // A font size of 20 in a node drawn at half its height, with a window scale of 1.5, gives 15
    // pixels.
    int pixel_size =
        static_cast<int>(std::lround(static_cast<float>(text.font_size) * node_scale * box.scale));
    if (pixel_size < 1) return;
    int wrap = static_cast<int>(std::floor(area.w));
    // The text is asked for at full alpha and faded when drawn, so a fading text doesn't need new
    // glyphs for each step.
    const TextCache::Entry* entry =
        texts_.Get(words, pixel_size, text.bold, wrap, text.align,
                   SDL_Color{Channel(color.r), Channel(color.g), Channel(color.b), 255});
    if (!entry || !entry->texture) return;
    float w = static_cast<float>(entry->width), h = static_cast<float>(entry->height);
    float x = text.align == platform::TextAlign::Left    ? area.x
              : text.align == platform::TextAlign::Right ? area.x + area.w - w
                                                         : area.x + (area.w - w) / 2;
    // Text taller than its area gives a negative offset and sticks out equally above and below.
    float y = area.y + (area.h - h) / 2;
    // Whole pixels keep the glyphs sharp.
    SDL_FRect dest{std::round(x), std::round(y), w, h};
    if (text.outline.a > 0) {
        // The rim: the same text in the rim's colour, drawn around the letters' place.
        const platform::Color& o = text.outline;
        // `entry` is used again further down, so it has to stay valid across this second lookup.
        const TextCache::Entry* rim = texts_.Get(words, pixel_size, text.bold, wrap, text.align,
                                                 SDL_Color{Channel(o.r), Channel(o.g), Channel(o.b), 255});
        if (rim && rim->texture) {
            // A tenth of the text size but at least one pixel: 24 gives 2, and 8 gives 1.
            float d = std::max(1.0f, std::round(static_cast<float>(pixel_size) * 0.1f));
            // Both alphas count, so an outline of 0.8 on a text faded to 0.5 is drawn at 0.4.
            SDL_SetTextureAlphaMod(rim->texture, Channel(color.a * o.a));
            for (int k = 0; k < 8; ++k) {
                static constexpr float kAround[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                                        {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
                SDL_FRect at{dest.x + kAround[k][0] * d, dest.y + kAround[k][1] * d, dest.w, dest.h};
                SDL_RenderCopyF(renderer_, rim->texture, nullptr, &at);
            }
        }
    }
    // Set again after the rim, which may be the same cached texture when both colours are equal.
    // The letters come last so that they lie over the rim.
    SDL_SetTextureAlphaMod(entry->texture, Channel(color.a));
    SDL_RenderCopyF(renderer_, entry->texture, nullptr, &dest);
}

// Draws a strip across the top of the reference screen, as tall as its wrapped text needs. Draw
// clears the window first, so the banner has to come after it.
void Painter::DrawBanner(std::string_view text, const Letterbox& box, float alpha) {
    if (text.empty() || alpha <= 0) return;
    int pixel_size = std::max(1, static_cast<int>(std::lround(16 * box.scale)));
    // Leaves 12 reference pixels free on either side: at a scale of 1.5 the screen is 1440 wide
    // and the text wraps at 1404.
    int wrap = static_cast<int>(box.width - 24 * box.scale);
    const TextCache::Entry* entry =
        texts_.Get(text, pixel_size, false, wrap, platform::TextAlign::Center, SDL_Color{255, 236, 160, 255});
    if (!entry || !entry->texture) return;
    float pad = 8 * box.scale;
    float h = static_cast<float>(entry->height) + 2 * pad;
    SDL_FRect strip{box.left, box.top, box.width, h};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // The strip stays slightly see-through even at full alpha, and fades together with the text.
    SDL_SetRenderDrawColor(renderer_, 20, 20, 20, Channel(0.85f * alpha));
    SDL_RenderFillRectF(renderer_, &strip);
    SDL_FRect dest{std::round(box.left + (box.width - static_cast<float>(entry->width)) / 2),
                   std::round(box.top + pad), static_cast<float>(entry->width),
                   static_cast<float>(entry->height)};
    SDL_SetTextureAlphaMod(entry->texture, Channel(alpha));
    SDL_RenderCopyF(renderer_, entry->texture, nullptr, &dest);
}

}  // namespace frontends
