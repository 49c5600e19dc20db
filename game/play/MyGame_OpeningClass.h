#pragma once

#include <cstdint>

#include "Core_String.h"
#include "Math_Point2D.h"
#include "Math_Vector2D.h"
#include "Vantrel_Level.h"
#include "Vantrel_Text.h"

// The opening cutscene, level "Opening": a sequence of numbered phases. The
// game application advances it from outside (Space) through the two
// class-wide values, which it reaches by address.
//
// Every timing counts steps of 1/60 s. Objects are looked up by name each
// step; a missing one skips its action, and a phase that waits on a missing
// object counts as ended, so the sequence cannot stall.
class OpeningClass : public Vantrel::Level {
  CORE_DECLARE_CLASS(OpeningClass)

 public:
  OpeningClass() = default;

  // The base record, then the own fields (MyGame_SavedFields.h).
  void Save(Core::File& file) override;
  void Load(Core::File& file) override;
  void OnStart() override;
  void OnEnd() override {}
  void Update(float dt) override;

  void RunSequence();
  void TypeLine(Vantrel::Text* text);
  void CountDownStartDelay();
  // No clamping: the opacity may pass 0 or 1, and the phases compare with those.
  void FadeOutSprite(const Core::String& name);
  void FadeInSprite(const Core::String& name);
  // Removes every force first, so calling it in every rising step leaves one.
  void DropPusher();
  void CreateForceField();

  // The current phase, -1 before the sequence starts.
  inline static std::int32_t sequenceStep = -1;
  // Set whenever the phase number changes; the new phase's entry actions run
  // while it is set and clear it.
  inline static std::uint8_t stepChanged = 0;

  // The opacity a fade of the sequence adds or takes each step.
  float fadeStep = 0.007f;
  Core::String typedText;
  Core::String lineText;
  std::int32_t lineEnd = 0;
  std::int32_t typeIndex = 0;
  // -1 once the line has ended.
  std::int32_t typeDelay = 1;
  std::int32_t lineHold = 0;
  std::uint8_t lineStarted = 0;
  Math::Vector2D pusherVelocity{0.0f, 0.0f};
  Math::Point2D pusherHome{0.0f, 0.0f};
  std::uint8_t jumpStarted = 0;
  std::int32_t dropGravity = 100;
  // How far the current logo slide moved this step.
  float slideStep = 0.0f;
  float slideDivisor = 10.0f;
  std::int32_t startDelay = 65;

 private:
  // The entry actions of the phase just begun.
  void EnterPhase(std::int32_t phase);
  // One step of the phase's own work.
  void RunPhase(std::int32_t phase);
  // The entries' common start: the scene cleared, the pusher back home.
  void ResetScene(bool resumePusher);
  // One step of a dialogue phase: set up its line once, then type it,
  // running `whileTyping` (when given) in each typing step.
  void RunLine(std::int32_t line, void (*whileTyping)() = nullptr);
  // "pusher" on that animation and frame, stopped there.
  static void HoldPusher(std::int32_t animation, std::int32_t frame);
  // One step of a logo slide towards `target`, its blurred copy alongside;
  // the logo's x after the move, or `target` without the logo.
  float Slide(const char* logo, const char* blur, float target);
  void RunFinale();
  void Advance();
  // The fields its record carries after the level's.
  auto OwnFields();
};
