#include "Vantrel_RequestSlot.h"

#include "Vantrel_Report.h"

namespace Vantrel {
namespace {

using Kind = RequestSlot::Kind;
using Meeting = RequestSlot::Meeting;

constexpr int KindCount = static_cast<int>(Kind::PlaybackEnd) + 1;

constexpr Meeting B = Meeting::Both;
constexpr Meeting R = Meeting::Replaces;
constexpr Meeting X = Meeting::Refused;
constexpr Meeting F = Meeting::Follows;
constexpr Meeting S = Meeting::Stops;

// Row: the request that waits; column: the one asked after it, in the order
// of Kind. A stopped recording's frames are written at once when a replay's
// request is asked after them (it replaces the recording they belong to),
// so the slot never holds them beside another replay request; a recording
// is neither started nor stopped while a playback runs or begins, and a
// playback's stop needs a playback: the pairs that cannot meet read as
// their nearest rule.
constexpr Meeting Rules[KindCount][KindCount] = {
    //                None Save ReplaySave Load RecordingStart FramesWrite PlaybackStart PlaybackEnd
    /* None           */ {B, B, B, B, B, B, B, B},
    /* Save           */ {B, R, R, R, B, B, B, B},
    /* ReplaySave     */ {B, R, R, R, B, B, B, B},
    /* Load           */ {B, R, R, R, R, B, R, R},
    /* RecordingStart */ {B, B, B, X, X, B, X, X},
    /* FramesWrite    */ {B, B, B, B, B, B, B, X},
    /* PlaybackStart  */ {B, B, B, X, X, B, X, S},
    /* PlaybackEnd    */ {B, B, B, X, X, B, F, X},
};

const char* NameOf(Kind kind) {
  switch (kind) {
    case Kind::Save:
    case Kind::ReplaySave:
      return "Save";
    case Kind::Load:
      return "Load";
    case Kind::RecordingStart:
      return "Replay recording";
    case Kind::FramesWrite:
      return "Replay frames";
    case Kind::PlaybackStart:
      return "Replay playback";
    case Kind::PlaybackEnd:
      return "Replay playback's return";
    case Kind::None:
      break;
  }
  return "Request";
}

bool IsReplays(Kind kind) { return kind != Kind::None && kind != Kind::Save && kind != Kind::ReplaySave && kind != Kind::Load; }

}  // namespace

RequestSlot::Meeting RequestSlot::Meet(Kind held, Kind asked) {
  return Rules[static_cast<int>(held)][static_cast<int>(asked)];
}

bool RequestSlot::Refuses(Kind asked, const Core::String& path) const {
  for (const Request* held : {&script, &replay}) {
    if (held->kind == Kind::None || Meet(held->kind, asked) != Meeting::Refused) continue;
    const char* const why = asked == Kind::Load ? " refused, a recording or a playback asked before it for the same "
                                                  "step starts or ends a game there: "
                                                : " refused, a replay asked for before it for the same step starts "
                                                  "or ends there: ";
    Report(Core::String(NameOf(asked)) + why + SystemPath(path));
    return true;
  }
  return false;
}

bool RequestSlot::Ask(Kind asked, const Core::String& path, const Core::String& replayName) {
  if (Refuses(asked, path)) return false;
  if (asked == Kind::Save && playerGameKept) asked = Kind::ReplaySave;
  for (Request* held : {&script, &replay}) {
    if (held->kind == Kind::None) continue;
    switch (Meet(held->kind, asked)) {
      case Meeting::Replaces:
        SayDropped(*held, IsReplays(asked) ? " dropped, a recording or a playback asked after it for the same step "
                                             "starts or ends a game there: "
                                           : " dropped, a save or a load asked after it for the same step takes "
                                             "its place: ");
        *held = {};
        break;
      case Meeting::Stops:
        *held = {};
        if (!playerGameKept) {
          Report("Replay playback stopped in the step it was asked for, before it began: " + SystemPath(path));
          return false;
        }
        break;
      case Meeting::Follows:
        *held = {};
        break;
      case Meeting::Both:
      case Meeting::Refused:
        break;
    }
  }
  HolderOf(asked) = {asked, path, replayName};
  return true;
}

bool RequestSlot::AskFramesWrite(const Core::String& dataPath, const Core::String& replayName) {
  if (replay.kind == Kind::RecordingStart) return true;
  if (replay.kind != Kind::None) return false;
  replay = {Kind::FramesWrite, dataPath, replayName};
  return true;
}

bool RequestSlot::TakeFramesWrite() {
  if (replay.kind != Kind::FramesWrite) return false;
  replay = {};
  return true;
}

RequestSlot::Step RequestSlot::Take() {
  Step step{std::move(script), std::move(replay)};
  script = {};
  replay = {};
  return step;
}

RequestSlot::Step RequestSlot::TakeAtExit() {
  Step step = Take();
  if (step.script.kind != Kind::Save) {
    if (step.script.kind != Kind::None) SayDropped(step.script, " dropped, the game ends before its step: ");
    step.script = {};
  }
  if (step.replay.kind != Kind::FramesWrite) {
    if (step.replay.kind != Kind::None) SayDropped(step.replay, " dropped, the game ends before its step: ");
    step.replay = {};
  }
  return step;
}

void RequestSlot::SayDropped(const Request& request, const char* why) const {
  Report(Core::String(NameOf(request.kind)) + why + SystemPath(request.path));
}

}  // namespace Vantrel
