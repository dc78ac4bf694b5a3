// SPDX-License-Identifier: MIT
#include "backend/sdl/SdlPresenter.h"

#include <SDL.h>

#include <cstring>
#include <vector>

namespace platform {
namespace {

constexpr size_t kMaxRects = 32;

bool Clip(const ScreenRect& in, const ScreenSurface& screen, SDL_Rect& out) {
    int left = std::max(in.x, 0), top = std::max(in.y, 0);
    int right = std::min(in.x + in.width, screen.width), bottom = std::min(in.y + in.height, screen.height);
    if (right <= left || bottom <= top) return false;
    out = SDL_Rect{left, top, right - left, bottom - top};
    return true;
}

// The changed rectangles clipped to the screen; empty when none is left. Past a few
// dozen (a dissolve's grid of cells) one transfer of their bounding box is cheaper than
// one per rectangle.
void CollectUpdates(const ScreenSurface& screen, const ScreenRect* rects, int count, std::vector<SDL_Rect>& updates) {
    updates.clear();
    for (int i = 0; i < count; ++i) {
        SDL_Rect r;
        if (Clip(rects[i], screen, r)) updates.push_back(r);
    }
    if (updates.size() > kMaxRects) {
        SDL_Rect box = updates[0];
        for (const SDL_Rect& r : updates) SDL_UnionRect(&box, &r, &box);
        updates.assign(1, box);
    }
}

const uint8_t* PixelAt(const ScreenSurface& screen, int x, int y) {
    return reinterpret_cast<const uint8_t*>(screen.pixels) + static_cast<size_t>(y) * screen.stride +
           static_cast<size_t>(x) * 4;
}

SDL_Surface* Wrap(const ScreenSurface& screen) {
    return SDL_CreateRGBSurfaceWithFormatFrom(screen.pixels, screen.width, screen.height, 32, screen.stride,
                                              SDL_PIXELFORMAT_RGB888);
}

// The driver's window surface: the screen lives in it when the formats agree.
class SurfacePresenter final : public SdlPresenter {
public:
    explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

    bool Open(ScreenSurface& surface) override {
        surface.pixels = nullptr;
        surface.stride = 0;
        shared_ = nullptr;
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        if (target && target->w == surface.width && target->h == surface.height &&
            target->format->format == SDL_PIXELFORMAT_RGB888 && !SDL_MUSTLOCK(target)) {
            surface.pixels = static_cast<uint32_t*>(target->pixels);
            surface.stride = target->pitch;
            shared_ = target->pixels;
        }
        return target != nullptr;
    }

    bool Present(const ScreenSurface& given, const ScreenRect* rects, int count) override {
        ScreenSurface screen = given;
        if (shared_ && screen.pixels == shared_) {
            // Drawn in place. SDL refuses the update once the window changed size, and the
            // next SDL_GetWindowSurface frees this memory: the screen moves out first.
            CollectUpdates(screen, rects, count, updates_);
            if (updates_.empty()) return true;
            if (SDL_UpdateWindowSurfaceRects(window_, updates_.data(), static_cast<int>(updates_.size())) == 0)
                return true;
            screen = DetachScreenPixels();
            shared_ = nullptr;
            if (!screen.pixels) return false;
        }
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        if (!target) return false;
        if (target->w != screen.width || target->h != screen.height) return PresentScaled(screen, target);
        CollectUpdates(screen, rects, count, updates_);
        if (updates_.empty()) return true;
        if (target->format->format == SDL_PIXELFORMAT_RGB888 && !SDL_MUSTLOCK(target)) {
            for (const SDL_Rect& r : updates_) CopyRows(screen, target, r);
        } else {
            SDL_Surface* source = Wrap(screen);
            if (!source) return false;
            for (SDL_Rect r : updates_) {
                SDL_Rect to = r;
                SDL_BlitSurface(source, &r, target, &to);
            }
            SDL_FreeSurface(source);
        }
        return SDL_UpdateWindowSurfaceRects(window_, updates_.data(), static_cast<int>(updates_.size())) == 0;
    }

    std::string Name() const override { return "window surface"; }

private:
    static void CopyRows(const ScreenSurface& screen, SDL_Surface* target, const SDL_Rect& r) {
        const uint8_t* from = PixelAt(screen, r.x, r.y);
        auto* to = static_cast<uint8_t*>(target->pixels) + static_cast<size_t>(r.y) * target->pitch +
                   static_cast<size_t>(r.x) * 4;
        size_t bytes = static_cast<size_t>(r.w) * 4;
        if (r.x == 0 && r.w == screen.width && screen.stride == target->pitch) {
            std::memcpy(to, from, static_cast<size_t>(screen.stride) * r.h);  // one block
            return;
        }
        for (int row = 0; row < r.h; ++row) {
            std::memcpy(to, from, bytes);
            from += screen.stride;
            to += target->pitch;
        }
    }

    // The window no longer has the screen's size (until the screen follows it): the
    // whole screen scaled to the window.
    bool PresentScaled(const ScreenSurface& screen, SDL_Surface* target) {
        SDL_Surface* source = Wrap(screen);
        if (!source) return false;
        bool ok = SDL_BlitScaled(source, nullptr, target, nullptr) == 0;
        SDL_FreeSurface(source);
        return SDL_UpdateWindowSurface(window_) == 0 && ok;
    }

    SDL_Window* window_;
    const void* shared_ = nullptr;  // the window surface's pixels while the screen lives there
    std::vector<SDL_Rect> updates_;
};

// A renderer's streaming texture: only the changed rectangles are uploaded, and the
// texture is drawn whole, since a renderer's back buffer holds nothing after a present.
// The texture comes with the first frame.
class TexturePresenter final : public SdlPresenter {
public:
    TexturePresenter(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TexturePresenter() override {
        if (texture_) SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
    }

    bool Open(ScreenSurface& surface) override {
        surface.pixels = nullptr;
        surface.stride = 0;
        return true;
    }

    bool Present(const ScreenSurface& screen, const ScreenRect* rects, int count) override {
        CollectUpdates(screen, rects, count, updates_);
        if ((screen.width != width_ || screen.height != height_) &&
            !MakeTexture(screen.width, screen.height, !CoversAll(screen)))
            return false;
        if (updates_.empty()) return true;
        for (const SDL_Rect& r : updates_)
            if (SDL_UpdateTexture(texture_, &r, PixelAt(screen, r.x, r.y), screen.stride) != 0) return false;
        if (SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0) return false;
        SDL_RenderPresent(renderer_);
        return true;
    }

    std::string Name() const override {
        SDL_RendererInfo info;
        return std::string("streaming texture (") +
               (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "unknown") + ")";
    }

private:
    // Whether one of the changed rectangles is the whole screen (the first frame is).
    bool CoversAll(const ScreenSurface& screen) const {
        for (const SDL_Rect& r : updates_)
            if (r.x == 0 && r.y == 0 && r.w == screen.width && r.h == screen.height) return true;
        return false;
    }

    // A texture starts black (a rectangle not yet uploaded shows nothing stale), unless
    // the frame about to be uploaded covers it whole.
    bool MakeTexture(int width, int height, bool blacken) {
        if (texture_) SDL_DestroyTexture(texture_);
        width_ = height_ = 0;
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture_) return false;
        if (blacken) {
            std::vector<uint32_t> black(static_cast<size_t>(width) * height, 0);
            SDL_UpdateTexture(texture_, nullptr, black.data(), width * 4);
        }
        width_ = width;
        height_ = height;
        return true;
    }

    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::vector<SDL_Rect> updates_;
};

}  // namespace

std::unique_ptr<SdlPresenter> ChoosePresenter(SDL_Window* window, std::string& whyNot, const char* kind) {
    bool surface = !kind || std::strcmp(kind, "surface") == 0;
    bool texture = !kind || std::strcmp(kind, "texture") == 0;
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string why;
    // SDL does not always say why it refused: the reason is then told here.
    auto reason = [&](const char* what) {
        const char* error = SDL_GetError();
        why += why.empty() ? "" : "; ";
        why += what;
        if (*error) why += std::string(": ") + error;
        else why += std::string(" by its ") + (driver ? driver : "unknown") + " video driver";
        SDL_ClearError();
    };
    if (!surface && !texture) {
        why = std::string("GLIMMERDECK_PRESENT is '") + kind + "', neither 'surface' nor 'texture'";
    }
    if (surface) {
        SDL_ClearError();
        if (SDL_GetWindowSurface(window)) return std::make_unique<SurfacePresenter>(window);
        reason("no window surface offered");
    }
    if (texture) {
        SDL_ClearError();
        SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (renderer) return std::make_unique<TexturePresenter>(renderer);
        reason("no renderer made");
    }
    whyNot = "SDL: no way to show pictures in its window: " + why;
    if (!texture) whyNot += " (GLIMMERDECK_PRESENT=texture, or unset, draws through a renderer)";
    return nullptr;
}

}  // namespace platform
