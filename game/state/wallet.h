// The player's coins: the one place that changes "Coins". Every call reloads the stored balance first, so
// coins earned or spent by another script in between are never lost or made up. The balance stays within
// 0 .. INT32_MAX: rewards stop at the maximum instead of wrapping, and a stored negative reads as 0.
// A Wallet is a view over a store (cheap, keep none across frames); main thread only, like the store.
#pragma once

#include <string>
#include <string_view>

#include "game/state/keys.h"

namespace sky {
class PrefStore;
}

namespace game {

class Wallet {
public:
    explicit Wallet(sky::PrefStore& prefs, std::string_view key = keys::Coins) : prefs_(prefs), key_(key) {}

    int balance() const;         // the stored balance, never below 0
    int add(int amount);         // pays `amount` (>= 0), stopping at the maximum; returns the new balance
    bool spend(int price);       // pays `price` when the balance covers it; false (nothing stored) otherwise
    int change(int delta);       // either way, clamped to 0 .. maximum; returns the new balance
    void set(int value);         // by decree (first-run values, developer switches); below 0 stores 0

private:
    sky::PrefStore& prefs_;
    std::string_view key_;
};

// The running engine's wallet.
Wallet wallet();

// A balance as the garage's wallet writes it: plain below 51, else grouped by thousands ("14,500"). The
// other coin labels (menu, hub, level panels) write the plain decimal number, as their screens always have.
std::string coinsText(int coins);

}  // namespace game
