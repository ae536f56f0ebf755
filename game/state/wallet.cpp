/*
 * Coin changes by add and spend meet in change(), which rereads the balance, clamps the sum and
 * stores it; set writes directly.
 */
#include "game/state/wallet.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/engine.h"
#include "engine/store/pref_store.h"

namespace game {

namespace {
constexpr int64_t kMax = std::numeric_limits<int32_t>::max();

int clamped(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, kMax)); }
}  // namespace

int Wallet::balance() const { return std::max(0, prefs_.getInt(key_)); }

int Wallet::change(int delta) {
    // Summed in 64 bits, since 2147483647 + 10 would overflow int before the clamp.
    const int next = clamped(int64_t{balance()} + delta);
    prefs_.setInt(key_, next);
    return next;
}

int Wallet::add(int amount) { return change(std::max(0, amount)); }

bool Wallet::spend(int price) {
    // A negative price is refused, since change(-price) would add coins.
    if (price < 0 || balance() < price) return false;
    change(-price);
    return true;
}

void Wallet::set(int value) { prefs_.setInt(key_, std::max(0, value)); }

Wallet wallet() { return Wallet(sky::engine().prefs()); }

std::string coinsText(int coins) {
    constexpr int kPlainBelow = 51;
    std::string digits = std::to_string(coins);
    if (coins < kPlainBelow) return digits;
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        out += digits[i];
        // Digits still to come: for 14500 it is 3 after the 4, so the comma lands there, giving
        // 14,500.
        const size_t left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

}  // namespace game
