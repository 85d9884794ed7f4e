#include "render/scene_drawer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <typeinfo>

namespace render {

namespace {

Uint8 byte(float v) {
    if (!(v > 0)) return 0;  // NaN too
    return static_cast<Uint8>(std::lround(std::min(v, 1.0f) * 255.0f));
}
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

// Output pixels farther than this from the output are never seen. Whatever reaches past it is cut there.
constexpr double kFar = 1 << 20;

bool finite(double x, double y) { return std::isfinite(x) && std::isfinite(y); }
bool far(double v) { return !(std::fabs(v) <= kFar); }
// SDL fills triangles in integer arithmetic that overflows much sooner (a triangle 32,768 pixels across is
// lost): their corners are kept within this margin around the output.
constexpr double kQuadMargin = 2048;

// Sutherland-Hodgman: a convex quad cut to the rectangle [x0, x1] x [y0, y1] (at most 8 corners are left);
// returns how many.
int cut_quad(std::array<SDL_FPoint, 8>& out, const double (&xs)[4], const double (&ys)[4], const double (&box)[4]) {
    struct P {
        double x, y;
    };
    P a[8], b[8];
    int n = 4;
    for (int i = 0; i < 4; ++i) a[i] = {xs[i], ys[i]};
    // One pass per side: keep what lies on the inner side of `bound` along axis (0 x, 1 y).
    auto pass = [&](int axis, double bound, bool keep_below) {
        auto coord = [&](const P& q) { return axis ? q.y : q.x; };
        auto inside = [&](const P& q) { return keep_below ? coord(q) <= bound : coord(q) >= bound; };
        int m = 0;
        for (int i = 0; i < n; ++i) {
            const P& cur = a[i];
            const P& prev = a[(i + n - 1) % n];
            bool in_cur = inside(cur), in_prev = inside(prev);
            if (in_cur != in_prev) {
                double t = (bound - coord(prev)) / (coord(cur) - coord(prev));
                P q{prev.x + t * (cur.x - prev.x), prev.y + t * (cur.y - prev.y)};
                (axis ? q.y : q.x) = bound;
                b[m++] = q;
            }
            if (in_cur) b[m++] = cur;
        }
        n = m;
        std::copy(b, b + m, a);
    };
    pass(0, box[0], false);
    pass(0, box[1], true);
    pass(1, box[2], false);
    pass(1, box[3], true);
    for (int i = 0; i < n; ++i) out[i] = {static_cast<float>(a[i].x), static_cast<float>(a[i].y)};
    return n;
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
    double x0 = r.x, y0 = r.y, x1 = x0 + r.w, y1 = y0 + r.h;
    if (!finite(x0, y0) || !finite(x1, y1)) return;
    if (far(x0) || far(y0) || far(x1) || far(y1)) {
        auto cut = [](double v) { return std::clamp(v, -kFar, kFar); };
        x0 = cut(x0), y0 = cut(y0), x1 = cut(x1), y1 = cut(y1);
        if (x1 <= x0 || y1 <= y0) return;
        r = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)};
    }
    SDL_SetRenderDrawBlendMode(r_, s.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r_, s.r, s.g, s.b, s.a);
    SDL_RenderFillRectF(r_, &r);
}

void SceneDrawer::fill_quad(const Point (&p)[4], engine::Color c) {
    SDL_Color col = sdl(c);
    if (col.a == 0) return;
    const double box[4] = {-kQuadMargin, out_w_ + kQuadMargin, -kQuadMargin, out_h_ + kQuadMargin};
    double xs[4], ys[4];
    bool cut = false;
    for (int i = 0; i < 4; ++i) {
        xs[i] = p[i].x, ys[i] = p[i].y;
        if (!finite(xs[i], ys[i])) return;
        cut = cut || !(xs[i] >= box[0] && xs[i] <= box[1] && ys[i] >= box[2] && ys[i] <= box[3]);
    }
    std::array<SDL_FPoint, 8> q;
    int n = 4;
    if (cut)
        n = cut_quad(q, xs, ys, box);
    else
        for (int i = 0; i < 4; ++i) q[i] = {static_cast<float>(xs[i]), static_cast<float>(ys[i])};
    if (n < 3) return;
    SDL_Vertex v[8];
    int idx[18], k = 0;
    for (int i = 0; i < n; ++i) v[i] = {q[i], col, {0, 0}};
    for (int i = 1; i + 1 < n; ++i) idx[k++] = 0, idx[k++] = i, idx[k++] = i + 1;
    SDL_SetRenderDrawBlendMode(r_, col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r_, nullptr, v, n, idx, k);
}

// Active objects in scene order; sprites of the world, and canvases (whose subtrees are UI).
void SceneDrawer::collect(engine::SceneObject& o) {
    if (!o.active_self()) return;
    if (auto* c = component<engine::Canvas>(o); c && c->enabled()) {
        canvases_.push_back({&o, c->sorting_order});
        return;
    }
    if (auto* s = component<engine::SpriteRenderer>(o); s && s->enabled()) {
        float z = o.position().z;
        sprites_.push_back({&o, s, std::isnan(z) ? 0.0f : z});  // sorted by z: NaN has no place
    }
    for (auto& child : o.children()) collect(*child);
}

void SceneDrawer::draw(engine::Engine& e, const std::vector<Overlay>& overlays) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r_, &ow, &oh);
    out_w_ = ow, out_h_ = oh;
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

SceneDrawer::Point SceneDrawer::project(const engine::Camera& cam, const Viewport& vp, engine::Vec3 w) {
    engine::Vec3 c = cam.object().position();
    float hh = cam.orthographic_size, hw = hh * cam.aspect;
    Point q{vp.x + ((w.x - c.x) / (2 * hw) + 0.5f) * vp.w, vp.y + (0.5f - (w.y - c.y) / (2 * hh)) * vp.h};
    if (finite(q.x, q.y)) return q;
    // Past a float's range: again in double.
    double dhh = hh, dhw = dhh * cam.aspect;
    return {vp.x + ((double{w.x} - c.x) / (2 * dhw) + 0.5) * vp.w, vp.y + (0.5 - (double{w.y} - c.y) / (2 * dhh)) * vp.h};
}

void SceneDrawer::corners(const Sprite& s, const engine::Camera& cam, const Viewport& vp, Point (&p)[4]) {
    auto project = [&](engine::Vec3 w) { return SceneDrawer::project(cam, vp, w); };
    float x = s.renderer->size.x / 2, y = s.renderer->size.y / 2;
    p[0] = project(s.object->transform_point({-x, -y, 0}));
    p[1] = project(s.object->transform_point({x, -y, 0}));
    p[2] = project(s.object->transform_point({x, y, 0}));
    p[3] = project(s.object->transform_point({-x, y, 0}));
}

namespace {
template <class P>
bool axis_aligned(const P (&p)[4]) {
    return std::fabs(p[0].y - p[1].y) < 0.01f && std::fabs(p[0].x - p[3].x) < 0.01f;
}
}  // namespace

bool SceneDrawer::covers(const Sprite& s, const engine::Camera& cam, const Viewport& vp) {
    if (byte(s.renderer->color.a) != 255) return false;
    Point p[4];
    corners(s, cam, vp, p);
    if (!axis_aligned(p)) return false;
    return std::min(p[0].x, p[2].x) <= vp.x && std::max(p[0].x, p[2].x) >= vp.x + vp.w &&
           std::min(p[0].y, p[2].y) <= vp.y && std::max(p[0].y, p[2].y) >= vp.y + vp.h;
}

void SceneDrawer::draw_sprite(const Sprite& s, const engine::Camera& cam, const Viewport& vp) {
    const engine::SpriteRenderer& sr = *s.renderer;
    if (byte(sr.color.a) == 0) return;
    Point p[4];
    corners(s, cam, vp, p);
    for (const Point& q : p)
        if (!finite(q.x, q.y)) return;
    if (axis_aligned(p)) {
        double x0 = std::min(p[0].x, p[2].x), x1 = std::max(p[0].x, p[2].x);
        double y0 = std::min(p[0].y, p[2].y), y1 = std::max(p[0].y, p[2].y);
        auto cut = [](double v) { return std::clamp(v, -kFar, kFar); };
        if (far(x0) || far(x1) || far(y0) || far(y1)) x0 = cut(x0), x1 = cut(x1), y0 = cut(y0), y1 = cut(y1);
        // The float subtraction of before, for pixels that do not move: SDL rounds x and width apart.
        float fx0 = static_cast<float>(x0), fy0 = static_cast<float>(y0);
        fill({fx0, fy0, static_cast<float>(x1) - fx0, static_cast<float>(y1) - fy0}, sr.color);
    } else {
        fill_quad(p, sr.color);
    }
    Point ex{p[1].x - p[0].x, p[1].y - p[0].y}, ey{p[3].x - p[0].x, p[3].y - p[0].y};
    double angle = std::atan2(ex.y, ex.x) * 180 / std::numbers::pi;
    // Upright text on mirrored or upside-down sprites.
    if (angle > 90.5) angle -= 180;
    if (angle < -90.5) angle += 180;
    Point mid{(p[0].x + p[2].x) / 2, (p[0].y + p[2].y) / 2};
    if (std::any_of(std::begin(p), std::end(p), [](const Point& q) { return far(q.x) || far(q.y); })) {
        // Corners that far away cancel out badly: the centre is placed by itself.
        mid = project(cam, vp, s.object->position());
    }
    if (far(mid.x) || far(mid.y)) return;  // a label there is never seen
    const std::string& name = sr.sprite.empty() ? s.object->name() : sr.sprite;
    draw_label(name, mid, std::hypot(ex.x, ex.y), std::hypot(ey.x, ey.y), angle, sr.color,
               static_cast<int>(std::lround(kLabelPx * vp.h / 640)));
}

void SceneDrawer::draw_label(const std::string& text, Point center, double w, double h, double angle,
                             engine::Color on, int max_px) {
    if (!(h * 0.8 >= kMinTextPx) || !(w > 0) || text.empty()) return;  // NaN too
    int px = static_cast<int>(std::min<double>(max_px, static_cast<float>(h) * 0.8f));
    if (px < kMinTextPx) return;
    uint32_t color = rgba(label_color(on));
    const TextTexture* tt = &text_.get(text, px, color);
    if (tt->w > w * 0.92f) {
        px = static_cast<int>(px * static_cast<float>(w) * 0.92f / static_cast<float>(tt->w));
        if (px < kMinTextPx) return;
        tt = &text_.get(text, px, color);
    }
    const TextTexture& t = *tt;
    if (!t.texture) return;
    float cx = static_cast<float>(center.x), cy = static_cast<float>(center.y);
    SDL_FRect dst{cx - t.w / 2.0f, cy - t.h / 2.0f, static_cast<float>(t.w), static_cast<float>(t.h)};
    if (std::fabs(angle) < 0.01f)
        SDL_RenderCopyF(r_, t.texture, nullptr, &dst);
    else
        SDL_RenderCopyExF(r_, t.texture, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
}

void SceneDrawer::draw_text_box(const std::string& text, SDL_FRect box, engine::Color color, int max_px) {
    if (text.empty() || byte(color.a) == 0) return;
    // Text is centred in its box: a box centred far away shows none.
    if (far(box.x + box.w / 2.0) || far(box.y + box.h / 2.0) || !(box.w > 0) || !(box.h * 0.75f >= kMinTextPx))
        return;
    int px = static_cast<int>(std::min<float>(max_px, box.h * 0.75f));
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
            Point q[4];
            bool far_off = false;
            for (int i = 0; i < 4; ++i) {
                q[i] = {c.x + local[i].x * ca - local[i].y * sa, c.y + local[i].x * sa + local[i].y * ca};
                far_off = far_off || far(q[i].x) || far(q[i].y);
            }
            if (far_off) {
                // Corners that far away cancel out badly: again in double about the object's own place.
                double dk = k, cx = vp.x + p.x / screen.x * vp.w, cy = vp.y + (1 - p.y / screen.y) * vp.h;
                double hw = std::fabs(double{img->size.x} * sc.x) * dk / 2, hh = std::fabs(double{img->size.y} * sc.y) * dk / 2;
                double fw = img->filled ? 2 * hw * img->fill_amount() : 2 * hw;
                double lx[4] = {-hw, -hw + fw, -hw + fw, -hw}, ly[4] = {-hh, -hh, hh, hh};
                double da = -double{turn} * std::numbers::pi / 180, dca = std::cos(da), dsa = std::sin(da);
                for (int i = 0; i < 4; ++i) q[i] = {cx + lx[i] * dca - ly[i] * dsa, cy + lx[i] * dsa + ly[i] * dca};
            }
            fill_quad(q, col);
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
