#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "Core_String.h"
#include "OS_Display.h"

namespace Renderer {

using DisplayMode = OS::DisplayMode;

// Every display mode the display offers, and the choice of the closest one to
// a wish. Built once; the modes keep the display's order, duplicates and all.
class DisplayModes {
 public:
  using Resolution = std::pair<std::int32_t, std::int32_t>;  // width, height

  DisplayModes() = default;
  explicit DisplayModes(const std::vector<DisplayMode>& modes);

  static DisplayMode GetCurrentDisplayMode();

  // The first depth at or above the wish's (else the deepest); within it the
  // first resolution, in (width, height) order, at least as wide and, at the
  // same width, at least as tall (else the largest); within that the first
  // rate at or above the wish's (else the fastest). Without any mode, the wish.
  DisplayMode FindBestMode(const DisplayMode& wish) const;

  const std::vector<DisplayMode>& GetModes() const { return modes; }
  std::vector<std::int32_t> GetColorDepths() const;
  std::vector<Resolution> GetResolutions(std::int32_t depth) const;
  std::vector<std::int32_t> GetRefreshRates(std::int32_t depth, const Resolution& resolution) const;

  // The text of the display-mode report: depths, their resolutions and rates.
  Core::String FormatReport() const;
  // Writes the report to "\DisplayModes.txt" beside the executable when the
  // debug reports are on.
  void WriteReport() const;

 private:
  using RefreshRates = std::set<std::int32_t>;
  using ResolutionMap = std::map<Resolution, RefreshRates>;

  std::vector<DisplayMode> modes;
  std::map<std::int32_t, ResolutionMap> byDepth;
};

}  // namespace Renderer
