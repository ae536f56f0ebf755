// T_Money: the garage wallet. A balance backed by the store key `totalMoneyKey` ("Coins" in the game's
// scene) with its own label. It reloads the stored balance before every change and write, so coins
// earned or spent elsewhere while the garage is open are never lost or made up. `Instance` is the
// wallet started last. The H and E developer keys act only with the developer setting on.
#pragma once

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/io/fields.h"
#include "game/state/wallet.h"

namespace sky {
template <class T> class ClassBuilder;
class AudioSource;
class Text;
}  // namespace sky

namespace game {

class T_Money : public sky::Component {
public:
    static sky::Ref<T_Money> Instance;

    #define T_MONEY_FIELDS(F)                                                                \
        F(int, totalMoney, 0)                                                                \
        F(std::string, totalMoneyKey, "Coins")                                               \
        F(sky::Ref<sky::Text>, totalMoneyText)                                               \
        F(sky::Ref<sky::AudioSource>, audioSource) /* run-time: the source on this object */ \
        F(sky::AudioClipRef, buyClip)                                                        \
        F(sky::AudioClipRef, errorClip)
    SKY_FIELDS(T_MONEY_FIELDS)

    void start() override;
    void onEnable() override;
    void update() override;

    void UpdateDisplay();
    void UpdateMoneyIncarSelection();
    int GetMoney() const { return totalMoney; }
    void SetMoney(int delta);
    void ChangeMoney(int delta) { SetMoney(delta); }
    void PlayAudio(bool isError);

    static void reflect(sky::ClassBuilder<T_Money>& b);

private:
    Wallet purse() const;  // the balance under totalMoneyKey
};

// The balance as the wallet shows it: coinsText (game/state/wallet.h), like every coin label.
std::string walletText(int balance);

}  // namespace game
