// The scene's music: plays its looping source while the stored "Music" setting is 0 (on) and stops it
// while it is 1 (off), so a change in either scene's settings panel is heard at once. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/io/fields.h"

namespace sky {
template <class T> class ClassBuilder;
class AudioSource;
}  // namespace sky

namespace game {

class MusicPlayer : public sky::Component {
public:
    #define MUSIC_PLAYER_FIELDS(F)                                                                            \
        F(sky::Ref<sky::AudioSource>, source) /* the looping music source (defaults to one on this object) */
    SKY_FIELDS(MUSIC_PLAYER_FIELDS)

    void start() override;
    void update() override;
    static void reflect(sky::ClassBuilder<MusicPlayer>& b);

private:
    void apply();
};

}  // namespace game
