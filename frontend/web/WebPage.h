// WebPage: what the browser build asks of its page, implemented in JS
// (web/js/library_frostmine.js): the persistent storage under the data folder (IndexedDB, through
// emscripten's IDBFS layer), Web Audio, the Vibration API, the page's visibility and its start-up
// report. Browser build only.
#pragma once

#include <cstdint>

extern "C" {
/// Mounts IndexedDB-backed storage at `path` and reads what it holds; when done the page calls
/// `fm_web_storage_ready(ok, why)` (false: storage is unavailable, e.g. a private window; the
/// game then runs on memory alone and says so).
void fm_storage_mount(const char* path);
/// Writes the folder's changes to IndexedDB in one transaction, all or nothing (a later call
/// while one runs is done after it); the first call asks the browser to keep the storage
/// persistent (navigator.storage.persist(), its answer in the page's log). The outcome comes
/// back as `fm_web_storage_stored()` or `fm_web_storage_failed(why)` (a full storage, a refused
/// or silent IndexedDB), which the game keeps in engine::StorageStatus. Nothing is lost on the
/// page's side: the files stay in memory either way.
void fm_storage_sync(void);

/// Plays a decoded clip once at `volume` (0..1) through the gain of `group` (0 the sounds, 1 the
/// ambience): `file` is read from the virtual filesystem and decoded by the browser; without a
/// file, `samples` (interleaved 16-bit stereo at `rate`) are used. `key` names the clip in the
/// page's cache. Silent until the first touch or key.
void fm_audio_play(const char* key, const char* file, const int16_t* samples, int count, int rate,
                   float volume, int group);
/// Sets the two groups' gains (0..1); `muted` silences both and stops what plays.
void fm_audio_set_mix(float sound, float ambience, int muted);
/// Stops every clip that plays.
void fm_audio_stop_all(void);

/// A vibration of `ms` milliseconds; false when the browser has no Vibration API or refused.
int fm_vibrate(int ms);

/// True while the page is hidden (another tab, a locked phone).
int fm_page_hidden(void);
/// Tells the page the first frame is drawn (hides the loading bar, notes the start time).
void fm_page_first_frame(void);
/// Tells the page the game has ended (Quit in the menu): it says so and offers a reload.
void fm_page_stopped(void);
/// Adds one frame's time (ms of work, not counting the wait) to the page's frame statistics.
void fm_page_frame_time(double ms);

/// The page's safe-area inset of one edge (0 left, 1 right, 2 bottom, 3 top) in CSS pixels:
/// what a phone's notch, rounded corners or home bar cover (env(safe-area-inset-*)).
double fm_page_safe_inset(int edge);
/// Full screen: `want` 1 asks for it, 0 leaves it, -1 only asks. Returns 1 when the page is full
/// screen, 0 when not, -1 when the browser offers no full screen (a phone's Safari).
int fm_page_fullscreen(int want);
/// Starts the page's export (0: a download) or import (1: a file picker) of the progress; the
/// outcome comes back through fm_web_transfer_outcome.
void fm_page_save_transfer(int what);
}
