#pragma once
// A media engine for tests: no sound device, no decoding. Streams and graphs are records whose
// length and position the test sets; every call is recorded in `calls` as one line
// ("Init -1 44100", "StreamCreateFile /m/a.mp3", "ChannelPlay 1", ...). Header-only.

#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/media/media_engine.h"

namespace melodeck::test {

class FakeMediaGraph final : public MediaGraph {
 public:
  // Files RenderFile refuses (besides missing ones), and whether rendered files have pictures.
  std::set<QString> unplayable;
  const std::set<QString>* videoFiles = nullptr;          // the engine's `videos`
  const std::map<QString, double>* durations = nullptr;  // the engine's `lengths`
  bool video = false;
  double duration = 60.0;
  double position = 0.0;
  QString file;
  QStringList calls;

  bool RenderFile(const QString& path) override {
    calls << "RenderFile " + path;
    if (!file.isEmpty() || !QFileInfo(path).isFile() || unplayable.count(path)) return false;
    file = path;
    if (durations && durations->count(path)) duration = durations->at(path);
    return true;
  }
  void Run() override { calls << "Run", state = State_Running; }
  void Pause() override { calls << "Pause", state = State_Paused; }
  void Stop() override { calls << "Stop", state = State_Stopped; }
  OAFilterState GetState() const override { return state; }
  double Duration() const override { return file.isEmpty() ? 0.0 : duration; }
  double CurrentPosition() const override { return position; }
  void SetCurrentPosition(double seconds) override {
    calls << "SetCurrentPosition " + QString::number(seconds);
    position = seconds;
  }
  QWidget* Owner() const override { return owner; }
  void SetOwner(QWidget* o) override { owner = o; }
  long WindowStyle() const override { return style; }
  void SetWindowStyle(long s) override { style = s; }
  int Left() const override { return left; }
  void SetLeft(int v) override { left = v; }
  int Top() const override { return top; }
  void SetTop(int v) override { top = v; }
  int Width() const override { return width; }
  void SetWidth(int v) override { width = v; }
  int Height() const override { return height; }
  void SetHeight(int v) override { height = v; }
  bool Visible() const override { return visible; }
  void SetVisible(bool v) override { visible = v; }
  bool HasVideo() const override {
    return !file.isEmpty() && (video || (videoFiles && videoFiles->count(file)));
  }

  OAFilterState state = State_Stopped;
  QWidget* owner = nullptr;
  long style = 0;
  int left = 0, top = 0, width = 0, height = 0;
  bool visible = true;
};

class FakeMediaEngine final : public MediaEngine {
 public:
  struct Stream {
    QString path;
    DWORD flags = 0;
    QWORD length = 0;  // bytes (4 a frame at 44100 Hz)
    QWORD position = 0;
    bool playing = false;
    std::int64_t wraps = 0;
    bool lengthExact = true;  // false: ChannelGetLengthNow gives `estimate` until the test says
    QWORD estimate = 0;
  };
  static constexpr double kBytesPerSecond = 44100.0 * 4;

  // What the test sets up.
  DWORD version = 0x02040000;
  BOOL initResult = 1;
  std::set<QString> unplayable;          // files no stream or graph opens, besides missing ones
  std::map<QString, double> lengths;     // seconds of a file; 180 when not given
  std::map<QString, double> estimates;   // files whose streams only estimate their length at first
  std::set<QString> videos;              // files whose graphs have pictures
  std::vector<float> spectrum = std::vector<float>(1024, 0.0f);

  // What the jukebox did.
  QStringList calls;
  std::map<HSTREAM, Stream> streams;
  std::vector<std::shared_ptr<FakeMediaGraph>> graphs;
  bool started = false;

  DWORD GetVersion() override {
    calls << "GetVersion";
    return version;
  }
  BOOL Init(int device, DWORD freq, DWORD, void*) override {
    calls << QStringLiteral("Init %1 %2").arg(device).arg(freq);
    if (initResult) started = true;
    return initResult;
  }
  BOOL Free() override {
    calls << "Free";
    streams.clear();
    started = false;
    return 1;
  }
  HSTREAM StreamCreateFile(BOOL, const QString& file, QWORD, QWORD, DWORD flags) override {
    calls << "StreamCreateFile " + file;
    if (!started || !QFileInfo(file).isFile() || unplayable.count(file)) return 0;
    const HSTREAM h = next_++;
    const auto it = lengths.find(file);
    Stream s{file, flags, QWORD((it == lengths.end() ? 180.0 : it->second) * kBytesPerSecond), 0, false, 0};
    if (const auto e = estimates.find(file); e != estimates.end()) {
      s.lengthExact = false;
      s.estimate = QWORD(e->second * kBytesPerSecond);
    }
    streams[h] = s;
    return h;
  }
  BOOL StreamFree(HSTREAM h) override {
    calls << QStringLiteral("StreamFree %1").arg(h);
    return streams.erase(h) ? 1 : 0;
  }
  BOOL ChannelPlay(DWORD h, BOOL restart) override {
    calls << QStringLiteral("ChannelPlay %1").arg(h);
    Stream* s = Find(h);
    if (!s) return 0;
    if (restart) s->position = 0;
    s->playing = true;
    return 1;
  }
  BOOL ChannelStop(DWORD h) override {
    calls << QStringLiteral("ChannelStop %1").arg(h);
    Stream* s = Find(h);
    if (!s) return 0;
    s->playing = false;
    return 1;
  }
  BOOL ChannelPause(DWORD h) override {
    calls << QStringLiteral("ChannelPause %1").arg(h);
    Stream* s = Find(h);
    if (!s) return 0;
    s->playing = false;
    return 1;
  }
  QWORD ChannelGetLength(DWORD h, DWORD) override {
    Stream* s = Find(h);
    return s ? s->length : BASS_ERROR_QWORD;
  }
  QWORD ChannelGetPosition(DWORD h, DWORD) override {
    Stream* s = Find(h);
    return s ? s->position : BASS_ERROR_QWORD;
  }
  BOOL ChannelSetPosition(DWORD h, QWORD pos, DWORD) override {
    calls << QStringLiteral("ChannelSetPosition %1 %2").arg(h).arg(pos);
    Stream* s = Find(h);
    if (!s) return 0;
    s->position = s->length ? std::min(pos, s->length - 1) : 0;
    return 1;
  }
  double ChannelBytes2Seconds(DWORD h, QWORD pos) override { return Find(h) ? double(pos) / kBytesPerSecond : -1; }
  QWORD ChannelSeconds2Bytes(DWORD h, double seconds) override {
    if (!Find(h)) return BASS_ERROR_QWORD;
    return seconds > 0 ? QWORD(seconds * 44100.0) * 4 : 0;
  }
  DWORD ChannelGetData(DWORD h, void* buffer, DWORD length) override {
    Stream* s = Find(h);
    if (!s || length != BASS_DATA_FFT2048) return DWORD(-1);
    std::copy(spectrum.begin(), spectrum.end(), static_cast<float*>(buffer));
    return 8192;
  }
  QWORD ChannelGetLengthNow(DWORD h, bool* exact) override {
    Stream* s = Find(h);
    if (exact) *exact = s && s->lengthExact;
    if (!s) return BASS_ERROR_QWORD;
    return s->lengthExact ? s->length : s->estimate;
  }
  std::int64_t ChannelWrapCount(DWORD h) override {
    Stream* s = Find(h);
    return s ? s->wraps : -1;
  }
  std::shared_ptr<MediaGraph> CreateGraph() override {
    calls << "CreateGraph";
    auto g = std::make_shared<FakeMediaGraph>();
    g->unplayable = unplayable;
    g->videoFiles = &videos;
    g->durations = &lengths;
    graphs.push_back(g);
    return g;
  }

  // Test helpers: the stream of a file, a stream moved on by some seconds (a looping one goes
  // on from its start at its end), and the video graph that plays.
  Stream* StreamOf(const QString& path) {
    for (auto& [h, s] : streams)
      if (s.path == path) return &s;
    return nullptr;
  }
  void Advance(HSTREAM h, double seconds) {
    Stream* s = Find(h);
    if (!s) return;
    s->position += QWORD(seconds * kBytesPerSecond);
    if (s->position < s->length) return;
    if (!(s->flags & BASS_SAMPLE_LOOP) || s->length == 0) {
      s->position = s->length;
      return;
    }
    s->wraps += std::int64_t(s->position / s->length);
    s->position %= s->length;
  }
  // Moves every running graph on (a graph holds at its duration).
  void AdvanceGraphs(double seconds) {
    for (auto& g : graphs)
      if (g->state == State_Running) g->position = std::min(g->position + seconds, g->Duration());
  }

 private:
  Stream* Find(DWORD h) {
    const auto it = streams.find(h);
    return it == streams.end() ? nullptr : &it->second;
  }
  HSTREAM next_ = 1;
};

}  // namespace melodeck::test
