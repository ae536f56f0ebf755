// The colour appliers on a car model: the stored paint and neon slots, the paid palette colour, bad
// slot values and short colour tables, private materials, the owned-slot buttons, T_Neons and the
// coin-label refresher.
#include "tests/garage/garage_fixture.h"

#include "game/garage/coins_manager.h"
#include "game/garage/color_picker.h"
#include "game/garage/t_neons.h"

using namespace garagetest;

namespace {

struct Stored {
    const char* key;
    int value;
};

// One row is a store state plus the car spawned from it. paintEntries sets the length of the car's
// paint table, which lets a row store a slot the table does not have.
struct ApplierCase {
    const char* name;
    std::vector<Stored> ints;
    bool paletteStored;        // "PaletteColor*" hold kPalette
    int car;
    int paintEntries;
    Color body;                // expected body paint
    Color neon;                // expected neon colour
    size_t errors;             // log lines about bad input
};

const Color kPalette{0.2f, 0.7f, 0.3f, 1};

// Joins the garage fixture to the parameter interface, so TEST_P bodies can use World's helpers
// and GetParam together.
struct Appliers : World, ::testing::WithParamInterface<ApplierCase> {};

}  // namespace

// The store must be filled before the car is spawned, because the test checks what a new copy
// reads, not a later repaint.
TEST_P(Appliers, PaintTheNewCopyFromTheStore) {
    const ApplierCase& c = GetParam();
    for (auto& s : c.ints) prefs().setInt(s.key, s.value);
    if (c.paletteStored) {
        prefs().setFloat(keys::PaletteColorR, kPalette.r);
        prefs().setFloat(keys::PaletteColorG, kPalette.g);
        prefs().setFloat(keys::PaletteColorB, kPalette.b);
    }
    auto* car = spawnCar(c.car, c.paintEntries);
    EXPECT_TRUE(sameRgb(bodyOf(car), c.body));
    EXPECT_TRUE(sameRgb(neonOf(car), c.neon));
    EXPECT_TRUE(sameRgb(lightOf(car), c.neon)) << "the neon light shines in the neon's colour";
    EXPECT_EQ(errorLines(), c.errors);
}

// Neon tables sit five above the car number, so car 1 expects slotColor(6, n). Stored neon values
// index the table directly: entry 0 is the look without a key, and a bought slot 0 is stored as 1.
// Palette flag 1 outranks the paint slot, as the row with CarColor0 at 4 shows, and without a
// stored colour it gives a fixed yellow. Slot 5 in a table of 3 leaves the body white with one
// error line, while flag 2 also leaves it white but logs nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, Appliers,
    ::testing::Values(
        ApplierCase{"NoKeys", {}, false, 3 - 1, 8, slotColor(2, 0), slotColor(7, 0), 0},
        ApplierCase{"BoughtNeonSlot0", {{"NeonColor1", 1}}, false, 1, 8, slotColor(1, 0), slotColor(6, 1), 0},
        ApplierCase{"PaintSlot6", {{"CarColor0", 6}}, false, 0, 8, slotColor(0, 6), slotColor(5, 0), 0},
        ApplierCase{"PaletteFlagCar0", {{"ColorSelectedFromPallete", 1}, {"CarColor0", 4}}, true, 0, 8, kPalette,
                    slotColor(5, 0), 0},
        ApplierCase{"PaletteFlagCar2", {{"ColorSelectedFromPallete", 1}}, true, 2, 8, kPalette, slotColor(7, 0), 0},
        ApplierCase{"PaletteFlagWithoutColour", {{"ColorSelectedFromPallete", 1}}, false, 1, 8, Color{0.9f, 0.9f, 0.1f, 1},
                    slotColor(6, 0), 0},
        ApplierCase{"PaintSlot9ChangesNothing", {{"CarColor1", 9}}, false, 1, 8, kWhite, slotColor(6, 0), 1},
        ApplierCase{"NegativeNeonSlot", {{"NeonColor1", -2}}, false, 1, 8, slotColor(1, 0), kWhite, 1},
        ApplierCase{"TableShorterThanSlot", {{"CarColor1", 5}}, false, 1, 3, kWhite, slotColor(6, 0), 1},
        ApplierCase{"OtherFlagValue", {{"ColorSelectedFromPallete", 2}}, true, 1, 8, kWhite, slotColor(6, 0), 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(World, EachCopyPaintsItsOwnMaterialNeverTheSharedAsset) {
    // A track piece drawing with car 1's paint asset, and two copies of car 1.
    auto* track = scene().create("TrackPiece");
    auto* trackMesh = track->addComponent<sky::MeshRenderer>();
    trackMesh->material = paintAssets[1];
    auto* a = spawnCar(1);
    auto* b = spawnCar(1);
    // Repaints one of two copies of the same car. The other copy, the asset and the track piece
    // must keep their colours, which fails if the applier writes to the shared material.
    a->getComponentInChildren<game::ColorLoader>()->setPaint({1, 0, 0, 1});
    EXPECT_TRUE(sameRgb(bodyOf(a), {1, 0, 0, 1}));
    EXPECT_TRUE(sameRgb(bodyOf(b), slotColor(1, 0)));
    EXPECT_TRUE(sameRgb(paintAssets[1]->color, kWhite));
    EXPECT_EQ(trackMesh->material, paintAssets[1]);
    // The mesh must draw with the very material the loader holds; otherwise later paint calls
    // would change a material nobody sees.
    EXPECT_EQ(a->find("Body")->getComponent<sky::MeshRenderer>()->material,
              a->getComponentInChildren<game::ColorLoader>()->mat);
}

TEST_F(World, BadCarNumberTextLogsOnceAndPaintsNothing) {
    auto* root = buildCar(scene(), 1);
    // The car is built with buildCar and the text replaced before the first frames, so the loader
    // meets the bad number when it starts. Two frames run, yet one error line is expected.
    root->getComponentInChildren<game::ColorLoader>()->CarID = "one";
    frames(2);
    EXPECT_TRUE(sameRgb(bodyOf(root), kWhite));
    EXPECT_EQ(errorLines(), 1u);
}

TEST_F(World, OwnedSlotButtonsStoreForTheChosenCarAndPaintTheShownOne) {
    prefs().setInt(keys::CarID, 1);
    // Starts with the palette flag on, so the check below can see SetColor clear it. If it stayed
    // at 1, the palette would outrank the chosen slot on the next spawn.
    prefs().setInt(keys::ColorSelectedFromPallete, 1);
    auto* car = spawnCar(1);
    auto* buttons = scene().create("Buttons");
    auto* paint = buttons->addComponent<game::ColorPicker>();
    paint->Colors = slotColors(1);
    auto* neon = buttons->addComponent<game::NeonColorPicker>();
    neon->Colors = slotColors(6);

    paint->SetColor(3);
    EXPECT_EQ(prefs().getInt(keys::ColorSelectedFromPallete), 0);
    // The key's number comes from the stored CarID, here 1, and the value is the slot as passed
    // in.
    EXPECT_EQ(prefs().getInt("CarColor1"), 3);
    EXPECT_TRUE(sameRgb(bodyOf(car), slotColor(1, 3)));

    neon->SetColor(4);  // the applier's numbering: shop slot 3
    EXPECT_EQ(prefs().getInt("NeonColor1"), 4);
    EXPECT_TRUE(sameRgb(neonOf(car), slotColor(6, 4)));
    EXPECT_TRUE(sameRgb(lightOf(car), slotColor(6, 4)));

    // A slot the button has no colour for stores nothing.
    paint->SetColor(12);
    // Slot 12 is refused before anything is written, so the key still holds the 3 from the earlier
    // call.
    EXPECT_EQ(prefs().getInt("CarColor1"), 3);
    EXPECT_EQ(errorLines(), 1u);
}

TEST_F(World, TNeonsReadsTheNumberFirstKeyAndShowsEntryZero) {
    auto* car = spawnCar(2);
    auto* neons = scene().create("Neons")->addComponent<game::T_Neons>();
    neons->carID = 2;
    neons->Colors = {{0, 1, 1, 1}, {1, 0, 1, 1}};
    frames(2);
    EXPECT_TRUE(sameRgb(neonOf(car), {0, 1, 1, 1}));
    // The car number leads the key, so carID 2 reads "2SpoilerID". Its value indexes Colors: 1
    // gives the second entry, and the missing key above gave entry 0.
    prefs().setInt("2SpoilerID", 1);
    // Called by hand because the component has already started, and the colour is read from the
    // store there.
    neons->start();
    EXPECT_TRUE(sameRgb(neonOf(car), {1, 0, 1, 1}));
}

TEST_F(World, CoinsManagerWritesItsFourLabels) {
    prefs().setInt(keys::Coins, 2750);
    auto* o = scene().create("Coins");
    auto* m = o->addComponent<game::CoinsManager>();
    std::vector<sky::Text*> labels;
    // Takes the addresses of the four fields so that one loop can fill them. A label field added
    // to the manager needs an entry here to be covered.
    for (auto* field : {&m->totalCoinsText, &m->GiftPanelsCoinstext, &m->OffersCoinsText, &m->CarselectionCoinsText}) {
        labels.push_back(scene().create("Label", o)->addComponent<sky::Text>());
        *field = labels.back();
    }
    // Lets the manager start and register itself as the instance before UpdateCoins is called.
    frames(2);
    EXPECT_EQ(game::CoinsManager::instance.get(), m);
    m->UpdateCoins();
    for (auto* l : labels) EXPECT_EQ(l->text, "2,750");
}
