// Generation-checked handles to scene objects and components (index + generation into one slot table).
// The scene owns objects and objects own components; scripts keep Ref<T> across frames and test alive().
// A destroyed object or component reads as not alive at once, even though its memory lives until the end
// of the frame. Main thread only.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace sky {

// Common base of everything a handle can point at. Registers itself in the slot table on construction.
class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    uint32_t handleIndex() const { return index_; }
    uint32_t handleGeneration() const { return gen_; }
    // False from the moment the object is destroyed (before its memory is released).
    bool alive() const;

protected:
    // Called by destroy(): handles stop resolving immediately.
    void retireHandle();

private:
    uint32_t index_ = 0;
    uint32_t gen_ = 0;
};

// Thrown when a dead handle is dereferenced; the engine catches it at every script callback and logs it,
// so one bad access skips one callback instead of crashing the game.
struct DeadHandleError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace detail {
Object* resolveHandle(uint32_t index, uint32_t gen);
[[noreturn]] void throwDeadHandle(const char* typeName);
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {  // NOLINT: implicit on purpose, like a pointer
        if (p) {
            index_ = static_cast<const Object*>(p)->handleIndex();
            gen_ = static_cast<const Object*>(p)->handleGeneration();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {
        if (!o.get()) { index_ = o.rawIndex(); gen_ = o.rawGeneration(); }
    }

    // The object, or nullptr when it was never set or has been destroyed.
    T* get() const {
        if (gen_ == 0) return nullptr;
        Object* o = detail::resolveHandle(index_, gen_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    bool alive() const { return get() != nullptr; }
    explicit operator bool() const { return alive(); }
    T* operator->() const {
        T* p = get();
        if (!p) detail::throwDeadHandle(typeid(T).name());
        return p;
    }
    T& operator*() const { return *operator->(); }
    bool operator==(const Ref& o) const { return index_ == o.index_ && gen_ == o.gen_; }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { index_ = 0; gen_ = 0; }
    bool isSet() const { return gen_ != 0; }  // set at some point, alive or not

    uint32_t rawIndex() const { return index_; }
    uint32_t rawGeneration() const { return gen_; }

private:
    uint32_t index_ = 0;
    uint32_t gen_ = 0;
};

// Checked access to a scene-set list: out of range logs one error line naming the list and the index
// and returns nullptr, so the step that needed it is skipped.
template <class V>
auto* checkedAt(V& list, long long index, const char* listName);

void logIndexError(const char* listName, long long index, size_t size);

template <class V>
auto* checkedAt(V& list, long long index, const char* listName) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        logIndexError(listName, index, list.size());
        return static_cast<decltype(&list[0])>(nullptr);
    }
    return &list[static_cast<size_t>(index)];
}

}  // namespace sky
