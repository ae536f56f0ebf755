/*
 * Backs every handle with one table of slots, each holding an object pointer and a generation
 * number. Constructing an Object claims a slot and copies its generation; retiring it empties the
 * slot, raises the generation and frees the index, so pairs copied earlier stop resolving even
 * after the slot is reused. Nothing here locks, so the table must stay on one thread.
 */
#include "engine/core/handle.h"

#include <string>
#include <vector>

#include "engine/core/log.h"

namespace sky {
namespace {

struct Slot {
    Object* ptr = nullptr;
    uint32_t gen = 1;
};

struct SlotTable {
    std::vector<Slot> slots{1};  // slot 0 is never used, so a zero handle is "none"
    std::vector<uint32_t> free;
};

// Built on first use, inside the first Object's constructor, so it exists before any static Object
// and is destroyed after it.
SlotTable& table() {
    static SlotTable t;
    return t;
}

}  // namespace

Object::Object() {
    SlotTable& t = table();
    if (!t.free.empty()) {
        index_ = t.free.back();
        t.free.pop_back();
    } else {
        index_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index_].ptr = this;
    gen_ = t.slots[index_].gen;
}

Object::~Object() { retireHandle(); }

// After retirement the slot may already belong to a newer object, so the pointer and the
// generation must both match.
bool Object::alive() const {
    const SlotTable& t = table();
    return index_ < t.slots.size() && t.slots[index_].ptr == this && t.slots[index_].gen == gen_;
}

void Object::retireHandle() {
    SlotTable& t = table();
    if (index_ == 0 || index_ >= t.slots.size()) return;
    Slot& s = t.slots[index_];
    // A second retirement, such as the destructor's after destroy(), stops here. Otherwise the
    // index would enter the free list twice and two objects would share one slot.
    if (s.ptr != this || s.gen != gen_) return;
    s.ptr = nullptr;
    // Generation 0 means "unset" in Ref, so the counter wraps from 4294967295 to 1.
    if (++s.gen == 0) s.gen = 1;
    t.free.push_back(index_);
}

namespace detail {

Object* resolveHandle(uint32_t index, uint32_t gen) {
    const SlotTable& t = table();
    if (index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[index];
    // If slot 5 is retired at generation 1 and reused at 2, the old pair (5, 1) gives nullptr, not
    // the new object.
    return s.gen == gen ? s.ptr : nullptr;
}

void throwDeadHandle(const char* typeName) {
    throw DeadHandleError(std::string("used a destroyed or unset ") + typeName +
                          " reference; check alive() before using it");
}

}  // namespace detail

void logIndexError(const char* listName, long long index, size_t size) {
    logError("index " + std::to_string(index) + " is out of range for list '" + listName + "' (" +
             std::to_string(size) + " entries); step skipped — add an entry to the list in the scene");
}

}  // namespace sky
