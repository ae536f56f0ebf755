/*
 * Keeps one shared list of enabled modal panels and presses a panel's back button on request.
 * onEnable() appends and onDisable() removes, so the newest panel stands last; shown() and
 * anyShown() read the same list.
 */
#include "engine/ui/modal_panel.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/io/registry.h"
#include "engine/ui/button.h"

namespace sky {

namespace {
std::vector<Ref<ModalPanel>>& shownList() {
    static std::vector<Ref<ModalPanel>> list;
    return list;
}
}  // namespace

bool ModalPanel::pressBack() {
    for (auto& ref : backButtons) {
        Button* b = ref.get();
        if (!b || !b->isActiveAndEnabled() || !b->interactable) continue;
        b->click();
        return true;
    }
    return false;
}

void ModalPanel::onEnable() { shownList().push_back(this); }

void ModalPanel::onDisable() {
    auto& l = shownList();
    // Entries whose panel no longer exists are dropped in the same pass, so they do not pile up.
    l.erase(std::remove_if(l.begin(), l.end(), [this](const Ref<ModalPanel>& r) { return r == this || !r.alive(); }),
            l.end());
}

const std::vector<Ref<ModalPanel>>& ModalPanel::shown() { return shownList(); }

bool ModalPanel::anyShown() {
    for (auto& r : shownList())
        if (ModalPanel* p = r.get(); p && p->isActiveAndEnabled()) return true;
    return false;
}

void ModalPanel::reflect(ClassBuilder<ModalPanel>& b) {
    SKY_REFLECT_FIELDS(b, MODAL_PANEL_FIELDS);
}

}  // namespace sky
