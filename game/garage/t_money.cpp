/*
 * Keeps the garage's coin label in step with the stored balance. totalMoney is a cached copy:
 * enabling, reloading and changing the balance refill it from purse() and then redraw, while
 * UpdateDisplay() alone draws the cached number.
 */
#include "game/garage/t_money.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/io/registry.h"
#include "engine/store/pref_store.h"
#include "engine/ui/text.h"

namespace game {

sky::Ref<T_Money> T_Money::Instance;

namespace {
constexpr int kDeveloperCoins = 1000000;
}  // namespace

std::string walletText(int balance) { return coinsText(balance); }

// Built on each call, so a changed totalMoneyKey counts from the next call on.
Wallet T_Money::purse() const { return Wallet(sky::engine().prefs(), totalMoneyKey); }

void T_Money::start() { Instance = this; }

void T_Money::onEnable() {
    audioSource = object().getComponent<sky::AudioSource>();
    totalMoney = purse().balance();
    UpdateDisplay();
}

void T_Money::update() {
    auto& e = sky::engine();
    if (!e.config().developer) return;  // a stray H must never wipe a player's progress
    if (e.input().keyDown("H")) e.prefs().deleteAll();
    if (e.input().keyDown("E")) purse().add(kDeveloperCoins);
}

void T_Money::UpdateDisplay() {
    if (auto* t = totalMoneyText.get()) t->setText(walletText(totalMoney));
}

void T_Money::UpdateMoneyIncarSelection() {
    totalMoney = purse().balance();
    UpdateDisplay();
}

void T_Money::SetMoney(int delta) {
    // The amount is signed: a car priced 3000 is paid with SetMoney(-3000). The cache takes the
    // wallet's result instead of adding delta itself.
    totalMoney = purse().change(delta);
    UpdateDisplay();
}

void T_Money::PlayAudio(bool isError) {
    auto* src = audioSource.get();
    const auto& clip = isError ? errorClip : buyClip;
    // A missing source or clip means silence.
    if (src && clip) src->playOneShot(clip);
}

void T_Money::reflect(sky::ClassBuilder<T_Money>& b) {
    SKY_REFLECT_FIELDS(b, T_MONEY_FIELDS);
    b.op("UpdateDisplay", &T_Money::UpdateDisplay)
        .op("UpdateMoneyIncarSelection", &T_Money::UpdateMoneyIncarSelection)
        .op("SetMoney", &T_Money::SetMoney)
        .op("ChangeMoney", &T_Money::ChangeMoney)
        .op("PlayAudio", &T_Money::PlayAudio);
}

}  // namespace game
