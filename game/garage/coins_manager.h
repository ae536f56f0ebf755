// CoinsManager rewrites four coin labels of the menu scene from "Coins" when `UpdateCoins` is called.
// `instance` is the manager started last. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace sky {
template <class T> class ClassBuilder;
class Text;
}  // namespace sky

namespace game {

class CoinsManager : public sky::Component {
public:
    static sky::Ref<CoinsManager> instance;

    sky::Ref<sky::Text> totalCoinsText;
    sky::Ref<sky::Text> GiftPanelsCoinstext;
    sky::Ref<sky::Text> OffersCoinsText;
    sky::Ref<sky::Text> CarselectionCoinsText;

    void start() override;
    void UpdateCoins();

    static void reflect(sky::ClassBuilder<CoinsManager>& b);
};

}  // namespace game
