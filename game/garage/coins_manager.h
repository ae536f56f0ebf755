// CoinsManager rewrites four coin labels of the menu scene from "Coins" when `UpdateCoins` is called.
// `instance` is the manager started last. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
class Text;
}  // namespace sky

namespace game {

class CoinsManager : public sky::Component {
public:
    static sky::Ref<CoinsManager> instance;

    #define COINS_MANAGER_FIELDS(F)                   \
        F(sky::Ref<sky::Text>, totalCoinsText)        \
        F(sky::Ref<sky::Text>, GiftPanelsCoinstext)   \
        F(sky::Ref<sky::Text>, OffersCoinsText)       \
        F(sky::Ref<sky::Text>, CarselectionCoinsText)
    SKY_FIELDS(COINS_MANAGER_FIELDS)

    void start() override;
    void UpdateCoins();

    static void reflect(sky::ClassBuilder<CoinsManager>& b);
};

}  // namespace game
