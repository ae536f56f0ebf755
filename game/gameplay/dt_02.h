// DT_02: plays the looping clips "stake1a" and "stake1b" of the clip player on its object from its
// first frame. Main thread only.
#pragma once

#include "engine/core/component.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

// Plays the clips "stake1a" and "stake1b" looping from its first frame.
class DT_02 : public sky::Component {
public:
    void start() override;
    static void reflect(sky::ClassBuilder<DT_02>& b);
};

}  // namespace game
