#include "render/scene_drawer.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <typeinfo>

namespace render {

namespace {

Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
SDL_Color sdl(engine::Color c) { return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)}; }
uint32_t rgba(engine::Color c) {
    SDL_Color s = sdl(c);
    return uint32_t(s.r) << 24 | uint32_t(s.g) << 16 | uint32_t(s.b) << 8 | s.a;
}
float luminance(engine::Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// Labels are this many pixels high in a 640-pixel-high view, less where a sprite is smaller.
constexpr float kLabelPx = 13;
// Smaller text cannot be read; it is left out.
constexpr int kMinTextPx = 6;

// The first component of exactly type T, as SceneObject::get finds it, without building a Ref.
template <class T>
T* component(const engine::SceneObject& o) {
    for (auto& c : o.components())
        if (typeid(*c) == typeid(T)) return static_cast<T*>(c.get());
    return nullptr;
}

bool has_text_below(engine::SceneObject& o) {
    if (component<engine::Text>(o)) return true;
    for (auto& c : o.children())
        if (has_text_below(*c)) return true;
    return false;
}

}  // namespace

engine::Color greyed(engine::Color c) {
    float g = 0.35f + 0.4f * luminance(c);
    return {g, g, g, c.a};
}

engine::Color label_color(engine::Color bg) {
    return luminance(bg) > 0.5f ? engine::Color{0, 0, 0, 1} : engine::Color{1, 1, 1, 1};
}

SceneDrawer::SceneDrawer(SDL_Renderer* renderer, const std::filesystem::path& font) : r_(renderer), text_(renderer, font) {}

void SceneDrawer::fill(SDL_FRect r, engine::Color c) {
    SDL_Color s = sdl(c);
    if (s.a == 0) return;
    SDL_SetRenderDrawBlendMode(r_, s.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, s.r, s.g, s.b, s.a);
    SDL_RenderFillRectF(r_, &r);
}

void SceneDrawer::fill_quad(const SDL_FPoint (&p)[4], engine::Color c) {
    SDL_Color col = sdl(c);
    if (col.a == 0) return;
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {p[i], col, {0, 0}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetRenderDrawBlendMode(r_, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r_, nullptr, v, 4, idx, 6);
}

// Active objects in scene order; sprites of the world, and canvases (whose subtrees are UI).
void SceneDrawer::collect(engine::SceneObject& o) {
    if (!o.active_self()) return;
    if (auto* c = component<engine::Canvas>(o); c && c->enabled()) {
        canvases_.push_back({&o, c->sorting_order});
        return;
    }
    if (auto* s = component<engine::SpriteRenderer>(o); s && s->enabled()) sprites_.push_back({&o, s, o.position().z});
    for (auto& child : o.children()) collect(*child);
}

void SceneDrawer::draw(engine::Engine& e, const std::vector<Overlay>& overlays) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r_, &ow, &oh);
    SDL_RenderSetClipRect(r_, nullptr);

    sprites_.clear();
    canvases_.clear();
    for (auto& root : e.roots()) collect(*root);
    for (auto& root : e.kept_roots()) collect(*root);

    engine::Vec2 screen = e.screen_size();
    Viewport ui = letterbox(ow, oh, screen.x / screen.y);
    auto cam = e.main_camera();
    Viewport world = cam ? letterbox(ow, oh, cam->aspect) : ui;
    // Bars only where the view leaves room: every pass over the whole output costs.
    if (world.x > 0.5f || world.y > 0.5f) {
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_Color bars = sdl(kBars);
        SDL_SetRenderDrawColor(r_, bars.r, bars.g, bars.b, 255);
        SDL_RenderClear(r_);
    }
    // The last sprite that covers the whole view hides the background and every sprite before it.
    size_t first = sprites_.size();
    if (cam) {
        // Sorting order first, then farther from the camera first, then scene order.
        std::stable_sort(sprites_.begin(), sprites_.end(), [](const Sprite& a, const Sprite& b) {
            if (a.renderer->sorting_order != b.renderer->sorting_order)
                return a.renderer->sorting_order < b.renderer->sorting_order;
            return a.z > b.z;
        });
        for (size_t i = sprites_.size(); i-- > 0;)
            if (covers(sprites_[i], *cam, world)) {
                first = i;
                break;
            }
    }
    if (first == sprites_.size()) {
        first = 0;
        fill({world.x, world.y, world.w, world.h}, kBackground);
    }

    if (cam) {
        SDL_Rect clip{static_cast<int>(std::lround(world.x)), static_cast<int>(std::lround(world.y)),
                      static_cast<int>(std::lround(world.w)), static_cast<int>(std::lround(world.h))};
        SDL_RenderSetClipRect(r_, &clip);
        for (size_t i = first; i < sprites_.size(); ++i) draw_sprite(sprites_[i], *cam, world);
    }

    SDL_Rect clip{static_cast<int>(std::lround(ui.x)), static_cast<int>(std::lround(ui.y)),
                  static_cast<int>(std::lround(ui.w)), static_cast<int>(std::lround(ui.h))};
    SDL_RenderSetClipRect(r_, &clip);
    std::stable_sort(canvases_.begin(), canvases_.end(), [](const Canvas& a, const Canvas& b) { return a.order < b.order; });
    for (const Canvas& c : canvases_)
        for (auto& child : c.object->children()) draw_ui(*child, ui, screen);

    float k = ui.h / screen.y;
    for (const Overlay& ov : overlays) {
        SDL_FRect r{ui.x + (ov.center.x - ov.size.x / 2) / screen.x * ui.w,
                    ui.y + (1 - (ov.center.y + ov.size.y / 2) / screen.y) * ui.h, ov.size.x * k, ov.size.y * k};
        fill(r, ov.color);
        SDL_SetRenderDrawColor(r_, 255, 210, 0, 255);
        SDL_RenderDrawRectF(r_, &r);
        draw_text_box(ov.label, r, label_color(ov.color), static_cast<int>(std::lround(16 * k)));
    }
    SDL_RenderSetClipRect(r_, nullptr);
}

void SceneDrawer::corners(const Sprite& s, const engine::Camera& cam, const Viewport& vp, SDL_FPoint (&p)[4]) {
    engine::Vec3 c = cam.object().position();
    float hh = cam.orthographic_size, hw = hh * cam.aspect;
    auto project = [&](engine::Vec3 w) {
        return SDL_FPoint{vp.x + ((w.x - c.x) / (2 * hw) + 0.5f) * vp.w, vp.y + (0.5f - (w.y - c.y) / (2 * hh)) * vp.h};
    };
    float x = s.renderer->size.x / 2, y = s.renderer->size.y / 2;
    p[0] = project(s.object->transform_point({-x, -y, 0}));
    p[1] = project(s.object->transform_point({x, -y, 0}));
    p[2] = project(s.object->transform_point({x, y, 0}));
    p[3] = project(s.object->transform_point({-x, y, 0}));
}

namespace {
bool axis_aligned(const SDL_FPoint (&p)[4]) {
    return std::fabs(p[0].y - p[1].y) < 0.01f && std::fabs(p[0].x - p[3].x) < 0.01f;
}
}  // namespace

bool SceneDrawer::covers(const Sprite& s, const engine::Camera& cam, const Viewport& vp) {
    if (byte(s.renderer->color.a) != 255) return false;
    SDL_FPoint p[4];
    corners(s, cam, vp, p);
    if (!axis_aligned(p)) return false;
    return std::min(p[0].x, p[2].x) <= vp.x && std::max(p[0].x, p[2].x) >= vp.x + vp.w &&
           std::min(p[0].y, p[2].y) <= vp.y && std::max(p[0].y, p[2].y) >= vp.y + vp.h;
}

void SceneDrawer::draw_sprite(const Sprite& s, const engine::Camera& cam, const Viewport& vp) {
    const engine::SpriteRenderer& sr = *s.renderer;
    if (byte(sr.color.a) == 0) return;
    SDL_FPoint p[4];
    corners(s, cam, vp, p);
    if (axis_aligned(p)) {
        float x0 = std::min(p[0].x, p[2].x), x1 = std::max(p[0].x, p[2].x);
        float y0 = std::min(p[0].y, p[2].y), y1 = std::max(p[0].y, p[2].y);
        fill({x0, y0, x1 - x0, y1 - y0}, sr.color);
    } else {
        fill_quad(p, sr.color);
    }
    SDL_FPoint ex{p[1].x - p[0].x, p[1].y - p[0].y}, ey{p[3].x - p[0].x, p[3].y - p[0].y};
    float angle = std::atan2(ex.y, ex.x) * 180.0f / std::numbers::pi_v<float>;
    // Upright text on mirrored or upside-down sprites.
    if (angle > 90.5f) angle -= 180;
    if (angle < -90.5f) angle += 180;
    SDL_FPoint mid{(p[0].x + p[2].x) / 2, (p[0].y + p[2].y) / 2};
    const std::string& name = sr.sprite.empty() ? s.object->name() : sr.sprite;
    draw_label(name, mid, std::hypot(ex.x, ex.y), std::hypot(ey.x, ey.y), angle, sr.color,
               static_cast<int>(std::lround(kLabelPx * vp.h / 640)));
}

void SceneDrawer::draw_label(const std::string& text, SDL_FPoint center, float w, float h, float angle,
                             engine::Color on, int max_px) {
    int px = std::min(max_px, static_cast<int>(h * 0.8f));
    if (px < kMinTextPx || text.empty()) return;
    uint32_t color = rgba(label_color(on));
    const TextTexture* tt = &text_.get(text, px, color);
    if (tt->w > w * 0.92f) {
        px = static_cast<int>(px * w * 0.92f / static_cast<float>(tt->w));
        if (px < kMinTextPx) return;
        tt = &text_.get(text, px, color);
    }
    const TextTexture& t = *tt;
    if (!t.texture) return;
    SDL_FRect dst{center.x - t.w / 2.0f, center.y - t.h / 2.0f, static_cast<float>(t.w), static_cast<float>(t.h)};
    if (std::fabs(angle) < 0.01f)
        SDL_RenderCopyF(r_, t.texture, nullptr, &dst);
    else
        SDL_RenderCopyExF(r_, t.texture, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
}

void SceneDrawer::draw_text_box(const std::string& text, SDL_FRect box, engine::Color color, int max_px) {
    if (text.empty() || byte(color.a) == 0) return;
    int px = std::min(max_px, static_cast<int>(box.h * 0.75f));
    if (px < kMinTextPx) return;
    const TextTexture* t = &text_.get(text, px, rgba(color));
    float fit = std::min(box.w / std::max(t->w, 1), box.h * 1.2f / std::max(t->h, 1));
    if (fit < 1) {
        px = static_cast<int>(px * fit);
        if (px < kMinTextPx) return;
        t = &text_.get(text, px, rgba(color));
    }
    if (!t->texture) return;
    SDL_FRect dst{box.x + (box.w - t->w) / 2, box.y + (box.h - t->h) / 2, static_cast<float>(t->w),
                  static_cast<float>(t->h)};
    SDL_RenderCopyF(r_, t->texture, nullptr, &dst);
}

// UI elements in hierarchy order: an object's image, then its text, then its children.
void SceneDrawer::draw_ui(engine::SceneObject& o, const Viewport& vp, engine::Vec2 screen) {
    if (!o.active_self()) return;
    engine::Vec3 p = o.position();
    engine::Vec3 sc = o.lossy_scale();
    float k = vp.h / screen.y;
    auto box = [&](engine::Vec2 size) {
        float w = std::fabs(size.x * sc.x), h = std::fabs(size.y * sc.y);
        return SDL_FRect{vp.x + (p.x - w / 2) / screen.x * vp.w, vp.y + (1 - (p.y + h / 2) / screen.y) * vp.h, w * k,
                         h * k};
    };
    auto* button = component<engine::Button>(o);
    if (auto* img = component<engine::Image>(o); img && img->enabled()) {
        engine::Color col = button && !button->clickable() ? greyed(img->color) : img->color;
        SDL_FRect r = box(img->size);
        float fill_w = img->filled ? r.w * img->fill_amount() : r.w;  // fills from the left
        float turn = o.euler().z;
        if (std::fabs(std::remainder(turn, 360.0f)) < 0.01f) {
            fill({r.x, r.y, fill_w, r.h}, col);
        } else {
            // Turned about its centre (the loading wheels spin).
            float a = -turn * std::numbers::pi_v<float> / 180, ca = std::cos(a), sa = std::sin(a);
            SDL_FPoint c{r.x + r.w / 2, r.y + r.h / 2};
            float x0 = -r.w / 2, x1 = x0 + fill_w, y0 = -r.h / 2, y1 = r.h / 2;
            SDL_FPoint local[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
            SDL_FPoint p[4];
            for (int i = 0; i < 4; ++i)
                p[i] = {c.x + local[i].x * ca - local[i].y * sa, c.y + local[i].x * sa + local[i].y * ca};
            fill_quad(p, col);
        }
        // Buttons without art or text carry their name, so a player can tell them apart; an invisible
        // one lies over a sprite that carries its own.
        if (button && byte(col.a) != 0 && !has_text_below(o))
            draw_text_box(img->sprite.empty() ? o.name() : img->sprite, r, label_color(col),
                          static_cast<int>(std::lround(16 * k)));
    }
    if (auto* txt = component<engine::Text>(o); txt && txt->enabled())
        draw_text_box(txt->text, box(txt->size), txt->color, static_cast<int>(std::lround(28 * k)));
    for (auto& child : o.children()) draw_ui(*child, vp, screen);
}

}  // namespace render
