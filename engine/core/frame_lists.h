// The components each frame pass has work for: those waiting for `start`, and per hook (fixedUpdate,
// update, lateUpdate) the started, enabled components of live, active objects whose class overrides it.
// Owned by the Engine; components put themselves in and take themselves out as they are enabled,
// disabled, started, destroyed or leave a live scene (Component::relist), so a frame never walks the tree.
// Order within a list is the order components joined it (a loaded scene: the hierarchy, parents first).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sky {

class Component;

class FrameLists {
public:
    enum Pass : uint8_t { Start = 0, Fixed = 1, Update = 2, Late = 3, kPassCount = 4 };
    static constexpr uint8_t bit(Pass p) { return uint8_t(1u << p); }

    FrameLists() = default;
    FrameLists(const FrameLists&) = delete;
    FrameLists& operator=(const FrameLists&) = delete;
    ~FrameLists();  // the components still listed forget these lists

    // Puts `c` into exactly the passes in `mask` (bits of Pass), leaving the others. Joining appends.
    void setMembership(Component& c, uint8_t mask);

    // Calls fn on the components listed in `pass` when the pass begins. Those that leave during the pass
    // are skipped; those that join wait for the next pass.
    template <class Fn>
    void forEach(Pass pass, Fn&& fn) {
        List& l = lists_[pass];
        compact(l, pass);
        const size_t n = l.items.size();
        for (size_t i = 0; i < n; ++i)
            if (Component* c = l.items[i]) fn(*c);
    }

    size_t count(Pass pass) const { return lists_[pass].items.size() - lists_[pass].holes; }

private:
    struct List {
        std::vector<Component*> items;  // nullptr: left during a pass, squeezed out before the next
        size_t holes = 0;
    };
    void compact(List& l, Pass pass);
    List lists_[kPassCount];
};

}  // namespace sky
