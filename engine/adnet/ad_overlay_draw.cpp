/*
 * Draws placeholder ads with ImGui from the state that AdNetworks exposes, without changing that
 * state. drawAds() does the painting, in screen pixels scaled to the units of the draw list it is
 * given. It is reached in two ways: drawAdsIntoCurrentFrame() adds to an ImGui frame already open,
 * while AdDrawModule::render() runs a frame of its own in a private context. That context is made
 * at the first ad and put aside after each use, so the interface's context is current again
 * afterwards.
 */
#include "engine/adnet/ad_overlay_draw.h"

#include <cmath>
#include <string>

#include <GLES3/gl3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "engine/adnet/ad_networks.h"
#include "engine/core/log.h"
#include "engine/io/assets.h"
#include "engine/ui/imgui_gles3.h"
#include "engine/ui/ui_fonts.h"

namespace sky::adnet {
namespace {

constexpr ImU32 kBannerFill = IM_COL32(236, 240, 244, 255);
constexpr ImU32 kBannerEdge = IM_COL32(90, 100, 115, 255);
constexpr ImU32 kInk = IM_COL32(40, 44, 52, 255);
constexpr ImU32 kLabelFill = IM_COL32(30, 120, 215, 255);
constexpr ImU32 kWhite = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kShade = IM_COL32(12, 14, 20, 255);
constexpr ImU32 kPanel = IM_COL32(48, 56, 72, 255);

// Positions come in as screen pixels and go through p(); sizes are given in density-independent
// units and multiplied by dp. At density 3 and k = 0.5, dp is 1.5 list units.
struct Painter {
    ImDrawList& list;
    float k;       // window pixels -> list units
    float dp;      // density-independent pixel in list units
    ImFont* font;
    float baseSize;

    ImVec2 p(float x, float y) const { return {x * k, y * k}; }

    void text(const std::string& s, ImVec2 center, float sizeDp, ImU32 col) const {
        if (!font) return;
        float size = sizeDp * dp;
        // The huge width limit and the zero wrap width measure the text as one unbroken line, so
        // it can be centred on the point.
        ImVec2 ext = font->CalcTextSizeA(size, 1e9f, 0.0f, s.c_str());
        list.AddText(font, size, {center.x - ext.x / 2, center.y - ext.y / 2}, col, s.c_str());
    }
    void tag(const std::string& s, ImVec2 topLeft, float sizeDp) const {
        if (!font) return;
        float size = sizeDp * dp;
        ImVec2 ext = font->CalcTextSizeA(size, 1e9f, 0.0f, s.c_str());
        float pad = 3 * dp;
        // The box is sized from the measured text plus padding on both sides, so any test label
        // fits.
        list.AddRectFilled(topLeft, {topLeft.x + ext.x + 2 * pad, topLeft.y + ext.y + 2 * pad}, kLabelFill, 2 * dp);
        list.AddText(font, size, {topLeft.x + pad, topLeft.y + pad}, kWhite, s.c_str());
    }
};

std::string bannerCaption(const BannerInfo& b) {
    switch (b.size) {
        case AdSize::SmartBanner: return "Smart banner";
        case AdSize::Banner: return "Banner 320 x 50";
        case AdSize::MediumRectangle: return "Medium rectangle 300 x 250";
    }
    return "Ad";
}

std::string overlayTitle(const OverlayInfo& o) {
    switch (o.kind) {
        case OverlayKind::Interstitial: return "Interstitial ad";
        case OverlayKind::Rewarded: return "Rewarded video";
        case OverlayKind::Video: return o.rewarded ? "Rewarded video" : "Video ad";
    }
    return "Ad";
}

}  // namespace

void drawAds(const AdNetworks& net, ImDrawList& list, const ScreenSize& screen, float pxToList, ImFont* font) {
    const float density = AdNetworks::density(screen);
    // Without a font and without a context the shapes are still drawn, and the text is left out.
    if (!font && ImGui::GetCurrentContext()) font = ImGui::GetFont();
    Painter pt{list, pxToList, density * pxToList, font, 0};
    // settings() has no const form; the label is only read.
    const std::string label = const_cast<AdNetworks&>(net).settings().testLabel;

    // Banners come first, so the opaque shade of a full-screen ad hides them.
    for (const BannerInfo& b : net.visibleBanners(screen)) {
        ImVec2 a = pt.p(b.rect.x, b.rect.y), z = pt.p(b.rect.x + b.rect.w, b.rect.y + b.rect.h);
        list.AddRectFilled(a, z, kBannerFill);
        list.AddRect(a, z, kBannerEdge, 0, 0, std::max(1.0f, pt.dp));
        pt.text(bannerCaption(b), {(a.x + z.x) / 2, (a.y + z.y) / 2}, b.size == AdSize::MediumRectangle ? 16 : 13, kInk);
        if (b.test) pt.tag(label, {a.x + 2 * pt.dp, a.y + 2 * pt.dp}, 10);
    }

    const OverlayInfo* o = net.overlay();
    if (!o) return;
    const float W = float(screen.width), H = float(screen.height);
    list.AddRectFilled(pt.p(0, 0), pt.p(W, H), kShade);
    // The panel is capped both ways: on 1080x1920 at density 3 the width is min(864, 1440) = 864
    // and the height min(1152, 960) = 960.
    float pw = std::min(W * 0.8f, 480 * density), ph = std::min(H * 0.6f, 320 * density);
    ImVec2 a = pt.p((W - pw) / 2, (H - ph) / 2), z = pt.p((W + pw) / 2, (H + ph) / 2);
    list.AddRectFilled(a, z, kPanel, 8 * pt.dp);
    ImVec2 c{(a.x + z.x) / 2, (a.y + z.y) / 2};
    pt.text(overlayTitle(*o), {c.x, c.y - 24 * pt.dp}, 24, kWhite);
    if (o->length > 0) pt.text(o->countdownLine(), {c.x, c.y + 16 * pt.dp}, 16, kWhite);
    // Closable before its end: the player is told what closing now costs, before pressing the button.
    const std::string early = o->earlyCloseLine();
    if (!early.empty()) pt.text(early, {c.x, c.y + 44 * pt.dp}, 16, IM_COL32(255, 196, 120, 255));
    if (o->test) pt.tag(label, pt.p(12 * density, 12 * density), 14);

    // The same rectangle that routePointers() tests, so the drawn button and the place that reacts
    // cannot drift apart.
    ScreenRect cr = net.closeButtonRect(screen);
    ImVec2 cc = pt.p(cr.x + cr.w / 2, cr.y + cr.h / 2);
    float r = cr.w * pxToList / 2;
    if (o->canClose()) {
        list.AddCircleFilled(cc, r, IM_COL32(0, 0, 0, 200));
        list.AddCircle(cc, r, kWhite, 0, 2 * pt.dp);
        float d = r * 0.45f;
        list.AddLine({cc.x - d, cc.y - d}, {cc.x + d, cc.y + d}, kWhite, 2.5f * pt.dp);
        list.AddLine({cc.x - d, cc.y + d}, {cc.x + d, cc.y - d}, kWhite, 2.5f * pt.dp);
    } else {
        // Until the close button appears, its place counts down to it.
        int wait = int(std::ceil(o->closeDelay - o->shownSeconds));
        // Rounded up like the video countdown: a delay of 5 with 1.8 s shown reads 4.
        list.AddCircle(cc, r, IM_COL32(255, 255, 255, 120), 0, 2 * pt.dp);
        pt.text(std::to_string(std::max(wait, 0)), cc, 16, kWhite);
    }
}

void drawAdsIntoCurrentFrame() {
    ImGuiContext* ctx = ImGui::GetCurrentContext();
    // The foreground list may only be filled between NewFrame() and the end of that frame.
    if (!ctx || !ctx->WithinFrameScope) return;
    AdNetworks* net = AdNetworks::current();
    Engine* e = Engine::current();
    if (!net || !e) return;
    ScreenSize screen = e->platform().screen();
    // Converts screen pixels to ImGui units: a display size of 1280 on a 2560 pixel screen gives
    // 0.5. If either is not positive, the scale is 1.
    float k = screen.width > 0 && ImGui::GetIO().DisplaySize.x > 0 ? ImGui::GetIO().DisplaySize.x / float(screen.width) : 1.0f;
    drawAds(*net, *ImGui::GetForegroundDrawList(), screen, k);
}

// The module's own ImGui context, fonts and GL objects, made on first use with GL current.
struct AdDrawModule::Gpu {
    ImGuiContext* ctx = nullptr;
    UiFonts fonts;
    ImGuiGles3 gl;
    ImFont* font = nullptr;
    ~Gpu() {
        if (!ctx) return;
        ImGuiContext* prev = ImGui::GetCurrentContext();
        // The backend must shut down while its own context is current, and before that context is
        // destroyed.
        ImGui::SetCurrentContext(ctx);
        gl.shutdown();
        ImGui::DestroyContext(ctx);
        // The previous context is restored unless it was the one just destroyed.
        ImGui::SetCurrentContext(prev == ctx ? nullptr : prev);
    }
};

namespace {
// Restores the previous context on every way out of a block, early returns included.
struct ContextScope {
    ImGuiContext* prev;
    explicit ContextScope(ImGuiContext* c) : prev(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(c); }
    ~ContextScope() { ImGui::SetCurrentContext(prev); }
};
}  // namespace

AdDrawModule::AdDrawModule() = default;
// Defined here because destroying the pointer to Gpu needs the complete type.
AdDrawModule::~AdDrawModule() = default;

void AdDrawModule::render() {
    AdNetworks* net = AdNetworks::current();
    // Nothing is set up until there is an ad to draw. After a failed setup failed_ stops further
    // tries, so the error is logged once.
    if (failed_ || !net || (!net->overlayShowing() && net->visibleBanners().empty())) return;
    Engine& e = *Engine::current();
    if (!gpu_) {
        gpu_ = std::make_unique<Gpu>();
        waitForBakedUiFonts();  // no context is made while the interface's fonts bake on their worker
        ContextScope scope(nullptr);
        gpu_->ctx = ImGui::CreateContext();
        ImGui::SetCurrentContext(gpu_->ctx);
        ImGuiIO& io = ImGui::GetIO();
        // Null names keep this context from writing its own ini and log files.
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        // Lets ImGui use vertex offsets, so a draw list can exceed 65536 vertices with 16-bit
        // indices.
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        io.Fonts->Flags |= ImFontAtlasFlags_NoMouseCursors;
        std::string error;
        // The placeholders draw with one font: an atlas of it alone, not of every face at every size.
        if (!gpu_->fonts.loadOne(*io.Fonts, e.assets().dir() + "/fonts", 32, false, error)) logError("ads: " + error);
        io.Fonts->Build();
        io.Fonts->ClearInputData();
        gpu_->font = gpu_->fonts.pick(32, false);
        if (!gpu_->gl.init(*io.Fonts, error)) {
            logError("ads: the ad placeholders cannot be drawn: " + error);
            failed_ = true;
            // Gpu's destructor finds its own context current and leaves none; the scope then
            // restores the interface's.
            gpu_.reset();
            return;
        }
    }
    // Draw at the size of the framebuffer we were given, like the interface does.
    GLint vp[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, vp);
    ScreenSize screen = e.platform().screen();
    // An empty viewport falls back to the screen's size.
    int w = vp[2] > 0 ? vp[2] : screen.width, h = vp[3] > 0 ? vp[3] : screen.height;
    ContextScope scope(gpu_->ctx);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(w), float(h));
    // ImGui requires a positive time step, so a frame with no elapsed time counts as 1/60 s.
    io.DeltaTime = e.time().unscaledDeltaTime > 0 ? e.time().unscaledDeltaTime : 1.0f / 60;
    ImGui::NewFrame();
    // Layout stays in screen pixels and is scaled by width: a 540 pixel viewport for a 1080 pixel
    // screen gives 0.5.
    drawAds(*net, *ImGui::GetForegroundDrawList(), screen, screen.width > 0 ? float(w) / float(screen.width) : 1.0f,
            gpu_->font);
    ImGui::Render();
    gpu_->gl.render(*ImGui::GetDrawData(), w, h);
}

void installDrawing(Engine& engine) {
    if (!engine.module<AdDrawModule>()) engine.addModule(std::make_unique<AdDrawModule>());
}

}  // namespace sky::adnet
