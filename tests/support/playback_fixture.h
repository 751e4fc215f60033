#pragma once
// A jukebox on the fake media engine for the playback tests: media files that exist (the fake
// opens any regular file), a queue to fill, theme sounds that record their calls, and a busy
// wait on a clock that moves a second each time it is read (waitMs counts the waits).
// Header-only.

#include <QStringList>

#include <memory>

#include "control/form_main.h"
#include "support/fake_media_engine.h"
#include "support/test_jukebox.h"

namespace melodeck::test {

class PlaybackFixture {
 public:
  PlaybackFixture() {
    jb.media = &media;
    media.Init(-1, 44100, 0, nullptr);
    Form_Main& f = jb.form();
    f.waitClock = [this] { return waitMs += 1000; };  // every busy wait ends at once
    f.state.playback.SpecHeight = 256;
    noCredit = std::make_shared<FakeMediaGraph>();
    f.state.sounds.SoundNoCredit = {noCredit, noCredit};
  }

  Form_Main& form() { return jb.form(); }
  JukeboxState& state() { return jb.form().state; }

  // A file of the scratch folder that the fake engine plays for `seconds` (an audio stream's
  // length or a graph's duration).
  QString File(const QString& name, double seconds = 180) {
    const QString path = jb.folder.write(name, "x");
    media.lengths[path] = seconds;
    if (name.endsWith(".mp4") || name.endsWith(".avi") || name.endsWith(".mpg")) media.videos.insert(path);
    return path;
  }
  // Appends an entry (the title is the file name) and returns its index.
  int Queue(const QString& path, int paid = 1) {
    state().queue.Append(path, path.section('/', -1), paid, 0);
    return state().queue.PlaylistCount;
  }
  // The graph of the video that plays, or nullptr.
  FakeMediaGraph* Video() {
    return static_cast<FakeMediaGraph*>(dynamic_cast<MediaGraph*>(state().playback.Video.VideoControl.get()));
  }
  // Sources that sound now: playing streams and running graphs (the theme sounds aside).
  int Sounding() const {
    int n = 0;
    for (const auto& [h, s] : media.streams) n += s.playing ? 1 : 0;
    for (const auto& g : media.graphs) n += g->state == State_Running ? 1 : 0;
    return n;
  }
  // Moves what plays on by some seconds.
  void Advance(double seconds) {
    media.Advance(state().playback.BassChannel, seconds);
    media.AdvanceGraphs(seconds);
  }
  int NoCreditPlays() const { return int(noCredit->calls.count("Run")); }

  FakeMediaEngine media;
  TestJukebox jb;
  std::shared_ptr<FakeMediaGraph> noCredit;
  double waitMs = 0;
};

}  // namespace melodeck::test
