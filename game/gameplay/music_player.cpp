/*
 * Keeps the music source in line with the stored setting by polling it every frame, so no settings
 * panel has to notify this component.
 */
#include "game/gameplay/music_player.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/io/field_types.h"
#include "engine/store/pref_store.h"
#include "game/state/keys.h"

namespace game {

void MusicPlayer::start() {
    // A source set in the scene wins; the one on this object is only the fallback.
    if (!source.get()) source = object().getComponent<sky::AudioSource>();
    apply();
}

void MusicPlayer::update() { apply(); }

void MusicPlayer::apply() {
    sky::AudioSource* s = source.get();
    if (!s) return;
    // "Music" 0 means music on, 1 off; any other value leaves the music as it is.
    int music = sky::engine().prefs().getInt(keys::Music);
    // Acts only when the source's state differs from the setting, since this runs every frame.
    if (music == 0 && !s->isPlaying()) {
        s->loop = true;
        s->play();
    } else if (music == 1 && s->isPlaying()) {
        s->stop();
    }
}

void MusicPlayer::reflect(sky::ClassBuilder<MusicPlayer>& b) {
    SKY_REFLECT_FIELDS(b, MUSIC_PLAYER_FIELDS);
}

}  // namespace game
