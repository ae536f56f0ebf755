// The wallet against the real store: the balance stays within 0 .. INT32_MAX whatever is paid or spent,
// and a purchase it cannot pay stores nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/store/pref_store.h"
#include "game/state/keys.h"
#include "game/state/wallet.h"

namespace keys = game::keys;

namespace {

// The highest balance that fits the stored int32_t; the rows use it as the ceiling.
constexpr int kMax = std::numeric_limits<int32_t>::max();

enum class Op { Add, Spend, Change };

// The field after is the number the store must hold at the end. For Add and Change it is also the
// expected return value.
struct Case {
    const char* name;
    int stored;
    Op op;
    int amount;
    int after;
    bool paid;  // Spend only
};

// Sums that pass the limit must stop at it: 2147483600 + 500 would be 2147484100, above
// 2147483647, so the balance becomes kMax and does not wrap to a negative number.
const Case kCases[] = {
    {"reward at the maximum", kMax, Op::Add, 50, kMax, false},
    {"reward one below the maximum", kMax - 1, Op::Add, 1, kMax, false},
    {"reward that would pass the maximum", 2147483600, Op::Add, 500, kMax, false},
    {"plain reward", 100, Op::Add, 250, 350, false},
    {"purchase at 0", 0, Op::Spend, 1, 0, false},
    {"purchase of exactly the balance", 3000, Op::Spend, 3000, 0, true},
    {"purchase one short", 2999, Op::Spend, 3000, 2999, false},
    {"purchase at the maximum", kMax, Op::Spend, kMax, 0, true},
    {"stored negative reads 0 and a reward starts from 0", -100, Op::Add, 50, 50, false},
    {"stored negative cannot pay", -100, Op::Spend, 10, -100, false},
    {"change below 0 stops at 0", 40, Op::Change, -100, 0, false},
    {"change past the maximum stops there", kMax - 5, Op::Change, 1000000, kMax, false},
};

}  // namespace

TEST(Wallet, Table) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto prefs = sky::PrefStore::openMemory();
        prefs->setInt(keys::Coins, c.stored);
        game::Wallet w(*prefs);
        switch (c.op) {
            case Op::Add: EXPECT_EQ(w.add(c.amount), c.after); break;
            case Op::Change: EXPECT_EQ(w.change(c.amount), c.after); break;
            // spend() tells whether the purchase was paid, so its effect on the balance is left to
            // the two checks below.
            case Op::Spend: EXPECT_EQ(w.spend(c.amount), c.paid); break;
        }
        EXPECT_EQ(prefs->getInt(keys::Coins), c.after);  // a refused purchase leaves even a bad value alone
        // A stored -100 that could not pay stays -100 in the store while balance() reports 0.
        EXPECT_EQ(w.balance(), c.after < 0 ? 0 : c.after);
    }
}

// The store is changed behind the wallet's back. Adding 50 must give 750 from the stored 700, not
// 150 from the 100 the wallet set itself.
TEST(Wallet, ReloadsBeforeEveryChange) {
    auto prefs = sky::PrefStore::openMemory();
    game::Wallet w(*prefs);
    w.set(100);
    prefs->setInt(keys::Coins, 700);  // paid elsewhere meanwhile
    EXPECT_EQ(w.add(50), 750);
    // set() has the same floor as the other changes, so -5 is stored as 0.
    w.set(-5);
    EXPECT_EQ(prefs->getInt(keys::Coins), 0);
}
