// MenuCamera: a camera object of the template scenes that switches itself off, before its first frame,
// in any scene whose name contains "Garage" (the garage scene brings its own camera). Main thread only.
#pragma once

#include "engine/core/component.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

class MenuCamera : public sky::Component {
public:
    void start() override;
    static void reflect(sky::ClassBuilder<MenuCamera>& b);
};

}  // namespace game
