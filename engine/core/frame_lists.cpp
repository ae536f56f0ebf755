/*
 * Keeps an array of components for each frame pass, while each component stores its own index, so
 * leaving needs no search. Leaving only nulls the slot, which keeps the other indices valid until
 * compact() closes the gaps in order.
 */
#include "engine/core/frame_lists.h"

#include "engine/core/component.h"

namespace sky {

FrameLists::~FrameLists() {
    for (auto& l : lists_)
        for (Component* c : l.items)
            if (c) {
                c->lists_ = nullptr;
                for (auto& s : c->listSlots_) s = -1;
            }
}

void FrameLists::setMembership(Component& c, uint8_t mask) {
    for (int p = 0; p < kPassCount; ++p) {
        List& l = lists_[p];
        int32_t& slot = c.listSlots_[p];
        const bool want = mask & bit(Pass(p));
        if (want && slot < 0) {
            slot = int32_t(l.items.size());
            l.items.push_back(&c);
        } else if (!want && slot >= 0) {
            l.items[size_t(slot)] = nullptr;
            ++l.holes;
            slot = -1;
        }
    }
    c.lists_ = mask ? this : nullptr;
}

// Moves entries and shrinks the array, so an index held by a running loop would go stale.
void FrameLists::compact(List& l, Pass pass) {
    if (l.holes == 0) return;
    size_t out = 0;
    for (Component* c : l.items)
        if (c) {
            c->listSlots_[pass] = int32_t(out);
            l.items[out++] = c;
        }
    l.items.resize(out);
    l.holes = 0;
}

}  // namespace sky
