// What a car controller calls on every physics step while the car has nitro: activated when nitro is
// applied (boost and gas held, nitro left), deactivated otherwise. The game's nitro camera effect
// implements it.
#pragma once

namespace sky {

class NitroHook {
public:
    virtual ~NitroHook() = default;
    virtual void nitroActivated() = 0;
    virtual void nitroDeactivated() = 0;
};

}  // namespace sky
