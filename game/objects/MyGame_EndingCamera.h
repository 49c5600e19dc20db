#pragma once

#include <cstdint>

#include "Core_Object.h"
#include "Core_String.h"
#include "Vantrel_Camera.h"
#include "Vantrel_StateMachine.h"

class EndingCamera;

// "CameraSM": 0 "idle" (at least 1.0 s, typing), 1 "pan", starting idle.
Core::SmartPtr<Vantrel::StateMachine<EndingCamera>> BuildCameraSM(EndingCamera* owner);

// The camera "camera0" of an ending level. After a second at rest (and, for
// a design that waits, once it is allowed) it pans one unit an update to
// the far end of its track, closing the HUD letterbox "frame" from y scale
// 2.0 to 1.1 on the way; then the design's line is typed into the HUD text
// "gameLevel_txt", one character every fourth update, going on after the pan
// has ended. The two endings' cameras are this design with their own
// direction, start test and line.
//
// Without "frame" the frame counts as closed, so the line is set up on the
// first pan update; without "gameLevel_txt" the camera still pans.
class EndingCamera : public Vantrel::Camera {
 public:
  struct Design {
    // Units per step of the pan: +1 pans left to right, -1 right to left.
    float panPerStep;
    // The pan runs until x has reached this on its side.
    float panEnd;
    const char* line;
  };

  static constexpr float FieldOfView = 45.0f;
  static constexpr float FrameOpenScale = 2.0f;
  static constexpr double FrameClosedScale = 1.1;
  static constexpr double FrameClosingPerStep = 0.003;
  // Updates between two typed characters, after the one that types.
  static constexpr std::int32_t TypeInterval = 3;
  static constexpr std::int32_t HoldSteps = 180;

  EndingCamera(const EndingCamera& source);
  EndingCamera& operator=(const EndingCamera&) = delete;
  ~EndingCamera() override = default;

  // The camera's record, the machine's, then the own fields.
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;

  void OnStart() override;
  void OnUpdate(float dt) override;

  // "CameraSM".
  bool CanStartPan(float dt);
  bool IsPanDone(float dt);
  void PanUpdate(float dt);
  // The typing of one step.
  void TypeDialogue(float dt);

  Vantrel::StateMachine<EndingCamera>* GetCameraSM() const { return machine.Get(); }
  const Design& GetDesign() const { return *design; }

  bool dialogueStarted = false;
  std::int32_t typeDelay = 0;
  Core::String dialogueText;
  Core::String shownText;
  std::int32_t nextChar = 0;
  std::int32_t lastChar = 0;
  // HoldSteps from each typed character, then one less each typing step once
  // the line is whole; the record carries it and nothing reads it.
  std::int32_t holdCounter = 0;

 protected:
  EndingCamera(const Design& design, float fieldOfView);
  // What besides the position the start of the pan waits for.
  virtual bool MayPan() const { return true; }

 private:
  void SetUpDialogue();

  const Design* design;
  Core::SmartPtr<Vantrel::StateMachine<EndingCamera>> machine;
  // The fields its record carries after the camera's and the machine's.
  auto OwnFields();
};
