/*
 * Shows the library's published tracks in pages and runs each row's buttons. refresh reads the
 * library into tracks_ and fillRows draws the current page from that list, so a row number means
 * something only together with page. The row actions turn it into a track through trackAt, and
 * those that change the library refresh afterwards. Rename, delete and replace take two steps: ask
 * opens the dialog and the caller stores what it is about, then confirm carries it out or cancel
 * drops it. Outcomes and refusals reach the player through say.
 */
#include "game/menu/level_selection_manager_tracks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/io/registry.h"
#include "engine/store/pref_store.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/common/scene_helpers.h"
#include "game/state/keys.h"
#include "game/track/custom_track.h"
#include "game/track/share_code.h"

namespace game {

namespace {

namespace tr = game::track;

// Gives 0 for a track without a usable time: zero, negative, infinite and NaN values all count as
// not driven, which fillRows tests with best > 0.
float storedBest(const std::string& id) {
    const float stored = sky::engine().prefs().getFloat(keys::trackBestTimeKey(id));
    return std::isfinite(stored) && stored > 0.0f ? stored : 0.0f;
}

// "0:41.23"
std::string clockText(int64_t ms) {
    // Rounds to the nearest centisecond before splitting, so a carry reaches the seconds and
    // minutes: 41234 ms gives 4123 cs and "0:41.23", and 59996 ms gives 6000 cs and "1:00.00"
    // rather than "0:60.00".
    const int64_t cs = (ms + 5) / 10;
    char out[32];
    std::snprintf(out, sizeof out, "%lld:%02lld.%02lld", (long long)(cs / 6000), (long long)(cs / 100 % 60),
                  (long long)(cs % 100));
    return out;
}

// Indexed by the result of medalFor, so the order must match its numbers. Entry 0 stands for no
// medal and is not printed.
constexpr const char* kMedalNames[] = {"", "Bronze", "Silver", "Gold"};

// Null when the row, the child or its Text is missing; fillRows then leaves that label out.
sky::Text* childText(sky::SceneObject* row, const char* name) {
    sky::SceneObject* child = row ? row->find(name) : nullptr;
    return child ? child->getComponent<sky::Text>() : nullptr;
}

// A pasted path: blanks and the quotes a file manager adds around it taken off.
std::string pastedPath(std::string text) {
    // Text made up only of blanks and quotes gives npos for both searches, so the test below has
    // to come before the substr.
    const size_t a = text.find_first_not_of(" \t\r\n\"'");
    const size_t b = text.find_last_not_of(" \t\r\n\"'");
    if (a == std::string::npos) return {};
    text = text.substr(a, b - a + 1);
    if (text.rfind("file://", 0) == 0) text = text.substr(7);
    // A line break inside the text means it is not one path; the empty result sends importTrack to
    // its "not a track code" message.
    return text.find('\n') == std::string::npos ? text : std::string();
}

}  // namespace

// Builds a new library object on each call, so a change to tracksFolder takes effect at the next
// operation.
tr::TrackLibrary MyTracksPanel::library() const {
    return tr::TrackLibrary(!tracksFolder.empty() ? tracksFolder
                                                  : tr::TrackLibrary::folderBeside(sky::engine().prefs().path()));
}

void MyTracksPanel::onEnable() {
    lightTabs(true);
    refresh();
}

// Hidden by the Levels tab or by the level selection's own activation: the Levels tab is lit.
void MyTracksPanel::onDisable() { lightTabs(false); }

// The two tabs take opposite colours, and the shared title goes back to levelsTitle when the
// levels return. A reference the scene leaves unset is skipped.
void MyTracksPanel::lightTabs(bool tracks) {
    if (auto* i = levelsTab.get()) i->color = tracks ? tabOffColor : tabOnColor;
    if (auto* i = tracksTab.get()) i->color = tracks ? tabOnColor : tabOffColor;
    if (auto* t = titleText.get()) t->setText(tracks ? "My tracks" : levelsTitle);
}

// Refreshes by itself rather than counting on setActive to reach onEnable, so a panel that is
// already active is brought up to date too.
void MyTracksPanel::showTracks() {
    setShown(levelsView, false);
    object().setActive(true);
    say("");
    refresh();
}

// The dialog closes first, so that no half-answered question or pending import is left when the
// tab is shown again.
void MyTracksPanel::showLevels() {
    closeDialog();
    object().setActive(false);
    setShown(levelsView, true);
}

void MyTracksPanel::refresh() {
    const tr::TrackLibrary lib = library();
    tracks_ = lib.list(tr::TrackLibrary::Filter::Published);
    // Tracks the library could not list go to the log only; the player sees the remaining ones.
    for (const std::string& why : lib.skipped()) sky::logWarn("My tracks: left out " + why);
    trackCount = static_cast<int>(tracks_.size());
    // Rounds up, with at least one page: 11 tracks give (11 + 4) / 5 = 3 pages, and an empty list
    // still shows "1 / 1".
    const int pages = std::max(1, (trackCount + kRowsPerPage - 1) / kRowsPerPage);
    // The list may have shrunk since the last read. With 6 tracks and page 1 showing, deleting one
    // leaves a single page, so page falls back to 0.
    page = std::clamp(page, 0, pages - 1);
    fillRows();
}

// Draws from tracks_ and trackCount as refresh left them, without reading the library. It expects
// page to be in range already, which refresh and the paging methods see to.
void MyTracksPanel::fillRows() {
    const int pages = std::max(1, (trackCount + kRowsPerPage - 1) / kRowsPerPage);
    for (size_t r = 0; r < rows.size(); ++r) {
        sky::SceneObject* row = rows[r].get();
        if (!row) continue;
        // Position in the whole list: row 1 of page 2 is 2 * 5 + 1 = 11.
        const size_t i = static_cast<size_t>(page) * kRowsPerPage + r;
        // Scene rows beyond kRowsPerPage stay hidden; they would repeat tracks that belong to the
        // next page, and trackAt refuses their numbers.
        const bool used = i < tracks_.size() && static_cast<int>(r) < kRowsPerPage;
        row->setActive(used);
        if (!used) continue;
        const tr::CustomTrack& t = tracks_[i].track;
        const float best = storedBest(t.id);
        // Best times are stored in seconds while author and medal times are in milliseconds.
        // Rounding keeps a float just under 41.234 from becoming 41233.
        const int64_t bestMs = static_cast<int64_t>(std::lround(best * 1000.0));
        const int medal = tr::medalFor(tr::medalTimes(t.authorTimeMs), bestMs);
        std::string line = "by " + t.author + "  -  Author " + clockText(t.authorTimeMs);
        // Not driven yet: the gold time to aim for, so the medals show from the start.
        line += best > 0.0f ? "  -  Best " + clockText(bestMs)
                            : "  -  Gold " + clockText(tr::medalTimes(t.authorTimeMs).goldMs) + "  -  Not driven yet";
        if (medal > 0) line += std::string("  -  ") + kMedalNames[medal];
        if (auto* title = childText(row, "Title")) title->setText(t.title);
        if (auto* text = childText(row, "Line")) text->setText(line);
    }
    if (auto* p = pageText.get()) p->setText(std::to_string(page + 1) + " / " + std::to_string(pages));
    if (auto* note = emptyNote.get()) note->object().setActive(tracks_.empty());
}

void MyTracksPanel::nextPage() {
    // Moves on only if the next page has at least one track: with 5 tracks, 1 * 5 < 5 fails and
    // page 0 stays.
    if ((page + 1) * kRowsPerPage < trackCount) ++page;
    fillRows();
}

void MyTracksPanel::previousPage() {
    if (page > 0) --page;
    fillRows();
}

// The pointer leads into tracks_ and is invalid after the next refresh, so callers finish with it
// first. A row number outside the page is logged as an error, while a row past the end of the list
// quietly gives null.
const tr::LibraryTrack* MyTracksPanel::trackAt(int row) {
    if (row < 0 || row >= kRowsPerPage) {
        sky::logError("MyTracksPanel: there is no row " + std::to_string(row) + " (a page has " +
                      std::to_string(kRowsPerPage) + ")");
        return nullptr;
    }
    const size_t i = static_cast<size_t>(page) * kRowsPerPage + static_cast<size_t>(row);
    if (i >= tracks_.size()) return nullptr;
    return &tracks_[i];
}

// An empty line clears the label and is not logged.
void MyTracksPanel::say(const std::string& line) {
    message = line;
    if (!line.empty()) sky::logInfo("My tracks: " + line);
    if (auto* t = messageText.get()) t->setText(line);
}

// Only opens the question. The caller sets pendingId_, and pendingImport_ for a replace, once this
// returns; confirm picks its action by the string in what.
void MyTracksPanel::ask(const std::string& what, const std::string& question, const std::string& yes,
                        bool withInput) {
    asking = what;
    if (auto* t = dialogText.get()) t->setText(question);
    if (auto* t = dialogYesLabel.get()) t->setText(yes);
    if (auto* in = dialogInput.get()) in->object().setActive(withInput);
    setShown(dialog, true);
}

// Clears the pending data along with the dialog, so a later confirm finds no question to act on.
void MyTracksPanel::closeDialog() {
    asking.clear();
    pendingId_.clear();
    pendingImport_.reset();
    setShown(dialog, false);
}

// Takes a reference into tracks_, which the refresh below replaces, so t must not be used after
// that call. True means the load was requested, not that the scene has arrived.
bool MyTracksPanel::open(const tr::LibraryTrack& t, int scene) {
    auto* load = loader.get();
    if (!load) {
        sky::logError("MyTracksPanel: no loader set; nothing loads");
        return false;
    }
    // Read again: the file is the truth (another copy of the game may have changed it).
    const auto fresh = library().find(t.track.id);
    if (!fresh) {
        say("This track is gone: " + library().lastError());
        refresh();
        return false;
    }
    // The copy just read becomes active, not the list's one, and it is set before the scene load
    // is requested.
    tr::setActiveTrack(fresh->track);
    tr::setCustomRunPlan({});  // from the start, back to the menu
    load->load_screen(scene);
    return true;
}

void MyTracksPanel::play(int row) {
    if (const auto* t = trackAt(row)) open(*t, gameplayScene);
}

void MyTracksPanel::edit(int row) {
    const auto* t = trackAt(row);
    if (!t) return;
    // The loader works with build indices, so the scene's name is resolved first; a negative index
    // means the build list does not hold it.
    const int scene = sky::engine().scenes().buildIndexOf(editorScene);
    if (scene < 0) {
        say("The track editor is not part of this game's build");
        return;
    }
    open(*t, scene);
}

void MyTracksPanel::duplicate(int row) {
    const auto* t = trackAt(row);
    if (!t) return;
    tr::TrackLibrary lib = library();
    // Works by id, so the library copies the track as it stores it, not the entry held in tracks_.
    const auto copy = lib.duplicate(t->track.id);
    if (!copy) {
        say(lib.lastError());
        return;
    }
    say("Copied as \"" + copy->track.title + "\"");
    refresh();
}

void MyTracksPanel::rename(int row) {
    const auto* t = trackAt(row);
    if (!t) return;
    if (auto* in = dialogInput.get()) {
        in->characterLimit = static_cast<int>(tr::kMaxTitleBytes);
        // Starts from the current title, so the player edits it instead of typing it anew.
        in->setText(t->track.title);
    }
    ask("rename", "A new name for \"" + t->track.title + "\"", "Rename", true);
    // The id is kept rather than the row, so paging or a refresh while the dialog is open cannot
    // shift the rename to another track.
    pendingId_ = t->track.id;
}

// Deletes nothing yet: it records the id, and confirm does the removal.
void MyTracksPanel::remove(int row) {
    const auto* t = trackAt(row);
    if (!t) return;
    ask("delete", "Delete \"" + t->track.title + "\"? This cannot be undone (keep its code to import it again).",
        "Delete", false);
    pendingId_ = t->track.id;
}

void MyTracksPanel::share(int row) {
    const auto* t = trackAt(row);
    if (!t) return;
    std::string why;
    // An empty code is the sign of failure, with the reason in why.
    const std::string code =
        tr::encodeShareCode({t->track.title, t->track.author, t->track.authorTimeMs, t->published, t->track.track}, why);
    if (code.empty()) {
        say(why);
        return;
    }
    say(tr::putOnClipboard(code) ? "Code copied: paste it to a friend, who imports it with Import"
                                 : "The code could not be put on the clipboard");
}

// Tries the clipboard text as a share code first and as a file path second. Both ways fill data,
// so the checks and the import after them are the same for either source.
void MyTracksPanel::importTrack() {
    const std::string text = tr::clipboardText();
    if (text.empty()) {
        say(tr::pasteBoxShown() ? "Paste the track code in the box, then tap Import there"
                                : "The clipboard is empty: copy a track code (or a track file's path) first");
        return;
    }
    tr::TrackLibrary lib = library();
    tr::TrackFileData data;
    std::string why;
    if (tr::looksLikeShareCode(text)) {
        if (!tr::decodeShareCode(text, data, why)) {
            say(why);
            return;
        }
    } else if (const std::string path = pastedPath(text); !path.empty() && path.size() < 4096) {
        auto read = lib.readFile(path);
        if (!read) {
            say("Not a track code, nor a track file: " + lib.lastError());
            return;
        }
        data = std::move(*read);
    } else {
        say("This is not a track code (a track code starts with \"SKT\")");
        return;
    }
    // Tested here for both sources, since a decoded code and a file can each carry an unpublished
    // track.
    if (!data.published) {
        say("This track was never finished by its author, so it cannot go into My tracks");
        return;
    }
    std::string id;
    // The false forbids overwriting: a track already held comes back as Exists and turns into a
    // question.
    switch (lib.importTrack(data, false, &id)) {
    case tr::ImportResult::Added:
        lastImportedId = id;
        say("Imported \"" + data.title + "\"");
        refresh();
        return;
    case tr::ImportResult::Exists:
        ask("replace", lib.lastError() + ". Replace it with the imported one?", "Replace", false);
        pendingId_ = id;
        // Holds the decoded track itself, so the answer does not depend on what the clipboard
        // contains by then.
        pendingImport_ = std::move(data);
        return;
    case tr::ImportResult::Failed:
        say(lib.lastError());
        return;
    }
}

void MyTracksPanel::confirm() {
    // The answer is copied out before closeDialog, which clears all of these members.
    const std::string what = asking, id = pendingId_;
    // Moving from an optional leaves it engaged with a moved-from value; the reset in closeDialog
    // is what empties it.
    std::optional<tr::TrackFileData> data = std::move(pendingImport_);
    std::string title;
    if (auto* in = dialogInput.get()) title = in->text;
    closeDialog();
    tr::TrackLibrary lib = library();
    if (what == "delete") {
        say(lib.remove(id) ? "Track deleted" : lib.lastError());
    } else if (what == "rename") {
        say(lib.rename(id, title) ? "Renamed to \"" + title + "\"" : lib.lastError());
    } else if (what == "replace" && data) {
        // The true allows overwriting, now that the player has agreed.
        if (lib.importTrack(*data, true, &lastImportedId) == tr::ImportResult::Added)
            say("Imported \"" + data->title + "\"");
        else
            say(lib.lastError());
    } else {
        // No question was open, so nothing changed and the list needs no new read.
        return;
    }
    // Runs after a failed action too, so the rows show what the library holds now.
    refresh();
}

void MyTracksPanel::cancel() {
    closeDialog();
    say("");
}

void MyTracksPanel::reflect(sky::ClassBuilder<MyTracksPanel>& b) {
    using P = MyTracksPanel;
    SKY_REFLECT_FIELDS(b, MY_TRACKS_PANEL_FIELDS);
    // The strings are the names these methods are registered under; renaming a method must leave
    // its string alone, or whatever refers to it by name loses it.
    b.op("showTracks", &P::showTracks)
        .op("showLevels", &P::showLevels)
        .op("refresh", &P::refresh)
        .op("nextPage", &P::nextPage)
        .op("previousPage", &P::previousPage)
        .op("play", &P::play)
        .op("edit", &P::edit)
        .op("duplicate", &P::duplicate)
        .op("rename", &P::rename)
        .op("remove", &P::remove)
        .op("share", &P::share)
        .op("importTrack", &P::importTrack)
        .op("confirm", &P::confirm)
        .op("cancel", &P::cancel);
}

}  // namespace game
