// Scene-wide look: the sky material (SkyBox sets SkySettings::skyMaterial() when it wakes), ambient
// light and distance fog (Environment). Scenes without them get a bright default day with gentle fog.
// Owned by their objects; the renderer reads the first active Environment each frame.
#pragma once

#include "engine/core/component.h"
#include "engine/render/draw_list.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace sky {

template <class T> class ClassBuilder;

class SkyBox : public Component {
public:
    MaterialRef material;  // a sky material (isSky); "asset:materials/sky_day"

    void awake() override;
    static void reflect(ClassBuilder<SkyBox>& b);
};

class Environment : public DrawListed {
public:
    float ambientIntensity = 0.55f;  // ambient light, tinted by the sky's colours
    bool fog = true;
    bool fogFromSky = true;          // fog takes the sky's horizon colour; otherwise fogColor
    Color fogColor{0.8f, 0.88f, 0.95f, 1};
    float fogStart = 90.0f;
    float fogEnd = 450.0f;

    static void reflect(ClassBuilder<Environment>& b);
};

// How the particles of a ParticleSystem on the same object blend: additive (flames, sparks) or
// alpha (smoke, confetti, the default when there is no ParticleRenderer).
class ParticleRenderer : public Component {
public:
    bool additive = false;

    static void reflect(ClassBuilder<ParticleRenderer>& b);
};

}  // namespace sky
