// The garage: carousel (browse, buy, select, leave), wallet, paint and neon purchases, the palette paid
// by coins, and the money rules: the wallet reloads "Coins" before every change, a purchase of something
// owned charges nothing, a failed check changes nothing.
#include "tests/garage/garage_fixture.h"

#include "engine/ui/color_picker.h"
#include "game/garage/garage_links.h"
#include "game/garage/t_money.h"
#include "game/garage/vehicle_select.h"
#include "game/garage/vehicle_selection_manager.h"

using namespace garagetest;
using game::T_Money;
using game::VehicleSelect;
using game::vehicleSelectionManager;

namespace {

// The garage panel with its carousel (three cars priced 0, 500, 2000), wallet and shop.
struct Garage : World {
    sky::SceneObject* panel = nullptr;
    VehicleSelect* carousel = nullptr;
    T_Money* wallet = nullptr;
    vehicleSelectionManager* shop = nullptr;
    sky::Text* walletLabel = nullptr;
    sky::ColorPickerWidget* picker = nullptr;

    // Everything made here hangs under `panel`, so the panel must exist before the first call.
    // Pass false for an object that the code under test has to turn on; a later activeSelf() then
    // proves that it did.
    sky::SceneObject* child(const char* name, bool active = true) {
        auto* o = scene().create(name, panel);
        o->setActive(active);
        return o;
    }
    // The balance is stored first and the panel stays inactive until every field is set, so the
    // components wake with their lists, prices and labels in place. Whatever a test wants found at
    // that moment, such as an owned car or a stored "CarID", it must write to the prefs before
    // calling this.
    void open(int coins) {
        prefs().setInt(keys::Coins, coins);
        // The turntable stands at the scene root rather than under the panel, so hiding the panel
        // does not by itself hide what stands on it.
        auto* turntable = scene().create("Turntable");
        panel = scene().create("Garage");
        panel->setActive(false);
        walletLabel = child("Wallet")->addComponent<sky::Text>();
        wallet = panel->addComponent<T_Money>();
        wallet->totalMoneyText = walletLabel;
        carousel = panel->addComponent<VehicleSelect>();
        // Each template is built in a scene of its own, so its root, though tagged "Player", is
        // not among the cars counted in the active scene.
        carousel->vehicles = {carTemplate(0), carTemplate(1), carTemplate(2)};
        carousel->Values = {0, 500, 2000};
        carousel->point = turntable;
        carousel->notEnoughCoinsPanel = child("NotEnoughCoins", false);
        for (auto* f : {&carousel->Lock, &carousel->Buy, &carousel->PriceLabel, &carousel->StartButton,
                        &carousel->customizeButton, &carousel->upgradesButton})
            *f = child("Display");
        carousel->vehiclePriceText = child("Price")->addComponent<sky::Text>();
        shop = panel->addComponent<vehicleSelectionManager>();
        // Shop and carousel share one panel for a refused purchase, so a refusal by either shows
        // on the same object.
        shop->notEnoughCoinsPanel = carousel->notEnoughCoinsPanel;
        shop->colorBuyButton = child("ColorBuy", false);
        shop->neonBuyButton = child("NeonBuy", false);
        shop->randomColors = {{1, 0, 0, 1}, {0, 1, 0, 1}};
        shop->accelrationSliderValues = shop->brakeSliderValues = shop->handlingSliderValues = {3, 5, 8};
        // Prices go by slot: paint slot 6 costs 700, neon slot 0 costs 500 and neon slot 2 costs
        // 700. The purchase cases below count on these numbers.
        shop->colorPrices = {100, 200, 300, 400, 500, 600, 700};
        shop->neonPrices = {500, 600, 700, 800, 900, 1000};
        // These colours repeat car 1's own tables from the fixture, but with different offsets.
        // Paint slot k is entry k of the car's paint table, while neon slot k is entry k + 1 of
        // its neon table. Neon slot 2 is therefore slotColor(6, 3), or (0.3, 0.6, 0.5), which is
        // why buying it on car 1 stores 3.
        shop->ColorColors = slotColors(1, 7);
        shop->NeonColors = {slotColor(6, 1), slotColor(6, 2), slotColor(6, 3), slotColor(6, 4), slotColor(6, 5),
                            slotColor(6, 6)};
        for (int n = 0; n < 7; ++n) {
            shop->colorButtons.push_back(child("ColorButton", false));
            shop->colorDuplicateImage.push_back(child("ColorLocked"));
            auto* tag = child("ColorPrice");
            tag->addComponent<sky::Text>();
            shop->colorPriceTags.push_back(tag);
        }
        for (int n = 0; n < 6; ++n) {
            shop->neonButtons.push_back(child("NeonButton", false));
            shop->neonDuplicateImage.push_back(child("NeonLocked"));
            // Unlike the paint tags, these carry no Text, so a price can be read back from the
            // paint tags only.
            shop->neonPriceTags.push_back(child("NeonPrice"));
        }
        shop->colorPallete = child("Palette", false);
        picker = shop->colorPallete->addComponent<sky::ColorPickerWidget>();
        shop->palette = picker;
        // Both apply buttons start hidden, so the one found active later is the one the shop
        // chose.
        shop->colorRewardedApply = child("VideoApply", false);
        shop->colorCoinsApply = child("CoinsApply", false);
        panel->setActive(true);
        frames(2);
    }
    sky::SceneObject* shown() { return game::findTagged("Player"); }
    int coins() { return prefs().getInt(keys::Coins); }
    // The balance lives in three places: the stored "Coins", the wallet's cached total and the
    // label. A purchase has to leave all three equal.
    void expectWalletAgrees() {
        EXPECT_EQ(wallet->totalMoney, coins());
        EXPECT_EQ(walletLabel->text, game::walletText(coins()));
    }
};

}  // namespace

TEST_F(Garage, FirstOpeningOwnsCarZeroAndShowsOneCar) {
    open(0);
    // Nothing but the zero balance was stored beforehand, so both marks were written while the
    // garage opened. A stored 3 is what marks a car as owned.
    EXPECT_EQ(prefs().getInt("Car0"), 3);
    EXPECT_EQ(prefs().getInt(keys::FirstRun), 3);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->name(), "Car0");
    EXPECT_EQ(scene().findAllWithTag("Player").size(), 1u);
    EXPECT_TRUE(eng.log().contains("Runnnnnnnnnnning"));
}

TEST_F(Garage, NextPastTheLastCarStaysAndPrevStopsAtZero) {
    open(0);
    // With three cars, two steps reach ID 2 and the other two must leave it there instead of
    // wrapping or running past the list. The way back is the same: two steps to 0, two without
    // effect.
    for (int i = 0; i < 4; ++i) carousel->NextCar();
    frames();
    EXPECT_EQ(carousel->ID, 2);
    EXPECT_EQ(prefs().getInt(keys::CarID), 2);
    EXPECT_EQ(shown()->name(), "Car2");
    EXPECT_EQ(scene().findAllWithTag("Player").size(), 1u);
    EXPECT_EQ(carousel->vehiclePriceText->text, "Coins: 2000");
    for (int i = 0; i < 4; ++i) carousel->PrevCar();
    EXPECT_EQ(carousel->ID, 0);
    EXPECT_EQ(prefs().getInt(keys::CarID), 0);
}

TEST_F(Garage, BuyingACar) {
    struct Case {
        int coins;
        bool bought;
        int left;
    };
    // Car 1 costs 500: the exact price leaves 0, one coin less is refused with 499 kept, and 4000
    // leaves 3500.
    for (Case c : {Case{500, true, 0}, Case{499, false, 499}, Case{4000, true, 3500}}) {
        SCOPED_TRACE(c.coins);
        // The prefs are emptied before open(), which stores the new balance; the other way round
        // would wipe it. This also forgets the car bought in the previous round.
        prefs().deleteAll();
        open(c.coins);
        carousel->NextCar();
        carousel->BuyCar();
        EXPECT_EQ(prefs().getInt("Car1") == 3, c.bought);
        EXPECT_EQ(coins(), c.left);
        EXPECT_EQ(carousel->notEnoughCoinsPanel->activeSelf(), !c.bought);
        expectWalletAgrees();
        // Buying it again charges nothing.
        carousel->BuyCar();
        // The 4000 case carries the weight here: its remaining 3500 could pay again, so a second
        // charge would show as 3000. With 0 or 499 left, no second charge is possible.
        EXPECT_EQ(coins(), c.left);
        sky::destroy(panel);
        frames();
    }
}

TEST_F(Garage, TheWalletReloadsTheBalanceBeforeACarPurchase) {
    open(1000);
    // The wallet cached 1000 when it opened. Reloading gives 1500 - 500 = 1000; paying from the
    // stale figure would store 500 and lose the video's coins.
    prefs().setInt(keys::Coins, 1500);  // a video paid while the garage was open
    carousel->NextCar();
    carousel->BuyCar();
    EXPECT_EQ(coins(), 1000);
    expectWalletAgrees();
}

TEST_F(Garage, SelectingALockedCarKeepsTheChoiceAndLeavingRestoresTheLastOwned) {
    open(0);
    carousel->NextCar();  // onto locked car 1: "CarID" follows the carousel
    EXPECT_EQ(prefs().getInt(keys::CarID), 1);
    carousel->SelectCar();
    EXPECT_EQ(prefs().getInt(keys::CarID), 1);
    // Hiding the panel is how these tests leave the garage. Car 1 was never bought, so "CarID" has
    // to fall back to 0, or the next scene would start with a locked car.
    panel->setActive(false);
    frames();
    EXPECT_EQ(prefs().getInt(keys::CarID), 0);
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(Garage, LeavingOnAnOwnedCarKeepsIt) {
    // Car 2 is owned from the start while car 1 stays locked, so the walk 0, 1, 2, 1, 2 crosses a
    // locked car twice and still ends on an owned one.
    prefs().setInt("Car2", 3);
    open(0);
    carousel->NextCar();
    carousel->NextCar();
    carousel->PrevCar();  // locked car 1 on show
    carousel->NextCar();  // owned car 2
    panel->setActive(false);
    EXPECT_EQ(prefs().getInt(keys::CarID), 2);
}

TEST_F(Garage, StoredCarOutOfRangeLogsAndShowsCarZero) {
    prefs().setInt(keys::CarID, 7);
    open(0);
    EXPECT_EQ(carousel->ID, 0);
    EXPECT_EQ(shown()->name(), "Car0");
    // One line for each list the bad index would have read: the car list and the three stat arrays.
    EXPECT_EQ(eng.log().count("index 7 is out of range for list 'VehicleSelect.vehicles (stored \"CarID\")' (3 entries); "
                              "step skipped — add an entry to the list in the scene"), 1u);
    EXPECT_EQ(errorLines(), 4u);
    // The bad index must not be taken for a car either: no ownership is written under "Car7".
    EXPECT_EQ(prefs().getInt("Car7"), 0);
    EXPECT_EQ(coins(), 0);
}

TEST_F(Garage, PaintAndNeonPurchases) {
    struct Case {
        bool neon;
        int slot;
        int coins;
        bool bought;
        int left;
        const char* slotKey;
        int slotValue;  // "CarColor1" / "NeonColor1" after the purchase
    };
    const Case cases[] = {
        {true, 0, 500, true, 0, "NeonColor1", 1},      // exactly the price
        {true, 0, 499, false, 499, "NeonColor1", 0},   // one coin short
        {true, 2, 5000, true, 4300, "NeonColor1", 3},  // slot 2 on car 1 stores 3
        {false, 6, 700, true, 0, "CarColor1", 6},      // the seventh paint slot
        {false, 6, 699, false, 699, "CarColor1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.neon ? "neon " : "paint ") + std::to_string(c.slot) + " with " + std::to_string(c.coins));
        prefs().deleteAll();
        // Car 1 must be owned and chosen before open(), since the slot keys and colours in the
        // cases are those of car 1.
        prefs().setInt("Car1", 3);
        prefs().setInt(keys::CarID, 1);
        open(c.coins);
        auto* car = shown();
        if (c.neon) {
            // Picking a slot only brings up the buy button; the purchase happens in the click that
            // follows, which takes no slot and so depends on this call.
            shop->SetNeonColor(c.slot);
            EXPECT_TRUE(shop->neonBuyButton->activeSelf());
            shop->onNeonBuyClick();
        } else {
            shop->SetColorColor(c.slot);
            shop->onColorBuyClick();
        }
        const std::string bought = c.neon ? game::keys::neonBoughtKey(c.slot) : game::keys::paintBoughtKey(c.slot);
        EXPECT_EQ(prefs().getInt(bought), c.bought ? 1 : 0);
        EXPECT_EQ(prefs().getInt(c.slotKey), c.slotValue);
        EXPECT_EQ(coins(), c.left);
        EXPECT_EQ(shop->notEnoughCoinsPanel->activeSelf(), !c.bought);
        // The buy button goes away after a refusal as well as after a purchase.
        EXPECT_FALSE((c.neon ? shop->neonBuyButton : shop->colorBuyButton)->activeSelf());
        if (c.bought) {
            EXPECT_TRUE(sameRgb(c.neon ? neonOf(car) : bodyOf(car),
                                c.neon ? shop->NeonColors[size_t(c.slot)] : shop->ColorColors[size_t(c.slot)]));
            // From the next frame the slot shows as owned, all seven paint slots included.
            frames();
            auto& buttons = c.neon ? shop->neonButtons : shop->colorButtons;
            auto& locked = c.neon ? shop->neonDuplicateImage : shop->colorDuplicateImage;
            EXPECT_TRUE(buttons[size_t(c.slot)]->activeSelf());
            EXPECT_FALSE(locked[size_t(c.slot)]->activeSelf());
            // A second purchase of the owned slot applies it and charges nothing.
            if (c.neon) shop->onNeonBuyClick();
            else shop->onColorBuyClick();
            // Only the case with 4300 left can expose a second charge, which would bring it to
            // 3600; the others have 0 left. The slot is not picked again, so the click still acts
            // on the earlier choice.
            EXPECT_EQ(coins(), c.left);
        }
        expectWalletAgrees();
        sky::destroy(panel);
        frames();
    }
}

TEST_F(Garage, SlotRefreshShowsPricesOfUnboughtSlots) {
    open(0);
    frames();
    // The button and the lock already have these states when the fixture creates them. The text
    // "700" is what proves that the refresh ran, right up to the last slot.
    EXPECT_EQ(shop->colorPriceTags[6]->getComponent<sky::Text>()->text, "700");
    EXPECT_TRUE(shop->colorDuplicateImage[6]->activeSelf());
    EXPECT_FALSE(shop->colorButtons[6]->activeSelf());
}

TEST_F(Garage, BuyKeyOutOfRangeDoesNothing) {
    open(5000);
    // Seven paint slots make 6 the last valid index, so 7 is one past the end and -1 lies before
    // the start. The 5000 coins would cover any price, so an unchanged balance cannot be put down
    // to a lack of money.
    prefs().setInt(keys::ColorNumberToBuy, 7);
    prefs().setInt(keys::NeonNumberToBuy, -1);
    shop->onColorBuyClick();
    shop->onNeonBuyClick();
    EXPECT_EQ(coins(), 5000);
    EXPECT_EQ(prefs().getInt("CarColor0"), 0);
}

TEST_F(Garage, PalettePaidByCoinsOnceAndShownAfterALoad) {
    prefs().setInt("Car1", 3);
    prefs().setInt(keys::CarID, 1);
    open(7000);
    auto* car = shown();
    const Color before = bodyOf(car);
    shop->showColorPallete();
    shop->resetPalletePreference();
    EXPECT_TRUE(shop->colorCoinsApply->activeSelf()) << "no video ready: the coins button";
    const Color pick{0.1f, 0.4f, 0.9f, 1};
    picker->setColor(pick);
    // The picked colour reaches the car during a frame, so one has to run before the paint is
    // read.
    frames();
    EXPECT_TRUE(sameRgb(bodyOf(car), pick)) << "the car previews the colour under the finger";
    shop->paletteColorSelected();
    EXPECT_EQ(prefs().getInt(keys::ColorSelectedFromPallete), 0) << "selecting previews only";
    EXPECT_EQ(coins(), 7000);

    // The palette costs 3000, so 7000 becomes 4000. The second call could afford another 3000,
    // which makes an unchanged 4000 real proof that the same colour is not charged twice.
    shop->applyForThreeThousandCoins();
    EXPECT_EQ(coins(), 4000);
    shop->applyForThreeThousandCoins();  // the same colour again: free
    EXPECT_EQ(coins(), 4000);
    expectWalletAgrees();
    shop->onPalleteCloseClick();
    shop->colorPallete->setActive(false);
    frames();
    EXPECT_TRUE(sameRgb(bodyOf(car), pick));
    EXPECT_FALSE(sameRgb(before, pick));

    // The next copy of the car (another scene, another visit) wears the paid colour.
    panel->setActive(false);
    frames();
    // The pick is in none of the new car's table entries, which are all (k/10, 0.1, 0.5), so it
    // can only have come from the stored palette colour.
    auto* copy = spawnCar(1);
    EXPECT_TRUE(sameRgb(bodyOf(copy), pick));
}

TEST_F(Garage, ClosingThePaletteUnpaidPutsBackWhatTheCarWore) {
    open(500);
    auto* car = shown();
    shop->SetColorColor(3);
    prefs().setInt(keys::Coins, 500);
    // Read after slot 3 was picked, so closing the palette has to bring back what the car showed
    // at this point.
    const Color worn = bodyOf(car);
    shop->showColorPallete();
    shop->resetPalletePreference();
    picker->setColor({0.8f, 0.1f, 0.1f, 1});
    frames();
    shop->applyForThreeThousandCoins();  // too few coins
    EXPECT_TRUE(shop->notEnoughCoinsPanel->activeSelf());
    EXPECT_EQ(coins(), 500);
    shop->onPalleteCloseClick();
    // The picker still holds the refused colour. The frame after hiding it shows that the preview
    // does not paint the car again.
    shop->colorPallete->setActive(false);
    frames();
    EXPECT_TRUE(sameRgb(bodyOf(car), worn));
    EXPECT_EQ(prefs().getInt(keys::ColorSelectedFromPallete), 0);
}

TEST_F(Garage, ClosingUnpaidKeepsAnEarlierPaidPaletteColour) {
    const Color paid{0.3f, 0.3f, 0.8f, 1};
    // The flag and the colour go together and must be stored before open(), because the car takes
    // its paint as it starts.
    prefs().setInt(keys::ColorSelectedFromPallete, 1);
    game::storePaletteColor(paid);
    open(0);
    auto* car = shown();
    EXPECT_TRUE(sameRgb(bodyOf(car), paid));
    shop->showColorPallete();
    shop->resetPalletePreference();
    picker->setColor({0.9f, 0.9f, 0.0f, 1});
    frames();
    shop->onPalleteCloseClick();
    shop->colorPallete->setActive(false);
    frames();
    EXPECT_TRUE(sameRgb(bodyOf(car), paid));
    EXPECT_EQ(prefs().getInt(keys::ColorSelectedFromPallete), 1);
}

TEST_F(Garage, WalletTextGroupsFrom51) {
    EXPECT_EQ(game::walletText(0), "0");
    EXPECT_EQ(game::walletText(50), "50");
    EXPECT_EQ(game::walletText(51), "51");
    EXPECT_EQ(game::walletText(4000), "4,000");
    EXPECT_EQ(game::walletText(1234567), "1,234,567");
}

TEST_F(Garage, DeveloperKeysActOnlyWithTheDeveloperSetting) {
    open(300);
    // The developer setting is still off, so neither key may touch the coins or the ownership of
    // car 0.
    eng.input().queueKeyTap("H");
    frames(2);
    eng.input().queueKeyTap("E");
    frames(2);
    EXPECT_EQ(coins(), 300);
    EXPECT_EQ(prefs().getInt("Car0"), 3);
    // The garage is not reopened, so the setting must take effect while it runs. The E key then
    // adds a million: 300 becomes 1000300.
    eng.mutableConfig().developer = true;
    eng.input().queueKeyTap("E");
    frames(2);
    EXPECT_EQ(coins(), 1000300);
    EXPECT_EQ(wallet->totalMoney, 300) << "the E key leaves the cached balance";
}
