#include "engine/ui/ui_drawer.h"

#include <imgui.h>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/modal_panel.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_layout.h"
#include "engine/ui/ui_painter.h"

namespace sky {

namespace {
// Makes `ctx` current for a scope and puts back whatever context was current before (the frame-time
// overlay or a tool may have its own).
struct ContextScope {
    ImGuiContext* prev;
    explicit ContextScope(ImGuiContext* ctx) : prev(ImGui::GetCurrentContext()) { ImGui::SetCurrentContext(ctx); }
    ~ContextScope() { ImGui::SetCurrentContext(prev); }
};
}  // namespace

UiDrawer::~UiDrawer() {
    if (!ctx_) return;
    gl_.shutdown();
    ImGuiContext* prev = ImGui::GetCurrentContext();
    ImGui::DestroyContext(ctx_);
    ImGui::SetCurrentContext(prev == ctx_ ? nullptr : prev);
    baked_.reset();  // the atlas was shared with the context, which leaves it to us
}

bool UiDrawer::init(const std::string& fontsDir, std::string& error) {
    // The bake started ahead is waited for before any context is made (see bakeUiFontsAhead).
    baked_ = takeBakedUiFonts(fontsDir);
    if (!baked_) baked_ = bakeUiFonts(fontsDir);
    if (!baked_->error.empty()) logError("ui: " + baked_->error);
    fonts_ = &baked_->fonts;
    ContextScope scope(nullptr);
    ctx_ = ImGui::CreateContext(baked_->atlas.get());
    ImGui::SetCurrentContext(ctx_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendRendererName = "sky_gles3";
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    return gl_.init(*io.Fonts, error);
}

void UiDrawer::draw(const UiLayout& layout, int width, int height, float dt) {
    if (!ctx_ || !gl_.ready()) return;
    ContextScope scope(ctx_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(float(width), float(height));
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60;
    ImGui::NewFrame();
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    for (const UiLayer& layer : layout.layers()) {
        UiPainter painter(list, fonts_, layer.screenScale);
        // Clip and rotation scopes close when their object's subtree ends.
        struct Open { int end; bool clip; int firstVertex; Vec2 pivot; float rotation; };
        std::vector<Open> open;
        auto closeUntil = [&](int index) {
            while (!open.empty() && open.back().end <= index) {
                Open o = open.back();
                open.pop_back();
                if (o.clip) painter.popClip();
                if (o.rotation != 0) painter.rotateSince(o.firstVertex, o.pivot, o.rotation);
            }
        };
        for (int i = 0; i < int(layer.nodes.size()); ++i) {
            closeUntil(i);
            const UiNode& node = layer.nodes[i];
            SceneObject& obj = *node.object;
            int firstVertex = painter.vertexCount();
            if (node.modal)  // the shade goes under the panel and over all it blocks
                if (auto* m = obj.getComponent<ModalPanel>(); m && m->shade.a > 0) painter.fillRect(node.clip, m->shade);
            for (auto& c : obj.components()) {
                if (!c->alive() || !c->enabled()) continue;
                if (auto* g = dynamic_cast<UiGraphic*>(c.get())) g->draw(painter, node);
            }
            // Descendants of a scroll view are clipped by its rect (the layout already narrowed their clip).
            bool clip = node.subtreeEnd > i + 1 && i + 1 < int(layer.nodes.size()) &&
                        !(layer.nodes[i + 1].clip.min == node.clip.min && layer.nodes[i + 1].clip.max == node.clip.max);
            if (clip) painter.pushClip(layer.nodes[i + 1].clip);
            open.push_back({node.subtreeEnd, clip, firstVertex, node.pivot, node.rotation});
            closeUntil(i + 1);
        }
        closeUntil(int(layer.nodes.size()) + 1);
    }
    ImGui::Render();
    gl_.render(*ImGui::GetDrawData(), width, height);
}

}  // namespace sky
