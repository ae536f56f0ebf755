// Scene-wide look: the sky material (SkyBox sets SkySettings::skyMaterial() when it wakes), ambient
// light and distance fog (Environment). Scenes without them get a bright default day with gentle fog.
// Owned by their objects; the renderer reads the first active Environment each frame.
#pragma once

#include "engine/core/component.h"
#include "engine/io/fields.h"
#include "engine/render/draw_list.h"
#include "engine/core/math.h"
#include "engine/render/material.h"

namespace sky {

template <class T> class ClassBuilder;

class SkyBox : public Component {
public:
    #define SKY_BOX_FIELDS(F)                                                            \
        F(MaterialRef, material) /* a sky material (isSky); "asset:materials/sky_day" */
    SKY_FIELDS(SKY_BOX_FIELDS)

    void awake() override;
    static void reflect(ClassBuilder<SkyBox>& b);
};

class Environment : public DrawListed {
public:
    #define ENVIRONMENT_FIELDS(F)                                                              \
        F(float, ambientIntensity, 0.55f) /* ambient light, tinted by the sky's colours */     \
        F(bool, fog, true)                                                                     \
        F(bool, fogFromSky, true) /* fog takes the sky's horizon colour; otherwise fogColor */ \
        F(Color, fogColor, {0.8f, 0.88f, 0.95f, 1})                                            \
        F(float, fogStart, 90.0f)                                                              \
        F(float, fogEnd, 450.0f)
    SKY_FIELDS(ENVIRONMENT_FIELDS)

    static void reflect(ClassBuilder<Environment>& b);
};

// How the particles of a ParticleSystem on the same object blend: additive (flames, sparks) or
// alpha (smoke, confetti, the default when there is no ParticleRenderer).
class ParticleRenderer : public Component {
public:
    #define PARTICLE_RENDERER_FIELDS(F) \
        F(bool, additive, false)
    SKY_FIELDS(PARTICLE_RENDERER_FIELDS)

    static void reflect(ClassBuilder<ParticleRenderer>& b);
};

}  // namespace sky
