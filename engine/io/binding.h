// A binding: a button click or an event (tween start/complete, animation event) calling one operation of
// one component with an optional argument. JSON: {"target": "/GameManager:GameManager", "call":
// "restartButton", "arg": "Pause"}. Targets inside a template are remapped on copy; a target starting with
// "tag:" (e.g. "tag:Player:CarController") is looked up in the active scene when the binding fires.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/io/arg.h"

namespace sky {

struct Binding {
    Ref<Component> target;
    std::string lateTarget;  // "tag:TAG[:Class]" resolved at call time
    std::string call;
    Arg arg;

    // Runs the call; a missing target or operation logs one error line and does nothing.
    void invoke() const;
};

using Event = std::vector<Binding>;
void invokeAll(const Event& event);

}  // namespace sky
