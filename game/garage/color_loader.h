// The colour appliers on every car model. ColorLoader (in the children of the car, tagged "Player")
// paints the body from the car's stored paint slot, or the paid palette colour; NeonColorLoader (on the
// car's object tagged "Neon") colours the neon glow and its light from the stored neon slot. Each takes
// a private copy of its material when it wakes, so painting one car never repaints another car or a
// track piece. They act once, before their first frame; the garage then sets colours directly.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"
#include "engine/render/material.h"

namespace sky {
template <class T> class ClassBuilder;
}

namespace game {

class ColorLoader : public sky::Component {
public:
    #define COLOR_LOADER_FIELDS(F)                                                                             \
        F(std::vector<sky::Color>, Colors) /* paint colour of each paint slot of this car (0..7 used) */       \
        F(sky::Color, CurrentPaltterColor, {1, 1, 1, 1}) /* palette flag set but no palette colour stored */   \
        F(sky::MaterialRef, mat) /* the car body material */                                                   \
        F(std::string, CarID) /* this car's number as decimal text */                                          \
        F(sky::Color, shownColor, {1, 1, 1, 1}) /* run-time: the paint last put on the body (for scenarios) */
    SKY_FIELDS(COLOR_LOADER_FIELDS)

    void awake() override;
    void start() override;
    void onEnable() override;  // shown again after its start: the stored paint, which may have changed

    sky::Color paint() const;
    void setPaint(sky::Color c);
    // Puts the stored paint of this car on the body again (what start does): the slot's colour, or the
    // paid palette colour while "ColorSelectedFromPallete" is 1.
    void applyStored();

    static void reflect(sky::ClassBuilder<ColorLoader>& b);

private:
    bool started_ = false;
};

class NeonColorLoader : public sky::Component {
public:
    #define NEON_COLOR_LOADER_FIELDS(F)                                                                            \
        F(std::vector<sky::Color>, Colors) /* neon colour of each neon slot; 0 is the car without a bought neon */ \
        F(sky::MaterialRef, mat) /* the neon glow material */                                                      \
        F(std::string, CarID)                                                                                      \
        F(sky::Color, shownColor, {0, 0, 0, 0}) /* run-time: the neon colour last put on the car */
    SKY_FIELDS(NEON_COLOR_LOADER_FIELDS)

    void awake() override;
    void start() override;
    void onEnable() override;  // shown again after its start: the stored neon

    // The glow material and every PointLight on this object and below take the colour.
    void setNeon(sky::Color c);
    void applyStored();  // the stored neon of this car again (what start does)

    static void reflect(sky::ClassBuilder<NeonColorLoader>& b);

private:
    bool started_ = false;
};

// A private copy of `mat` for the tree under `root`: every MeshRenderer there that drew with the shared
// material now draws with the copy, which is returned (nullptr stays nullptr).
sky::MaterialRef ownMaterial(sky::SceneObject& root, const sky::MaterialRef& mat);
// The car number in an applier's CarID text; logs one line and gives nothing for anything else.
bool parseCarNumber(const std::string& text, const char* who, int& out);

}  // namespace game
